/*
 * Tests the coverage pattern that the design view draws, and lets the pointer drag, for arrays,
 * groups and equalizer zones. A test builds arrays in the model, then reaches a pattern in one of
 * two ways: makeCoverage constructs one against a plain test view, while coverageOf finds the one
 * a shown window holds for a node. Pointer tests turn model points into pixels, send mouse events
 * through drag and compare the array's values with the point the pixel stands for. After a model
 * change the event loop gets a turn before the pattern's state is read.
 */
#include "LineArrayItemFixture.h"

#include "designview/DesignViewCoveragePrivate.h"

#include "core/SelectionManager.h"
#include "model/EqualizerZone.h"
#include "model/HangStyle.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/QuadSurface.h"
#include "model/SplPosition.h"
#include "model/Venue.h"
#include "model/ZoneEqualizer.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zok::testing {
namespace {

using Pattern = DesignViewCoverage;
constexpr float halfPi = 1.5707964f;

class CoverageItemTest : public LineArrayItemTest
{
protected:
    void SetUp() override
    {
        LineArrayItemTest::SetUp();
        // The two modes share one hole and differ in orientation, so a test can switch the same
        // cabinet between "hang" and "side" and see what the turn alone changes: in "side" the
        // array has a horizontal coverage quad, in "hang" it has none.
        const HangMode hang = hangMode("hang", false, 1, {hole("1", 0, 0, 0)});
        HangMode side = hangMode("side", false, 1, {hole("1", 0, 0, 0)});
        side.orientation = HangMode::Clockwise;
        addBox("TURN", LineArrayItemTest::Coverage(), false, false, {hang, side}, {"TURN"});
    }

    // A top-level array hung at the point, its coverage from start to end set by hand.
    LineArray* handArray(std::initializer_list<const char*> products, const Point3D& hang = {0.0f, 0.0f, 6000.0f},
                         float start = 2000.0f, float end = 30000.0f)
    {
        LineArray* array = addArray(products, hang);
        // Following the floors must be off for the pointer tests: a pattern that follows them is
        // neither hovered nor picked. The limits given here then stay as the distances the tests
        // measure against.
        array->setCoverageFollowsFloors(false);
        array->setCoverageEnd(end, false);
        array->setCoverageStart(start, false);
        return array;
    }

    LineArrayGroup* addGroup(int columns, const char* product)
    {
        auto* group = new LineArrayGroup(model.get());
        for (int i = 0; i < columns; ++i) {
            auto* column = new LineArray(group);
            // The column is filled before it joins the group, and the group is complete before it
            // enters the model. The hang point comes last and puts the whole group 6000 above the
            // floor.
            fill(*column, {product});
            group->addColumn(column);
        }
        model->addArray(group);
        group->setHangPoint({0.0f, 0.0f, 6000.0f});
        return group;
    }

    // Returns the first pattern the window's view holds for the node, or null. The node is
    // compared by address and never dereferenced, so the function can also be asked about an array
    // that has just been removed. A second pattern for the same node would go unnoticed here;
    // tests that care about duplicates count the items instead.
    Pattern* coverageOf(const node::BaseNode* node) const
    {
        for (DesignViewItem* item : window->view->items())
            if (auto* coverage = dynamic_cast<Pattern*>(item); coverage && coverage->modelNode() == node)
                return coverage;
        return nullptr;
    }

    // The plain view is created on first use and shared by later patterns of the same test. The
    // returned pointer is owned by coverages and stays good until TearDown. The turn of the event
    // loop lets work queued during construction finish before the caller reads the state.
    Pattern* makeCoverage(node::BaseNode* node)
    {
        if (!plainView) {
            plainView = std::make_unique<TestDesignView>();
            plainView->model = model.get();
        }
        coverages.push_back(std::make_unique<Pattern>(plainView.get(), node));
        runEventLoopFor(0);
        return coverages.back().get();
    }

    void TearDown() override
    {
        // The patterns hold the plain view and model nodes, so they go before the fixture takes
        // those down. Left to the member's own destructor they would outlive TearDown.
        coverages.clear();
        LineArrayItemTest::TearDown();
    }

    // Selects after the window exists and then renders one frame, so that what is worked out
    // during drawing is there when the test starts to send events. A null node clears the
    // selection.
    void show(int mode, node::BaseNode* selected)
    {
        showWindow(mode);
        select(selected);
        runEventLoopFor(0);
        window->frame();
    }

    Point3D floorUnder(const QPoint& pixel) const
    {
        const Line3D ray = window->view->pickRay(pixel.x(), pixel.y());
        const Point3D d = ray.direction();
        // Solves start.z + t * d.z = 0 for t. With start.z = 10000 and d.z = -2, t is 5000 and the
        // point lies on z = 0. The ray must not be level, or this divides by zero; the top view
        // looks straight down, so it meets this.
        return ray.start + d * (-ray.start.z / d.z);
    }

