/*
 * Tests two kinds of view items: the lines where surfaces cut through one another, and the bars
 * that show and set the height limits of arrays. The first part changes surfaces in a venue and
 * compares the segments found, both after a direct recompute and after the deferred update. The
 * second part places markers for a flown and a stacked array, then picks, draws and drags them at
 * the pixels where their bars project. Which markers answer depends on the global selection and on
 * the view mode, so the tests set both before they look.
 */
#include "ArrayItemFixture.h"
#include "SurfaceStripTestSupport.h"

#include "designview/DesignViewSurfaceIntersections.h"
#include "designview/DesignViewTrim.h"

#include "core/SelectionManager.h"
#include "model/LineArrayGroup.h"
#include "model/QuadSurface.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

class SurfaceIntersections : public SurfaceStripTest
{
protected:
    DesignViewSurfaceIntersections* makeLines()
    {
        auto* made = new DesignViewSurfaceIntersections(&view, venue);
        view.addItem(made);
        return made;
    }
};

TEST_F(SurfaceIntersections, CountsWhereSurfacesCutThroughOneAnother)
{
    // "Strip 1" lies level at z = 0 from x = 0 to 20 m.
    SimpleSurface* above = addStrip({0.0f, 5000.0f, 3000.0f}, {20000.0f, 5000.0f, 3000.0f}, "Above");
    // The strips are 3 m apart in height and share no line, so the result has to be empty and not
    // a degenerate segment.
    DesignViewSurfaceIntersections* lines = makeLines();
    EXPECT_EQ(lines->segments().size(), 0u) << "parallel strips";

    // Two parallel ramps, each through the level strip but below the upper one.
    addStrip({2000.0f, 5000.0f, -1000.0f}, {6000.0f, 5000.0f, 1000.0f}, "Ramp 1");
    // Ramp 1 passes z = 0 halfway, at x = 4000, and ramp 2 at x = 12000. Both end at z = 1000,
    // well under the strip at 3000, which gives one segment per ramp and two in all.
    SimpleSurface* ramp = addStrip({10000.0f, 5000.0f, -1000.0f}, {14000.0f, 5000.0f, 1000.0f}, "Ramp 2");
    // Calling recompute directly gives the result at once, without waiting for the deferred update
    // that is tested further down.
    lines->recompute();
    ASSERT_EQ(lines->segments().size(), 2u);
    for (const auto& [a, b] : lines->segments()) {
        EXPECT_NEAR(a.z, 0.0f, 1.0f);
        // The strips reach from y = -5000 to 5000, so a full cut is 10000 mm long.
        EXPECT_NEAR(std::fabs(a.y - b.y), 10000.0f, 1.0f) << "across the whole width";
    }
    venue->removeSurface(above);

    // The ramp moves up out of the level strip; the lines follow after the
    // deferred update.
    ramp->setStartPoint({10000.0f, 5000.0f, 500.0f});
    // Moving the ramp merely schedules the work. The old count of two has to stand until the event
    // loop runs.
    EXPECT_EQ(lines->segments().size(), 2u) << "not before the update";
    EXPECT_TRUE(runEventLoopUntil([lines] { return lines->segments().size() == 1u; }, 3000));

    auto* floor = new QuadSurface();
    floor->setCorners(Plane3D({8000.0f, -3000.0f, 800.0f}, {8000.0f, 3000.0f, 800.0f}, {16000.0f, 3000.0f, 800.0f},
                              {16000.0f, -3000.0f, 800.0f}));
    // The quad is level at z = 800 from x = 8000 to 16000. The raised ramp starts at x = 10000, z
    // = 500 and climbs through it, while ramp 1 ends at x = 6000 and misses it, so the count goes
    // from one to two.
    venue->addSurface(floor);
    EXPECT_TRUE(runEventLoopUntil([lines] { return lines->segments().size() == 2u; }, 3000))
        << "the ramp through the quad";
    view.setViewMode(ViewMode::Free);
    view.target = Point3D(8000.0f, 0.0f, 0.0f);
    view.eye = Point3D(-8000.0f, -25000.0f, 12000.0f);
    view.showAndWait();
    saveStripShot(view.frame(), QStringLiteral("intersections-free"));
}

