// The solver: the speed of sound, the sphere intersection and the choice
// between its mirror images.
#include "measurement/Trilateration.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace zok {
namespace {

const Point3D corner[3] = {{0, 0, 0}, {0, 0, 3000}, {0, 2000, 0}};

double distanceMs(const Point3D& moduleMm, const Point3D& pointM, double c)
{
    const double dx = moduleMm.x / 1000.0 - pointM.x;
    const double dy = moduleMm.y / 1000.0 - pointM.y;
    const double dz = moduleMm.z / 1000.0 - pointM.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) / c * 1000.0 + trilaterationLatencyMs;
}

TEST(Trilateration, SpeedOfSoundAndTheLatencyAllowance)
{
    EXPECT_DOUBLE_EQ(speedOfSound(20.0f), 331.4 * std::sqrt(293.0 / 273.0));
    EXPECT_NEAR(speedOfSound(20.0f), 343.32, 0.005);
    EXPECT_DOUBLE_EQ(trilaterationLatencyMs, 2.299999952316284);
}

TEST(Trilateration, TheDelaysOfAPointGiveThePointWithXAtLeastZero)
{
    const double c = speedOfSound(20.0f);
    for (const Point3D& point : {Point3D(4.0f, 1.0f, 1.5f), Point3D(12.5f, -3.0f, 0.25f), Point3D(6.0f, 8.0f, 2.0f)}) {
        SCOPED_TRACE(point.x);
        const double delays[3] = {distanceMs(corner[0], point, c), distanceMs(corner[1], point, c),
                                  distanceMs(corner[2], point, c)};
        Point3D found;
        ASSERT_TRUE(locateFromDelays(corner, delays, 20.0f, found));
        // The zero nudges cost a few tenths of a millimetre per metre.
        EXPECT_NEAR(found.x, point.x, 5e-3);
        EXPECT_NEAR(found.y, point.y, 5e-3);
        EXPECT_NEAR(found.z, point.z, 5e-3);
    }
}

TEST(Trilateration, DegenerateInputFailsWithThePresetsUntouched)
{
    const double c = speedOfSound(20.0f);
    const Point3D point(4.0f, 1.0f, 1.5f);
    const Point3D identical[3] = {{0, 0, 0}, {0, 0, 3000}, {0, 0, 3000}};
    const Point3D collinear[3] = {{1000, 1000, 1000}, {2000, 2000, 2000}, {3000, 3000, 3000}};
    for (const Point3D* modules : {identical, collinear}) {
        const double delays[3] = {distanceMs(modules[0], point, c), distanceMs(modules[1], point, c),
                                  distanceMs(modules[2], point, c)};
        Point3D found;
        EXPECT_FALSE(locateFromDelays(modules, delays, 20.0f, found));
        EXPECT_EQ(found, Point3D(-9999.0f, -9999.9f, -9999.9f));
    }
    // Spheres of 1 cm around centres metres apart do not meet.
    const double tiny[3] = {2.33, 2.33, 2.33};
    Point3D found;
    EXPECT_FALSE(locateFromDelays(corner, tiny, 20.0f, found));
    EXPECT_EQ(found, Point3D(-9999.0f, -9999.9f, -9999.9f));

    double out[3] = {1, 2, 3};
    const double p[3] = {0, 0, 0};
    EXPECT_FALSE(solveSphereIntersection(p, p, p, 1, 1, 1, 0, out));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 3);
}

TEST(Trilateration, TheFirstRootOnlyWhenItAloneHasXAtLeastZero)
{
    // Centres off the axes, so that the mirror images differ in x: their
    // plane is x + y + z = 3.
    const double p1[3] = {3, 0, 0};
    const double p2[3] = {0, 3, 0};
    const double p3[3] = {0, 0, 3};
    const double target[3] = {3, 3, 3};
    const double r = std::sqrt(9.0 + 9.0);
    double low[3];
    double high[3];
    ASSERT_TRUE(solveSphereIntersection(p1, p2, p3, r, r, r, 0, low));
    ASSERT_TRUE(solveSphereIntersection(p1, p2, p3, r, r, r, 1, high));
    EXPECT_LE(low[2], high[2]);
    EXPECT_NEAR(high[0], target[0], 1e-3);
    EXPECT_NEAR(low[0], -1.0, 1e-3);
    // In millimetres through the location step: the second root (x = 3) has
    // x >= 0, so the second is taken although the first is negative.
    const Point3D modules[3] = {{3000, 0, 0}, {0, 3000, 0}, {0, 0, 3000}};
    const double c = speedOfSound(20.0f);
    const double delay = r / c * 1000.0 + trilaterationLatencyMs;
    const double delays[3] = {delay, delay, delay};
    Point3D found;
    ASSERT_TRUE(locateFromDelays(modules, delays, 20.0f, found));
    EXPECT_NEAR(found.x, 3.0f, 1e-3);

    // Centres in the plane x = z, whose mirror images swap x and z: the lower
    // root (1, 1, -2) has x >= 0 and the upper (-2, 1, 1) x < 0, so the first.
    const Point3D tilted[3] = {{1000, 500, 1000}, {2000, 1000, 2000}, {500, 3000, 500}};
    const Point3D below(1.0f, 1.0f, -2.0f);
    const double tiltedDelays[3] = {distanceMs(tilted[0], below, c), distanceMs(tilted[1], below, c),
                                    distanceMs(tilted[2], below, c)};
    ASSERT_TRUE(locateFromDelays(tilted, tiltedDelays, 20.0f, found));
    EXPECT_NEAR(found.x, 1.0f, 1e-3);
    EXPECT_NEAR(found.z, -2.0f, 1e-3);
}

TEST(Trilateration, ANanInTheFirstRootFallsToTheSecond)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double first[3] = {nan, 1, 2};
    const double firstGood[3] = {1, 1, 2};
    const double second[3] = {-1, 3, 4};
    Point3D found;
    EXPECT_FALSE(chooseMirrorImage(first, true, second, false, found));
    EXPECT_EQ(found, Point3D(-1, 3, 4));
    EXPECT_TRUE(chooseMirrorImage(firstGood, true, second, false, found));
    EXPECT_EQ(found, Point3D(1, 1, 2));
    // Both with x >= 0: the second.
    EXPECT_TRUE(chooseMirrorImage(firstGood, false, firstGood, true, found));
}

} // namespace
} // namespace zok
