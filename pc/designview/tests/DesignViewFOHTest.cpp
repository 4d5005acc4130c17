/*
 * Exercises the front-of-house desk item in a view of fixed scale. Mouse and context menu events
 * are sent to the view, which picks the item, and the outcome is read from the venue, the
 * selection, the cursor or a frame. At 25 mm a pixel the 20 m by 15 m rectangle covers 800 by 600
 * pixels, with the desk's (5000, 0) at pixel (400, 300). Tests that need the desk call show first,
 * which waits until the item has its position.
 */
#include "DesignViewTestSupport.h"

#include "designview/DesignViewFOH.h"

#include "core/SelectionManager.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/SplPosition.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::testing;
using Notice = node::BaseNode::Notice;

// Records the flags of each notice the node sends while this object lives. It holds a plain
// pointer and unregisters in its destructor, so the node has to outlive it.
class NoticeCounter : public node::BaseNode::Listener
{
public:
    explicit NoticeCounter(node::BaseNode* node) : node_(node) { node_->addListener(this); }
    ~NoticeCounter() override { node_->removeListener(this); }
    void nodeChanged(const Notice& notice) override { flags.push_back(notice.flags); }
    // Taking all flags lets the tests that expect exactly one PlainChange notice an extra message
    // of another kind.
    bool acceptsFlags(int) const override { return true; }

    std::vector<int> flags;

private:
    node::BaseNode* node_;
};

// A venue with a 10 m by 8 m floor from the origin along x, its front of house at
// x = 5 m, seen from above at 25 mm a pixel with the desk at the centre.
class DesignViewFOHTest : public ::testing::Test
{
protected:
    DesignViewFOHTest() : venue(model.venue()), floor(new QuadSurface())
    {
        venue->addSurface(floor);
        venue->setDistanceToFOH(5000);
        view.venueView = true;
        view.model = &model;
        view.rect = QRectF(-5000, -7500, 20000, 15000);
        view.setViewMode(ViewMode::Top);
        item = new DesignViewFOH(&view, venue);
        view.addItem(item);
    }

    // This body runs before the members are destroyed, so the shared selection lets go of the
    // venue while the model still exists.
    ~DesignViewFOHTest() override { SelectionManager::instance()->select(nullptr, false); }

    void show()
    {
        view.showAndWait();
        ASSERT_TRUE(runEventLoopUntil([&] { return item->fohPoint() == Point3D(5000, 0, 0); }, 2000));
    }

    void send(QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent event = mouseEvent(type, at, buttons);
        QApplication::sendEvent(&view, &event);
    }

    // Reads the position from the model, while fohPoint is what the item holds; the top drag
    // compares the two.
    Point3D deskPosition() const { return venue->fohPlacement().position(); }

    // The order of the members matters: venue is initialised from model, and view, which points to
    // model, is destroyed before it.
    Model model;
    Venue* venue;
    QuadSurface* floor;
    TestDesignView view;
    DesignViewFOH* item = nullptr;
};

TEST_F(DesignViewFOHTest, TheDeskIsDarkGreyAndAPressSelectsOnlyTheVenue)
{
    show();
    EXPECT_TRUE(colourNear(view.frame().pixel(400, 300), QColor(Qt::darkGray), 2));
    // With the floor selected beforehand, the press has to replace the selection and not add to
    // it.
    SelectionManager::instance()->select(floor, false);
    send(QEvent::MouseButtonPress, QPoint(400, 300));
    EXPECT_TRUE(view.lastAccepted);
    EXPECT_EQ(SelectionManager::instance()->selection(), (std::vector<node::BaseNode*>{venue}));
    EXPECT_TRUE(item->isSelected());

    // This pixel is x = 5000 - 360 * 25 = -4000 and y = 260 * 25 = 6500, off both the floor and
    // the desk.
    send(QEvent::MouseButtonPress, QPoint(40, 40));
    EXPECT_FALSE(view.lastAccepted) << "nothing there";
}

TEST_F(DesignViewFOHTest, TopDragMovesTheDeskOnItsSurfaceQuietly)
{
    show();
    // Registered after show, so only notices from the drag are counted.
    NoticeCounter notices(venue);
    send(QEvent::MouseButtonPress, QPoint(400, 300));
    // 40 pixels right and 20 up are 1000 mm and 500 mm, from (5000, 0) to (6000, 500).
    send(QEvent::MouseMove, QPoint(440, 280));
    EXPECT_TRUE(view.lastAccepted);
    EXPECT_NEAR(deskPosition().x, 6000.0f, 30.0f);
    EXPECT_NEAR(deskPosition().y, 500.0f, 30.0f);
    EXPECT_EQ(deskPosition().z, 0.0f) << "on the floor, not at the height of the desk's top";
    EXPECT_EQ(item->fohPoint(), deskPosition());
    EXPECT_EQ(notices.flags, (std::vector<int>{Notice::PlainChange}));

    // 800 pixels right of the centre is x = 25000, past the floor's end at 10000.
    send(QEvent::MouseMove, QPoint(1200, 280));
    EXPECT_NEAR(deskPosition().x, 6000.0f, 30.0f) << "off the surface the desk stays";

    send(QEvent::MouseMove, QPoint(460, 300), Qt::NoButton);
    EXPECT_NEAR(deskPosition().x, 6000.0f, 30.0f) << "no button, no drag";
}

