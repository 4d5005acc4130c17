#include "core/WorkspaceSettings.h"
#include "shell/tests/EarlierStart.h"
#include "shell/tests/ShotFolder.h"
#include "definitions/DefinitionLibrary.h"
#include "resources/Resources.h"
#include "shell/Sonoplexis.h"
#include "shell/SonoplexisUpdater.h"
#include "shell/services/VersionString.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList childTexts(const QTreeWidgetItem* row)
{
    QStringList texts;
    for (int i = 0; row && i < row->childCount(); ++i)
        texts << row->child(i)->text(0);
    return texts;
}

// The program's window opening the demo project of ./dev.sh run, with the demo
// products installed where the program looks for them.
class ExplorerDemo : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        initSonoplexisResources();
        QCoreApplication::setApplicationVersion(zok::versionString(4));
    }

    void SetUp() override
    {
        WorkspaceSettings::instance()->settings->clear();
        zok::testing::rememberEarlierStart();
        previousHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        zok::DefinitionLibrary::deleteInstance();
        QProcess script;
        script.start(QStringLiteral("python3"), {QStringLiteral(DEMO_DEFINITIONS_SCRIPT), products});
        ASSERT_TRUE(script.waitForFinished(60000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    }

    void TearDown() override
    {
        window.reset();
        zok::DefinitionLibrary::deleteInstance();
        QDir folder(products);
        for (const QString& file : folder.entryList({QStringLiteral("*.zokdf")}, QDir::Files))
            folder.remove(file);
        qputenv("HOME", previousHome);
    }

    // Opens a row as a user would: selects it and presses the right arrow.
    void expand(QTreeWidgetItem* row)
    {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
        QTest::keyClick(tree, Qt::Key_Right);
    }

    const QString products = QString::fromStdString(settingsDirectory().getFullPathName().toStdString());
    const QString project = QStringLiteral(DEMO_PROJECT_FOLDER "/demo.zoksonoplexis");
    QByteArray previousHome;
    QTemporaryDir home;
    SonoplexisUpdater updater{zok::productName(), zok::versionString(4)};
    std::unique_ptr<Sonoplexis> window;
    QTreeWidget* tree = nullptr;
};

TEST_F(ExplorerDemo, TheExplorerListsTheVenueTheArraysAndTheDrawings)
{
    window = std::make_unique<Sonoplexis>(&updater, QStringList{project});
    window->resize(1400, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    tree = window->findChild<QTreeWidget*>(QStringLiteral("treeWidgetObjectInspector"));
    ASSERT_TRUE(tree);
    ASSERT_TRUE(zok::testing::runEventLoopUntil([this] { return tree->topLevelItemCount() > 0; }, 5000));
    QTest::qWait(300);

    QStringList tops;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tops << tree->topLevelItem(i)->text(0);
    ASSERT_EQ(tops, (QStringList{"Venue", "Arrays", "Drawings"}));
    QTreeWidgetItem* venue = tree->topLevelItem(0);
    QTreeWidgetItem* arrays = tree->topLevelItem(1);
    for (const char* audience : {"Floor", "Rear riser"})
        EXPECT_TRUE(childTexts(venue).contains(QLatin1String(audience))) << audience;
    EXPECT_EQ(childTexts(arrays), (QStringList{"Left", "Right", "Subs"}));
    QTreeWidgetItem* subs = arrays->child(2);
    EXPECT_GE(subs->childCount(), 2);

    // Wide enough for the item texts, as a user drags the dock's edge.
    auto* dock = window->findChild<QDockWidget*>(QStringLiteral("dockWidgetObjectInspector"));
    auto* dockArea = qobject_cast<QMainWindow*>(dock->parentWidget());
    ASSERT_TRUE(dockArea);
    dockArea->resizeDocks({dock}, {460}, Qt::Horizontal);
    expand(venue);
    expand(arrays);
    expand(subs);
    expand(arrays->child(0));
    EXPECT_TRUE(venue->isExpanded() && arrays->isExpanded() && subs->isExpanded());
    QTest::qWait(300);
    saveShot(dock, QStringLiteral("explorer-demo"));
    saveShot(window.get(), QStringLiteral("window-demo"));
}

} // namespace
