#pragma once

#include "core/ShellState.h"
#include "core/VersionString.h"
#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "gui/Theme.h"
#include "resources/Resources.h"
#include "shell/Sonoplexis.h"
#include "shell/SonoplexisUpdater.h"
#include "shell/StyleSheets.h"
#include "shell/tests/EarlierStart.h"
#include "testing/DemoDesign.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {

// The program's window at its first-start size on a copy of the demo project of
// ./dev.sh run, with the demo products installed where the program looks for them.
class DemoWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        initSonoplexisResources();
        QCoreApplication::setApplicationVersion(zok::versionString(4));
#ifdef DARK_THEME
        // As the program's start-up applies it, for the whole process.
        theme::loadTheme(QStringLiteral("ZokDark"));
#endif
    }

    void SetUp() override
    {
        WorkspaceSettings::instance()->settings->clear();
        rememberEarlierStart();
        previousHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        DefinitionLibrary::deleteInstance();
        QProcess script;
        script.start(QStringLiteral("python3"), {QStringLiteral(DEMO_DEFINITIONS_SCRIPT), products});
        ASSERT_TRUE(script.waitForFinished(60000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        // A copy of the design, since a changed project gets its backup beside it.
        ASSERT_TRUE(copyDemoDesignWithoutProcessors(QStringLiteral(DEMO_PROJECT_FOLDER "/demo.zoksonoplexis"), project));
        window = std::make_unique<Sonoplexis>(&updater, QStringList{project});
#ifdef DARK_THEME
        qApp->setStyleSheet(darkApplicationStyleSheet(indicatorImageSize(screenLogicalDpi)));
#endif
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        explorer = window->findChild<QTreeWidget*>(QStringLiteral("treeWidgetObjectInspector"));
        ASSERT_TRUE(explorer);
        ASSERT_TRUE(runEventLoopUntil([this] { return explorer->topLevelItemCount() > 0; }, 5000));
        QTest::qWait(200);
    }

    void TearDown() override
    {
        window.reset();
        DefinitionLibrary::deleteInstance();
        QDir folder(products);
        for (const QString& file : folder.entryList({QStringLiteral("*.zokdf")}, QDir::Files))
            folder.remove(file);
        qputenv("HOME", previousHome);
    }

    // The window as the screen shows it, OpenGL views included, for a look by eye.
    void shootScreen(const QString& name) const
    {
        const QString folder = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QTest::qWait(100);
        window->screen()->grabWindow(window->winId()).save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    QAction* action(const char* name) const { return window->findChild<QAction*>(QLatin1String(name)); }

    QTemporaryDir home;
    const QString products = QString::fromStdString(settingsDirectory().getFullPathName().toStdString());
    const QString project = QDir(home.path()).filePath(QStringLiteral("demo.zoksonoplexis"));
    QByteArray previousHome;
    SonoplexisUpdater updater{zok::productName(), zok::versionString(4)};
    std::unique_ptr<Sonoplexis> window;
    QTreeWidget* explorer = nullptr;
};

} // namespace zok::testing