    // The counterpart of floorUnder for a plane at another height. In a slanted view the same
    // pixel stands for different x and y on a raised surface than on the floor.
    Point3D planeUnder(const QPoint& pixel, const Point3D& planePoint, const Point3D& normal) const
    {
        const Line3D ray = window->view->pickRay(pixel.x(), pixel.y());
        return ray.start.rayPlaneIntersection(ray.direction(), planePoint, normal);
    }

    void drag(const QPoint& from, const QPoint& to)
    {
        DesignView* view = window->view;
        // A move without a button comes first, so the view sees the pointer over the start before
        // the press, as it would with a real mouse. The later move carries LeftButton in its
        // buttons, which marks it as part of a drag. sendEvent delivers at once, so the order of
        // the steps is the order the view sees.
        QMouseEvent hover(QEvent::MouseMove, from, view->mapToGlobal(from), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &hover);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
        runEventLoopFor(0);
    }

    // Whether a pixel within two of the point has the colour, each channel within the
    // tolerance.
    bool showsNear(const QImage& frame, const Point3D& point, const QColor& colour, int tolerance = 2) const
    {
        // Searches a square of 5 by 5 pixels, since rounding to whole pixels and line drawing can
        // put the colour just beside the point. Pixels outside the frame are skipped, so a point
        // out of view gives false.
        const QPoint at = windowPoint(point);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p = at + QPoint(dx, dy);
                if (frame.rect().contains(p) && colourNear(frame.pixel(p), colour, tolerance))
                    return true;
            }
        return false;
    }

