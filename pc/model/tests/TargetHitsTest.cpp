/*
 * Checks the geometry that narrows a venue's surfaces to what an array is meant to cover. The
 * venue cuts its audience surfaces with the upright plane through the aim, clipHitsToTarget trims
 * the resulting segments to a target and to height limits, and extendTargetCoverage adds a short
 * segment at either end. Most cases feed handmade segments straight into the later steps, with x
 * as the distance from the array, y at 0 and z as the height; a few run the whole path through the
 * venue. Angles are in radians.
 */
#include "model/tests/CoverageFixture.h"
#include "model/tests/VenueTestSupport.h"

#include "model/SweepFrame.h"
#include "model/TargetCoverage.h"
#include "model/Venue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zok::testing {
namespace {

constexpr float targetQuarterTurn = 1.5707964f;
constexpr float degreeInRadians = 3.1415927f / 180.0f;

SurfaceHit sweepHit(float x0, float z0, float x1, float z1, int surface = 0)
{
    SurfaceHit hit;
    hit.surfaceIndex = surface;
    hit.start = {x0, 0.0f, z0};
    hit.end = {x1, 0.0f, z1};
    return hit;
}

// The constructor by itself makes a target by distances, so the kind is set afterwards to have a
// and b read as angles. Start and end are both put at the given point.
ArrayCoverageTarget anglesTarget(float a, float b, const Point3D& point)
{
    ArrayCoverageTarget target(a, b);
    target.kind = ArrayCoverageTarget::ByAngles;
    target.start = point;
    target.end = point;
    return target;
}

// Each hit as (start x, start z, end x, end z).
std::vector<std::array<float, 4>> hitEnds(const SurfaceHitList& hits)
{
    std::vector<std::array<float, 4>> out;
    // The y values, surface indices and flags are left out, so a comparison through this list says
    // nothing about them.
    for (const SurfaceHit& hit : hits)
        out.push_back({hit.start.x, hit.start.z, hit.end.x, hit.end.z});
    return out;
}

void expectEnds(const SurfaceHitList& hits, const std::vector<std::array<float, 4>>& expected, const char* name)
{
    const auto actual = hitEnds(hits);
    // Stops this helper before the loop could index past the shorter list; the calling test goes
    // on with its next case.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (size_t i = 0; i < actual.size(); ++i)
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(actual[i][k], expected[i][k], 0.5f) << name << " hit " << i << " value " << k;
}

class TargetHits : public CoverageFixture
{
};

TEST_F(TargetHits, SweepPlaneHitsRunAwayFromTheArrayAndSkipWhatIsNoAudienceOrBehindIt)
{
    Model model;
    // An aim is the azimuth and elevation, then the array's x, y and height: here it hangs 6000
    // above the origin and looks level along x.
    const ArrayAim aim(0.0f, 0.0f, 0.0f, 0.0f, 6000.0f);
    EXPECT_TRUE(model.venue()->sweepPlaneHits(aim).empty());
    // The first floor lies ahead but is marked as no audience; the second is audience but lies
    // behind the array, from x -15000 to -5000. Neither gives a hit.
    addFloor(model, 5000.0f, 15000.0f, -5000.0f, 5000.0f, 0.0f, false);
    addFloor(model, -15000.0f, -5000.0f, -5000.0f, 5000.0f);
    EXPECT_TRUE(model.venue()->sweepPlaneHits(aim).empty());
    EXPECT_TRUE(model.venue()->targetHits(aim, ArrayCoverageTarget(0.0f, 50000.0f)).empty());

    // Corners listed from the far edge still give a hit from near to far.
    auto* reversed = new QuadSurface();
    reversed->setCorners(Plane3D({20000.0f, 5000.0f, 0.0f}, {20000.0f, -5000.0f, 0.0f}, {8000.0f, -5000.0f, 0.0f},
                                 {8000.0f, 5000.0f, 0.0f}));
    reversed->setAudience(true);
    model.venue()->addSurface(reversed);
    const SurfaceHitList hits = model.venue()->sweepPlaneHits(ArrayAim(0.2f, -0.1f, 0.0f, 0.0f, 6000.0f));
    ASSERT_EQ(hits.size(), 1u);
    // The index counts the venue's surfaces, including the two that were skipped, and not the
    // hits.
    EXPECT_EQ(hits[0].surfaceIndex, 2);
    // These hits are still in venue coordinates, so both ends are projected on the aim's
    // direction, (cos 0.2, sin 0.2), to compare how far out they lie.
    EXPECT_GT(hits[0].end.x * std::cos(0.2f) + hits[0].end.y * std::sin(0.2f),
              hits[0].start.x * std::cos(0.2f) + hits[0].start.y * std::sin(0.2f));
}

TEST_F(TargetHits, PointsOffTheAimsPlaneToTheLeftCountByTheirHorizontalDistance)
{
    struct Case
    {
        float x, y, distance;
    };
    // Left of the plane the distance is the full horizontal one with the sign of the forward part:
    // 3000 and 4000 give 5000, or -5000 behind the array. On the right the forward part alone
    // counts, 3000. At a y near 1 both ways agree within float precision.
    const Case cases[] = {
        {3000.0f, 4000.0f, 5000.0f},   {-3000.0f, 4000.0f, -5000.0f}, {3000.0f, -4000.0f, 3000.0f},
        {3000.0f, 0.999f, 3000.0f},    {3000.0f, 1.0f, 3000.0f},
    };
    // The elevation of 0.3 must not matter: the point keeps its own height of 1200, neither tilted
    // nor taken relative to the array's 6000.
    const ArrayAim aim(0.0f, 0.3f, 0.0f, 0.0f, 6000.0f);
    for (const Case& c : cases) {
        const Point3D inPlane = toSweepFrame(aim, {c.x, c.y, 1200.0f});
        EXPECT_FLOAT_EQ(inPlane.x, c.distance) << c.x << ", " << c.y;
        EXPECT_EQ(inPlane.y, 0.0f);
        EXPECT_EQ(inPlane.z, 1200.0f);
    }
    // The same point seen from an array elsewhere and turned.
    const ArrayAim turned(targetQuarterTurn, 0.0f, 1000.0f, 2000.0f, 6000.0f);
    // From the array at (1000, 2000) the point is offset by (-4000, 3000). Facing along y, that is
    // 3000 ahead and 4000 to the left, so the distance is again 5000.
    EXPECT_NEAR(toSweepFrame(turned, {-3000.0f, 5000.0f, 0.0f}).x, 5000.0f, 0.01f);
}

TEST_F(TargetHits, ATargetByDistancesKeepsTheWindowFromTheFootOfTheArraysAxis)
{
    const float noLow = noLowerHeightLimit;
    const float noHigh = noUpperHeightLimit;
    const ArrayCoverageTarget target(5000.0f, 20000.0f);
    // How far a tilt of 0.1 at a height of 10000 moves the near bound: about 1003, from 5000 to
    // 6003. The far bound stays at 20000.
    const float shift = 10000.0f * std::tan(0.1f);
    struct Case
    {
        const char* name;
        ArrayAim aim;
        SurfaceHit hit;
        float lowZ, highZ;
        std::vector<std::array<float, 4>> expected;
    };
    const ArrayAim level(0.0f, 0.0f, 0.0f, 0.0f, 6000.0f);
    // A cut keeps the direction of the hit, even when it runs inwards. A segment that merely
    // touches the window at 5000 is dropped, but an upright one standing there is kept whole. The
    // sloping hit climbs 1200 over 12000, so heights 300 and 900 fall at 9000 and 15000. With a
    // target by distances the heights count only when both are given; a single one is ignored.
    const Case cases[] = {
        {"cut", level, sweepHit(2000.0f, 0.0f, 30000.0f, 0.0f), noLow, noHigh, {{5000.0f, 0.0f, 20000.0f, 0.0f}}},
        {"reversed", level, sweepHit(30000.0f, 0.0f, 2000.0f, 0.0f), noLow, noHigh,
         {{20000.0f, 0.0f, 5000.0f, 0.0f}}},
        {"beyond", level, sweepHit(25000.0f, 0.0f, 30000.0f, 0.0f), noLow, noHigh, {}},
        {"before", level, sweepHit(1000.0f, 0.0f, 5000.0f, 0.0f), noLow, noHigh, {}},
        {"upright at the start", level, sweepHit(5000.0f, 0.0f, 5000.0f, 900.0f), noLow, noHigh,
         {{5000.0f, 0.0f, 5000.0f, 900.0f}}},
        {"tilted up", ArrayAim(0.0f, 0.1f, 0.0f, 0.0f, 10000.0f), sweepHit(2000.0f, 0.0f, 30000.0f, 0.0f), noLow,
         noHigh, {{5000.0f + shift, 0.0f, 20000.0f, 0.0f}}},
        {"heights", level, sweepHit(6000.0f, 0.0f, 18000.0f, 1200.0f), 300.0f, 900.0f,
         {{9000.0f, 300.0f, 15000.0f, 900.0f}}},
        {"one height only", level, sweepHit(6000.0f, 0.0f, 18000.0f, 1200.0f), 300.0f, noHigh,
         {{6000.0f, 0.0f, 18000.0f, 1200.0f}}},
        {"above the heights", level, sweepHit(6000.0f, 1000.0f, 18000.0f, 1200.0f), 300.0f, 900.0f, {}},
    };
    for (const Case& c : cases)
        expectEnds(clipHitsToTarget({c.hit}, c.aim, target, c.lowZ, c.highZ), c.expected, c.name);
    EXPECT_NEAR(shift, 1003.3f, 0.1f);
}

TEST_F(TargetHits, ATargetByAnglesKeepsWhatLiesBetweenItsRaysAndAlwaysHoldsTheHeights)
{
    const float noLow = noLowerHeightLimit;
    const float noHigh = noUpperHeightLimit;
    // From a height of 6000 this ray, 45 degrees down, meets the floor at a distance of 6000; the
    // next one meets it at 20000.
    const float down = -targetQuarterTurn / 2.0f;
    const float far = std::atan2(-6000.0f, 20000.0f);
    struct Case
    {
        const char* name;
        float a, b;
        SurfaceHit hit;
        float lowZ, highZ;
        std::vector<std::array<float, 4>> expected;
    };
    // A rising upper ray never meets the floor, so the hit runs on to its own end at 30000. At a
    // height of 7000, 1000 above the array, the ray of 0.3 is reached at 1000 / tan(0.3), about
    // 3233. In the height cases the rays are too steep to cut anything, and a climb of 0.1 puts
    // 700 at 9000 and 2100 at 23000. Unlike with distances, one height by itself already cuts.
    const Case cases[] = {
        {"cut", down, far, sweepHit(2000.0f, 0.0f, 30000.0f, 0.0f), noLow, noHigh, {{6000.0f, 0.0f, 20000.0f, 0.0f}}},
        {"inside", down, far, sweepHit(8000.0f, 0.0f, 15000.0f, 0.0f), noLow, noHigh,
         {{8000.0f, 0.0f, 15000.0f, 0.0f}}},
        {"beyond", down, far, sweepHit(25000.0f, 0.0f, 30000.0f, 0.0f), noLow, noHigh, {}},
        {"before", down, far, sweepHit(2000.0f, 0.0f, 5000.0f, 0.0f), noLow, noHigh, {}},
        {"open upwards", down, 0.1f, sweepHit(2000.0f, 0.0f, 30000.0f, 0.0f), noLow, noHigh,
         {{6000.0f, 0.0f, 30000.0f, 0.0f}}},
        {"all above", 0.1f, 0.3f, sweepHit(2000.0f, 0.0f, 30000.0f, 0.0f), noLow, noHigh, {}},
        // Level with the lower ray: below it nothing is reached, above it up to the
        // upper ray.
        {"parallel below", 0.0f, 0.3f, sweepHit(2000.0f, 3000.0f, 30000.0f, 3000.0f), noLow, noHigh, {}},
        {"parallel above", 0.0f, 0.3f, sweepHit(2000.0f, 7000.0f, 30000.0f, 7000.0f), noLow, noHigh,
         {{1000.0f / std::tan(0.3f), 7000.0f, 30000.0f, 7000.0f}}},
        {"heights", -1.5f, 1.0f, sweepHit(2000.0f, 0.0f, 30000.0f, 2800.0f), 700.0f, 2100.0f,
         {{9000.0f, 700.0f, 23000.0f, 2100.0f}}},
        {"one height", -1.5f, 1.0f, sweepHit(2000.0f, 0.0f, 30000.0f, 2800.0f), 700.0f, noHigh,
         {{9000.0f, 700.0f, 30000.0f, 2800.0f}}},
        {"below the heights", -1.5f, 1.0f, sweepHit(2000.0f, 0.0f, 30000.0f, 600.0f), 700.0f, noHigh, {}},
    };
    // The segments are given by distance from the array, so neither its azimuth nor its place at
    // (1000, -2000) may change the results.
    for (const float azimuth : {0.0f, 2.0f}) {
        const ArrayAim aim(azimuth, 0.0f, 1000.0f, -2000.0f, 6000.0f);
        for (const Case& c : cases)
            expectEnds(clipHitsToTarget({c.hit}, aim, anglesTarget(c.a, c.b, aim), c.lowZ, c.highZ), c.expected,
                       c.name);
    }
}

TEST_F(TargetHits, AnOwnTargetPlaneKeepsTheHitsAndABoundWithoutANumberKeepsNone)
{
    const ArrayAim aim(0.0f, 0.0f, 0.0f, 0.0f, 6000.0f);
    const SurfaceHitList hits = {sweepHit(2000.0f, 0.0f, 30000.0f, 0.0f), sweepHit(100.0f, 5.0f, 200.0f, 9.0f, 1)};
    ArrayCoverageTarget plane(0.0f, 0.0f);
    plane.kind = ArrayCoverageTarget::OwnPlane;
    // Both hits lie below the lower height of 300, at 0 and at 5 to 9, yet they are kept: for this
    // kind the heights aren't applied either.
    expectEnds(clipHitsToTarget(hits, aim, plane, 300.0f, 900.0f), hitEnds(hits), "own plane");

    // Each call below has one value that is no finite number: a distance, an angle, then the aim's
    // azimuth. Comparisons with NaN are false, so a plain range test could let such hits through;
    // the result must be empty.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(clipHitsToTarget(hits, aim, ArrayCoverageTarget(nan, 20000.0f), noLowerHeightLimit,
                                 noUpperHeightLimit)
                    .empty());
    EXPECT_TRUE(clipHitsToTarget(hits, aim, anglesTarget(-0.3f, inf, aim), noLowerHeightLimit, noUpperHeightLimit)
                    .empty());
    EXPECT_TRUE(clipHitsToTarget(hits, ArrayAim(nan, 0.0f, 0.0f, 0.0f, 0.0f), ArrayCoverageTarget(0.0f, 1.0f),
                                 noLowerHeightLimit, noUpperHeightLimit)
                    .empty());
}

