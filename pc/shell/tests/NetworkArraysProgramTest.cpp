// The network view of the running program on the demo project: the boxes of its
// arrays and of its subwoofer group, the group's mute with undo, and a moved box's
// place across saving and reopening.
#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/Model.h"
#include "network/NetworkLineArray.h"
#include "network/NetworkLineArrayGroup.h"
#include "network/NetworkMute.h"
#include "network/NetworkScene.h"
#include "network/NetworkView.h"
#include "shell/tests/DemoWindowFixture.h"
#include "shell/tests/NetworkItemShot.h"

#include <QGraphicsView>
#include <QStackedWidget>

namespace zok::testing {
namespace {

// Both tests work the demo window through its actions and a real mouse click, then compare the
// boxes in the network scene with the arrays of the model. Each test calls showNetworkView first,
// so that clicks and pictures meet a page that is on screen. The lookups read the scene afresh at
// every call and store nothing. Undo and reopening put other objects in place of the earlier ones,
// so a box found before them has to be looked up again.
class NetworkArraysInTheProgram : public DemoWindow
{
protected:
    // The assertion ends only this helper, not the test that called it, so callers wrap the call
    // in ASSERT_NO_FATAL_FAILURE to stop there too.
    void showNetworkView()
    {
        action("actionShowNetworkView")->trigger();
        ASSERT_EQ(window->workArea()->currentWidget(), reinterpret_cast<QWidget*>(window->networkView()));
        QTest::qWait(100);
    }

    template <class Item>
    std::vector<Item*> topLevel() const
    {
        std::vector<Item*> found;
        for (QGraphicsItem* item : window->networkView()->scene()->items()) {
            // The columns of a group are child items of its box. Without the parent check they
            // would be returned beside the free-standing arrays.
            if (auto* wanted = dynamic_cast<Item*>(item); wanted && !item->parentItem())
                found.push_back(wanted);
        }
        return found;
    }

    // Null when no free-standing box has the name. A column inside a group is not found here but
    // through the group's columnItem.
    NetworkLineArray* arrayBox(const char* name) const
    {
        for (NetworkLineArray* box : topLevel<NetworkLineArray>()) {
            if (box->array()->name() == name)
                return box;
        }
        return nullptr;
    }

    void click(QGraphicsItem* item)
    {
        QGraphicsView* view = window->networkView()->graphicsView();
        // Scrolling changes the mapping from scene to viewport, so the item is brought into view
        // before its centre is mapped.
        view->ensureVisible(item);
        const QPoint at = view->mapFromScene(item->mapToScene(item->boundingRect().center()));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
};

TEST_F(NetworkArraysInTheProgram, TheArraysAndTheGroupShowWithTheGroupsMuteAndUndo)
{
    ASSERT_NO_FATAL_FAILURE(showNetworkView());
    ASSERT_TRUE(arrayBox("Left"));
    ASSERT_TRUE(arrayBox("Right"));
    const std::vector<NetworkLineArrayGroup*> groups = topLevel<NetworkLineArrayGroup>();
    ASSERT_EQ(groups.size(), 1u);
    NetworkLineArrayGroup* group = groups.front();
    ASSERT_EQ(group->group()->name(), "Subs");
    const std::vector<LineArray*> columns = group->group()->columns();
    ASSERT_EQ(columns.size(), 2u);
    NetworkLineArray* first = group->columnItem(columns[0]);
    NetworkLineArray* second = group->columnItem(columns[1]);
    ASSERT_TRUE(first && second);
    // Side by side, without overlapping.
    EXPECT_EQ(first->y(), second->y());
    EXPECT_NE(first->x(), second->x());
    // Each rectangle is shrunk by 1 on every side, so boxes that merely share an edge pass: widths
    // of 100 at x 0 and x 100 become 1 to 99 and 101 to 199. Both are mapped to the group's
    // coordinates, as each box's own begin at its own origin.
    EXPECT_FALSE(first->mapRectToParent(first->boundingRect().adjusted(1, 1, -1, -1))
                     .intersects(second->mapRectToParent(second->boundingRect().adjusted(1, 1, -1, -1))));
    // The top-level boxes keep clear of each other.
    const QRectF left = arrayBox("Left")->sceneBoundingRect();
    EXPECT_FALSE(left.intersects(arrayBox("Right")->sceneBoundingRect()));
    EXPECT_FALSE(left.intersects(group->sceneBoundingRect()));
    saveShot(window.get(), QStringLiteral("network-view-demo-arrays"));
    saveItemShot(group, QStringLiteral("network-view-demo-group"));

    const Equalizer* equalizer = group->group()->equalizer();
    ASSERT_FALSE(equalizer->isMuted());
    click(group->muteButton());
    EXPECT_TRUE(equalizer->isMuted());
    EXPECT_TRUE(group->muteButton()->isMuted());
    action("actionUndo")->trigger();
    // Undo gives the document back its former nodes; the view shows them.
    NetworkLineArrayGroup* restored = nullptr;
    // The group and equalizer pointers from before the undo may belong to replaced nodes, so each
    // round searches the scene again and reads the mute from what it finds.
    ASSERT_TRUE(runEventLoopUntil(
        [&] {
            const std::vector<NetworkLineArrayGroup*> shown = topLevel<NetworkLineArrayGroup>();
            restored = shown.size() == 1 ? shown.front() : nullptr;
            return restored && !restored->group()->equalizer()->isMuted();
        },
        5000))
        << topLevel<NetworkLineArrayGroup>().size();
    EXPECT_FALSE(restored->muteButton()->isMuted());
}

TEST_F(NetworkArraysInTheProgram, AMovedArrayKeepsItsPlaceAfterSavingAndReopening)
{
    ASSERT_NO_FATAL_FAILURE(showNetworkView());
    NetworkLineArray* left = arrayBox("Left");
    ASSERT_TRUE(left);
    const QPointF moved = left->pos() + QPointF(0, 400);
    left->setPos(moved);
    action("actionSave")->trigger();
    QFile saved(project);
    ASSERT_TRUE(runEventLoopUntil(
        [&] {
            // The file may not be complete when the action returns. A failed open counts as not
            // yet written, and closing after each read lets the next round open it again from the
            // start.
            if (!saved.open(QIODevice::ReadOnly))
                return false;
            const bool written = saved.readAll().contains("NETWORK_POSITION");
            saved.close();
            return written;
        },
        10000));

    // Assigning the new window directly would build it while the old one still lived. Resetting
    // first means that the place can come only from the saved project.
    window.reset();
    window = std::make_unique<Sonoplexis>(&updater, QStringList{project});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The project may still be loading once the window is exposed, so the model may be null or
    // without arrays for a while.
    ASSERT_TRUE(runEventLoopUntil([&] { return window->currentModel() && !window->currentModel()->arrays().empty(); },
                                  10000));
    ASSERT_NO_FATAL_FAILURE(showNetworkView());
    ASSERT_TRUE(runEventLoopUntil([&] { return arrayBox("Left") != nullptr; }, 5000));
    EXPECT_EQ(arrayBox("Left")->pos(), moved);
}

} // namespace
} // namespace zok::testing
