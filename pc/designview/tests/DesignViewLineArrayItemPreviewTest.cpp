/*
 * Checks the array preview, where the mouse wheel edits the cabinet under the cursor and the slice
 * view marks the load on its holes. Each test hangs an array, shows one item per cabinet, turns a
 * cabinet's position into a window pixel and sends wheel or mouse events there, then reads the
 * result from the model. On the top cabinet the wheel changes the tilt, or the pick point when
 * there is no tilt range; on a lower one it changes the splay. Groups and arrays with a bound
 * network device are shown to be left alone.
 */
#include "ArrayItemFixture.h"

#include "designview/DesignViewLineArrayItem.h"

#include "core/SelectionManager.h"
#include "core/Units.h"
#include "model/NetworkDanteDevice.h"
#include "testing/TestSupport.h"

#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>

namespace zok::testing {
namespace {

// About 0.01745 radians, as the hang angles are in radians.
constexpr float oneDegree = float(M_PI / 180.0);
// Qt counts wheel turns in eighths of a degree, so 120 is one notch of 15 degrees. A positive y
// turns the wheel away from the user.
const QPoint up(0, 120);
const QPoint down(0, -120);

// The array preview: the wheel turns splays, the top cabinet's tilt or pick point.
class DesignViewLineArrayItemPreviewTest : public ArrayItemTest
{
protected:
    // Takes the abstract type so that single arrays and groups both pass through here. The items
    // come back in the order of the cabinets, the top one first.
    std::vector<DesignViewLineArrayItem*> show(AbstractLineArray* array, int mode = ViewMode::Top)
    {
        makeView(true, mode);
        // Looking from the side the picture has to span heights from the ground to 15 m, as the
        // arrays hang at 8 m. Set before the view is shown, the rectangle needs no further call.
        if (mode != ViewMode::Top)
            view->rect = QRectF(-10000, 0, 20000, 15000);
        std::vector<DesignViewLineArrayItem*> items;
        for (LineArrayItem* module : array->getItems()) {
            items.push_back(new DesignViewLineArrayItem(view.get(), module, nullptr));
            view->addItem(items.back());
        }
        view->showAndWait();
        QTest::qWait(20);
        view->frame();
        return items;
    }