TEST_F(DesignViewFOHTest, SideDragSetsTheFrontOfHouseXOnceQuietly)
{
    view.setViewMode(ViewMode::Side);
    show();
    NoticeCounter notices(venue);
    // 500 mm up the desk's flank.
    send(QEvent::MouseButtonPress, QPoint(400, 280));
    ASSERT_TRUE(view.lastAccepted);
    // The 40 pixels sideways give the 1000 mm; the 10 pixels up leave the desk at height 0.
    send(QEvent::MouseMove, QPoint(440, 270));
    EXPECT_EQ(notices.flags, (std::vector<int>{Notice::PlainChange}));
    EXPECT_NEAR(venue->distanceToFOH(), 6000.0f, 30.0f);
    EXPECT_NEAR(deskPosition().x, 6000.0f, 30.0f);
    EXPECT_EQ(deskPosition().y, 0.0f);
    EXPECT_EQ(deskPosition().z, 0.0f);
}

TEST_F(DesignViewFOHTest, ALockedVenueShowsTheDeskButDoesNotMoveIt)
{
    venue->setMovementLocked(true);
    show();
    EXPECT_TRUE(colourNear(view.frame().pixel(400, 300), QColor(Qt::darkGray), 2));
    send(QEvent::MouseButtonPress, QPoint(400, 300));
    send(QEvent::MouseMove, QPoint(440, 280));
    EXPECT_FALSE(view.lastAccepted) << "left to the view";
    EXPECT_EQ(deskPosition(), Point3D(5000, 0, 0));
}

TEST_F(DesignViewFOHTest, HoverShowsTheArrowAndGivesTheCursorBack)
{
    show();
    // The arrow is also a widget's default, so without the cross neither the change nor the return
    // would show.
    view.setCursor(Qt::CrossCursor);
    send(QEvent::MouseMove, QPoint(400, 300), Qt::NoButton);
    EXPECT_TRUE(item->isHovered());
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
    send(QEvent::MouseMove, QPoint(40, 40), Qt::NoButton);
    EXPECT_FALSE(item->isHovered());
    EXPECT_EQ(view.cursor().shape(), Qt::CrossCursor);
}

TEST_F(DesignViewFOHTest, SliceOffsetsBelowAMillimetreLeaveTheDeskInPlace)
{
    view.setViewMode(ViewMode::Slice);
    show();
    // Straight down, 0.3 mm inside the desk's edge at x = 5.75 m.
    const auto hitsAt = [&](float x) {
        Point3D point;
        float distance = 0.0f;
        return item->hitTest(Line3D(Point3D(x, 0, 10000), Point3D(x, 0, -10000)), &point, &distance);
    };
    // Had the desk followed this 0.5 mm, its edge would lie at 5749.5 and the ray at 5749.7 would
    // miss.
    venue->splPosition()->setPosition(Point3D(0.5f, 0.5f, 0), 0.0f);
    EXPECT_TRUE(hitsAt(5749.7f));
    // 2 mm is enough to move the edge, to 5748: the ray at 5749.7 misses and the one at 5747.5
    // still hits.
    venue->splPosition()->setPosition(Point3D(2, 0, 0), 0.0f);
    EXPECT_FALSE(hitsAt(5749.7f)) << "moved with the cross-section";
    EXPECT_TRUE(hitsAt(5747.5f));
}

TEST_F(DesignViewFOHTest, AContextMenuOverTheDeskStaysAccepted)
{
    show();
    QContextMenuEvent over(QContextMenuEvent::Mouse, QPoint(400, 300));
    QApplication::sendEvent(&view, &over);
    EXPECT_TRUE(view.lastAccepted);
    QContextMenuEvent away(QContextMenuEvent::Mouse, QPoint(40, 40));
    QApplication::sendEvent(&view, &away);
    EXPECT_FALSE(view.lastAccepted);
}

TEST_F(DesignViewFOHTest, WithoutAFrontOfHouseSurfaceNothingIsDrawnOrPickedButSideDragWorks)
{
    floor->setFoh(false);
    floor->notifyChanged(true, false);
    view.setViewMode(ViewMode::Side);
    // show is not used here because it waits for the desk's point on the floor.
    view.showAndWait();
    EXPECT_TRUE(colourNear(view.frame().pixel(400, 280), QColor(230, 230, 230), 0));
    Line3D hit;
    EXPECT_EQ(view.itemAt(400, 280, hit), nullptr);

    QMouseEvent press = mouseEvent(QEvent::MouseButtonPress, QPoint(400, 280), Qt::LeftButton);
    // Picking finds nothing, so the item gets its events directly, with rays made by hand. The
    // rays decide the result: pixel 440 would mean x = 6000, but the second ray stands at x = 7000
    // and the desk goes there. With no pixel rounding involved, 1 mm of tolerance is enough.
    item->mousePressEvent(&press, Line3D(Point3D(5000, -20000, 500), Point3D(5000, -750, 500)));
    QMouseEvent move = mouseEvent(QEvent::MouseMove, QPoint(440, 280), Qt::LeftButton);
    item->mouseMoveEvent(&move, Line3D(Point3D(7000, -20000, 500), Point3D(7000, 20000, 500)));
    EXPECT_TRUE(move.isAccepted());
    EXPECT_NEAR(deskPosition().x, 7000.0f, 1.0f);
    EXPECT_EQ(deskPosition().z, 0.0f);
}

} // namespace
