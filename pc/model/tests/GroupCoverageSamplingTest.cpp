/*
 * Checks which points of the audience surfaces a group's coverage meets, and the start and end
 * heights derived from them. Most tests build a model with a floor or slope and one hung column,
 * then sample it through sampleCoverageOutline(), which casts a fan of rays and adds strips at the
 * start and end distances. Two tests call the filter behind it directly with hand-made hits and a
 * CoverageWindow. The fixture fixes the number of OpenMP threads, since the sampling runs in
 * parallel and its points may come in any order.
 */
#include "model/CoverageSampling.h"
#include "model/tests/GroupFixture.h"
#include "model/tests/VenueTestSupport.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace zok::testing {
namespace {

constexpr float pi = 3.1415927f;
// Used only to find the height of a group's middle: the y of its bounds in this view serves as z
// in the venue.
constexpr ViewProjection sideView{1, 0.0f, 0.0f, 0.0f};

// Four threads share every parallel loop, whatever the machine has.
class GroupCoverageSampling : public GroupFixture
{
protected:
    void SetUp() override
    {
        GroupFixture::SetUp();
        // The thread count is a setting of the process that outlasts the test, so it is kept here
        // and put back in TearDown().
        threads = omp_get_max_threads();
        omp_set_num_threads(4);
    }

    void TearDown() override
    {
        omp_set_num_threads(threads);
        GroupFixture::TearDown();
    }

    // One hung column of the product at 6 m above the origin, aimed along +x.
    static LineArrayGroup* addGroup(Model& model, const char* product = "COL")
    {
        auto* group = new LineArrayGroup(&model);
        model.addArray(group);
        LineArray* column = makeColumn(*group, product);
        column->setHangPoint({0.0f, 0.0f, 6000.0f});
        EXPECT_TRUE(group->addColumn(column));
        return group;
    }

    // Coverage 5 m to 20 m within 45 degrees either side, the heights as given.
    static void narrow(LineArrayGroup& group)
    {
        group.setCoverageFollowsFloors(false);
        group.setHorizontalCoverage(pi / 4.0f, -pi / 4.0f);
        group.setCoverageStart(5000.0f, false);
        group.setCoverageEnd(20000.0f, false);
    }

    static std::vector<Point3D> sample(const LineArrayGroup& group, bool scale = false)
    {
        std::vector<Point3D> points;
        // The two null lists are optional outputs. The steps are 15 in azimuth and 5 in elevation;
        // the step tests below vary one at a time.
        group.sampleCoverageOutline(points, nullptr, nullptr, scale, 15.0f, 5.0f);
        return points;
    }

    // Threads deliver their points in changing order, so two samplings can be compared only once
    // sorted. A sorted vector, unlike a std::set, keeps duplicates, so a point found once too
    // often shows up as well.
    static std::vector<std::tuple<float, float, float>> asSet(const std::vector<Point3D>& points)
    {
        std::vector<std::tuple<float, float, float>> set;
        for (const Point3D& p : points)
            set.emplace_back(p.x, p.y, p.z);
        std::sort(set.begin(), set.end());
        return set;
    }