    // The view's frame for a look by eye, where SONOPLEXIS_SCREENSHOTS names a folder.
    void saveFrame(const QString& name) const
    {
        const QString folder = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS");
        // Without the variable this does nothing, so ordinary runs write no files.
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        window->frame().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    // Held by pointer so that a pattern handed out earlier keeps its address when the vector
    // grows.
    std::vector<std::unique_ptr<Pattern>> coverages;
};

TEST_F(CoverageItemTest, HandlesFollowTheNodeAndItsQuad)
{
    LineArray* lone = addArray({"BOX"});
    LineArrayGroup* group = addGroup(3, "BOX");
    const std::vector<LineArray*> columns = group->columns();
    EXPECT_EQ(makeCoverage(lone)->state().handles, (std::vector<int>{0, 3}));
    // The outer columns of a group get one side handle each, a different one at each end, while a
    // middle column gets none, like a lone array. The group itself carries both sides. The order
    // of the numbers is part of what is checked.
    EXPECT_EQ(makeCoverage(columns.front())->state().handles, (std::vector<int>{2, 0, 3}));
    EXPECT_EQ(makeCoverage(columns[1])->state().handles, (std::vector<int>{0, 3}));
    EXPECT_EQ(makeCoverage(columns.back())->state().handles, (std::vector<int>{1, 0, 3}));
    EXPECT_EQ(makeCoverage(group)->state().handles, (std::vector<int>{2, 1, 0, 3}));

    LineArray* turning = handArray({"TURN"});
    Pattern* coverage = makeCoverage(turning);
    ASSERT_FALSE(turning->hasHorizontalCoverageQuad());
    // The same pattern object is kept through both turns, which shows that the handle list is
    // worked out again when the hang style changes and not just at construction.
    turning->firstItem()->hangStyle()->setStyle("side");
    runEventLoopFor(0);
    ASSERT_TRUE(turning->hasHorizontalCoverageQuad());
    EXPECT_EQ(coverage->state().handles, (std::vector<int>{2, 1, 0, 3}));
    turning->firstItem()->hangStyle()->setStyle("hang");
    runEventLoopFor(0);
    ASSERT_FALSE(turning->hasHorizontalCoverageQuad());
    EXPECT_EQ(coverage->state().handles, (std::vector<int>{0, 3}));
}

TEST_F(CoverageItemTest, SubwoofersShowTheirPatternOnTheGroupAndFullRangeArraysOnEachArray)
{
    LineArray* subs = addArray({"SUB", "SUB"});
    LineArrayGroup* subGroup = addGroup(2, "SUB");
    LineArrayGroup* fullGroup = addGroup(2, "BOX");
    // For subwoofers the group's pattern is active and those of its columns are not; for
    // full-range arrays it is the reverse. A subwoofer array outside a group has no active
    // pattern, nor has a node that is not an array, such as the venue.
    EXPECT_FALSE(makeCoverage(subs)->state().in.active);
    EXPECT_TRUE(makeCoverage(subGroup)->state().in.active);
    EXPECT_FALSE(makeCoverage(subGroup->columns().front())->state().in.active);
    EXPECT_FALSE(makeCoverage(fullGroup)->state().in.active);
    EXPECT_TRUE(makeCoverage(fullGroup->columns().front())->state().in.active);
    EXPECT_EQ(makeCoverage(model->venue())->state().in.active, false);
}

TEST_F(CoverageItemTest, TheViewShowsEachArrayGroupAndZoneWithTheArrayCoverageBeforeItsZones)
{
    LineArray* steer = addArray({"STEER", "STEER"});
    ASSERT_NE(steer->zoneEqualizer(), nullptr);
    LineArrayGroup* group = addGroup(2, "BOX");
    showWindow(ViewMode::Top);
    ASSERT_NE(coverageOf(group), nullptr);
    for (LineArray* column : group->columns())
        EXPECT_NE(coverageOf(column), nullptr);
    const std::vector<DesignViewItem*> items = window->view->items();
    const auto at = [&](const DesignViewItem* item) { return std::find(items.begin(), items.end(), item); };
    // The view's item order is under test: the array's pattern must come before the first zone
    // pattern of the whole list. The iterators can be compared with less-than because both point
    // into the one vector copied above.
    const auto firstZone = std::find_if(items.begin(), items.end(), [](const DesignViewItem* item) {
        return item->coverageRole() == DesignViewItem::ZoneCoverage;
    });
    ASSERT_NE(firstZone, items.end());
    ASSERT_NE(coverageOf(steer), nullptr);
    EXPECT_LT(at(coverageOf(steer)), firstZone);
    for (EqualizerZone* zone : steer->zoneEqualizer()->zones())
        EXPECT_NE(coverageOf(zone), nullptr);

    // An array added later gets its coverage too, and loses it with the array.
    LineArray* later = addArray({"BOX"}, {0.0f, 10000.0f, 6000.0f});
    runEventLoopFor(0);
    ASSERT_NE(coverageOf(later), nullptr);
    model->removeArray(later);
    runEventLoopFor(0);
    EXPECT_EQ(coverageOf(later), nullptr);
}

TEST_F(CoverageItemTest, ZonesThatComeToAnArrayAlreadyShownGetTheirCoverageOnce)
{
    // Empty arrays, shown before their first cabinet comes.
    LineArray* array = addArray({});
    auto* group = new LineArrayGroup(model.get());
    auto* column = new LineArray(group);
    ASSERT_TRUE(group->addColumn(column));
    model->addArray(group);
    showWindow(ViewMode::Top);
    ASSERT_EQ(array->zoneEqualizer(), nullptr);
    // Counts zone patterns over the whole view. coverageOf stops at its first match, so this total
    // is what exposes a zone shown twice or a pattern left behind by a former zone.
    const auto zoneItems = [&] {
        size_t count = 0;
        for (const DesignViewItem* item : window->view->items())
            count += item->coverageRole() == DesignViewItem::ZoneCoverage ? 1 : 0;
        return count;
    };
    // The lambda has to return void, because ASSERT_NE leaves it with a plain return.
    const auto expectShown = [&](const LineArray* steered, const char* what) {
        ASSERT_NE(steered->zoneEqualizer(), nullptr) << what;
        for (const EqualizerZone* zone : steered->zoneEqualizer()->zones())
            EXPECT_NE(coverageOf(zone), nullptr) << what << " zone " << zone->number();
    };

    // A steerable cabinet brings the array its zones.
    ASSERT_TRUE(array->addItemForProduct("STEER", -1, false, false));
    runEventLoopFor(0);
    expectShown(array, "top-level array");
    const size_t zones = array->zoneEqualizer()->zones().size();
    EXPECT_EQ(zoneItems(), zones);

    ASSERT_TRUE(column->addItemForProduct("STEER", -1, false, false));
    runEventLoopFor(0);
    expectShown(column, "group column");
    // The array and the column each hold one steerable cabinet, so they bring the same number of
    // zones.
    EXPECT_EQ(zoneItems(), 2 * zones);

    // An array made equal to another gets new zones in place of its own; no item of
    // the old ones stays behind.
    LineArray steered;
    fill(steered, {"STEER", "STEER"});
    ASSERT_NE(steered.zoneEqualizer(), nullptr);
    // Kept to prove that the copy really replaced the zone objects. The total after the copy is
    // still twice the zones, though the source has two cabinets: the second one adds no zones.
    const std::vector<EqualizerZone*> former = array->zoneEqualizer()->zones();
    array->copyFrom(steered);
    runEventLoopFor(0);
    ASSERT_NE(array->zoneEqualizer()->zones(), former);
    expectShown(array, "copied zones");
    EXPECT_EQ(zoneItems(), 2 * zones);

    model->removeArray(array);
    runEventLoopFor(0);
    EXPECT_EQ(zoneItems(), zones);
    window->frame();
}

TEST_F(CoverageItemTest, TheTopViewDrawsTheFootprintOfTheSelectedArrayInItsColours)
{
    LineArray* array = handArray({"BOX"});
    LineArray* steer = handArray({"STEER"}, {0.0f, -12000.0f, 6000.0f}, 2000.0f, 20000.0f);
    show(ViewMode::Top, nullptr);
    Pattern* coverage = coverageOf(array);
    ASSERT_NE(coverage, nullptr);
    ASSERT_TRUE(coverage->state().footprint.drawable);
    const Point3D farEnd = coverage->state().footprint.farLine.line.end;
    // The far end of the footprint is the probe for the colour checks that follow. Finding it
    // without the colour first shows that a later match comes from the selection and not from the
    // scene behind.
    EXPECT_FALSE(showsNear(window->frame(), farEnd, QColor(0, 128, 128))) << "unselected, nothing is drawn";

    select(array);
    runEventLoopFor(0);
    QImage frame = window->frame();
    saveFrame(QStringLiteral("coverage-top"));
    EXPECT_TRUE(showsNear(frame, farEnd, QColor(0, 128, 128)));

    // Hovering the pattern lightens it.
    const Point3D inside(15000.0f, 0.0f, 0.0f);
    const QPoint pixel = windowPoint(inside);
    Point3D point;
    float distance = 0.0f;
    // Over the open pattern hitTest returns false, as there is no handle to pick, yet it still
    // updates patternHovered. The point is 15000 from the array, between its limits of 2000 and
    // 30000.
    EXPECT_FALSE(coverage->hitTest(window->view->pickRay(pixel.x(), pixel.y()), &point, &distance));
    EXPECT_TRUE(coverage->state().patternHovered);
    // Lightening by 125 raises the value by a quarter, from 128 to 160, so the expected colour is
    // (0, 160, 160). That is far outside the tolerance of 2, and the plain colour cannot pass for
    // it.
    EXPECT_TRUE(showsNear(window->frame(), farEnd, QColor(0, 128, 128).lighter(125)));

    const QColor zoneColours[] = {{215, 25, 28}, {181, 153, 27}, {89, 112, 192}, {201, 93, 195}};
    for (EqualizerZone* zone : steer->zoneEqualizer()->zones()) {
        zone->setStart(3000.0f, false);
        zone->setEnd(15000.0f, false);
        select(zone);
        runEventLoopFor(0);
        Pattern* zoneCoverage = coverageOf(zone);
        ASSERT_NE(zoneCoverage, nullptr);
        ASSERT_TRUE(zoneCoverage->state().footprint.drawable);
        // The two lowest bits of the zone number choose the colour, so the four colours repeat:
        // zone 1 takes (181, 153, 27), zone 4 takes (215, 25, 28) and zone 5 would take the same
        // as zone 1.
        EXPECT_TRUE(showsNear(window->frame(), zoneCoverage->state().footprint.farLine.line.end,
                              zoneColours[zone->number() & 3]))
            << zone->number();
    }
}

TEST_F(CoverageItemTest, TopViewDragsSetTheDistancesAndASideHandleTurnsOneSide)
{
    LineArray* array = handArray({"BOX"});
    show(ViewMode::Top, array);
    Pattern* coverage = coverageOf(array);
    ASSERT_NE(coverage, nullptr);

    const QPoint outward = windowPoint({40000.0f, 3000.0f, 0.0f});
    // The expected distance comes from the whole pixel and not from the point asked for, because
    // rounding in windowPoint can move it by more than the tolerance of 1. The array hangs above
    // the origin, so hypot gives the distance on the floor, here about 40112.
    const Point3D pointer = floorUnder(outward);
    drag(windowPoint(coverage->handlePosition(Pattern::EndHandle)), outward);
    EXPECT_NEAR(array->coverageEnd(), std::hypot(pointer.x, pointer.y), 1.0f);

    window->frame();
    // The target lies behind the array. The start distance stops at 0 and does not turn negative
    // or grow with the distance behind.
    drag(windowPoint(coverage->handlePosition(Pattern::StartHandle)), windowPoint({-5000.0f, 0.0f, 0.0f}));
    EXPECT_EQ(array->coverageStart(), 0.0f);

    // A locked array keeps its coverage.
    array->setMovementLocked(true);
    drag(windowPoint(coverage->handlePosition(Pattern::EndHandle)), windowPoint({20000.0f, 0.0f, 0.0f}));
    EXPECT_NEAR(array->coverageEnd(), std::hypot(pointer.x, pointer.y), 1.0f);
    array->setMovementLocked(false);

    LineArrayGroup* group = addGroup(2, "BOX");
    group->setHangPoint({0.0f, -15000.0f, 6000.0f});
    LineArray* first = group->columns().front();
    first->setCoverageFollowsFloors(false);
    first->setCoverageEnd(20000.0f, false);
    select(first);
    runEventLoopFor(0);
    window->frame();
    Pattern* columnCoverage = coverageOf(first);
    ASSERT_NE(columnCoverage, nullptr);
    // Both sides are compared as absolute angles, aim plus offset. The drag may shift the aim and
    // both offsets together: an aim moved by -0.1 with the positive offset raised by 0.1 still
    // leaves the positive side where it was.
    const float positive = first->aimAngle() + first->horizontalCoveragePositive();
    const float negative = first->aimAngle() + first->horizontalCoverageNegative();
    const Point3D centre(first->hangPoint(true).x, first->hangPoint(true).y, 0.0f);
    const float turnedBy = 0.2f;
    const float farther = negative - turnedBy;
    // The target lies at the coverage end distance of 20000, turned 0.2 beyond the negative side
    // and so away from the positive one. The centre is the column's own hang point dropped to the
    // floor, since its angles are measured from there.
    const Point3D target = centre + Point3D(std::cos(farther), std::sin(farther), 0.0f) * 20000.0f;
    drag(windowPoint(columnCoverage->handlePosition(Pattern::NegativeSideHandle)), windowPoint(target));
    EXPECT_NEAR(first->aimAngle() + first->horizontalCoveragePositive(), positive, 0.005f);
    EXPECT_NEAR(first->aimAngle() + first->horizontalCoverageNegative(), farther, 0.01f);
}

TEST_F(CoverageItemTest, AHandleUnderARaisedSurfaceIsGrabbedThereAndDraggedOnItsPlane)
{
    auto* platform = new QuadSurface();
    // The platform spans x from 20000 to 45000 at height 1000, so both the end handle near 30000
    // and the drag target at 38000 lie beneath or on it.
    platform->setCorners(
        Plane3D({20000, -8000, 1000}, {20000, 8000, 1000}, {45000, 8000, 1000}, {45000, -8000, 1000}));
    model->venue()->addSurface(platform);
    LineArray* array = handArray({"BOX"});
    show(ViewMode::Free, array);
    Pattern* coverage = coverageOf(array);
    ASSERT_NE(coverage, nullptr);
    const Point3D handle = coverage->handlePosition(Pattern::EndHandle);
    // The handle's x and y are kept and its height replaced by the platform's, as that is where it
    // must be grabbed. Using the floor plane for the drag would give another distance for the same
    // pixel in this slanted view.
    const Point3D raised(handle.x, handle.y, 1000.0f);
    const QPoint target = windowPoint({38000.0f, 2000.0f, 1000.0f});
    const Point3D onPlatform = planeUnder(target, {0.0f, 0.0f, 1000.0f}, {0.0f, 0.0f, 1.0f});
    drag(windowPoint(raised), target);
    EXPECT_NEAR(array->coverageEnd(), std::hypot(onPlatform.x, onPlatform.y), 5.0f);
    EXPECT_NEAR(coverage->state().dragPlanePoint.z, 1000.0f, 0.01f);
}

TEST_F(CoverageItemTest, AQuadCornerFollowsThePointer)
{
    LineArray* array = handArray({"TURN"});
    array->firstItem()->hangStyle()->setStyle("side");
    ASSERT_TRUE(array->hasHorizontalCoverageQuad());
    show(ViewMode::Top, array);
    Pattern* coverage = coverageOf(array);
    ASSERT_NE(coverage, nullptr);
    ASSERT_TRUE(coverage->state().quadCopy);
    const Point3D handle = coverage->handlePosition(Pattern::EndHandle);
    const QPoint target = windowPoint(handle + Point3D(-2000.0f, 500.0f, 0.0f));
    const Point3D pointer = floorUnder(target);
    drag(windowPoint(handle), target);
    const Point3D moved = coverage->handlePosition(Pattern::EndHandle);
    // On a quad the handle moves freely in both directions, so x and y are checked apart. For a
    // wedge the same handle sets one distance.
    EXPECT_NEAR(moved.x, pointer.x, 1.0f);
    EXPECT_NEAR(moved.y, pointer.y, 1.0f);
    saveFrame(QStringLiteral("coverage-quad"));
}

TEST_F(CoverageItemTest, HoveringTheFloorAndTheHandles)
{
    LineArray* narrow = handArray({"BOX"}, {0.0f, 0.0f, 6000.0f}, 5000.0f, 20000.0f);
    LineArray* wide = handArray({"QK5"}, {0.0f, 0.0f, 6000.0f}, 5000.0f, 20000.0f);
    wide->setHorizontalCoverage(2.0f, -2.0f);
    ASSERT_FALSE(usesProductCoverage(wide));
    show(ViewMode::Top, nullptr);
    // A vertical ray hits the floor exactly at x and y, without the pixel rounding of pickRay. The
    // cases at the limits need this.
    const auto down = [](float x, float y) { return Line3D({x, y, 10000.0f}, {x, y, -10000.0f}); };
    struct Case
    {
        const char* name;
        LineArray* array;
        Point3D floor;
        bool hovers;
    };
    // The start distance is inside the pattern and the end distance is not. The limit cases use
    // 3-4-5 triangles, so their distances are exact: (16000, 12000) is 20000 away and (3000, 4000)
    // is 5000. The wide array reaches 2 radians to each side, so a point at its side, about 1.57,
    // is inside and one straight behind, about 3.14, is not. The point beside the narrow wedge is
    // about 9487 away, within the limits, so its angle alone rules it out.
    const Case cases[] = {
        {"inside the wedge", narrow, {10000.0f, 1000.0f, 0.0f}, true},
        {"beside the wedge", narrow, {3000.0f, 9000.0f, 0.0f}, false},
        // Off the aim, where no handle lies.
        {"exactly at the end distance", wide, {16000.0f, 12000.0f, 0.0f}, false},
        {"just within the end distance", wide, {15990.0f, 12000.0f, 0.0f}, true},
        {"exactly at the start distance", wide, {3000.0f, 4000.0f, 0.0f}, true},
        {"nearer than the start", wide, {2900.0f, 4000.0f, 0.0f}, false},
        {"wide: beside the array", wide, {0.0f, 10000.0f, 0.0f}, true},
        {"wide: behind both limits", wide, {-10000.0f, 0.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        select(c.array);
        runEventLoopFor(0);
        Pattern* coverage = coverageOf(c.array);
        ASSERT_NE(coverage, nullptr);
        Point3D point;
        float distance = 0.0f;
        EXPECT_FALSE(coverage->hitTest(down(c.floor.x, c.floor.y), &point, &distance)) << c.name;
        EXPECT_EQ(coverage->state().patternHovered, c.hovers) << c.name;
    }

    select(narrow);
    runEventLoopFor(0);
    Pattern* coverage = coverageOf(narrow);
    const Point3D handle = coverage->handlePosition(Pattern::EndHandle);
    Point3D point;
    float distance = 0.0f;
    EXPECT_TRUE(coverage->hitTest(down(handle.x, handle.y), &point, &distance));
    // A handle reports distance 0 although the ray starts 10000 above it, so the value is not the
    // length along the ray.
    EXPECT_EQ(distance, 0.0f);
    EXPECT_EQ(coverage->state().hoveredHandle, Pattern::EndHandle);

    // A pattern that follows the floors is neither hovered nor picked.
    narrow->setCoverageFollowsFloors(true);
    runEventLoopFor(0);
    EXPECT_FALSE(coverage->hitTest(down(10000.0f, 0.0f), &point, &distance));
    EXPECT_FALSE(coverage->hitTest(down(handle.x, handle.y), &point, &distance));
}

TEST_F(CoverageItemTest, TheFootprintIsRebuiltForTheDocumentAndTheVenueOnly)
{
    LineArray* array = handArray({"BOX"});
    show(ViewMode::Top, array);
    Pattern* coverage = coverageOf(array);
    ASSERT_NE(coverage, nullptr);
    // The count is taken after the first frame, and the later checks compare against it. Selection
    // and view mode changes must leave it alone; moving a floor's corners must raise it.
    const int rebuilds = coverage->state().rebuilds;
    select(nullptr);
    select(array);
    window->view->setViewMode(ViewMode::Side);
    window->view->setViewMode(ViewMode::Top);
    runEventLoopFor(0);
    EXPECT_EQ(coverage->state().rebuilds, rebuilds);

    auto* floor = dynamic_cast<QuadSurface*>(model->venue()->surfaces().front());
    ASSERT_NE(floor, nullptr);
    floor->setCorners(Plane3D({-10000, -20000, 0}, {-10000, 20000, 0}, {80000, 20000, 0}, {80000, -20000, 0}));
    runEventLoopFor(0);
    EXPECT_GT(coverage->state().rebuilds, rebuilds);
}

TEST_F(CoverageItemTest, AFrontAtTheFloorIsLiftedBeforeItsAnglesAreTaken)
{
    // With the hang point and the stage height both at 0 the front is level with the floor. Angles
    // from there to the floor would be flat, and a level ray never comes down to a far line. The
    // check on x is loose, since the end of the far line lies off the aim and so at less than
    // 30000.
    LineArray* stacked = handArray({"BOX"}, {0.0f, 0.0f, 0.0f}, 2000.0f, 30000.0f);
    stacked->firstItem()->hangStyle()->setStyle(QStringLiteral("stack"));
    stacked->setStageHeight(0.0f);
    Pattern* coverage = makeCoverage(stacked);
    const CoverageFootprint& footprint = coverage->state().footprint;
    ASSERT_TRUE(footprint.drawable);
    EXPECT_GT(footprint.farLine.line.end.x, 20000.0f);
}

TEST_F(CoverageItemTest, ProductsWhoseCabinetsSetTheirCoverage)
{
    struct Case
    {
        const char* name;
        bool uses;
    };
    // The names are matched with regard to case: "QK5" sets its own coverage and "qk5" does not,
    // whereas the other two names are listed in both spellings. "QK5 ground" shows that the name
    // with an addition counts as well.
    for (const Case& c : {Case{"Losk", false}, Case{"losk", false}, Case{"MIRT", false}, Case{"mirt", false},
                          Case{"QK5", false}, Case{"QK5 ground", false}, Case{"qk5", true}, Case{"BOX", true}})
        EXPECT_EQ(usesProductCoverageName(QLatin1String(c.name)), c.uses) << c.name;
    EXPECT_TRUE(usesProductCoverage(addArray({"BOX"})));
    EXPECT_FALSE(usesProductCoverage(addArray({"QK5"})));
    EXPECT_FALSE(usesProductCoverage(addArray({"LFRAME"})));
    EXPECT_FALSE(usesProductCoverage(nullptr));
}

TEST_F(CoverageItemTest, SectionLinesShowAndPickOnlyAlongTheArray)
{
    LineArray* array = handArray({"BOX"});
    showWindow(ViewMode::Slice);
    SplPosition* marker = model->venue()->splPosition();
    select(array);
    runEventLoopFor(0);
    Pattern* coverage = coverageOf(array);
    ASSERT_NE(coverage, nullptr);
    struct Case
    {
        float angle;
        bool drawn;
        bool pickable;
    };
    const float pi = 3.1415927f;
    // Drawing is stricter than picking: a section turned by 0.00005 no longer shows the line but
    // can still pick it. Picking allows more near pi than near 0, as 0.0005 off is refused at 0
    // and accepted at pi. The cases at pi look at the array from the opposite direction.
    const Case cases[] = {
        {0.0f, true, true},     {0.00005f, false, true}, {0.0005f, false, false},
        {pi, true, true},       {pi + 0.0005f, false, true}, {pi + 0.002f, false, false},
    };
    for (const Case& c : cases) {
        // The marker in the venue and the view's section angle are set together, so both describe
        // the same cut. The frame is rendered before sectionEndLine is read.
        marker->setPosition({0.0f, 0.0f, 0.0f}, c.angle);
        window->view->setCrossSectionAngle(c.angle);
        runEventLoopFor(0);
        const QImage frame = window->frame();
        const Line3D line = coverage->state().sectionEndLine;
        // Height 3000 is halfway between the floor and the hang point, clear of the line's two
        // ends.
        const Point3D onLine(line.start.x, line.start.y, 3000.0f);
        EXPECT_EQ(showsNear(frame, onLine, QColor(0, 128, 128), 40), c.drawn) << c.angle;
        const QPoint pixel = windowPoint(onLine);
        Point3D point;
        float distance = 0.0f;
        EXPECT_EQ(coverage->hitTest(window->view->pickRay(pixel.x(), pixel.y()), &point, &distance), c.pickable)
            << c.angle;
    }

    // Lines that follow the floors cannot be picked.
    marker->setPosition({0.0f, 0.0f, 0.0f}, 0.0f);
    window->view->setCrossSectionAngle(0.0f);
    array->setCoverageFollowsFloors(true);
    runEventLoopFor(0);
    window->frame();
    const Line3D line = coverage->state().sectionEndLine;
    const QPoint pixel = windowPoint({line.start.x, line.start.y, 3000.0f});
    Point3D point;
    float distance = 0.0f;
    EXPECT_FALSE(coverage->hitTest(window->view->pickRay(pixel.x(), pixel.y()), &point, &distance));
}

TEST_F(CoverageItemTest, AngleDragsTakeTheTiltOffInTheSideAndFrontViewsAndNotInThePlanViews)
{
    // The same tilted array aimed along x for the side view and along y for the front
    // view: one drag to the same place relative to each gives one stored angle.
    struct Case
    {
        int mode;
        float aim;
    };
    const float tilt = -0.3f;
    std::vector<float> stored;
    for (const Case& c : {Case{ViewMode::Side, 0.0f}, Case{ViewMode::Front, halfPi}}) {
        // The former array goes first, so that one array at a time is in the model and
        // arrays().front() after the loop is the one from the front view case.
        if (!model->arrays().empty())
            model->removeArray(model->arrays().front());
        LineArray* array = handArray({"TILT"});
        array->setAimAngle(c.aim);
        array->firstItem()->hangStyle()->wrapAngle(tilt);
        array->setVerticalCoverageMethod(true);
        array->setCoverageAngleRange(-0.4f, 0.0f);
        ASSERT_NEAR(array->tiltAngle(), tilt, 0.01f);
        show(c.mode, array);
        Pattern* coverage = coverageOf(array);
        ASSERT_NE(coverage, nullptr);
        const Line3D startRay = coverage->state().sectionStartLine;
        const Point3D from = startRay.start + startRay.direction() * 0.05f;
        const Point3D b = coverage->state().in.startPoint;
        const Point3D ahead(std::cos(c.aim), std::sin(c.aim), 0.0f);
        const Point3D to = b + ahead * 8000.0f + Point3D(0.0f, 0.0f, -4000.0f);
        drag(windowPoint(from), windowPoint(to));
        stored.push_back(array->verticalCoverageStartAngle());
        // The pointer direction falls at atan2(-4000, 8000), about -0.464. The stored angle is
        // relative to the cabinet, so the tilt of -0.3 comes off and about -0.164 remains. Leaving
        // the tilt in would miss by 0.3, well over the tolerance.
        EXPECT_NEAR(array->verticalCoverageStartAngle(), std::atan2(-4000.0f, 8000.0f) - tilt, 0.02f) << c.mode;
    }
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_NEAR(stored[0], stored[1], 0.02f);

    // A plan view has no vertical plane to take an angle in.
    LineArray* array = model->arrays().empty() ? nullptr : dynamic_cast<LineArray*>(model->arrays().front());
    ASSERT_NE(array, nullptr);
    show(ViewMode::Top, array);
    Pattern* coverage = coverageOf(array);
    const float before = array->verticalCoverageStartAngle();
    drag(windowPoint(coverage->handlePosition(Pattern::StartHandle)), windowPoint({0.0f, 12000.0f, 0.0f}));
    // Compared exactly: the drag must leave the angle untouched, not merely close.
    EXPECT_EQ(array->verticalCoverageStartAngle(), before);
}

TEST_F(CoverageItemTest, BadArraysDrawNoFootprintAndDragsPassNoNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LineArray* empty = addArray({});
    LineArray* broken = handArray({"BOX"});
    // One NaN limit stands for any bad number in the array. The footprint has to notice it and
    // report itself as not drawable.
    broken->setCoverageEnd(nan, false);
    LineArray* narrow = handArray({"QK5"}, {0.0f, 5000.0f, 6000.0f});
    narrow->setHorizontalCoverage(0.0f, 0.0f);
    show(ViewMode::Top, broken);
    for (LineArray* array : {empty, broken}) {
        Pattern* coverage = coverageOf(array);
        ASSERT_NE(coverage, nullptr);
        EXPECT_FALSE(coverage->state().footprint.drawable) << array->name();
    }
    window->frame();
    const float start = broken->coverageStart();
    Pattern* coverage = coverageOf(broken);
    drag(windowPoint({10000.0f, 0.0f, 0.0f}), windowPoint({15000.0f, 0.0f, 0.0f}));
    // EXPECT_EQ also catches a NaN written into the start distance, because NaN equals nothing,
    // not even itself.
    EXPECT_EQ(broken->coverageStart(), start);
    EXPECT_FALSE(std::isfinite(coverage->state().sectionEndLine.start.x));
    // The section line is not finite here, and the side view must still render a frame with it.
    window->view->setViewMode(ViewMode::Side);
    EXPECT_FALSE(window->frame().isNull());
    window->view->setViewMode(ViewMode::Top);

    select(narrow);
    runEventLoopFor(0);
    window->frame();
    // With both sides at angle 0 the wedge has no width. Its corners fall together but must remain
    // finite.
    const CoverageFootprint& footprint = coverageOf(narrow)->state().footprint;
    for (const Point3D& corner : footprint.corners)
        EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y));
}

} // namespace
} // namespace zok::testing
