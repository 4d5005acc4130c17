/*
 * Checks the geometry of points and lines: perpendiculars, rotations, projections to drawings, and
 * where lines meet each other, the floor or an axis plane. Expected values are worked out by hand,
 * often in tables with a row per case. Whole-number results are compared exactly, and rotated or
 * divided ones with a tolerance. Outputs are preset to values such as (9, 9, 9), because some
 * calls leave them alone on failure while others write to them and still return false.
 */
#include "core/Line3D.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zok;

namespace {

// Rounded to float, so its cosine is not exactly zero and turned points need a tolerance.
constexpr float halfPi = 1.5707964f;

void expectPointNear(const Point3D& actual, const Point3D& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Point3D, ZeroVectorsStayZeroAndPointNowhere)
{
    EXPECT_EQ(Point3D().normalized(), Point3D());
    EXPECT_FALSE(Point3D(1, 2, 3).isAhead(Point3D(), Point3D()));
    // The component along the direction must be strictly positive: here it is 1 * 5, while the
    // square case below gives 0.
    EXPECT_TRUE(Point3D(1, 0, 0).isAhead(Point3D(), Point3D(5, 0, 0)));
    // Square to the direction is not ahead.
    EXPECT_FALSE(Point3D(0, 1, 0).isAhead(Point3D(), Point3D(5, 0, 0)));
}

TEST(Point3D, PerpendicularCrossesWithTheAxisOfTheSmallestComponent)
{
    // The result is v crossed with the chosen axis, as in (3, 2, 1) x (0, 0, 1) = (2, -3, 0).
    // Taking the smallest component keeps that axis away from v; (0, 0, 5) crossed with z would be
    // the zero vector.
    const struct {
        Point3D v, expected;
    } cases[] = {
        {{1, 1, 1}, {0, 1, -1}},   // all tie: x
        {{0, 0, 5}, {0, 5, 0}},    // x and y tie: x
        {{5, 0, 1}, {-1, 0, 5}},   // y
        {{3, 2, 1}, {2, -3, 0}},   // z
        {{-4, 2, -3}, {3, 0, -4}}, // y by magnitude
    };
    for (const auto& c : cases) {
        const Point3D p = c.v.perpendicular();
        EXPECT_EQ(p, c.expected) << c.v.x << " " << c.v.y << " " << c.v.z;
        EXPECT_EQ(p.dot(c.v), 0.0f);
    }
}

TEST(Point3D, RotateTurnsAboutXThenYThenZ)
{
    Point3D p(1, 0, 0);
    p.rotate(0, 0, halfPi);
    expectPointNear(p, {0, 1, 0});

    // The turn about y lifts the x axis rather than following the right-hand rule.
    Point3D q(1, 0, 0);
    q.rotate(0, halfPi, 0);
    expectPointNear(q, {0, 0, 1});

    Point3D r(0, 1, 0);
    r.rotate(halfPi, 0, 0);
    expectPointNear(r, {0, 0, 1});

    // Order matters: x first, then z.
    Point3D s(0, 1, 0);
    // The turn about x lifts the point to (0, 0, 1), which the turn about z leaves alone. In the
    // reverse order it would end at (-1, 0, 0).
    s.rotate(halfPi, 0, halfPi);
    expectPointNear(s, {0, 0, 1});
    Point3D t(0, 0, 1);
    // The turn about x gives (0, -1, 0), and the turn about z then carries it to (1, 0, 0).
    t.rotate(halfPi, 0, halfPi);
    expectPointNear(t, {1, 0, 0});

    // Zero angles are skipped, so the point stays bit for bit.
    Point3D u(1.1f, 2.2f, 3.3f);
    u.rotate(0, 0, 0);
    EXPECT_EQ(u, Point3D(1.1f, 2.2f, 3.3f));
}

TEST(Point3D, RotatedAboutAxisFollowsTheRightHandRule)
{
    expectPointNear(Point3D(1, 0, 0).rotatedAboutAxis(halfPi, Line3D({0, 0, 0}, {0, 0, 5})), {0, 1, 0});
    // The axis need not pass through the origin: the point is 1 to the right of x = 1, and half a
    // turn puts it 1 to the left. The axis length of 7 plays no part.
    expectPointNear(Point3D(2, 0, 0).rotatedAboutAxis(3.14159265f, Line3D({1, 0, 0}, {1, 0, 7})), {0, 0, 0});
    expectPointNear(Point3D(0, 0, 1000).rotatedAboutAxis(halfPi, Line3D({0, 0, 0}, {1, 0, 0})), {0, -1000, 0}, 1e-3f);
}

TEST(Point3D, RayPlaneIntersectionWithUnnormalisedVectors)
{
    // The step along the ray is (-1000 * 2) / (-3 * 2) = 333.3, and 3 * 333.3 gives x = 1000. The
    // lengths of both vectors cancel out.
    const Point3D hit = Point3D(0, 0, 1000).rayPlaneIntersection({3, 0, -3}, {5, 5, 0}, {0, 0, 2});
    expectPointNear(hit, {1000, 0, 0});
    // Parallel to the plane: a finite answer, not infinity.
    expectPointNear(Point3D(0, 0, 1000).rayPlaneIntersection({1, 0, 0}, {5, 5, 0}, {0, 0, 2}), {0, 0, 1000});
}

TEST(Point3D, ProjectionsAndDrawingMaps)
{
    const Point3D p(1000, 2000, 300);
    ViewProjection plan{0, 0, 0, 0}, side{1, 0, 0, 0}, front{2, 0, 0, 0};
    EXPECT_EQ(p.toPoint2D(plan), Point2D(1000, 2000));
    EXPECT_EQ(p.toPoint2D(side), Point2D(1000, 300));
    EXPECT_EQ(p.toPoint2D(front), Point2D(2000, 300));
    // A vertical plane turned by a quarter about (1000, 0).
    const Point2D turned = Point3D(1000, 1000, 7).toPoint2D({3, 1000, 0, halfPi});
    EXPECT_NEAR(turned.x, 2000, 1e-3);
    EXPECT_EQ(turned.y, 7);

    Affine2D shift;
    shift.c = 10;
    shift.f = 20;
    // The shift of (10, 20) applies to the two coordinates the projection shows, and the third
    // keeps its value: side changes x and z, giving (11, 2, 23). Type 7 behaves like side here.
    const struct {
        ViewProjection projection;
        Point3D expected;
    } cases[] = {
        {plan, {11, 22, 3}},
        {side, {11, 2, 23}},
        {front, {1, 12, 23}},
        {{7, 0, 0, 0}, {11, 2, 23}},
    };
    for (const auto& c : cases) {
        Point3D q(1, 2, 3);
        q.fromDrawing2D(shift, c.projection);
        EXPECT_EQ(q, c.expected) << c.projection.type;
    }

    std::vector<Point3D> points{{1, 2, 3}, {-1, 0, 4}};
    const std::vector<Point2D> projected = projectPoints(points, front);
    ASSERT_EQ(projected.size(), 2u);
    EXPECT_EQ(projected[1], Point2D(0, 4));
    EXPECT_EQ(scalePointList(points, 2)[0], Point3D(2, 4, 6));
}

TEST(ViewProjection, EqualityIsExact)
{
    const ViewProjection a{3, 10, 20, 0.5f};
    ViewProjection b = a;
    EXPECT_EQ(a, b);
    // The next representable float is the smallest possible change, which rules out a hidden
    // tolerance.
    b.angle = std::nextafter(0.5f, 1.0f);
    EXPECT_NE(a, b);
}

TEST(Line3D, SameSideCountsAPointOnTheLineWithEither)
{
    const Line3D line({0, 0, 0}, {1000, 0, 0});
    EXPECT_TRUE(line.sameSide({500, 0, 0}, {0, -5, 0}));
    EXPECT_TRUE(line.sameSide({1, 3, 0}, {7, 9, 0}));
    EXPECT_FALSE(line.sameSide({1, 3, 0}, {7, -9, 0}));
}

TEST(Line3D, ClosestApproachTellsWhereTheCrossingLies)
{
    Point3D x(9, 9, 9);
    int p1 = 7, p2 = 7;
    // Parallel lines write nothing.
    EXPECT_FALSE(Line3D::closestApproach(Line3D({0, 0, 0}, {10, 0, 0}), Line3D({0, 5, 0}, {20, 5, 0}), x, p1, p2));
    EXPECT_EQ(x, Point3D(9, 9, 9));
    EXPECT_EQ(p1, 7);

    // The codes place the crossing on each line: 0 within it, 1 past its end, -1 before its start.
    // x = 20 is past the first line's end at 10 but midway along the second.
    ASSERT_TRUE(Line3D::closestApproach(Line3D({0, 0, 0}, {10, 0, 0}), Line3D({20, -5, 0}, {20, 5, 0}), x, p1, p2));
    expectPointNear(x, {20, 0, 0});
    EXPECT_EQ(p1, 1);
    EXPECT_EQ(p2, 0);
    ASSERT_TRUE(Line3D::closestApproach(Line3D({0, 0, 0}, {10, 0, 0}), Line3D({-3, 5, 0}, {-3, 10, 0}), x, p1, p2));
    EXPECT_EQ(p1, -1);
    EXPECT_EQ(p2, -1);

    // Skew segments passing each other within their extents count as crossing; the
    // point lies on the first line.
    Point3D hit;
    // The lines are 3 apart in z, and the reported point has the first line's z of 0.
    EXPECT_TRUE(Line3D({0, 0, 0}, {10, 0, 0}).intersectSegment(Line3D({5, -5, 3}, {5, 5, 3}), hit));
    expectPointNear(hit, {5, 0, 0});
    Point3D untouched(1, 2, 3);
    EXPECT_FALSE(Line3D({0, 0, 0}, {10, 0, 0}).intersectSegment(Line3D({15, -5, 0}, {15, 5, 0}), untouched));
    EXPECT_EQ(untouched, Point3D(1, 2, 3));
}

TEST(Line3D, FloorAndAxisPlaneHits)
{
    Point3D p(9, 9, 9);
    const Line3D up({0, 0, 1000}, {0, 0, 2000});
    // The floor lies behind the start, so the answer is false, yet the crossing is still written.
    EXPECT_FALSE(up.intersectFloor(p));
    EXPECT_EQ(p, Point3D(0, 0, 0));
    EXPECT_EQ(up.classifyFloorHit(p), 1);

    // 3 means the floor is crossed between the ends, 2 that the start touches it, 1 that only the
    // extended line reaches it, and 0 that the line is level or has no length. Only 2 and 3 count
    // as hits for intersectFloor, and only 0 leaves the point unwritten.
    const struct {
        Line3D line;
        int kind;
    } cases[] = {
        {{{0, 0, 1000}, {100, 0, -1000}}, 3},
        {{{5, 5, 0}, {5, 5, 10}}, 2},
        {{{0, 0, 1000}, {0, 0, 2000}}, 1},
        {{{0, 0, 1000}, {100, 0, 1000}}, 0},
        {{{0, 0, 1000}, {0, 0, 1000}}, 0},
    };
    for (const auto& c : cases) {
        Point3D q(9, 9, 9);
        EXPECT_EQ(c.line.classifyFloorHit(q), c.kind);
        EXPECT_EQ(c.line.intersectFloor(q), c.kind >= 2);
        if (c.kind == 0)
            EXPECT_EQ(q, Point3D(9, 9, 9));
        else
            EXPECT_EQ(q.z, 0.0f);
    }

    const Line3D level({5, -10, 3}, {5, 10, 3});
    Point3D untouched(9, 9, 9);
    EXPECT_FALSE(level.intersectFloor(untouched));
    EXPECT_EQ(untouched, Point3D(9, 9, 9));
    ASSERT_TRUE(level.intersectAxisPlane(p));
    EXPECT_EQ(p, Point3D(5, 0, 3));
    // Along the plane y = 0 it takes x = 0, behind start as well.
    ASSERT_TRUE(Line3D({10, 0, 3}, {20, 0, 3}).intersectAxisPlane(p));
    EXPECT_EQ(p, Point3D(0, 0, 3));
    // A vertical line runs parallel to both axis planes, so there is nothing to hit.
    EXPECT_FALSE(Line3D({1, 2, 0}, {1, 2, 50}).intersectAxisPlane(untouched));
    EXPECT_EQ(untouched, Point3D(9, 9, 9));
}

TEST(Line3D, NanCoordinatesGiveDefinedResults)
{
    const float nan = std::nanf("");
    Point3D p;
    EXPECT_FALSE(Line3D({0, 0, nan}, {0, 0, 1}).intersectFloor(p));
    // The result is still one of the ordinary codes; the point itself is not checked.
    EXPECT_EQ(Line3D({0, 0, nan}, {0, 0, 1}).classifyFloorHit(p), 1);
}

TEST(Line3D, AnglesAndTurnedEndsAboutTheStart)
{
    const Line3D line({1, 1, 5}, {3, 1, 2});
    EXPECT_FLOAT_EQ(line.length(), std::sqrt(13.0f));
    // The angle is measured at the line's start, between its direction and the direction to the
    // given point.
    EXPECT_NEAR(Line3D({0, 0, 0}, {2, 0, 0}).angleTo({0, 5, 0}), 1.5707964f, 1e-6f);
    EXPECT_NEAR(Line3D({0, 0, 0}, {2, 0, 0}).angleTo({-1, 0, 0}), 3.1415927f, 1e-6f);
    // No length, no angle.
    EXPECT_EQ(Line3D({1, 1, 1}, {1, 1, 1}).angleTo({0, 5, 0}), 0.0f);
    EXPECT_EQ(line.angleTo(line.start), 0.0f);
    // Turned in plan about the start, at the end's height.
    const Point3D turned = line.rotatedEnd(1.5707964f);
    EXPECT_NEAR(turned.x, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.y, 3.0f, 1e-5f);
    EXPECT_EQ(turned.z, 2.0f);
    EXPECT_EQ(line.rotatedEnd(0.0f), line.end);
}

} // namespace
