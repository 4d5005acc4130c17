/*
 * Tests what a right click in the design view offers on the floor, towards the sky and on an
 * array. The add entries carry the clicked point as the data of the window's own actions, which
 * lasts just as long as the menu is open, so the tests read it in the callback that openMenu runs
 * meanwhile. Menus for arrays come from a builder made by a factory; the fixture puts in a
 * recording builder before each test and takes it out afterwards.
 */
#include "DesignViewInputFixture.h"

#include "designview/Point3DMetaType.h"

#include "core/SelectionManager.h"
#include "gui/ContextMenuBuilder.h"
#include "model/LineArray.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace zok::testing {
namespace {

const char* const addActions[] = {"actionAddLineArray", "actionAddFloor", "actionAdd3DModel", "actionAddMic"};

// Records which menu it was asked to fill.
class SelectionMenuBuilder : public ContextMenuBuilder
{
public:
    void buildContextMenu(QMenu* menu, node::BaseNode*) override
    {
        ++single;
        menu->addAction(QStringLiteral("own"));
    }
    void buildSelectionMenu(QMenu* menu, std::vector<node::BaseNode*> nodes) override
    {
        // The number of nodes is enough to tell a menu for two arrays from one for a single array.
        selections.push_back(nodes.size());
        menu->addAction(QStringLiteral("shared"));
    }
    QAction* anchor(Anchor) const override { return nullptr; }
    bool executeAction(QAction*) override { return true; }

    // Static because the factory makes a new builder whenever it is called and the tests never
    // hold one. The values outlive a test, so SetUp clears them.
    static inline int single = 0;
    static inline std::vector<size_t> selections;
};

class DesignViewContextMenu : public DesignViewInputTest
{
protected:
    void SetUp() override
    {
        DesignViewInputTest::SetUp();
        SelectionMenuBuilder::single = 0;
        SelectionMenuBuilder::selections.clear();
        setContextMenuBuilderFactory([](QWidget*) { return std::make_unique<SelectionMenuBuilder>(); });
    }

    void TearDown() override
    {
        // An empty factory, so that no later test in the process gets the recording builder.
        setContextMenuBuilderFactory({});
        DesignViewInputTest::TearDown();
    }

    // Copies the data of the named entries. Separators and the image entries have no object name
    // and are left out, so the size of the result is the number of add entries offered.
    std::map<std::string, QVariant> offered(QMenu& menu)
    {
        std::map<std::string, QVariant> data;
        for (QAction* action : menu.actions())
            if (!action->objectName().isEmpty())
                data[action->objectName().toStdString()] = action->data();
        return data;
    }