TEST_F(TargetHits, TheVenueCutsItsSweepPlaneToTheTargets)
{
    Model model;
    addFloor(model, 2000.0f, 30000.0f, -5000.0f, 5000.0f);
    // With the array above the origin and an azimuth of 0, venue x and distance are the same, so
    // the expected ends can be read off the targets.
    const ArrayAim aim(0.0f, 0.0f, 0.0f, 0.0f, 6000.0f);
    const ArrayCoverageTarget wide(5000.0f, 20000.0f);
    const ArrayCoverageTarget narrow(10000.0f, 15000.0f);
    expectEnds(model.venue()->targetHits(aim, wide), {{5000.0f, 0.0f, 20000.0f, 0.0f}}, "target");
    expectEnds(model.venue()->targetHitsInHeights(aim, wide, -100.0f, 100.0f), {{5000.0f, 0.0f, 20000.0f, 0.0f}},
               "within heights");
    EXPECT_TRUE(model.venue()->targetHitsInHeights(aim, wide, 100.0f, 900.0f).empty());
    // The second target counts only when it is the same as the first.
    expectEnds(model.venue()->targetHitsForArray(aim, wide, narrow, noLowerHeightLimit, noUpperHeightLimit),
               {{5000.0f, 0.0f, 20000.0f, 0.0f}}, "other second target");
    expectEnds(model.venue()->targetHitsForArray(aim, narrow, narrow, -100.0f, 100.0f),
               {{10000.0f, 0.0f, 15000.0f, 0.0f}}, "same second target");
}

