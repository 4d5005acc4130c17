/*
 * Tests how a strip's view item reacts to the mouse: picking, dragging, double clicks, the context
 * menu and hovering. Events are sent to the view, or handed straight to the item together with the
 * line a pick returned, and the tests then read the model, the cursor and the status bar. The menu
 * tests depend on a timer that works the popup while the item's handler is still waiting for it.
 * One test removes surfaces while their items live on, and checks that the items let go of them.
 */
#include "SurfaceStripTestSupport.h"

#include "core/SelectionManager.h"
#include "model/SplPosition.h"
#include "model/SpotMeasure.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

// Counts the notices a node sends, by their flags.
class NoticeCounter : public node::BaseNode::Listener
{
public:
    explicit NoticeCounter(node::BaseNode* node) : node(node) { node->addListener(this); }
    ~NoticeCounter() override
    {
        if (node)
            node->removeListener(this);
    }
    void nodeChanged(const node::BaseNode::Notice& notice) override
    {
        // Once the node reports its own removal the pointer is dropped, so the destructor does not
        // detach from a node that is gone.
        if (notice.kind == node::BaseNode::Notice::Removed && notice.source == node) {
            node = nullptr;
            return;
        }
        // Notices that come from other nodes are not counted. A change whose flags are exactly
        // PlainChange is quiet, and one with other flags is loud.
        if (notice.source == node && notice.kind == node::BaseNode::Notice::Changed)
            ++(notice.flags == node::BaseNode::Notice::PlainChange ? quiet : loud);
    }
    bool acceptsFlags(int) const override { return true; }

    node::BaseNode* node;
    int quiet = 0;
    int loud = 0;
};

class SurfaceStripItem : public SurfaceStripTest
{
protected:
    void send(QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // In Qt a move has no button that caused it. The buttons still held are a separate
        // argument, which is why callers pass NoButton there for a release or a hover.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, at, at, button, buttons, modifiers);
        QApplication::sendEvent(&view, &event);
    }
    // Hovers first, then presses and moves, and leaves the button down, so the caller has to send
    // the release. The modifiers apply to the last move, not to the press.
    void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseMove, from, Qt::NoButton);
        send(QEvent::MouseButtonPress, from);
        send(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
    }
    // Opens the item's menu at a window point and picks the entry; false when the
    // menu lacked it.
    bool pickEntry(DesignViewSurface* which, const QPoint& at, const QString& entry)
    {
        bool picked = false;
        QStringList seen;
        QTimer watcher;
        // contextMenuEvent does not return while the menu is open, so the choice has to be made
        // from a timer that fires inside the menu's own event loop.
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // The popup may not be up at the first tick; the timer tries again 5 ms later.
            if (!menu)
                return;
            watcher.stop();
            for (QAction* action : menu->actions()) {
                seen << (action->isSeparator() ? QStringLiteral("-") : action->text());
                // The loop goes on after the match, so that menuEntries lists the whole menu, and
                // the flag keeps a second entry of the same text from being triggered.
                if (action->text() == entry && !picked) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    picked = true;
                }
            }
            // Without this a menu that lacks the entry would stay open and the test would hang.
            if (!picked)
                menu->close();
        });
        watcher.start(5);
        Line3D hit;
        view.itemAt(at.x(), at.y(), hit);
        // Just the hit line is used here, not the item found. The event goes to the given item
        // directly, so a hidden one can be asked for its menu too.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.mapToGlobal(at));
        which->contextMenuEvent(&event, hit);
        menuEntries = seen;
        return picked;
    }

    QStringList menuEntries;
};

TEST_F(SurfaceStripItem, TheSideViewPicksWithinFivePixelsOfTheEdgeOnLine)
{
    view.setViewMode(ViewMode::Side);
    view.showAndWait();
    const QPoint line = window(10000.0f, 0.0f);
    // Seen from the side the strip is a line, so the pick needs a margin: 4 pixels off still
    // counts and 7 does not.
    for (const auto& [offset, picked] : {std::pair<int, bool>{0, true}, {4, true}, {-4, true}, {7, false}, {-7, false}}) {
        Line3D hit;
        EXPECT_EQ(view.itemAt(line.x(), line.y() + offset, hit) == item, picked) << offset;
    }
    view.setViewMode(ViewMode::Top);
    view.frame();
    Line3D hit;
    // From above the strip is an area that ends at y = 5000, so 4000 lies inside and 5400 outside.
    EXPECT_EQ(view.itemAt(line.x(), window(0, 4000).y(), hit), item) << "inside the quad from above";
    EXPECT_NE(view.itemAt(line.x(), window(0, 5400).y(), hit), item) << "beyond its edge";
}

