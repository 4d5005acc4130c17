/*
 * Checks the view items that stand for single cabinets of a line array, through a real view rather
 * than in isolation. Each test registers its cabinets, builds arrays from their idents, lets
 * show() put one item per cabinet into a view, then sends synthetic mouse, key and menu events.
 * Results are read back from the item, the array, the shared SelectionManager or a rendered frame.
 * Item state may change only in a later pass of the event loop, so the tests settle or poll
 * between a change and its check.
 */
#include "ArrayItemFixture.h"

#include "designview/DesignViewLineArrayItem.h"

#include "core/SelectionManager.h"
#include "model/RiggingLoad.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zok::testing {
namespace {

using State = DesignViewLineArrayItem::RiggingState;

class DesignViewLineArrayItemTest : public ArrayItemTest
{
protected:
    // Items for every cabinet of the array in a view shown from above.
    std::vector<DesignViewLineArrayItem*> show(LineArray* array, int mode = ViewMode::Top, QStatusBar* bar = nullptr)
    {
        makeView(false, mode);
        // From the side, up to 15 m high.
        if (mode != ViewMode::Top)
            view->rect = QRectF(-10000, 0, 20000, 15000);
        // Returned in the order of array->items(), so items[0] is the top cabinet in the tests
        // below.
        std::vector<DesignViewLineArrayItem*> items;
        for (LineArrayItem* module : array->items()) {
            items.push_back(new DesignViewLineArrayItem(view.get(), module, bar));
            view->addItem(items.back());
        }
        view->showAndWait();
        settle();
        return items;
    }

    // qWait keeps processing events during its 20 ms, which gives pending updates the chance to
    // run; a plain sleep would not.
    void settle() { QTest::qWait(20); }
};

// The upper limit is the rating times 10 divided by the design factor. At factor 5 a rating of 100
// allows 200, so 179 is within, 185 is past the 180 that starts the near range, and 200 is already
// over, as the limit itself counts.
TEST_F(DesignViewLineArrayItemTest, AHoleIsNearWithinNinetyPercentAndOverAtItsLimitsScaledByTheDesignFactor)
{
    struct Case
    {
        int designFactor;
        // Signed values: a negative force is held against lower, so with -50 the near range starts
        // at -45 and -46 falls into it. A rating of 0 means there is none.
        float force, upper, lower;
        // flagged becomes the hole's groundUp, which leaves the rating unscaled: 150 against 100
        // is over at factor 5, where scaling would have allowed 200, and 60 is within at factor
        // 20, where it would have allowed only 50. tooManyBelow overrules the force, so 10 of 100
        // is still over.
        bool flagged, tooManyBelow;
        int state;
    };
    // NaN compares false with every limit, so bare threshold tests would let it fall through as
    // within limits. The table demands that an unknown force counts as over.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {10, 89.0f, 100.0f, 0.0f, false, false, State::WithinLimits},
        {10, 90.0f, 100.0f, 0.0f, false, false, State::NearLimit},
        {10, 100.0f, 100.0f, 0.0f, false, false, State::OverLimit},
        {5, 179.0f, 100.0f, 0.0f, false, false, State::WithinLimits},
        {5, 185.0f, 100.0f, 0.0f, false, false, State::NearLimit},
        {5, 200.0f, 100.0f, 0.0f, false, false, State::OverLimit},
        // Rated from the ground up: the rating holds whatever the design factor.
        {5, 150.0f, 100.0f, 0.0f, true, false, State::OverLimit},
        {20, 60.0f, 100.0f, 0.0f, true, false, State::WithinLimits},
        {10, -46.0f, 100.0f, -50.0f, false, false, State::NearLimit},
        {10, -50.0f, 100.0f, -50.0f, false, false, State::OverLimit},
        {10, 10.0f, 100.0f, 0.0f, false, true, State::OverLimit},
        {10, nan, 100.0f, 0.0f, false, false, State::OverLimit},
        // A hole without a lower rating is not over it when it carries nothing, nor
        // one without any rating at all.
        {10, 0.0f, 100.0f, 0.0f, false, false, State::WithinLimits},
        {10, 30.0f, 0.0f, 0.0f, false, false, State::WithinLimits},
    };
    for (const Case& c : cases) {
        RiggingLoadPoint hole;
        hole.force = c.force;
        hole.ratedLoad = c.upper;
        hole.minimumLoad = c.lower;
        hole.groundUp = c.flagged;
        EXPECT_EQ(DesignViewLineArrayItem::holeState(hole, c.designFactor, c.tooManyBelow), c.state)
            << c.designFactor << " " << c.force << " " << c.upper << " " << c.lower << " " << c.flagged;
    }
}