TEST_F(TargetHits, SegmentsAreCutAtAHeightOrADistanceOnlyWithinThem)
{
    // The segment climbs 1000 over a distance of 2000. A height of 250 falls at 1500, and
    // pointAtHeight also works beyond the end: 2000 gives 5000.
    const Point3D a(1000.0f, 0.0f, 0.0f);
    const Point3D b(3000.0f, 0.0f, 1000.0f);
    expectNear(pointAtHeight(a, b, 250.0f), Point3D(1500.0f, 0.0f, 250.0f));
    expectNear(pointAtHeight(a, b, 2000.0f), Point3D(5000.0f, 0.0f, 2000.0f));
    Point3D out(7.0f, 7.0f, 7.0f);
    EXPECT_TRUE(cutSegmentAt(a, b, SegmentCoordinate::Distance, 2000.0f, out));
    expectNear(out, Point3D(2000.0f, 0.0f, 500.0f));
    // The end itself, at a height of 1000, still counts as within the segment.
    EXPECT_TRUE(cutSegmentAt(a, b, SegmentCoordinate::Height, 1000.0f, out));
    expectNear(out, b);
    // Reset to a marker value, to show that a failed cut leaves the output alone. A height of 1001
    // is just past the end, and an upright segment has no single point at its own distance.
    out = Point3D(7.0f, 7.0f, 7.0f);
    EXPECT_FALSE(cutSegmentAt(a, b, SegmentCoordinate::Height, 1001.0f, out));
    EXPECT_FALSE(cutSegmentAt(a, Point3D(1000.0f, 0.0f, 500.0f), SegmentCoordinate::Distance, 1000.0f, out));
    EXPECT_EQ(out, Point3D(7.0f, 7.0f, 7.0f));
}