    LineArray* addArray()
    {
        auto* array = new LineArray(model.get());
        fill(*array, {"A"});
        model->addArray(array);
        return array;
    }
};

TEST_F(DesignViewContextMenu, OnEmptyFloorTheFourAddEntriesCarryTheFloorPointUntilTheMenuCloses)
{
    showMode(ViewMode::Top);
    const QPoint pixel = pixelOf({10000.0f, 7000.0f, 0.0f});
    // The pixel is a whole number, so the floor point under it lies a little off the one asked
    // for. The entries are compared with this point, to within 1 mm.
    Point3D floor;
    ASSERT_TRUE(floorUnder(pixel, floor));
    std::map<std::string, QVariant> data;
    QStringList texts;
    ASSERT_TRUE(openMenu(pixel, [&](QMenu& menu) {
        data = offered(menu);
        for (QAction* action : menu.actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        saveShot(&menu, QStringLiteral("design-view-menu"));
    }));
    ASSERT_EQ(data.size(), 4u);
    for (const char* name : addActions) {
        const QVariant& at = data[name];
        // The type is checked before the value is read, because a name missing from the map would
        // give an invalid variant here and value() would turn that into a default point.
        ASSERT_EQ(at.userType(), registerPoint3DMetaType()) << name;
        const Point3D point = at.value<Point3D>();
        EXPECT_NEAR(point.x, floor.x, 1.0f) << name;
        EXPECT_NEAR(point.y, floor.y, 1.0f) << name;
        EXPECT_EQ(point.z, 0.0f) << name;
        // The menu has closed by now and the point is gone from the window's action, so using it
        // later can't pick up an old click.
        EXPECT_FALSE(window->action(name)->data().isValid()) << name;
    }
    // The first four entries are the add actions; the rest starts with the separator.
    EXPECT_EQ(texts.mid(4), (QStringList{"-", "Copy image to clipboard", "Save As Image ..."}));
    EXPECT_EQ(QMetaType::type("Point3D"), registerPoint3DMetaType());
}

TEST_F(DesignViewContextMenu, TowardsTheSkyOnlyTheArrayIsOfferedAtAPointBehindTheCamera)
{
    showMode(ViewMode::Free);
    const QPoint sky(450, 3);
    std::map<std::string, QVariant> data;
    ASSERT_TRUE(openMenu(sky, [&](QMenu& menu) { data = offered(menu); }));
    ASSERT_EQ(data.size(), 1u);
    const Point3D behind = data["actionAddLineArray"].value<Point3D>();
    const Point3D eye = view->cameraEye();
    // A negative dot product means more than 90 degrees away from the viewing direction. Seen from
    // the origin towards (0, 10, 0), the point (0, -5, 0) gives -50.
    EXPECT_LT((behind - eye).dot(view->cameraTarget() - eye), 0.0f);
    EXPECT_FALSE(window->action("actionAddLineArray")->data().isValid());
}

TEST_F(DesignViewContextMenu, CopyImageToClipboardPutsOneImageThere)
{
    showMode(ViewMode::Top);
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    // Lets the change signal of clear() pass before the spy listens, so that the count below is
    // for the copy alone.
    runEventLoopFor(50);
    QSignalSpy changes(clipboard, &QClipboard::dataChanged);
    ASSERT_TRUE(openMenu(pixelOf({10000.0f, 7000.0f, 0.0f}), [](QMenu& menu) {
        for (QAction* action : menu.actions())
            if (action->text() == QLatin1String("Copy image to clipboard"))
                menu.setActiveAction(action);
        // Return runs the active entry as a user would, which also closes the menu.
        QTest::keyClick(&menu, Qt::Key_Return);
    }));
    runEventLoopFor(50);
    EXPECT_EQ(changes.count(), 1);
    const QImage image = clipboard->image();
    EXPECT_FALSE(image.isNull());
    // The image is in device pixels: a view of 800 by 600 at a ratio of 2 gives 1600 by 1200.
    EXPECT_EQ(image.size(), view->size() * view->devicePixelRatioF());
}

TEST_F(DesignViewContextMenu, AnArrayOfASelectionOfTwoOpensTheSharedMenuAndAloneItsOwn)
{
    LineArray* first = addArray();
    LineArray* second = addArray();
    // Covers the top-left 120 by 120 pixels on behalf of the first array, so a click at (60, 60)
    // lands on it.
    auto* probe = new InputProbe(view, QRect(0, 0, 120, 120), first);
    view->addItem(probe);
    SelectionManager::instance()->select(first, false);
    SelectionManager::instance()->select(second, true);
    ASSERT_TRUE(openMenu({60, 60}, [](QMenu&) {}));
    EXPECT_EQ(SelectionMenuBuilder::selections, std::vector<size_t>{2});
    // With both arrays selected the item under the pointer isn't asked for its own menu.
    EXPECT_TRUE(probe->log.empty());

    SelectionManager::instance()->select(first, false);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(60, 60), view->mapToGlobal(QPoint(60, 60)));
    QApplication::sendEvent(view, &event);
    EXPECT_EQ(probe->log, std::vector<std::string>{"menu"});
    // Still the one entry from before: the second click went to the item and not to the shared
    // menu.
    EXPECT_EQ(SelectionMenuBuilder::selections.size(), 1u);
}

} // namespace
} // namespace zok::testing
