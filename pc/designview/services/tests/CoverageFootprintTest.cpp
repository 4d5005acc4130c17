/*
 * Checks the footprint computation both whole and through its separately callable steps. Most
 * cases put the two ends of the front at the array's own position, so expected floor points follow
 * from height and angle alone, such as 6000 / tan(0.5). The helpers build such requests and
 * points; the tables then cover clamped reach, missed floor, undrawable shapes, segment slack,
 * folding and values that are not finite.
 */
#include "designview/services/CoverageFootprint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zok {
namespace {

constexpr float pi = 3.1415927f;

void expectNearPoint(const Point3D& actual, const Point3D& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

bool finite(const Point3D& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Leaves tilt and width at 0, because computeCoverageFootprint overwrites both with its arguments.
// Tests that call coverageLimitPoints directly have to set them.
CoverageRequest request(const Point3D& position, float azimuth, float startAngle, float endAngle)
{
    CoverageRequest r;
    r.position = position;
    r.azimuth = azimuth;
    r.startPoint = position;
    r.endPoint = position;
    r.startAngle = startAngle;
    r.endAngle = endAngle;
    return r;
}

// Expected point on the floor: the height of from is dropped.
Point3D along(const Point3D& from, float azimuth, float distance)
{
    return {from.x + distance * std::cos(azimuth), from.y + distance * std::sin(azimuth), 0.0f};
}

TEST(CoverageFootprint, AnArrayTiltedUpWhoseDownAxisMissesTheFloorStartsFromOnePoint)
{
    struct Case
    {
        const char* name;
        std::optional<CoverageArrayBounds> bounds;
        float expectedReach;
    };
    const Case cases[] = {
        {"the venue's reach", CoverageArrayBounds{0.7f, -0.7f, 5000.0f, 30000.0f}, 30000.0f},
        {"no array: the default limit", std::nullopt, 1000000.0f},
        {"a venue beyond the default limit", CoverageArrayBounds{0.7f, -0.7f, 5000.0f, 3000000.0f}, 1000000.0f},
    };
    // Below the floor, the down axis meets it behind the array.
    const Point3D position(1000.0f, 2000.0f, -500.0f);
    // The point is the one both lines shrink to. In the last case the venue reaches 3000000 mm,
    // but the point is held at 1000000.
    for (const Case& c : cases) {
        CoverageRequest r = request(position, 0.5f, -0.4f, -0.2f);
        r.array = c.bounds;
        CoverageFootprint f;
        computeCoverageFootprint(r, f, 1.0f, 0.3f);
        // Reads the request, not the footprint: the floor points are handed back there.
        expectNearPoint(r.nearFloorPoint, along(position, 0.5f, c.expectedReach), 1.0f);
        EXPECT_FLOAT_EQ(r.tilt, 0.3f) << c.name;
        EXPECT_FLOAT_EQ(r.horizontalWidth, 1.0f) << c.name;
    }
}

TEST(CoverageFootprint, AHorizontalLimitAboveTheHorizonKeepsItsVectorAndTiltedDownItsFarCorner)
{
    CoverageRequest up = request({0.0f, 0.0f, 6000.0f}, 0.25f, -0.5f, 0.0f);
    up.tilt = 0.3f;
    up.horizontalWidth = 1.4f;
    CoverageFootprint f;
    coverageLimitPoints(up, f);
    // Repeats the two turns in the order the code uses: half of the width 1.4 in the array's
    // plane, then tilt and azimuth.
    Point3D vector(1000000.0f, 0.0f, 0.0f);
    vector.rotate(0.0f, 0.0f, 0.7f);
    vector.rotate(0.0f, 0.3f, 0.25f);
    // Exact equality is possible because a missed limit stores the turned vector itself, without
    // adding the front's middle.
    EXPECT_EQ(f.positiveEdgePoint, vector);
    EXPECT_EQ(f.edgeFlags & CoverageFootprint::PositiveEdgeOnFloor, 0);

    CoverageRequest down = up;
    down.tilt = -0.3f;
    // Reuses the footprint of the first call, so the flag has to be set again from its cleared
    // state.
    coverageLimitPoints(down, f);
    EXPECT_NE(f.edgeFlags & CoverageFootprint::PositiveEdgeOnFloor, 0);
    EXPECT_NEAR(f.positiveEdgePoint.z, 0.0f, 0.5f);

    // The front below the floor: tilted down the limit misses it too, and the far
    // corner takes its place.
    CoverageRequest missing = request({0.0f, 0.0f, 6000.0f}, 0.0f, -0.6f, -0.1f);
    // Only the front is lowered; the array stays at 6000 mm. The limits start from the front's
    // middle, so falling rays lead away from the floor.
    missing.startPoint = missing.endPoint = Point3D(0.0f, 0.0f, -100.0f);
    CoverageFootprint full;
    computeCoverageFootprint(missing, full, 1.4f, -0.3f);
    EXPECT_EQ(full.edgeFlags, 0);
    EXPECT_EQ(full.positiveEdgePoint, full.corners[CoverageFootprint::FarPositive]);
    EXPECT_EQ(full.negativeEdgePoint, full.corners[CoverageFootprint::FarNegative]);
}

TEST(CoverageFootprint, ApexHalfAngleSolvesTheCornerOrFails)
{
    const Line3D line({0.0f, 0.0f, 0.0f}, {1000.0f, 0.0f, 0.0f});
    float out = -7.0f;
    // The apex lies less than 0.0001 mm from the line's start, so the angle comes back unchanged.
    ASSERT_TRUE(apexHalfAngle(line, 1000.00005f, 0.4f, &out));
    EXPECT_FLOAT_EQ(out, 0.4f);
    // The apex 500 mm behind the line's start: the corner on the ray from the apex
    // at 0.4 rad lies on the circle about the start.
    ASSERT_TRUE(apexHalfAngle(line, 1500.0f, 0.4f, &out));
    // The turn is about the line's start, but the angle is checked from the apex, hence the shift
    // of 500 in x.
    const Point3D corner = line.rotatedEnd(out);
    EXPECT_NEAR(std::atan2(corner.y, corner.x + 500.0f), 0.4f, 1e-5f);
    // The apex ahead of the start.
    ASSERT_TRUE(apexHalfAngle(line, 600.0f, 0.4f, &out));
    const Point3D nearer = line.rotatedEnd(out);
    EXPECT_NEAR(std::atan2(nearer.y, nearer.x - 400.0f), 0.4f, 1e-5f);

    // sin(c) |a - d| / d above 1: no corner, nothing written.
    out = -7.0f;
    // sin(0.5) * 4000 / 1000 is 1.92, so no angle exists, and the marker value -7 must survive.
    EXPECT_FALSE(apexHalfAngle(line, 5000.0f, 0.5f, &out));
    EXPECT_FLOAT_EQ(out, -7.0f);
    // A line without length divides by zero; the infinite sine has to be refused in the same way.
    EXPECT_FALSE(apexHalfAngle(Line3D(), 10.0f, 0.5f, &out));
    EXPECT_FLOAT_EQ(out, -7.0f);
}

// Covers both grounds for refusal that finite input can meet: a start edge at or above the
// horizon, and near and far lines ending at the same whole millimetre. In the third case -0.4 +
// 0.4 brings the edge exactly to the horizon, which already counts as too high.
TEST(CoverageFootprint, WhatIsNotDrawable)
{
    struct Case
    {
        const char* name;
        float startAngle, endAngle, tilt;
        bool drawable;
    };
    const Case cases[] = {
        {"a start edge below the horizon", -0.5f, -0.1f, 0.0f, true},
        {"a start edge above the horizon", 0.2f, 0.3f, 0.0f, false},
        {"a start edge raised to the horizon by the tilt", -0.4f, -0.1f, 0.4f, false},
        {"two lines of one length", -0.5f, -0.5f, 0.0f, false},
    };
    for (const Case& c : cases) {
        CoverageRequest r = request({0.0f, 0.0f, 6000.0f}, 0.3f, c.startAngle, c.endAngle);
        CoverageFootprint f;
        computeCoverageFootprint(r, f, 1.2f, c.tilt);
        EXPECT_EQ(f.drawable, c.drawable) << c.name;
    }
}

TEST(CoverageFootprint, ADrawableFootprintSpansTheEdgesFloorPoints)
{
    CoverageRequest r = request({0.0f, 0.0f, 6000.0f}, 0.0f, -0.5f, -0.1f);
    CoverageFootprint f;
    computeCoverageFootprint(r, f, 1.2f, 0.0f);
    ASSERT_TRUE(f.drawable);
    // The start edge lands 10983 mm out and the end edge 59800 mm. The flatter ray magnifies
    // rounding, hence the wider tolerance for the far end.
    expectNearPoint(f.nearLine.line.end, {6000.0f / std::tan(0.5f), 0.0f, 0.0f}, 1.0f);
    expectNearPoint(f.farLine.line.end, {6000.0f / std::tan(0.1f), 0.0f, 0.0f}, 5.0f);
    EXPECT_FALSE(f.reversed);
    EXPECT_NEAR(f.startPitch, pi / 2.0f - 0.5f, 1e-6f);
}

// The slack is relative to the segment's length. Ending at 991 the crossing lies at t = 1.009 and
// counts, ending at 989 it lies at 1.011 and does not; starting at 1005 gives t = -0.005, at 1020
// it gives -0.02. The last two rows are a tangent and a segment without length.
TEST(CoverageFootprint, SegmentCircleCrossingsCountOnePercentBeyondTheSegment)
{
    const Line3D circle({0.0f, 0.0f, 0.0f}, {1000.0f, 0.0f, 0.0f});
    struct Case
    {
        Point3D p, q;
        bool crosses;
        float x;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {2000.0f, 0.0f, 100.0f}, true, 1000.0f},
        {{0.0f, 0.0f, 0.0f}, {991.0f, 0.0f, 0.0f}, true, 1000.0f},
        {{0.0f, 0.0f, 0.0f}, {989.0f, 0.0f, 0.0f}, false, 0.0f},
        {{1005.0f, 0.0f, 0.0f}, {2005.0f, 0.0f, 0.0f}, true, 1000.0f},
        {{1020.0f, 0.0f, 0.0f}, {2020.0f, 0.0f, 0.0f}, false, 0.0f},
        {{1000.0f, 5000.0f, 0.0f}, {1000.0f, 6000.0f, 0.0f}, false, 0.0f},
        {{10.0f, 10.0f, 0.0f}, {10.0f, 10.0f, 0.0f}, false, 0.0f},
    };
    for (const Case& c : cases) {
        Point3D out(-1.0f, -1.0f, -1.0f);
        EXPECT_EQ(segmentCircleXY(c.p, c.q, circle, &out), c.crosses) << c.p.x << " " << c.q.x;
        if (c.crosses) {
            EXPECT_NEAR(out.x, c.x, 0.01f);
        }
    }
    Point3D out;
    ASSERT_TRUE(segmentCircleXY({0.0f, 0.0f, 0.0f}, {2000.0f, 0.0f, 100.0f}, circle, &out));
    // The crossing is found in plan, but the height is interpolated with it: halfway along, half
    // of 100.
    EXPECT_NEAR(out.z, 50.0f, 0.01f);
}

TEST(CoverageFootprint, FoldingAnOverturnedAimPointsTheSameWayFromTheOtherEnd)
{
    struct Case
    {
        float tilt, azimuth;
        bool folds;
        float foldedTilt, foldedAzimuth;
    };
    constexpr float degree = pi / 180.0f;
    // The azimuth 7.0 needs more than one turn taken off after pi is added, and ends at -2.425.
    // The last row sits on the boundary, where nothing is folded.
    const Case cases[] = {
        {-100.0f * degree, 0.5f, true, -80.0f * degree, 0.5f + pi - 2.0f * pi},
        {100.0f * degree, -0.5f, true, 80.0f * degree, pi - 0.5f},
        {100.0f * degree, 7.0f, true, 80.0f * degree, 7.0f + pi - 4.0f * pi},
        {80.0f * degree, 0.5f, false, 80.0f * degree, 0.5f},
        {-90.0f * degree, 0.5f, false, -90.0f * degree, 0.5f},
    };
    for (const Case& c : cases) {
        Point3D position(100.0f, 200.0f, 5000.0f);
        Point3D start(110.0f, 190.0f, 4000.0f);
        Point3D end(130.0f, 250.0f, 5200.0f);
        float tilt = c.tilt;
        float azimuth = c.azimuth;
        EXPECT_EQ(foldOverturnedAim(position, azimuth, tilt, start, end), c.folds);
        EXPECT_NEAR(tilt, c.foldedTilt, 1e-5f);
        EXPECT_NEAR(azimuth, c.foldedAzimuth, 1e-5f);
        // Holds for the rows that do not fold too, as their azimuth is in range from the outset.
        EXPECT_GE(azimuth, -pi);
        EXPECT_LE(azimuth, pi);
        if (!c.folds) {
            EXPECT_EQ(position, Point3D(100.0f, 200.0f, 5000.0f));
            continue;
        }
        EXPECT_EQ(start, Point3D(130.0f, 250.0f, 5200.0f));
        EXPECT_EQ(end, Point3D(110.0f, 190.0f, 4000.0f));
        // Moved in plan by end minus start, (20, 60), and in height to 5200 + 4000 - 5000.
        EXPECT_EQ(position, Point3D(120.0f, 260.0f, 4200.0f));
    }
}

TEST(CoverageFootprint, VerticalAnglesReachTheDistancesOnTheFloor)
{
    const Point3D position(1000.0f, 0.0f, 6000.0f);
    const Point3D start(1000.0f, 0.0f, 5000.0f);
    const Point3D end(1000.0f, 0.0f, 6000.0f);
    // Aimed along +y, so the distances lie in y while the x of 1000 must cancel out.
    const float azimuth = pi / 2.0f;
    float a = 0.0f, b = 0.0f;
    verticalCoverageAngles(position, start, -0.1f, azimuth, 4000.0f, 20000.0f, end, &a, &b);
    // Tilted down, the down axis meets the floor behind the array; the start
    // distance counts from there.
    const float foot = -6000.0f * std::tan(0.1f);
    // The foot lies 602 mm behind, so the target is 3398 mm ahead of a start point 5000 mm up:
    // -0.974, and -0.874 above the tilt. The end distance in the next check counts from the
    // position itself.
    EXPECT_NEAR(a, std::atan2(-5000.0f, foot + 4000.0f) + 0.1f, 1e-4f);
    EXPECT_NEAR(b, std::atan2(-6000.0f, 20000.0f) + 0.1f, 1e-4f);
}

// Promises one of two outcomes: not drawable, or drawable with finite values throughout what is
// checked here.
TEST(CoverageFootprint, BadValuesGiveAFootprintThatIsNotDrawnAndHoldsNoNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        Point3D position;
        float width, tilt, startAngle, endAngle;
        std::optional<CoverageArrayBounds> bounds;
    };
    const Case cases[] = {
        {"NaN position", {nan, 0.0f, 6000.0f}, 1.0f, 0.0f, -0.5f, -0.1f, std::nullopt},
        {"infinite height", {0.0f, 0.0f, inf}, 1.0f, 0.0f, -0.5f, -0.1f, std::nullopt},
        {"NaN tilt", {0.0f, 0.0f, 6000.0f}, 1.0f, nan, -0.5f, -0.1f, std::nullopt},
        {"infinite width", {0.0f, 0.0f, 6000.0f}, inf, -0.2f, -0.5f, -0.1f, std::nullopt},
        {"NaN bounds", {0.0f, 0.0f, 6000.0f}, 1.0f, -0.2f, -0.5f, -0.1f, CoverageArrayBounds{nan, 0.0f, 0.0f, 0.0f}},
        {"no front, no venue", {0.0f, 0.0f, 0.0f}, 0.0f, -0.2f, -0.5f, -0.1f, CoverageArrayBounds{}},
        {"zero width", {0.0f, 0.0f, 6000.0f}, 0.0f, 0.0f, -0.5f, -0.1f, std::nullopt},
    };
    for (const Case& c : cases) {
        CoverageRequest r = request(c.position, 0.0f, c.startAngle, c.endAngle);
        r.array = c.bounds;
        CoverageFootprint f;
        computeCoverageFootprint(r, f, c.width, c.tilt);
        // A refused footprint may still hold values that are not finite, so its geometry is not
        // examined.
        if (f.drawable) {
            for (const Point3D& corner : f.corners)
                EXPECT_TRUE(finite(corner)) << c.name;
            EXPECT_TRUE(finite(f.nearLine.line.start) && finite(f.farLine.line.end)) << c.name;
            EXPECT_TRUE(std::isfinite(f.nearLine.positiveAngle) && std::isfinite(f.farLine.negativeAngle)) << c.name;
        }
        const bool bad = !std::isfinite(c.position.x) || !std::isfinite(c.position.z) || !std::isfinite(c.tilt)
                         || !std::isfinite(c.width) || (c.bounds && !std::isfinite(c.bounds->positive));
        // The case at the origin is finite but has no extent, so it must be refused as well. Zero
        // width may go either way as long as the values above are finite.
        if (bad || c.position == Point3D()) {
            EXPECT_FALSE(f.drawable) << c.name;
        }
    }
}

} // namespace
} // namespace zok