    int threads = 1;
};

TEST_F(GroupCoverageSampling, WithoutAudienceThereIsNothingToMeetAndTheHeightsAreZero)
{
    Model model;
    QuadSurface* floor = addFloor(model, -50000.0f, 50000.0f, -50000.0f, 50000.0f, 1500.0f);
    LineArrayGroup* group = addGroup(model);
    group->computeDerivedCoverageHeights(true);
    EXPECT_DOUBLE_EQ(group->derivedCoverageStartZ(), 1500.0);
    EXPECT_DOUBLE_EQ(group->derivedCoverageEndZ(), 1500.0);

    // The heights were 1500 a moment ago. With no audience surface left they must be set to 0 and
    // not keep the old value, and 0 counts as a valid result.
    floor->setAudience(false);
    EXPECT_TRUE(sample(*group).empty());
    group->computeDerivedCoverageHeights(true);
    EXPECT_DOUBLE_EQ(group->derivedCoverageStartZ(), 0.0);
    EXPECT_DOUBLE_EQ(group->derivedCoverageEndZ(), 0.0);
    EXPECT_TRUE(group->derivedHeightsValid());

    // Outside a document the heights stay as they are.
    LineArrayGroup alone;
    alone.computeDerivedCoverageHeights(true);
    EXPECT_TRUE(alone.derivedHeightsValid());
    EXPECT_TRUE(sample(alone).empty());
}

TEST_F(GroupCoverageSampling, AFlatFloorIsMetOnlyWithinTheSectorAndTheDistances)
{
    Model model;
    QuadSurface* floor = addFloor(model, -50000.0f, 50000.0f, -50000.0f, 50000.0f);
    LineArrayGroup* group = addGroup(model);
    narrow(*group);
    std::vector<Point3D> points;
    std::vector<float> azimuths, elevations;
    group->sampleCoverageOutline(points, &azimuths, &elevations, false, 15.0f, 5.0f);
    ASSERT_FALSE(points.empty());
    ASSERT_EQ(azimuths.size(), points.size());
    ASSERT_EQ(elevations.size(), points.size());
    // The rays start at the middle of the column, not at its hang point, so the elevations below
    // have to be measured from there.
    const Point3D origin(0.0f, 0.0f, float(group->viewBounds(sideView, true).center().y()));
    float nearest = 1e9f, farthest = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point3D& p = points[i];
        const float distance = std::hypot(p.x, p.y);
        EXPECT_LE(std::fabs(std::atan2(p.y, p.x)), pi / 4.0f + 1e-5f) << p.x << " " << p.y;
        EXPECT_NEAR(p.z, 0.0f, 1e-3f);
        nearest = std::min(nearest, distance);
        farthest = std::max(farthest, distance);
        // Each point lies in the direction it was found in.
        EXPECT_NEAR(std::atan2(p.z - origin.z, distance), elevations[i], 1e-3f);
        // The two angles may differ by a whole turn, and remainder() takes that out: a bearing of
        // -0.283 and an azimuth of 6.0 are the same direction.
        EXPECT_NEAR(std::remainder(std::atan2(p.y, p.x) - azimuths[i], 2.0f * pi), 0.0f, 1e-3f);
    }
    // The strips reach from the start to the end of the coverage.
    EXPECT_NEAR(nearest, 5000.0f, 1.0f);
    EXPECT_NEAR(farthest, 20000.0f, 1.0f);

    group->computeDerivedCoverageHeights(true);
    EXPECT_NEAR(group->derivedCoverageStartZ(), 0.0, 1e-3);
    EXPECT_NEAR(group->derivedCoverageEndZ(), 0.0, 1e-3);
    // The heights follow the listeners' ears and not the bare floor, so raising the ears by 1200
    // raises both. The floor stays like this for the rest of the test.
    floor->setEarHeight(1200.0);
    group->computeDerivedCoverageHeights(true);
    EXPECT_NEAR(group->derivedCoverageStartZ(), 1200.0, 1e-3);
    EXPECT_NEAR(group->derivedCoverageEndZ(), 1200.0, 1e-3);

    // A second call appends to the lists it is given.
    group->sampleCoverageOutline(points, &azimuths, &elevations, false, 15.0f, 5.0f);
    EXPECT_EQ(azimuths.size(), points.size());
    // The first half of the list was sampled at ear height 0, the second half and the sample
    // compared here at 1200, so the count also relies on both heights giving equally many points.
    EXPECT_EQ(points.size(), 2 * sample(*group).size());

    // One thread or four, the same points.
    omp_set_num_threads(1);
    const std::vector<Point3D> single = sample(*group);
    // Back to four threads before the comparison, or it would set one thread against one.
    omp_set_num_threads(4);
    EXPECT_EQ(asSet(sample(*group)), asSet(single));