// Three causes are tried one after the other: the force in a hole, the number of cabinets below,
// and the warning of the whole array.
TEST_F(DesignViewLineArrayItemTest, TheCabinetsRiggingStateComesFromItsHolesTheItemsBelowAndTheArraysWarning)
{
    Cabinet heavy;
    heavy.ident = "HEAVY";
    heavy.weight = 95.0;
    addCabinet(heavy);
    std::vector<DesignViewLineArrayItem*> items = show(addArray({"HEAVY"}, {0, 0, 8000}));
    EXPECT_EQ(items[0]->riggingState(), State::NearLimit);
    EXPECT_EQ(items[0]->fillColour(), QColor(215, 215, 0));
    // Factor 5 doubles what the hole may carry, so the unchanged weight of 95 drops from near the
    // limit to within it. The notice comes after the setting, so that the item works out its state
    // with the new factor.
    settings->setValue("designFactor", 5);
    items[0]->item()->notifyChanged(true, false);
    ASSERT_TRUE(runEventLoopUntil([&] { return items[0]->riggingState() == State::WithinLimits; }, 2000));

    // Three below the top cabinet where its product allows two.
    Cabinet limited;
    limited.ident = "LIMITED";
    limited.maxHang = 2;
    addCabinet(limited);
    items = show(addArray({"LIMITED", "LIMITED", "LIMITED", "LIMITED"}, {0, 0, 8000}));
    EXPECT_EQ(items[0]->riggingState(), State::OverLimit);
    EXPECT_EQ(items[0]->fillColour(), QColor(220, 0, 0));

    // Leaning on the rear of two holes: the array warns, and only its top cabinet shows it.
    Cabinet leaning;
    leaning.ident = "LEANING";
    leaning.weight = 10.0;
    // Two cabinets of 10 are light beside ratings of 100, so the weight alone is not what this
    // case is about. The assertion on hasRiggingWarning() makes certain the warning exists before
    // the items are judged by it.
    leaning.holes = {hole("a", -400, 0, 0, 100.0), hole("b", 0, 0, 0, 100.0)};
    leaning.holesUsed = 2;
    leaning.tiltMin = -0.5;
    leaning.tiltMax = 0.5;
    addCabinet(leaning);
    LineArray* array = addArray({"LEANING", "LEANING"}, {0, 0, 8000});
    ASSERT_TRUE(array->hasRiggingWarning());
    items = show(array);
    EXPECT_EQ(items[0]->riggingState(), State::OverLimit);
    EXPECT_EQ(items[1]->riggingState(), State::WithinLimits);
}

