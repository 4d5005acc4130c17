#include "core/VersionString.h"
#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "gui/FileDialogs.h"
#include "model/Model.h"
#include "model/Surface.h"
#include "model/Venue.h"
#include "resources/Resources.h"
#include "shell/Sonoplexis.h"
#include "shell/SonoplexisUpdater.h"
#include "shell/tests/EarlierStart.h"
#include "testing/DemoDesign.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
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

QStringList surfaceNames(const zok::Model* model)
{
    QStringList names;
    for (const zok::Surface* surface : model->venue()->surfaces())
        names << surface->name();
    return names;
}

TEST_F(ExplorerDemo, TheExplorerListsTheVenueTheArraysAndTheDrawings)
{
    const QString design = QDir(home.path()).filePath(QStringLiteral("demo.zoksonoplexis"));
    ASSERT_TRUE(zok::testing::copyDemoDesignWithoutProcessors(project, design));
    window = std::make_unique<Sonoplexis>(&updater, QStringList{design});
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
    EXPECT_EQ(childTexts(arrays), (QStringList{"Left", "Losk", "Right", "Subs"}));
    QTreeWidgetItem* subs = arrays->child(3);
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

TEST_F(ExplorerDemo, AVenuePresetChosenFromTheVenuesMenuReplacesItsSurfacesUntilUndo)
{
    QTemporaryDir presets;
    const QString preset = QDir(presets.path()).filePath(QStringLiteral("hall.zokvenue"));
    QFile file(preset);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<document docversion=\"2\"><venue><surface_quad name=\"Balcony\" audience=\"1\">"
               "<point x=\"0\" y=\"0\" z=\"4000\"/><point x=\"8000\" y=\"0\" z=\"4000\"/>"
               "<point x=\"8000\" y=\"12000\" z=\"4000\"/><point x=\"0\" y=\"12000\" z=\"4000\"/>"
               "</surface_quad></venue></document>");
    file.close();
    QStringList asked;
    zok::setFileDialogChooser([&](const zok::FileDialogRequest& request) {
        asked << request.filter;
        return preset;
    });

    // A copy of the demo, since a changed project gets its backup beside it.
    const QString copy = QDir(presets.path()).filePath(QStringLiteral("demo.zoksonoplexis"));
    ASSERT_TRUE(zok::testing::copyDemoDesignWithoutProcessors(project, copy));
    window = std::make_unique<Sonoplexis>(&updater, QStringList{copy});
    window->resize(1400, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    tree = window->findChild<QTreeWidget*>(QStringLiteral("treeWidgetObjectInspector"));
    ASSERT_TRUE(zok::testing::runEventLoopUntil([this] { return tree->topLevelItemCount() > 0; }, 5000));
    const QStringList demoSurfaces = surfaceNames(window->currentModel());
    ASSERT_EQ(demoSurfaces, (QStringList{"Floor", "Rear riser", "Stage"}));

    // A right click on the venue's row and the entry of its menu.
    QTreeWidgetItem* venue = tree->topLevelItem(0);
    QStringList offered;
    QTimer::singleShot(100, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            offered << action->text();
            if (action->text() == QLatin1String("Load a venue preset"))
                chosen = action;
        }
        saveShot(menu, QStringLiteral("venue-menu-demo"));
        if (chosen)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        else
            menu->close();
    });
    const QPoint at = tree->visualItemRect(venue).center();
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    QTest::qWait(200);
    zok::setFileDialogChooser(nullptr);
    ASSERT_TRUE(offered.contains(QStringLiteral("Load a venue preset"))) << offered.join(", ").toStdString();
    EXPECT_EQ(asked, QStringList{"Zok Array Preset Files (*.zokvenue)"});
    EXPECT_EQ(surfaceNames(window->currentModel()), QStringList{"Balcony"});
    ASSERT_TRUE(zok::testing::runEventLoopUntil([this] { return childTexts(tree->topLevelItem(0)).contains("Balcony"); }, 3000));
    saveShot(window.get(), QStringLiteral("venue-preset-demo"));

    auto* undo = window->findChild<QAction*>(QStringLiteral("actionUndo"));
    ASSERT_TRUE(undo);
    ASSERT_TRUE(zok::testing::runEventLoopUntil([undo] { return undo->isEnabled(); }, 5000));
    undo->trigger();
    QApplication::processEvents();
    EXPECT_EQ(surfaceNames(window->currentModel()), demoSurfaces);
}

} // namespace