TEST_F(SurfaceStripItem, DraggingKeepsTheHalfWidthAndChangesTheHeightOnlyWhereTheViewShowsIt)
{
    struct Case
    {
        int mode;
        Qt::KeyboardModifiers modifiers;
        bool height;
    };
    for (const Case& c : {Case{ViewMode::Top, Qt::NoModifier, false}, Case{ViewMode::Free, Qt::NoModifier, false},
                          Case{ViewMode::Side, Qt::NoModifier, true}, Case{ViewMode::Free, Qt::ShiftModifier, true}}) {
        // Puts the strip back, since the case before has moved it.
        strip->setStartPoint({0.0f, 5000.0f, 0.0f});
        view.setViewMode(c.mode);
        view.showAndWait();
        view.frame();
        const Point3D centre = item->projectPoint({10000.0f, 0.0f, 0.0f});
        const QPoint from(int(centre.x), int(centre.y));
        drag(from, from + QPoint(30, -30), c.modifiers);
        send(QEvent::MouseButtonRelease, from + QPoint(30, -30), Qt::NoButton);
        const Point3D start = strip->startPoint();
        // The start point's y is the strip's half width, not a position, so a drag has to leave it
        // at 5000 whatever the view.
        EXPECT_EQ(start.y, 5000.0f) << c.mode;
        if (c.height) {
            EXPECT_GT(std::fabs(start.z), 100.0f) << c.mode << " moves up";
        } else {
            EXPECT_EQ(start.z, 0.0f) << c.mode;
        }
        // Free view with Shift is left out, because there just the change in height is checked.
        if (c.mode != ViewMode::Free || c.modifiers == Qt::NoModifier) {
            EXPECT_GT(std::fabs(start.x), 100.0f) << c.mode << " moves along";
        }
    }
}

TEST_F(SurfaceStripItem, ADoubleClickInTheSideViewPutsTheMicrophoneAtTheCrossSectionDepth)
{
    // A side view shows x and z but no depth, so the microphone's y has to come from this point.
    venue->splPosition()->setPoint({0.0f, 2500.0f, 0.0f});
    view.setViewMode(ViewMode::Side);
    view.showAndWait();
    const QPoint at = window(8000.0f, 0.0f);
    Line3D hit;
    ASSERT_EQ(view.itemAt(at.x(), at.y(), hit), item);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    item->mouseDoubleClickEvent(&event, hit);
    EXPECT_TRUE(event.isAccepted());
    ASSERT_EQ(venue->spotMeasures().size(), 1u);
    SpotMeasure* microphone = venue->spotMeasures().front();
    // The microphone sits one unit normal, 1 mm, away from the hit point. Adding the same normal
    // to the expected values makes the test independent of which side the normal points to.
    const Point3D normal = item->outline().unitNormal();
    EXPECT_NEAR(microphone->position().x, hit.end.x + normal.x, 1.0f);
    EXPECT_NEAR(microphone->position().y, 2500.0f + normal.y, 1e-3f);
    EXPECT_NEAR(microphone->position().z, hit.end.z + normal.z, 1.0f);
    EXPECT_NEAR(std::fabs(microphone->position().z), 1.0f, 0.5f) << "1 mm off the strip";
    EXPECT_EQ(microphone->lockNode(), strip);
}