// Covers which items get an aiming line, when it appears, where it ends, and that it follows a
// surface that moves.
TEST_F(DesignViewLineArrayItemTest, TheAimingLineWaitsForTheSelectionAndEndsOnTheNearestSurface)
{
    addCabinet({});
    Cabinet sub;
    sub.ident = "SUBW";
    sub.subwoofer = true;
    addCabinet(sub);
    Cabinet frame;
    frame.ident = "FRAME";
    frame.speaker = false;
    addCabinet(frame);
    addWall(9000.0f);
    // Added after the wall at 9000, so a search that stopped at the first surface in the list
    // would end the line at 9000 instead of 4000.
    QuadSurface* near = addWall(4000.0f);
    LineArray* array = addArray({"CAB"}, {-8000, 0, 8000});
    LineArray* subs = addArray({"SUBW"}, {-8000, -3000, 8000});
    LineArray* frames = addArray({"FRAME"}, {-8000, 3000, 8000});
    std::vector<DesignViewLineArrayItem*> items = show(array);
    // show() serves one array only, so the other two items join its view by hand: items[1] is the
    // subwoofer and items[2] the frame.
    for (LineArray* other : {subs, frames}) {
        items.push_back(new DesignViewLineArrayItem(view.get(), other->firstItem(), nullptr));
        view->addItem(items.back());
    }
    // Updates get their time first; otherwise a missing line might only mean that it had not been
    // worked out yet.
    settle();
    EXPECT_FALSE(items[0]->hasAimLine()) << "not before the array is touched";

    // The first call replaces the selection and the next two add to it. Here the cabinet itself is
    // selected, while for the other two it is the array, which is enough to make their items
    // touched.
    SelectionManager::instance()->select(array->firstItem(), false);
    SelectionManager::instance()->select(subs, true);
    SelectionManager::instance()->select(frames, true);
    ASSERT_TRUE(runEventLoopUntil([&] { return items[0]->hasAimLine(); }, 2000));
    EXPECT_TRUE(items[0]->isItemSelected());
    EXPECT_TRUE(items[1]->isArrayTouched());
    EXPECT_FALSE(items[1]->hasAimLine()) << "a subwoofer has none";
    EXPECT_FALSE(items[2]->hasAimLine()) << "nor an item without a speaker";
    const Line3D line = items[0]->aimLine();
    EXPECT_TRUE(items[0]->aimHit());
    EXPECT_EQ(line.start, items[0]->item()->faceCenter(true));
    EXPECT_NEAR(line.end.x, 4000.0f, 0.5f) << "the nearer wall, listed last";
    EXPECT_NEAR(line.end.y, line.start.y, 0.5f);

    // Only the wall changes here, not the selection, so the item has to notice the moved surface
    // by itself and shorten its line from 4000 to 2000.
    near->setCorners(Plane3D({2000, -50000, 0}, {2000, 50000, 0}, {2000, 50000, 20000}, {2000, -50000, 20000}));
    ASSERT_TRUE(runEventLoopUntil([&] { return std::fabs(items[0]->aimLine().end.x - 2000.0f) < 0.5f; }, 2000));

    // Drawn in dark green from the side, dashed where it meets nothing.
    view.reset();
    // Selected before the new items exist, so they must pick up a selection already made instead
    // of waiting for a change of it.
    SelectionManager::instance()->select(array, false);
    const std::vector<DesignViewLineArrayItem*> side = show(array, ViewMode::Side);
    ASSERT_TRUE(runEventLoopUntil([&] { return side[0]->hasAimLine(); }, 2000));
    const QImage image = view->frame();
    // The line runs from near -8000 to the wall at 2000, so its middle is well clear of both the
    // cabinet and the wall. As it meets the wall it is solid, and the sampled pixel cannot fall
    // into a gap between dashes.
    const Point3D middle = (side[0]->aimLine().start + side[0]->aimLine().end) * 0.5f;
    const QPoint p = view->pixelOf(middle);
    EXPECT_TRUE(colourNear(image.pixel(p.x(), p.y()), QColor(Qt::darkGreen), 40));
}

