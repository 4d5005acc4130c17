/*
 * Checks the fan that CoverageFan builds from an array's position, aim and target, given either as
 * floor distances or as angles. Expected end points are worked out by hand from height and angle,
 * then compared within tolerances of about a millimetre. The cases cover edges that meet the floor
 * ahead or behind, edges that rise, and edges turned about the vertical axis.
 */
#include "designview/services/CoverageFan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zok {
namespace {

constexpr float fanHalfTurn = 3.1415927f;

// With byDistances set, a and b are floor distances in mm; otherwise they are angles in radians
// above the tilt.
CoverageFanTarget target(bool byDistances, float a, float b, const Point3D& start, const Point3D& end)
{
    CoverageFanTarget t;
    t.byDistances = byDistances;
    t.a = a;
    t.b = b;
    t.start = start;
    t.end = end;
    return t;
}

void expectNear(const Point3D& actual, const Point3D& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Projects onto the aim before taking the angle, so a point behind the array gives a value below
// -pi/2 instead of its mirror image ahead.
float elevation(const Point3D& from, const Point3D& to, float azimuth)
{
    const Point3D d = to - from;
    return std::atan2(d.z, d.x * std::cos(azimuth) + d.y * std::sin(azimuth));
}

TEST(CoverageFan, DistancesBecomeAnglesFromTheTargetPointsToTheFloor)
{
    const Point3D array(0.0f, 0.0f, 6000.0f);
    const CoverageFan fan(array, 0.0f, -0.1f, target(true, 6000.0f, 20000.0f, array, array), 1.0f,
                          Point3D(30000.0f, 0.0f, 0.0f), Point3D());
    // From 6000 mm up, a target 6000 mm out lies at -pi/4; taking off the tilt of -0.1 leaves
    // -pi/4 + 0.1.
    EXPECT_NEAR(fan.lowerAngle(), -fanHalfTurn / 4.0f + 0.1f, 1e-6f);
    EXPECT_NEAR(fan.upperAngle(), std::atan2(-6000.0f, 20000.0f) + 0.1f, 1e-6f);
    expectNear(fan.edge(CoverageFan::NearEdge).start, array, 0.0f);
    expectNear(fan.edge(CoverageFan::NearEdge).end, Point3D(6000.0f, 0.0f, 0.0f), 0.5f);
    expectNear(fan.edge(CoverageFan::FarEdge).end, Point3D(20000.0f, 0.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(fan.upperLimit(CoverageFan::FarEdge), -fan.lowerLimit(CoverageFan::FarEdge));
    // Half of the width 1.0; the next check allows rounding upwards but not below the half.
    EXPECT_NEAR(fan.upperLimit(CoverageFan::NearEdge), 0.5f, 0.001f);
    EXPECT_GE(fan.upperLimit(CoverageFan::NearEdge), 0.5f);
}

TEST(CoverageFan, EdgesEndOnTheirBoundingRayWhereverTheyStop)
{
    struct Case
    {
        const char* name;
        float tilt, a, b;
        Point3D front, behind;
        Point3D expectedNear, expectedFar;
    };
    // Off the origin, so that an end point computed without the array's position would fail. The
    // audience corners count from the array: 15000 ahead of x = 1000 is expected at 16000.
    const Point3D array(1000.0f, 2000.0f, 6000.0f);
    const Case cases[] = {
        // The far ray rises, so it ends at the farthest audience corner ahead.
        {"upwards", 0.0f, -fanHalfTurn / 4.0f, 0.1f, {15000.0f, 0.0f, 0.0f}, {}, {7000.0f, 2000.0f, 0.0f},
         {16000.0f, 2000.0f, 6000.0f + 15000.0f * std::tan(0.1f)}},
        // Nothing ahead: a rising ray reaches as far as the sweep planes.
        {"no audience", 0.0f, -fanHalfTurn / 4.0f, 0.2f, {}, {}, {7000.0f, 2000.0f, 0.0f},
         {1000.0f + 1000000.0f * std::cos(0.2f), 2000.0f, 6000.0f + 1000000.0f * std::sin(0.2f)}},
        // Tilted past straight down, the near ray meets the floor behind the array.
        {"behind", -1.2f, -0.6f, 0.5f, {20000.0f, 0.0f, 0.0f}, {-9000.0f, 0.0f, 0.0f},
         {1000.0f + 6000.0f / std::tan(1.8f), 2000.0f, 0.0f}, {1000.0f + 6000.0f / std::tan(0.7f), 2000.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const CoverageFan fan(array, 0.0f, c.tilt, target(false, c.a, c.b, array, array), 0.5f, c.front, c.behind);
        expectNear(fan.edge(CoverageFan::NearEdge).end, c.expectedNear, 1.0f);
        expectNear(fan.edge(CoverageFan::FarEdge).end, c.expectedFar, 1.0f);
        // Independent of where the edge stops, its end must still lie on the ray. In the last case
        // that is -1.2 - 0.6 = -1.8, past straight down, with the end at about x = -400.
        EXPECT_NEAR(elevation(array, fan.edge(CoverageFan::NearEdge).end, 0.0f), c.tilt + c.a, 1e-4f) << c.name;
        EXPECT_NEAR(elevation(array, fan.edge(CoverageFan::FarEdge).end, 0.0f), c.tilt + c.b, 1e-4f) << c.name;
    }
}

TEST(CoverageFan, PointsOnAnEdgeTurnAboutTheArraysVerticalAxis)
{
    const Point3D array(1000.0f, 0.0f, 6000.0f);
    // Aimed along +y, the near bound of -pi/4 lands 6000 mm out, which is then the radius of the
    // turn in pointOnEdge.
    const CoverageFan fan(array, fanHalfTurn / 2.0f, 0.0f,
                          target(false, -fanHalfTurn / 4.0f, -0.2f, array, array), 1.0f,
                          Point3D(0.0f, 40000.0f, 0.0f), Point3D());
    expectNear(fan.edge(CoverageFan::NearEdge).end, Point3D(1000.0f, 6000.0f, 0.0f), 0.5f);
    expectNear(fan.pointOnEdge(CoverageFan::NearEdge, 0.5f),
               Point3D(1000.0f - 6000.0f * std::sin(0.5f), 6000.0f * std::cos(0.5f), 0.0f), 0.5f);

    // A bound straight down still leaves the edge a direction to turn.
    const CoverageFan below(array, 0.0f, 0.0f, target(false, -fanHalfTurn / 2.0f, 0.0f, array, array), 1.0f,
                            Point3D(20000.0f, 0.0f, 0.0f), Point3D());
    const Line3D edge = below.edge(CoverageFan::NearEdge);
    // The horizontal part is 1 mm against a drop of 6000 mm, enough to define a direction.
    EXPECT_NEAR(std::hypot(edge.end.x - edge.start.x, edge.end.y - edge.start.y), 1.0f, 1e-3f);
    EXPECT_NEAR(edge.end.z, 0.0f, 0.01f);
}

} // namespace
} // namespace zok