TEST_F(SurfaceStripItem, TheMenuAddsAMicHidesAndShowsWithOneQuietNoticeEach)
{
    view.showAndWait();
    const QPoint at = window(5000.0f, 1000.0f);
    ASSERT_TRUE(pickEntry(item, at, DesignViewSurface::addMicText()));
    EXPECT_EQ(menuEntries, (QStringList{QStringLiteral("Add mic"), QStringLiteral("Add mic grid"), QStringLiteral("-"),
                                        QStringLiteral("Hide surface"), QStringLiteral("-"), QStringLiteral("Remove")}));
    ASSERT_EQ(venue->spotMeasures().size(), 1u);
    EXPECT_NEAR(venue->spotMeasures().front()->position().x, 5000.0f, 60.0f);
    EXPECT_EQ(venue->spotMeasures().front()->lockNode(), strip);
    EXPECT_TRUE(pickEntry(item, at, DesignViewSurface::addMicGridText()));
    // The count is still the one microphone from the entry picked before.
    EXPECT_EQ(venue->spotMeasures().size(), 1u) << "a mic grid does nothing here";

    NoticeCounter notices(strip);
    ASSERT_TRUE(pickEntry(item, at, DesignViewSurface::hideSurfaceText()));
    EXPECT_TRUE(strip->isHidden());
    EXPECT_TRUE(item->isHidden());
    EXPECT_FALSE(item->isEnabled());
    EXPECT_EQ(notices.quiet, 1);
    EXPECT_EQ(notices.loud, 0);
    // The same entry text hides and shows again, so picking it a second time reverses the first
    // and adds one more quiet notice.
    ASSERT_TRUE(pickEntry(item, at, DesignViewSurface::hideSurfaceText()));
    EXPECT_FALSE(strip->isHidden());
    EXPECT_EQ(notices.quiet, 2);
}

TEST_F(SurfaceStripItem, RemoveTakesAFirstSegmentAwayAndLeavesAChainedOne)
{
    auto* behind = new SimpleSurface();
    strip->setNext(behind);
    behind->setEndPoint({30000.0f, 5000.0f, 2000.0f});
    DesignViewSurface* chained = makeItem(behind);
    view.showAndWait();
    // The chained segment starts where the strip ends, at x = 20000, z = 0, and runs to x = 30000,
    // z = 2000. Its middle is therefore x = 25000, z = 1000.
    const Point3D onChained = item->projectPoint({25000.0f, 0.0f, 1000.0f});
    const QPoint at(int(onChained.x), int(onChained.y));
    ASSERT_TRUE(pickEntry(chained, at, DesignViewSurface::removeText()));
    EXPECT_EQ(strip->next(), behind) << "a chained segment stays";
    EXPECT_EQ(chained->surface(), behind);
    // The venue lists the first segment alone. The chained one is reached through next(), so the
    // count is 1 although there are two segments.
    EXPECT_EQ(venue->surfaces().size(), 1u);

    // Removing the first segment takes the chain behind it along, so the second item has to lose
    // its surface as well.
    ASSERT_TRUE(pickEntry(item, window(5000.0f, 0.0f), DesignViewSurface::removeText()));
    EXPECT_TRUE(venue->surfaces().empty());
    // Both items let go of their segments; drawing, picking and calculating touch
    // nothing of them (the address sanitizer build checks).
    EXPECT_EQ(item->surface(), nullptr);
    EXPECT_EQ(item->modelNode(), nullptr);
    EXPECT_EQ(chained->surface(), nullptr);
    view.setViewMode(ViewMode::Side);
    view.frame();
    Line3D hit;
    EXPECT_EQ(view.itemAt(300, 150, hit), nullptr);
    // An item without a surface has nothing to compute, and the pass must say so without touching
    // the old segment.
    EXPECT_FALSE(calculate());
    SelectionManager::instance()->select(nullptr, false);
}

TEST_F(SurfaceStripItem, HoverNamesTheStripInTheStatusBarUntilTheMouseLeaves)
{
    view.showAndWait();
    send(QEvent::MouseMove, window(5000.0f, 0.0f), Qt::NoButton);
    EXPECT_TRUE(item->isHovered());
    EXPECT_EQ(bar.currentMessage(), QStringLiteral("Strip 1"));
    EXPECT_EQ(view.cursor().shape(), Qt::OpenHandCursor);
    // y = 9000 is beyond the strip's edge at 5000, so this move leaves the item and has to clear
    // its message.
    send(QEvent::MouseMove, window(5000.0f, 9000.0f), Qt::NoButton);
    EXPECT_FALSE(item->isHovered());
    EXPECT_TRUE(bar.currentMessage().isEmpty());
}

} // namespace
} // namespace zok::testing