TEST_F(TargetHits, ExtensionsReachAFewDegreesBelowTheLowestAndAboveTheHighestHit)
{
    struct Case
    {
        int front, rear;
        const char* product;
        float frontDegrees, rearDegrees;
    };
    // Larger extension numbers up to 3 reach less far, 0 adds nothing at that end, and numbers
    // above 3 count as 1. One product has its front reach cut to that of the rear; its name must
    // match in full, since one more letter brings back 12 degrees.
    const Case cases[] = {
        {1, 1, "", 12.0f, 6.0f},    {1, 1, "QK5", 6.0f, 6.0f}, {2, 2, "", 6.0f, 4.0f}, {2, 2, "QK5", 4.0f, 4.0f},
        {3, 3, "", 3.0f, 2.0f},     {3, 3, "QK5", 2.0f, 2.0f}, {7, 9, "", 12.0f, 6.0f}, {1, 1, "QK5M", 12.0f, 6.0f},
        {1, 0, "", 12.0f, 0.0f},    {0, 3, "QK5", 0.0f, 2.0f},
    };
    const Point3D lowest(6000.0f, 0.0f, 0.0f);
    const Point3D highest(25000.0f, 0.0f, 3000.0f);
    // Seen from 6000 up, the lowest point lies 45 degrees down and the highest about 7. They
    // belong to different hits, so the surface indices 3 and 5 tell which end an extension grew
    // from.
    const float lowElevation = -targetQuarterTurn / 2.0f;
    const float highElevation = std::atan2(-3000.0f, 25000.0f);
    for (const Case& c : cases) {
        ArrayAim aim(0.0f, 0.0f, 0.0f, 0.0f, 6000.0f);
        aim.productName = c.product;
        SurfaceHitList hits = {sweepHit(6000.0f, 0.0f, 20000.0f, 0.0f, 3), sweepHit(10000.0f, 3000.0f, 25000.0f, 3000.0f, 5)};
        extendTargetCoverage(hits, aim, c.front, c.rear);
        ASSERT_EQ(hits.size(), 2u + (c.front != 0) + (c.rear != 0)) << c.front << c.rear << c.product;
        // Extensions are picked out by their flag, so the test doesn't depend on where in the list
        // they are put.
        for (const SurfaceHit& hit : hits) {
            if (hit.flag != SurfaceHit::Extension)
                continue;
            const bool front = hit.surfaceIndex == 3;
            EXPECT_EQ(hit.surfaceIndex, front ? 3 : 5);
            EXPECT_EQ(hit.value, 0.0f);
            const Point3D& anchor = front ? lowest : highest;
            // The front extension ends at its anchor and the rear one starts there, so both run
            // from near to far like the hits.
            const Point3D& reached = front ? hit.start : hit.end;
            const float anchorElevation = front ? lowElevation : highElevation;
            const float degrees = front ? -c.frontDegrees : c.rearDegrees;
            expectNear(front ? hit.end : hit.start, anchor, 0.5f);
            // For a front reach of 12 degrees the new end lies 45 + 12 = 57 degrees down. It keeps
            // the anchor's distance from the array, as if turned about it.
            EXPECT_NEAR(elevationFrom(6000.0f, reached), anchorElevation + degrees * degreeInRadians, 1e-5f)
                << c.front << c.rear << c.product;
            EXPECT_NEAR(std::hypot(reached.x, reached.z - 6000.0f), std::hypot(anchor.x, anchor.z - 6000.0f), 0.5f);
        }
    }

    const ArrayAim aim(0.0f, 0.0f, 0.0f, 0.0f, 6000.0f);
    SurfaceHitList hits = {sweepHit(6000.0f, 0.0f, 20000.0f, 0.0f)};
    extendTargetCoverage(hits, aim, NoExtension, NoExtension);
    EXPECT_EQ(hits.size(), 1u);
    // With no hit there is no anchor to extend from, so the list stays empty even when extensions
    // are asked for.
    SurfaceHitList none;
    extendTargetCoverage(none, aim, HardExtension, HardExtension);
    EXPECT_TRUE(none.empty());
}

} // namespace
} // namespace zok::testing