    // The window point over the middle of the item's top face.
    QPoint over(const LineArrayItem* item)
    {
        const std::vector<Plane3D> faces = item->boxPlanes(true);
        return view->pixelOf(faces[0].center());
    }
};

TEST_F(DesignViewLineArrayItemPreviewTest, TheWheelTakesOneSplayPerNotch)
{
    addCabinet({});
    LineArray* array = addArray({"CAB", "CAB", "CAB"}, {0, 0, 8000});
    // The highest splay index of this cabinet, so there is room to go down and an end to run into
    // on the way back.
    array->itemAt(2)->setSplayIndex(2);
    show(array);
    // Seen from above the lower cabinets hide under the top one: pick the last
    // from the side instead.
    view.reset();
    show(array, ViewMode::Side);
    // Face 3 is the one turned towards the side view.
    const QPoint at = view->pixelOf(array->itemAt(2)->boxPlanes(true)[3].center());
    view->sendWheel(at, up);
    EXPECT_EQ(array->itemAt(2)->splayIndex(), 1);
    // A notch also selects the cabinet that it changes.
    EXPECT_EQ(SelectionManager::instance()->selection(), std::vector<node::BaseNode*>{array->itemAt(2)});
    // From 1 the first notch reaches 2 and the second has nowhere to go.
    view->sendWheel(at, down);
    view->sendWheel(at, down);
    EXPECT_EQ(array->itemAt(2)->splayIndex(), 2) << "held at the last splay";
    view->sendWheel(at, QPoint(120, 120));
    EXPECT_EQ(array->itemAt(2)->splayIndex(), 2) << "a sideways turn does nothing";
}

TEST_F(DesignViewLineArrayItemPreviewTest, OnTheTopCabinetTheWheelTiltsByADegreeTheOtherWayWhenStacked)
{
    Cabinet tilting;
    // The range decides what the wheel does: without one, the top cabinet's pick point would move
    // instead.
    tilting.tiltMin = -0.5;
    tilting.tiltMax = 0.5;
    addCabinet(tilting);
    LineArray* array = addArray({"CAB", "CAB"}, {0, 0, 8000});
    ASSERT_TRUE(array->hangModeHasTiltRange());
    show(array);
    HangStyle* style = array->firstItem()->hangStyle();
    const float start = style->angle();
    view->sendWheel(over(array->firstItem()), up);
    EXPECT_NEAR(style->angle(), start + oneDegree, 1e-5f);
    // The pixel is worked out again, since the first notch has tilted the cabinet and its top face
    // with it.
    view->sendWheel(over(array->firstItem()), down);
    EXPECT_NEAR(style->angle(), start, 1e-5f);

    stack(*array);
    ASSERT_TRUE(array->isGroundStacked());
    view.reset();
    show(array);
    // Read again after stacking, so that the notch is measured from the angle of the stacked
    // array.
    const float stacked = style->angle();
    view->sendWheel(over(array->firstItem()), up);
    EXPECT_NEAR(style->angle(), stacked - oneDegree, 1e-5f);
}

TEST_F(DesignViewLineArrayItemPreviewTest, WithoutATiltRangeTheWheelWalksThePickPoints)
{
    Cabinet points;
    // The holes run from -200 to 200 mm along x, and their names are listed in the same order. The
    // style starts on the middle one, which leaves a step free to either side.
    points.holes = {hole("1", -200, 0, 0, 100.0), hole("2", 0, 0, 0, 100.0), hole("3", 200, 0, 0, 100.0)};
    addCabinet(points);
    LineArray* array = addArray({"CAB"}, {0, 0, 8000});
    HangStyle* style = array->firstItem()->hangStyle();
    ASSERT_EQ(style->positionNames(), QStringList({"1", "2", "3"}));
    ASSERT_EQ(style->currentPosition(), "2");
    show(array);
    // Turning down moves on through the list and turning up moves back. At "3" a further notch
    // changes nothing.
    view->sendWheel(over(array->firstItem()), down);
    EXPECT_EQ(style->currentPosition(), "3");
    view->sendWheel(over(array->firstItem()), down);
    EXPECT_EQ(style->currentPosition(), "3");
    view->sendWheel(over(array->firstItem()), up);
    EXPECT_EQ(style->currentPosition(), "2");

    const QStringList names{"A", "B", "C"};
    // A negative step moves one place on, while zero or a positive one moves one place back, and
    // the result is held within the list. For the unknown name, -1 + 1 gives place 0, and -1 - 1 =
    // -2 is raised to 0, so both end at "A". An empty list gives an empty name.
    EXPECT_EQ(DesignViewLineArrayItem::nextPickPoint(names, "X", -1), "A") << "an unknown name counts as -1";
    EXPECT_EQ(DesignViewLineArrayItem::nextPickPoint(names, "X", 1), "A");
    EXPECT_EQ(DesignViewLineArrayItem::nextPickPoint(names, "A", 1), "A");
    EXPECT_EQ(DesignViewLineArrayItem::nextPickPoint(names, "B", 0), "A") << "zero steps go back";
    EXPECT_EQ(DesignViewLineArrayItem::nextPickPoint({}, "A", 1), "");
}

TEST_F(DesignViewLineArrayItemPreviewTest, GroupItemsLockedArraysAndBoundSubwoofersKeepTheirSplay)
{
    addCabinet({});
    Cabinet sub;
    sub.ident = "SUBN";
    sub.subwoofer = true;
    sub.network = true;
    addCabinet(sub);

    LineArrayGroup* group = addGroup({"CAB", "CAB"}, {0, 0, 8000});
    LineArrayItem* column = group->columns().front()->itemAt(1);
    column->setSplayIndex(2);
    show(group, ViewMode::Side);
    view->sendWheel(view->pixelOf(column->boxPlanes(true)[3].center()), up);
    EXPECT_EQ(column->splayIndex(), 2) << "in a group";
    // The notch does not even select the cabinet, unlike in a single array.
    EXPECT_TRUE(SelectionManager::instance()->selection().empty());

    LineArray* subs = addArray({"SUBN", "SUBN"}, {0, 0, 8000});
    subs->itemAt(1)->setSplayIndex(2);
    view.reset();
    show(subs, ViewMode::Side);
    const QPoint at = view->pixelOf(subs->itemAt(1)->boxPlanes(true)[3].center());
    view->sendWheel(at, up);
    // This notch is the comparison for the next one: same array, same pixel, and here the splay
    // does go from 2 to 1.
    EXPECT_EQ(subs->itemAt(1)->splayIndex(), 1) << "unbound";
    // The device bound is that of cabinet 0, yet cabinet 1 keeps its splay as well.
    ASSERT_TRUE(subs->itemAt(0)->networkDevice()->setDevice("id-1", "Sub-1"));
    view->sendWheel(at, up);
    EXPECT_EQ(subs->itemAt(1)->splayIndex(), 1) << "bound";

    subs->setMovementLocked(true);
    // Setting the index from code still works on a locked array. It starts from 2 so that a notch
    // taking effect would show as 1.
    subs->itemAt(1)->setSplayIndex(2);
    view->sendWheel(at, up);
    EXPECT_EQ(subs->itemAt(1)->splayIndex(), 2);
}

TEST_F(DesignViewLineArrayItemPreviewTest, TheSliceViewRingsTheHolesByTheirLoadAndNamesTheForceUnderTheMouse)
{
    // Two holes side by side, seen from the side on top of each other.
    Cabinet pair;
    // Shared between two holes, 190 puts 95 on each, against a rating of 100.
    pair.weight = 190.0;
    pair.holes = {hole("l", 0, -300, 0, 100.0), hole("r", 0, 300, 0, 100.0)};
    pair.holesUsed = 2;
    addCabinet(pair);
    LineArray* array = addArray({"CAB"}, {0, 0, 8000});
    std::vector<DesignViewLineArrayItem*> items = show(array, ViewMode::Slice);
    // 4000 by 3000 mm on 800 by 600 pixels is 5 mm a pixel, large enough to count the pixels of a
    // ring.
    view->rect = QRectF(-2000, 6000, 4000, 3000);
    view->resizeGL(800, 600);
    QImage image = view->frame();
    const QPoint hole = view->pixelOf({0, 0, 8000});
    // Counts matching pixels within 12 pixels, or 60 mm, of the hole. The image is captured by
    // reference, so a new frame assigned to it is what the next call looks at.
    const auto ringColour = [&](const QColor& colour) {
        int count = 0;
        for (int dy = -12; dy <= 12; ++dy)
            for (int dx = -12; dx <= 12; ++dx)
                count += colourNear(image.pixel(hole.x() + dx, hole.y() + dy), colour, 20) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(items[0]->riggingState(), DesignViewLineArrayItem::NearLimit) << "95 on each hole rated 100";
    EXPECT_GT(ringColour(Qt::yellow), 20);
    settings->setValue("designFactor", 5);
    image = view->frame();
    EXPECT_GT(ringColour(Qt::green), 20);
    EXPECT_EQ(ringColour(Qt::yellow), 0);

    view->sendMouse(QEvent::MouseMove, hole, Qt::NoButton);
    EXPECT_TRUE(items[0]->isHovered()) << "picked by its holes";
    // The two holes fall on the same pixel from this side, so the text gives the force on one and
    // how many there are.
    EXPECT_EQ(QToolTip::text(), formatWeight(95.0f, 1) + " x 2");
    // 60 pixels are 300 mm, which is off the holes but still on the cabinet.
    view->sendMouse(QEvent::MouseMove, hole + QPoint(0, 60), Qt::NoButton);
    EXPECT_TRUE(items[0]->isHovered());
    // Qt hides a tooltip after a short delay, so its disappearance is waited for.
    EXPECT_TRUE(runEventLoopUntil([] { return !QToolTip::isVisible(); }, 2000)) << "not over a hole";

    // Only the array preview rings the holes.
    view->preview = false;
    image = view->frame();
    EXPECT_EQ(ringColour(Qt::green), 0);
}

} // namespace
} // namespace zok::testing