// Holds one flown array of two cabinets and one stacked array, with three markers apiece once
// makeMarkers has run.
class TrimMarkers : public ArrayItemTest
{
protected:
    void SetUp() override
    {
        ArrayItemTest::SetUp();
        addCabinet({});
        flown = addArray({"CAB", "CAB"}, {0.0f, 0.0f, 8000.0f});
        stacked = addArray({"CAB"}, {6000.0f, 0.0f, 0.0f});
        stack(*stacked);
        // The expected marker kinds depend on how the arrays hang, so a wrong set-up stops the
        // test here and does not show up later as a wrong pick.
        ASSERT_TRUE(flown->isFlown());
        ASSERT_FALSE(stacked->isFlown());
    }

    void makeMarkers(int mode)
    {
        makeView(false, mode);
        view->rect = QRectF(-10000.0, -2000.0, 40000.0, 30000.0);
        // The order of these loops fixes the indices the tests use: 0 to 2 are the flown array's
        // hang maximum, hang minimum and stage height, and 3 to 5 the same for the stacked one.
        // markers[5] is thus the stacked array's stage height.
        for (AbstractLineArray* array : {static_cast<AbstractLineArray*>(flown), static_cast<AbstractLineArray*>(stacked)})
            for (const DesignViewTrim::TrimKind kind : {DesignViewTrim::HangMax, DesignViewTrim::HangMin,
                                                        DesignViewTrim::StageHeight}) {
                auto* marker = new DesignViewTrim(view.get(), array, kind);
                view->addItem(marker);
                markers.push_back(marker);
            }
        // The view has to be shown and drawn once before bar positions are turned into pixels.
        view->showAndWait();
        view->frame();
    }
    // Which markers a pick at their bars finds, as "array kind" texts.
    std::vector<std::string> picked()
    {
        std::vector<std::string> found;
        for (DesignViewTrim* marker : markers) {
            // Each marker is tried at its own bar, so a miss means that it does not offer itself
            // in the present state, not that the cursor was elsewhere.
            const QPoint at = view->pixelOf(marker->marker());
            Point3D point;
            float distance = 0.0f;
            if (marker->hitTest(view->pickRay(at.x(), at.y()), &point, &distance))
                found.push_back(std::string(marker->modelNode() == flown ? "flown " : "stacked ")
                                + std::to_string(int(marker->kind())));
        }
        return found;
    }

    LineArray* flown = nullptr;
    LineArray* stacked = nullptr;
    std::vector<DesignViewTrim*> markers;
};

TEST_F(TrimMarkers, ASelectedArrayShowsTheHeightsOfTheWayItHangsInTheVerticalViewsOnly)
{
    makeMarkers(ViewMode::Side);
    EXPECT_TRUE(picked().empty()) << "nothing selected";
    // A flown array answers with its two hang limits and a stacked one with its stage height
    // alone. The markers of the array that is not selected stay out of the pick.
    SelectionManager::instance()->select(flown, false);
    EXPECT_EQ(picked(), (std::vector<std::string>{"flown 0", "flown 1"}));
    SelectionManager::instance()->select(stacked, false);
    EXPECT_EQ(picked(), (std::vector<std::string>{"stacked 2"}));
    SelectionManager::instance()->select(flown->firstItem(), false);
    EXPECT_EQ(picked(), (std::vector<std::string>{"flown 0", "flown 1"})) << "a cabinet stands for its array";
    EXPECT_EQ(markers[0]->marker(), Point3D(0.0f, 0.0f, flown->hangMax()));
    EXPECT_EQ(markers[1]->marker().z, flown->hangMin());
    for (const int mode : {int(ViewMode::Free), int(ViewMode::Top)}) {
        view->setViewMode(mode);
        view->frame();
        EXPECT_TRUE(picked().empty()) << mode;
    }
    view->setViewMode(ViewMode::Front);
    view->frame();
    EXPECT_EQ(picked().size(), 2u);
}