    // Steps that make no fan, or one too fine to cast, give no rays; without azimuths
    // there are no strips either, so only the strip ends at the start and the end of
    // the coverage are left with a bad elevation step.
    for (const float step : {0.0f, -5.0f, std::nanf(""), INFINITY, 1e-30f}) {
        std::vector<Point3D> none;
        group->sampleCoverageOutline(none, nullptr, nullptr, false, step, 5.0f);
        EXPECT_TRUE(none.empty()) << step;
        std::vector<Point3D> strips;
        group->sampleCoverageOutline(strips, nullptr, nullptr, false, 15.0f, step);
        EXPECT_FALSE(strips.empty()) << step;
        for (const Point3D& p : strips) {
            const float distance = std::hypot(p.x, p.y);
            EXPECT_TRUE(std::fabs(distance - 5000.0f) < 1.0f || std::fabs(distance - 20000.0f) < 1.0f)
                << step << ": " << distance;
        }
    }
}

TEST_F(GroupCoverageSampling, AHitAtTheEndIsDroppedAndOneAtTheStartKept)
{
    CoverageWindow window;
    window.positive = pi / 4.0f;
    window.negative = -pi / 4.0f;
    window.start = 5000.0f;
    window.end = 20000.0f;
    const Point3D origin(0.0f, 0.0f, 3000.0f);
    // Seen from above, the start counts as inside and the end as outside, so the hits at 5000 and
    // 19999 stay and those at 4999 and 20000 go. Height plays no part in the distance: (4999, 0,
    // 0) is about 5830 from the origin in space and is still too near. The fifth hit lies at 90
    // degrees, outside the sector; the last lies right on its edge at -45 degrees and is kept.
    const std::vector<CoveragePoint> hits = {{{5000.0f, 0.0f, 0.0f}}, {{20000.0f, 0.0f, 0.0f}},
                                             {{4999.0f, 0.0f, 0.0f}}, {{19999.0f, 0.0f, 900.0f}},
                                             {{0.0f, 10000.0f, 0.0f}}, {{7000.0f, -7000.0f, 0.0f}}};
    std::vector<CoveragePoint> kept = hitsWithinCoverage(hits, origin, window);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].point, hits[0].point);
    EXPECT_EQ(kept[1].point, hits[3].point);
    EXPECT_EQ(kept[2].point, hits[5].point);

    // The band now drops the hit at height 900, which is above both limits, and leaves two of the
    // three.
    window.heightBand = true;
    window.startZ = 0.0f;
    window.endZ = 500.0f;
    EXPECT_EQ(hitsWithinCoverage(hits, origin, window).size(), 2u);

    // Whole turns either way; a window far out in turns is answered all the same.
    EXPECT_TRUE(bearingWithinCoverage(2.0f * pi + 0.5f, window));
    EXPECT_TRUE(bearingWithinCoverage(-2.0f * pi - 0.5f, window));
    EXPECT_FALSE(bearingWithinCoverage(pi, window));
    window.aim = 1e30f;
    // The answer is not looked at; what counts is that the call returns. Taking one turn from 1e30
    // does not change a float, so bringing the angle into range turn by turn would never end.
    bearingWithinCoverage(0.0f, window);
    window.aim = -1e30f;
    bearingWithinCoverage(0.0f, window);
    // With no polygons to meet, the cast gives back an empty list.
    EXPECT_TRUE(castCoverageRays(origin, 0.0f, 0.0f, 5.0f, audiencePolygons({}, false)).empty());
}

TEST_F(GroupCoverageSampling, AnAimJustShortOfATurnKeepsAHitJustPastZero)
{
    CoverageWindow window;
    // The sector runs from 305 degrees through zero to 35. Of the four hits, 10 and 310 lie
    // inside, while 40 and 300 miss it by 5 degrees. A plain comparison of 10 with 350 would see
    // them 340 degrees apart.
    window.aim = 350.0f * pi / 180.0f;
    window.positive = pi / 4.0f;
    window.negative = -pi / 4.0f;
    window.end = 100000.0f;
    const Point3D origin(0.0f, 0.0f, 0.0f);
    // A hit 10 m away at the given bearing. Calling it again with the same angle gives the same
    // floats, so the points can be compared exactly.
    const auto at = [](float degrees) {
        const float a = degrees * pi / 180.0f;
        return CoveragePoint{{10000.0f * std::cos(a), 10000.0f * std::sin(a), 0.0f}};
    };
    const std::vector<CoveragePoint> kept = hitsWithinCoverage({at(10.0f), at(40.0f), at(300.0f), at(310.0f)}, origin,
                                                               window);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].point, at(10.0f).point);
    EXPECT_EQ(kept[1].point, at(310.0f).point);
}

