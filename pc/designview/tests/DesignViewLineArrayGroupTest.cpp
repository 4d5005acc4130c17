/*
 * Builds a view with one line array group item in it and checks the two coverage lines: where they
 * start and end, how they are drawn and labelled, when they react to the mouse, and which model
 * changes move them. Geometry is read from the item, turned into window pixels with pixelOf() and
 * compared with a rendered frame, so a test covers both the numbers and the picture. Mouse tests
 * run the other way, from pixels through pickRay() to the group's aim angle. The item follows
 * model changes through a deferred update, so a test that changes the model or a setting has to
 * let the event loop run before it reads the lines again.
 */
#include "ArrayItemFixture.h"

#include "designview/DesignViewLineArrayGroup.h"

#include "core/SelectionManager.h"
#include "core/Units.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <cmath>

namespace zok::testing {
namespace {

// A full circle in radians.
constexpr float turn = float(2.0 * M_PI);

float wrapped(float angle)
{
    angle = std::fmod(angle, turn);
    return angle < 0.0f ? angle + turn : angle;
}

// Counts the pixels of the box that come close to the colour. The box is clipped to the image
// first, so a box partly outside counts what is left of it, and an empty box or one wholly outside
// gives 0. QRect's bottom() and right() belong to the rectangle, hence the inclusive loops.
int pixelsNear(const QImage& image, const QRect& box, const QColor& colour, int tolerance = 40)
{
    int count = 0;
    for (int y = std::max(0, box.top()); y <= std::min(image.height() - 1, box.bottom()); ++y)
        for (int x = std::max(0, box.left()); x <= std::min(image.width() - 1, box.right()); ++x)
            if (colourNear(image.pixel(x, y), colour, tolerance))
                ++count;
    return count;
}

// A group of one column of three cabinets hung at (-8 m, 0, 8 m), aimed along x, seen
// from above at 25 mm a pixel.
class DesignViewLineArrayGroupTest : public ArrayItemTest
{
protected:
    // The empty braces register the default cabinet, which the tests call CAB. SUBW serves the
    // group that is made of subwoofers alone.
    void SetUp() override
    {
        ArrayItemTest::SetUp();
        addCabinet({});
        Cabinet sub;
        sub.ident = "SUBW";
        sub.subwoofer = true;
        addCabinet(sub);
    }

    DesignViewLineArrayGroup* show(LineArrayGroup* group, int mode = ViewMode::Top, bool select = true)
    {
        // The first argument asks for the plain view rather than the array preview. The item is
        // added and the group selected before the view is shown, so the first frame already has
        // both.
        makeView(false, mode);
        // Each call overwrites the pointer, so a test that shows several views reaches the latest
        // item through it.
        item = new DesignViewLineArrayGroup(view.get(), group);
        view->addItem(item);
        if (select)
            SelectionManager::instance()->select(group, false);
        view->showAndWait();
        return item;
    }

    LineArrayGroup* mainGroup() { return addGroup({"CAB", "CAB", "CAB"}, {-8000, 0, 8000}); }

    // The direction is normalised first, so the distance is in millimetres whether the line ends
    // on a near wall or runs on for a million millimetres.
    static Point3D alongLine(const Line3D& line, float distance)
    {
        return line.start + line.direction().normalized() * distance;
    }

    // Waits for the deferred update the notices asked for.
    void settle() { QTest::qWait(20); }