// One array goes through four states in turn: hanging seen from above, hanging seen from the side,
// stacked, and locked. Each drag starts where the one before left it.
TEST_F(DesignViewLineArrayItemTest, DraggingMovesTheArrayAlongTheScreensVerticalOrOverAPlaneWithShift)
{
    addCabinet({});
    LineArray* array = addArray({"CAB", "CAB"}, {0, 0, 8000});
    // Wide enough that the lift from 8000 to 9000 below is not cut off by the range.
    array->setHangRange(3000.0f, 12000.0f);
    std::vector<DesignViewLineArrayItem*> items = show(array);
    const QPoint at = view->pixelOf({0, 0, 8000});
    // A whole gesture: hover, press, one move with the button held, release. The modifiers go with
    // the held move alone, so Shift counts while dragging, not at the press.
    const auto drag = [&](const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        view->sendMouse(QEvent::MouseMove, from, Qt::NoButton);
        view->sendMouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        view->sendMouse(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
        view->sendMouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    };

    // 40 pixels are 1000 mm in this view and up on the screen is +y, so the sideways 40 pixels
    // would show as x = 1000 if they counted.
    drag(at, at + QPoint(40, -40));
    EXPECT_EQ(array->hangPoint(true), Point3D(0, 1000, 8000)) << "in the top view only y follows";
    EXPECT_EQ(SelectionManager::instance()->selection(), std::vector<node::BaseNode*>{array});
    settle();
    view->frame();
    // Right and down by 40 pixels each: x goes from 0 to 1000 and y from 1000 back to 0.
    drag(view->pixelOf({0, 1000, 8000}), view->pixelOf({0, 1000, 8000}) + QPoint(40, 40), Qt::ShiftModifier);
    EXPECT_EQ(array->hangPoint(true), Point3D(1000, 0, 8000)) << "with Shift x and y";

    // From the side a plain drag lifts it; a stacked array takes it as its stage height,
    // and from above it stays.
    view.reset();
    items = show(array, ViewMode::Side);
    view->frame();
    // 200 mm below the hang point, because the cabinets hang down from it and the press has to
    // land on one.
    const QPoint side = view->pixelOf({1000, 0, 7800});
    drag(side, side + QPoint(40, -40));
    EXPECT_NEAR(array->hangPoint(true).z, 9000.0f, 0.5f);
    EXPECT_EQ(array->hangPoint(true).x, 1000.0f);

    stack(*array);
    settle();
    view.reset();
    items = show(array);
    const Point3D stand = array->hangPoint(true);
    const QPoint above = view->pixelOf(stand);
    drag(above, above + QPoint(40, -40));
    EXPECT_EQ(array->hangPoint(true), stand);
    EXPECT_EQ(array->stageHeight(), stand.z);

    // From the side this drag would otherwise raise the stage height, so the lock is what keeps
    // the array in place.
    array->setMovementLocked(true);
    view.reset();
    items = show(array, ViewMode::Side);
    view->frame();
    // A stacked array rises from its stand, so the grip is now 200 mm above the point instead of
    // below it.
    const QPoint locked = view->pixelOf(stand + Point3D(0, 0, 200));
    drag(locked, locked + QPoint(40, -40));
    EXPECT_EQ(array->hangPoint(true), stand);
}

TEST_F(DesignViewLineArrayItemTest, HoverShowsTheProductAndPointAndDeleteAndMenuReachTheApplication)
{
    addCabinet({});
    LineArray* array = addArray({"CAB"}, {0, 0, 8000});
    QMainWindow window;
    auto* remove = new QAction(&window);
    // Nothing hands this action to the item: the object name is the link by which Delete finds it,
    // so renaming the action on one side only breaks the key.
    remove->setObjectName("actionRemoveLineArrayItem");
    int removed = 0;
    QObject::connect(remove, &QAction::triggered, [&removed] { ++removed; });
    QStatusBar bar;
    window.show();
    const std::vector<DesignViewLineArrayItem*> items = show(array, ViewMode::Top, &bar);

    const QPoint at = view->pixelOf({0, 0, 8000});
    view->sendMouse(QEvent::MouseMove, at, Qt::NoButton);
    EXPECT_TRUE(items[0]->isHovered());
    EXPECT_TRUE(bar.currentMessage().startsWith("CAB: (")) << bar.currentMessage().toStdString();
    EXPECT_EQ(view->cursor().shape(), Qt::OpenHandCursor);
    // An empty corner of the view: leaving the cabinet has to clear the message it had put into
    // the status bar.
    view->sendMouse(QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
    EXPECT_TRUE(bar.currentMessage().isEmpty());

    view->sendMouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    // The counter is all that the action changes here, so the array is still there for the menu
    // below.
    view->sendKey(Qt::Key_Delete);
    EXPECT_EQ(removed, 1);

    RecordingMenuBuilder::install();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
    QApplication::sendEvent(view.get(), &event);
    EXPECT_TRUE(view->lastAccepted);
    // The menu is built for the cabinet under the cursor, not for its array, although a press
    // selects the array.
    EXPECT_EQ(RecordingMenuBuilder::builtFor, array->firstItem());
}

TEST_F(DesignViewLineArrayItemTest, AnArrayThatGoesLeavesItsItemsDrawingNothing)
{
    addCabinet({});
    LineArray* array = addArray({"CAB", "CAB"}, {0, 0, 8000});
    const std::vector<DesignViewLineArrayItem*> items = show(array);
    // Selected first, so the items hold selection state as well when their array goes.
    SelectionManager::instance()->select(array, false);
    model.removeArray(array);
    EXPECT_EQ(items[0]->item(), nullptr);
    EXPECT_EQ(items[1]->modelNode(), nullptr);
    // Painting and picking both run over items whose node is null; neither may reach for it.
    view->frame();
    Line3D hit;
    EXPECT_EQ(view->itemAt(400, 300, hit), nullptr);
}

} // namespace
} // namespace zok::testing
