/*
 * Checks where lines meet a sphere and a circle's disc, using positions that can be worked out by
 * hand. Out parameters are filled with marker values before a miss, because callers may rely on
 * them staying unchanged. The circle cases also cover its inscribed square, which must not be
 * mistaken for the area that can be hit.
 */
#include "core/Circle3D.h"
#include "core/Sphere3D.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zok;

namespace {

TEST(Sphere3D, LineThroughTheCentreGivesTwoPointsNearerFirst)
{
    const Sphere3D sphere(1000, {100, 200, 300});
    Point3D nearPoint, farPoint;
    // The line runs along x through the centre, so the hits are at 100 - 1000 = -900 and 100 +
    // 1000 = 1100. Nearer means nearer to the line's first point.
    ASSERT_EQ(sphere.intersectLine(Line3D({-4900, 200, 300}, {5100, 200, 300}), nearPoint, farPoint), 2);
    EXPECT_EQ(nearPoint, Point3D(-900, 200, 300));
    EXPECT_EQ(farPoint, Point3D(1100, 200, 300));
    EXPECT_EQ((farPoint - nearPoint).length(), 2000.0f);

    // Reversed, the other point comes first.
    ASSERT_EQ(sphere.intersectLine(Line3D({5100, 200, 300}, {-4900, 200, 300}), nearPoint, farPoint), 2);
    EXPECT_EQ(nearPoint, Point3D(1100, 200, 300));
}

TEST(Sphere3D, TangentAndMissingLines)
{
    const Sphere3D sphere(1000, {0, 0, 0});
    const Line3D tangent({-5000, 1000, 0}, {5000, 1000, 0});
    // Markers: a tangent has a single hit and writes nearPoint, while farPoint must keep its 8s.
    Point3D nearPoint(7, 7, 7), farPoint(8, 8, 8);
    ASSERT_EQ(sphere.intersectLine(tangent, nearPoint, farPoint), 1);
    EXPECT_EQ(nearPoint, Point3D(0, 1000, 0));
    EXPECT_EQ(farPoint, Point3D(8, 8, 8));
    EXPECT_EQ(sphere.lineHitCount(tangent), 1);

    // One unit further out than the radius of 1000.
    const Line3D miss({-5000, 1001, 0}, {5000, 1001, 0});
    nearPoint = Point3D(7, 7, 7);
    EXPECT_EQ(sphere.intersectLine(miss, nearPoint, farPoint), 0);
    EXPECT_EQ(nearPoint, Point3D(7, 7, 7));

    // The entry already there must survive. The miss adds nothing, the tangent one point and the
    // line through the centre two, which makes four.
    std::vector<Point3D> hits{Point3D(1, 1, 1)};
    EXPECT_FALSE(sphere.appendLineHits(miss, hits));
    EXPECT_TRUE(sphere.appendLineHits(tangent, hits));
    EXPECT_TRUE(sphere.appendLineHits(Line3D({0, 0, -5000}, {0, 0, 5000}), hits));
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[1], Point3D(0, 1000, 0));
    EXPECT_EQ(hits[2], Point3D(0, 0, -1000));
    EXPECT_EQ(hits[3], Point3D(0, 0, 1000));

    // A line of no length and a line that is not a number stay finite or miss.
    EXPECT_EQ(sphere.intersectLine(Line3D({0, 1000, 0}, {0, 1000, 0}), nearPoint, farPoint), 1);
    EXPECT_TRUE(std::isfinite(nearPoint.x) && std::isfinite(nearPoint.y) && std::isfinite(nearPoint.z));
    EXPECT_EQ(sphere.lineHitCount(Line3D({std::nanf(""), 0, 0}, {1, 0, 0})), 0);
}

TEST(Circle3D, InscribedSquareLiesOnTheCircle)
{
    // The normal has length 3 on purpose: it gives a direction and must not scale the square,
    // whose corners stay 500 from the centre.
    const Circle3D circle(500, {1000, 0, 0}, {0, 0, 3});
    const Plane3D square = circle.inscribedSquare();
    const Point3D expected[] = {{1000, 500, 0}, {500, 0, 0}, {1000, -500, 0}, {1500, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(square.corner(i).x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(square.corner(i).y, expected[i].y, 1e-3) << i;
        EXPECT_NEAR(square.corner(i).z, expected[i].z, 1e-3) << i;
    }
}

TEST(Circle3D, IntersectLineHitsTheDiscOrKeepsTheOutValues)
{
    const Circle3D circle(500, {1000, 0, 0}, {0, 0, 1});
    Point3D hit;
    float distance = 0;
    // Outside the inscribed square but inside the circle: the plane is unbounded.
    ASSERT_TRUE(circle.intersectLine(Line3D({1300, 300, 1000}, {1300, 300, 900}), hit, distance));
    // The hit is offset by (300, 300) from the centre. 300 + 300 is more than 500, so it is
    // outside the square, but its distance of about 424 is inside the circle.
    EXPECT_NEAR(hit.x, 1300, 1e-3);
    EXPECT_NEAR(hit.y, 300, 1e-3);
    EXPECT_NEAR(hit.z, 0, 1e-3);
    // The two points are 100 apart and end at z = 900, yet the disc at z = 0 is hit: the line goes
    // on beyond them. The distance is measured from the first point in units of length.
    EXPECT_NEAR(distance, 1000, 1e-2);

    hit = Point3D(7, 8, 9);
    distance = 42;
    // Offset (400, 400) is about 566 from the centre, so it hits the plane but not the disc.
    EXPECT_FALSE(circle.intersectLine(Line3D({1400, 400, 1000}, {1400, 400, 900}), hit, distance));
    EXPECT_EQ(hit, Point3D(7, 8, 9));
    EXPECT_EQ(distance, 42.0f);
    // Parallel to the disc at z = 10, so there is no crossing point to compute.
    EXPECT_FALSE(circle.intersectLine(Line3D({0, 0, 10}, {100, 0, 10}), hit, distance));
    EXPECT_EQ(hit, Point3D(7, 8, 9));
}

} // namespace