    DesignViewLineArrayGroup* item = nullptr;
};

TEST_F(DesignViewLineArrayGroupTest, LinesStartAtTheMiddleCabinetsFrontEdgesAndRunAMillionMillimetresWithoutASurface)
{
    LineArrayGroup* group = mainGroup();
    show(group);
    const LineArray* column = group->columns().front();
    // Index 1 is the middle one of the three cabinets. Corners 1 and 2 bound its front edge on the
    // positive side, 5 and 6 the one on the negative side, and each line starts halfway between
    // its pair.
    const std::vector<Point3D> corners = column->speakerItems(false)[1]->boxCorners(true);
    const Point3D positiveStart = (corners[1] + corners[2]) * 0.5f;
    const Point3D negativeStart = (corners[5] + corners[6]) * 0.5f;
    EXPECT_FLOAT_EQ(item->positiveEdgeOffset(), 0.5f);
    EXPECT_FLOAT_EQ(item->negativeEdgeOffset(), -0.5f);
    EXPECT_EQ(item->positiveLine().start, positiveStart);
    EXPECT_EQ(item->negativeLine().start, negativeStart);
    EXPECT_GT(item->positiveLine().start.y, item->negativeLine().start.y) << "the positive edge is the left one";
    for (const Line3D* line : {&item->positiveLine(), &item->negativeLine()})
        EXPECT_NEAR(line->direction().length(), DesignViewLineArrayGroup::probeLength, 1.0f);
    // The group is aimed at 0, so the line's bearing is the edge offset alone: 0 + 0.5 radians.
    EXPECT_NEAR(std::atan2(item->positiveLine().direction().y, item->positiveLine().direction().x), 0.5f, 1e-5f);

    // Dashed: along the drawn line some pixels are dark red and some are not.
    const QImage image = view->frame();
    // Steps of 25 mm advance one pixel at a time, 320 samples in all. Each looks at a single
    // pixel, since a larger box would bridge the gaps between the dashes.
    int red = 0, other = 0;
    for (float d = 1000.0f; d < 9000.0f; d += 25.0f) {
        const QPoint p = view->pixelOf(alongLine(item->positiveLine(), d));
        (pixelsNear(image, QRect(p, QSize(1, 1)), QColor(Qt::darkRed)) > 0 ? red : other)++;
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(other, 20);
}

TEST_F(DesignViewLineArrayGroupTest, EachLineEndsOnItsNearestSurfaceWhereverItIsListed)
{
    // The farther wall is listed first, so taking the first surface hit, rather than the nearest,
    // would end the lines at 9000.
    addWall(9000.0f);
    addWall(4000.0f);
    LineArrayGroup* group = mainGroup();
    show(group);
    EXPECT_NEAR(item->positiveLine().end.x, 4000.0f, 0.5f);
    EXPECT_NEAR(item->negativeLine().end.x, 4000.0f, 0.5f);
    EXPECT_NEAR(std::atan2(item->positiveLine().direction().y, item->positiveLine().direction().x), 0.5f, 1e-5f);

    // Solid, and in the top view labelled its label's width and 400 mm before its end.
    const QImage image = view->frame();
    // Here a box of 3 by 3 pixels allows for the rounding of the point to a pixel, as the line has
    // to be found at each step.
    for (float d = 1000.0f; d < 9000.0f; d += 100.0f) {
        const QPoint p = view->pixelOf(alongLine(item->positiveLine(), d));
        EXPECT_GT(pixelsNear(image, QRect(p - QPoint(1, 1), QSize(3, 3)), QColor(Qt::darkRed)), 0) << d;
    }
    const Line3D& line = item->positiveLine();
    const float length = line.direction().length();
    // The text is measured in pixels and turned into millimetres at 25 mm a pixel. A label 50
    // pixels wide would be 1250 mm, which puts its start 1650 mm before the end of the line.
    const float labelWidth = float(QFontMetrics(QFont()).horizontalAdvance(formatLength(length, -1))) * 25.0f;
    // Counts dark red in a box 20 by 10 pixels, just above and to the right of a point on the
    // line. The slanting line can cross that box itself, so the counts are compared with the one
    // at 2000 mm, where no label stands, and not with zero.
    const auto aboveRight = [&](float distance) {
        const QPoint p = view->pixelOf(alongLine(line, distance));
        return pixelsNear(image, QRect(p.x() + 2, p.y() - 12, 20, 10), QColor(Qt::darkRed));
    };
    const QPoint end = view->pixelOf(line.end);
    EXPECT_GT(aboveRight(length - (labelWidth + 400.0f)), aboveRight(2000.0f) + 10) << "the text over the line";
    EXPECT_LE(aboveRight(length * 0.5f), aboveRight(2000.0f) + 2) << "none at the middle";
    // The 200 mm circle at the end: its rim 8 pixels out.
    EXPECT_GT(pixelsNear(image, QRect(end.x() - 9, end.y() - 9, 19, 19), QColor(Qt::darkRed)), 20);
}

TEST_F(DesignViewLineArrayGroupTest, OutsideTheTopViewTheLabelStandsAtTheMiddleOnlyWhenShorterThanHalfTheLine)
{
    QuadSurface* wall = addWall(4000.0f);
    LineArrayGroup* group = mainGroup();
    show(group, ViewMode::Side);
    // Up to 15 m high, the lines at 8 m in the middle.
    view->rect = QRectF(-10000, 0, 20000, 15000);
    // The rectangle was changed after the view was shown, so resizeGL() is called again with the
    // same size. 20000 by 15000 mm on 800 by 600 pixels keeps the scale at 25 mm a pixel.
    view->resizeGL(800, 600);
    // Looks for text from the middle of the line to the right, in the rows 14 to 5 pixels above
    // it, which a level line does not touch. The frame and the line are fetched anew on each call,
    // so the same lambda serves before and after the wall moves.
    const auto labelPixels = [&] {
        const QImage image = view->frame();
        const Line3D& line = item->positiveLine();
        const QPoint middle = view->pixelOf((line.start + line.end) * 0.5f);
        // Short of the landing circle, which the side view shows as a stroke.
        const int width = std::min(40, view->pixelOf(line.end).x() - middle.x() - 3);
        return pixelsNear(image, QRect(middle.x(), middle.y() - 14, width, 10), QColor(Qt::darkRed));
    };
    EXPECT_GT(labelPixels(), 5) << "a line of about 13 m carries its label";

    // The wall 1.5 m in front of the cabinets: the label is wider than half the line.
    wall->setCorners(Plane3D({-6500, -50000, 0}, {-6500, 50000, 0}, {-6500, 50000, 20000}, {-6500, -50000, 20000}));
    // The line follows the wall in a later pass of the event loop. Its end passes from 4000 to
    // -6500, so -6000 tells the new state from the old.
    ASSERT_TRUE(runEventLoopUntil([&] { return item->positiveLine().end.x < -6000.0f; }, 2000));
    EXPECT_EQ(labelPixels(), 0);
}

TEST_F(DesignViewLineArrayGroupTest, ASubwooferGroupDrawsNothingIsNeverPickedAndOnlyShowsProbesInInternalMode)
{
    addFloor();
    LineArrayGroup* group = addGroup({"SUBW", "SUBW"}, {-8000, 0, 8000});
    show(group);
    EXPECT_TRUE(item->isSubwooferOnly());
    EXPECT_FALSE(item->showsCoverageLines());
    // The line is still calculated for subwoofers although it is not drawn, which gives a point
    // where a visible line would be picked.
    const QPoint onLine = view->pixelOf(alongLine(item->positiveLine(), 4000.0f));
    EXPECT_EQ(pixelsNear(view->frame(), QRect(0, 0, 800, 600), QColor(Qt::darkRed), 10), 0);

    Line3D ray;
    EXPECT_EQ(view->itemAt(onLine.x(), onLine.y(), ray), nullptr);
    Point3D point;
    float distance = 0.0f;
    EXPECT_FALSE(item->hitTest(view->pickRay(onLine.x(), onLine.y()), &point, &distance));
    QMouseEvent press = mouseEvent(QEvent::MouseButtonPress, onLine, Qt::LeftButton);
    // The events go straight to the item because the view's own picking has just found nothing
    // there. The item has to ignore them by itself too.
    item->mousePressEvent(&press, view->pickRay(onLine.x(), onLine.y()));
    item->hoverEnter(&press, view->pickRay(onLine.x(), onLine.y()));
    EXPECT_EQ(item->hoveredLine(), DesignViewLineArrayGroup::NoLine);

    settings->setValue("internal", true);
    // The probes are brown. The narrow tolerance keeps them apart from dark red, which is (128, 0,
    // 0) and differs in green alone.
    EXPECT_GT(pixelsNear(view->frame(), QRect(0, 0, 800, 600), QColor(128, 64, 0), 10), 20);
}

TEST_F(DesignViewLineArrayGroupTest, OnlyAnglesThePlaceOrASurfaceMoveTheLines)
{
    QuadSurface* wall = addWall(4000.0f);
    LineArrayGroup* group = mainGroup();
    show(group);
    // A copy is needed: positiveLine() returns a reference, which would show the new values after
    // an update and make the comparison meaningless.
    const Line3D before = item->positiveLine();
    LineArray* column = group->columns().front();

    fill(*column, {"CAB"});
    column->firstItem()->hangStyle()->wrapAngle(0.1f);
    // Without this wait the checks would pass simply because a deferred update had not had its
    // turn yet.
    settle();
    EXPECT_EQ(item->positiveLine().start, before.start) << "items and tilt leave the line where it was";
    EXPECT_EQ(item->positiveLine().end, before.end);

    wall->setCorners(Plane3D({3000, -50000, 0}, {3000, 50000, 0}, {3000, 50000, 20000}, {3000, -50000, 20000}));
    ASSERT_TRUE(runEventLoopUntil([&] { return item->positiveLine().end.x < 3500.0f; }, 2000));
    EXPECT_NEAR(item->positiveLine().end.x, 3000.0f, 0.5f);

    group->setAimAngle(0.2f);
    // The bearing is the aim angle plus the positive edge offset, 0.2 + 0.5 = 0.7.
    const auto bearing = [&] { return std::atan2(item->positiveLine().direction().y, item->positiveLine().direction().x); };
    EXPECT_TRUE(runEventLoopUntil([&] { return std::fabs(bearing() - 0.7f) < 1e-4f; }, 2000)) << bearing();
}

TEST_F(DesignViewLineArrayGroupTest, DraggingALineInTheTopViewPointsItAtTheCursor)
{
    LineArrayGroup* group = mainGroup();
    show(group);
    const Point3D hang = group->hangPoint(true);
    // The move without a button comes first so that the line under the cursor is hovered before
    // the press. The release reports no button, as none is held any more by then.
    const auto drag = [&](const QPoint& from, const QPoint& to, Qt::MouseButtons buttons = Qt::LeftButton) {
        view->sendMouse(QEvent::MouseMove, from, Qt::NoButton);
        view->sendMouse(QEvent::MouseButtonPress, from, buttons);
        view->sendMouse(QEvent::MouseMove, to, buttons);
        view->sendMouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    };
    const QPoint onLine = view->pixelOf(alongLine(item->positiveLine(), 6000.0f));
    const QPoint target(onLine.x(), onLine.y() + 60);
    drag(onLine, target);
    EXPECT_EQ(item->hoveredLine(), DesignViewLineArrayGroup::PositiveLine);
    const Point3D cursor = view->pickRay(target.x(), target.y()).start;
    // The line should point from the hang point to the cursor, and it stands 0.5 radians ahead of
    // the aim. With the cursor at a bearing of 0.3 the aim becomes -0.2, and -0.2 + 0.5 is 0.3
    // again. wrapped() removes whole turns from both sides.
    const float expected = std::atan2(cursor.y - hang.y, cursor.x - hang.x) - 0.5f;
    EXPECT_NEAR(wrapped(group->aimAngle()), wrapped(expected), 1e-3f);

    // The negative line, with "coverageLines" off: the invisible line still turns it.
    settings->setValue("coverageLines", false);
    ASSERT_TRUE(runEventLoopUntil([&] { return !item->showsCoverageLines(); }, 2000));
    // The first drag has turned the group, so the lines must catch up before a point on the
    // negative one is looked up.
    settle();
    const QPoint onNegative = view->pixelOf(alongLine(item->negativeLine(), 6000.0f));
    const QPoint below(onNegative.x() + 40, onNegative.y() + 40);
    drag(onNegative, below);
    EXPECT_EQ(item->hoveredLine(), DesignViewLineArrayGroup::NegativeLine);
    const Point3D second = view->pickRay(below.x(), below.y()).start;
    // The negative line lies 0.5 radians behind the aim, so here the offset is added.
    EXPECT_NEAR(wrapped(group->aimAngle()), wrapped(std::atan2(second.y - hang.y, second.x - hang.x) + 0.5f), 1e-3f);
}

TEST_F(DesignViewLineArrayGroupTest, NoTurnInTheSideAndFrontViewsNorWhileLockedNorWithTheRightButton)
{
    LineArrayGroup* group = mainGroup();
    for (int mode : {int(ViewMode::Side), int(ViewMode::Front), int(ViewMode::Top)}) {
        SCOPED_TRACE(mode);
        show(group, mode);
        // The top view is the one where a drag would turn the group, so the lock is set for that
        // round alone.
        group->setMovementLocked(mode == ViewMode::Top);
        const QPoint onLine = view->pixelOf(alongLine(item->positiveLine(), 6000.0f));
        view->sendMouse(QEvent::MouseMove, onLine, Qt::NoButton);
        view->sendMouse(QEvent::MouseButtonPress, onLine, Qt::LeftButton);
        // Hovering works in all three rounds. This makes sure that the aim stays put because the
        // turn is refused and not because the mouse missed the line.
        ASSERT_EQ(item->hoveredLine(), DesignViewLineArrayGroup::PositiveLine);
        view->sendMouse(QEvent::MouseMove, onLine + QPoint(30, 60), Qt::LeftButton);
        EXPECT_EQ(group->aimAngle(), 0.0f);
        view->sendMouse(QEvent::MouseMove, onLine + QPoint(30, 60), Qt::RightButton);
        EXPECT_FALSE(view->lastAccepted) << "the camera takes other buttons";
        EXPECT_EQ(group->aimAngle(), 0.0f);
        view->sendMouse(QEvent::MouseButtonRelease, onLine, Qt::NoButton);
        view.reset();
    }
}

TEST_F(DesignViewLineArrayGroupTest, DeleteTriggersTheWindowsRemoveActionAndTheMenuComesFromTheBuilder)
{
    LineArrayGroup* group = mainGroup();
    QMainWindow window;
    auto* remove = new QAction(&window);
    // The Delete key reaches the action by this object name within the window, so the name has to
    // match.
    remove->setObjectName("actionRemoveLineArray");
    int removed = 0;
    QObject::connect(remove, &QAction::triggered, [&removed] { ++removed; });
    // These are the steps of show() done by hand, because the view must sit in the window with the
    // action before it appears.
    makeView(false, ViewMode::Top);
    view->setParent(&window);
    window.setCentralWidget(view.get());
    item = new DesignViewLineArrayGroup(view.get(), group);
    view->addItem(item);
    SelectionManager::instance()->select(group, false);
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    view->sendKey(Qt::Key_A);
    EXPECT_EQ(removed, 0);
    view->sendKey(Qt::Key_Delete);
    EXPECT_EQ(removed, 1);

    // The recording builder has to be in place, with its choice set, before the event asks for a
    // menu.
    RecordingMenuBuilder::install();
    RecordingMenuBuilder::choose = "Inspect";
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), view->mapToGlobal(QPoint(10, 10)));
    item->contextMenuEvent(&event, Line3D());
    EXPECT_TRUE(event.isAccepted());
    EXPECT_EQ(RecordingMenuBuilder::builtFor, group);
    EXPECT_TRUE(RecordingMenuBuilder::ownExecuted);
    // As central widget the view belongs to the window, which deletes it at the end of this test.
    // The fixture's pointer lets go here, or the view would be deleted twice.
    view.release();
}

} // namespace
} // namespace zok::testing