TEST_F(GroupCoverageSampling, WithTheHeightBandARisingFloorIsMetNoHigherThanTheBand)
{
    Model model;
    auto* slope = new QuadSurface();
    // The slope climbs 10 m over a depth of 40 m, one in four, so height 3000 is reached at x =
    // 12000, well inside the coverage distances.
    slope->setCorners(Plane3D({0.0f, -20000.0f, 0.0f}, {0.0f, 20000.0f, 0.0f}, {40000.0f, 20000.0f, 10000.0f},
                              {40000.0f, -20000.0f, 10000.0f}));
    model.venue()->addSurface(slope);
    LineArrayGroup* group = addGroup(model);
    narrow(*group);
    group->setCoverageEnd(40000.0f, false);

    std::vector<Point3D> open = sample(*group);
    ASSERT_FALSE(open.empty());
    // The result of max_element is dereferenced at once, so the list must not be empty; the ASSERT
    // before each use sees to that.
    const auto highest = [](const std::vector<Point3D>& points) {
        return std::max_element(points.begin(), points.end(), [](const Point3D& a, const Point3D& b) {
                   return a.z < b.z;
               })->z;
    };
    EXPECT_GT(highest(open), 9000.0f);

    group->setCoverageOverrideZ(true);
    group->setCoverageStartZ(0.0f, false);
    group->setCoverageEndZ(3000.0f, false);
    const std::vector<Point3D> banded = sample(*group);
    ASSERT_FALSE(banded.empty());
    for (const Point3D& p : banded)
        EXPECT_LE(p.z, 3000.0f + 0.5f);
    // The points must also come up to the limit. Without this check, a band that cut far too low
    // would pass.
    EXPECT_NEAR(highest(banded), 3000.0f, 0.5f);
}

TEST_F(GroupCoverageSampling, AudiencePriorityScalesTheSurfacesWhenAsked)
{
    Model model;
    QuadSurface* floor = addFloor(model, -20000.0f, 20000.0f, -20000.0f, 20000.0f, 1500.0f);
    // Priority 2 lifts the surface from 1500 to 3000, but only when scaling is asked for; the
    // second loop samples the same group without it.
    floor->setAudiencePriority(2.0);
    LineArrayGroup* group = addGroup(model);
    const std::vector<Point3D> scaled = sample(*group, true);
    ASSERT_FALSE(scaled.empty());
    for (const Point3D& p : scaled)
        EXPECT_FLOAT_EQ(p.z, 3000.0f);
    for (const Point3D& p : sample(*group))
        EXPECT_FLOAT_EQ(p.z, 1500.0f);
}

TEST_F(GroupCoverageSampling, AGroupWithASteerableModuleKeepsItsDerivedHeights)
{
    Model model;
    addFloor(model, -50000.0f, 50000.0f, -50000.0f, 50000.0f, 1500.0f);
    LineArrayGroup* steered = addGroup(model, "STEER");
    steered->computeDerivedCoverageHeights(true);
    // The floor lies at 1500, so 0 shows that the heights were left at their starting value and
    // not worked out.
    EXPECT_DOUBLE_EQ(steered->derivedCoverageStartZ(), 0.0);
    EXPECT_DOUBLE_EQ(steered->derivedCoverageEndZ(), 0.0);

    // A steerable subwoofer does not hold the heights back: its group takes the floor's 1500 like
    // any other.
    LineArrayGroup* subs = addGroup(model, "SUBSTEER");
    subs->computeDerivedCoverageHeights(true);
    EXPECT_DOUBLE_EQ(subs->derivedCoverageStartZ(), 1500.0);
}

} // namespace
} // namespace zok::testing