TEST_F(TrimMarkers, TheBarIsDrawnInItsOwnColour)
{
    makeMarkers(ViewMode::Side);
    SelectionManager::instance()->select(flown, false);
    const QImage frame = view->frame();
    saveStripShot(frame, QStringLiteral("trim-side"));
    for (DesignViewTrim* marker : {markers[0], markers[1]}) {
        const QPoint at = view->pixelOf(marker->marker());
        EXPECT_TRUE(colourNear(frame.pixel(at), QColor(182, 201, 206), 2)) << std::hex << frame.pixel(at);
    }
    const QPoint stage = view->pixelOf(markers[5]->marker());
    // The wider tolerance makes this check stricter: the pixel has to differ from the bar's colour
    // by more than 10, not just by more than 2.
    EXPECT_FALSE(colourNear(frame.pixel(stage), QColor(182, 201, 206), 10)) << "the stacked array is not selected";
}

TEST_F(TrimMarkers, DraggingTheHangMaximumBarSetsItFromTheCursorHeight)
{
    makeMarkers(ViewMode::Side);
    SelectionManager::instance()->select(flown, false);
    const float before = flown->hangMax();
    // Pressing two pixels below the bar shows that it can be grabbed without an exact hit.
    const QPoint at = view->pixelOf(markers[0]->marker()) + QPoint(0, 2);
    view->sendMouse(QEvent::MouseMove, at, Qt::NoButton);
    EXPECT_EQ(view->cursor().shape(), Qt::SizeVerCursor);
    view->sendMouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    ASSERT_TRUE(view->lastAccepted);
    // The two pixels by which the press missed the bar are about 100 mm, more than the 60 mm
    // allowed below. The bar therefore has to keep its distance from the cursor: jumping to it
    // would raise the limit by about 900 mm, not 1000.
    view->sendMouse(QEvent::MouseMove, at + QPoint(0, -20), Qt::LeftButton);
    // 20 pixels of 50 mm up.
    EXPECT_NEAR(flown->hangMax(), before + 1000.0f, 60.0f);
    // The array has its new height at once, but the marker follows through the event loop.
    EXPECT_TRUE(runEventLoopUntil([&] { return markers[0]->marker().z == flown->hangMax(); }, 3000));
}

TEST_F(TrimMarkers, AGroupsMarkersSetTheGroupsHeights)
{
    LineArrayGroup* group = addGroup({"CAB"}, {-6000.0f, 0.0f, 9000.0f});
    makeMarkers(ViewMode::Side);
    auto* top = new DesignViewTrim(view.get(), group, DesignViewTrim::HangMax);
    auto* bottom = new DesignViewTrim(view.get(), group, DesignViewTrim::HangMin);
    view->addItem(top);
    view->addItem(bottom);
    SelectionManager::instance()->select(group, false);
    view->frame();
    const float max = group->hangMax();
    const float min = group->hangMin();
    // Each bar goes up 10 pixels, or 500 mm. Both limits have to end 500 mm higher: if raising the
    // minimum took the maximum along, the maximum would end 1000 mm up.
    for (DesignViewTrim* marker : {bottom, top}) {
        const QPoint at = view->pixelOf(marker->marker());
        view->sendMouse(QEvent::MouseMove, at, Qt::NoButton);
        view->sendMouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        view->sendMouse(QEvent::MouseMove, at + QPoint(0, -10), Qt::LeftButton);
        view->sendMouse(QEvent::MouseButtonRelease, at + QPoint(0, -10), Qt::NoButton);
        // Bars answer for a selected array, so the group is selected again and a frame drawn
        // before the next bar is looked up.
        SelectionManager::instance()->select(group, false);
        view->frame();
    }
    EXPECT_NEAR(group->hangMin(), min + 500.0f, 60.0f);
    EXPECT_NEAR(group->hangMax(), max + 500.0f, 60.0f);
}

} // namespace
} // namespace zok::testing
