/*
 * Pins down the behaviour of Plane3D quads, mostly through one shared rectangle lying on the
 * floor, with expected values that can be worked out by hand. Corners 0 to 3 follow constructor
 * order, and that order also decides which way the normal points. Results that stay in whole
 * numbers are compared exactly, while those that pass through angles or interpolation go through
 * expectNear. Output arguments are often preloaded with marker values, so a refused call can be
 * shown to have left them alone. The closing test covers the linear equation solver, which uses no
 * quads.
 */
#include "core/Plane3D.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zok;

namespace {

// Checks the axes one by one, so a failure names the coordinate that is off. The default tolerance
// is a thousandth of a millimetre.
void expectNear(const Point3D& actual, const Point3D& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// 1000 mm along x, 2000 mm along y, on the floor, counter-clockwise from above.
const Plane3D floorRectangle({0, 0, 0}, {1000, 0, 0}, {1000, 2000, 0}, {0, 2000, 0});

TEST(Plane3D, DefaultQuadIsDegenerate)
{
    const Plane3D quad;
    EXPECT_FALSE(quad.isValidQuad());
    // A quad without area has no direction; the zero vector stands for that instead of the NaN a
    // division by zero length would give.
    EXPECT_EQ(quad.unitNormal(), Point3D());
    EXPECT_FALSE(quad.contains(Point3D()));
}

TEST(Plane3D, RectangleBasics)
{
    const Plane3D& r = floorRectangle;
    EXPECT_TRUE(r.isValidQuad());
    EXPECT_TRUE(r.isRightAngled());
    // Only the signs are checked, because normal() need not have unit length. Counter-clockwise
    // corners give a normal pointing down, the opposite of what the right-hand rule gives for edge
    // 0-1 crossed with edge 0-3.
    const Point3D n = r.normal();
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_LT(n.z, 0.0f);
    EXPECT_EQ(r.unitNormal(), Point3D(0, 0, -1));
    // Equal fractions give the centre but cannot reveal the order of the two arguments; the
    // parallelogram test does that with 0.25 and 0.75.
    EXPECT_EQ(r.pointAt(0.5f, 0.5f), Point3D(500, 1000, 0));
    EXPECT_EQ(r.fractionsOf({500, 1000, 0}), Point3D(0.5f, 0.5f, 0));
    EXPECT_EQ(r.center(), Point3D(500, 1000, 0));
    // Runs from the middle of edge 0-1 to the middle of edge 2-3: x is (0 + 1000) / 2 = 500 at
    // both ends, while y goes from 0 to 2000.
    EXPECT_EQ(r.midSegment01to23().start, Point3D(500, 0, 0));
    EXPECT_EQ(r.midSegment01to23().end, Point3D(500, 2000, 0));
    EXPECT_EQ(r.midSegment03to12().start, Point3D(0, 1000, 0));
    EXPECT_EQ(r.midSegment03to12().end, Point3D(1000, 1000, 0));

    // The normal's sign follows the corner order.
    const Plane3D flipped({0, 0, 0}, {0, 2000, 0}, {1000, 2000, 0}, {1000, 0, 0});
    EXPECT_EQ(flipped.unitNormal(), Point3D(0, 0, 1));
}

TEST(Plane3D, ValidityStepsInOrder)
{
    // The two trapezoids differ only in corner 3. With x from 200 to 800 the rear edge is centred
    // at 500 like the front edge; with x from 0 to 800 it is centred at 400, and the quad is
    // refused.
    const struct {
        const char* name;
        Plane3D quad;
        bool valid;
    } cases[] = {
        {"rectangle", floorRectangle, true},
        {"symmetric trapezoid", {{0, 0, 0}, {1000, 0, 0}, {800, 2000, 0}, {200, 2000, 0}}, true},
        {"coincident corners", {{0, 0, 0}, {1000, 0, 0}, {1000, 2000, 0}, {0, 0, 0}}, false},
        {"corner 3 off the plane", {{0, 0, 0}, {1000, 0, 0}, {1000, 2000, 0}, {0, 2000, 100}}, false},
        {"bow-tie", {{0, 0, 0}, {1000, 0, 0}, {0, 2000, 0}, {1000, 2000, 0}}, false},
        {"collinear", {{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {3000, 0, 0}}, false},
        {"non-symmetric trapezoid", {{0, 0, 0}, {1000, 0, 0}, {800, 2000, 0}, {0, 2000, 0}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.quad.isValidQuad(), c.valid) << c.name;

    // Both lie flat with distinct corners. Corners 1 and 3 of the bow-tie lie on one
    // side of the diagonal 0-2, so convexity refuses it; the trapezoid passes
    // convexity, so only symmetry can refuse it.
    const auto diagonalSides = [](const Plane3D& q) {
        // For a flat quad both cross products are parallel to the normal, so their dot product is
        // positive when corners 1 and 3 share a side of the diagonal and negative when the
        // diagonal separates them.
        const Point3D p = q.corner(2) - q.corner(0);
        return p.cross(q.corner(1) - q.corner(0)).dot(p.cross(q.corner(3) - q.corner(0)));
    };
    // The diagonal is (0, 2000, 0); both cross products have z = -2,000,000, so their product is
    // positive.
    EXPECT_GT(diagonalSides({{0, 0, 0}, {1000, 0, 0}, {0, 2000, 0}, {1000, 2000, 0}}), 0.0f);
    // The diagonal is (800, 2000, 0); the cross products have z = -2,000,000 and 1,600,000, so
    // their product is negative.
    EXPECT_LT(diagonalSides({{0, 0, 0}, {1000, 0, 0}, {800, 2000, 0}, {0, 2000, 0}}), 0.0f);
}

TEST(Plane3D, TrapezoidToRectangleAndTapering)
{
    const Plane3D trapezoid({0, 0, 0}, {1000, 0, 0}, {750, 2000, 0}, {250, 2000, 0});
    EXPECT_FALSE(trapezoid.isRightAngled());
    // The front edge 0-1 is kept and the rear edge is widened to its length at the same depth of
    // 2000.
    const Plane3D r = trapezoid.toRectangle();
    expectNear(r.corner(0), {0, 0, 0});
    expectNear(r.corner(1), {1000, 0, 0});
    expectNear(r.corner(2), {1000, 2000, 0});
    expectNear(r.corner(3), {0, 2000, 0});
    EXPECT_EQ(trapezoid.unitNormal(), Point3D(0, 0, -1));

    // Rear edge half the front: the rectangle's rear edge narrows about its middle.
    const Plane3D wide({0, 0, 0}, {2000, 0, 0}, {2000, 1000, 0}, {0, 1000, 0});
    // The trapezoid's rear edge is 500 against 1000 in front, a ratio of 0.5. The rear edge of
    // wide shrinks from 2000 to 1000 about its middle x = 1000, which gives 500 and 1500.
    const Plane3D rearNarrow = Plane3D::taperedLike(trapezoid, wide);
    expectNear(rearNarrow.corner(2), {1500, 1000, 0});
    expectNear(rearNarrow.corner(3), {500, 1000, 0});
    EXPECT_EQ(rearNarrow.corner(0), wide.corner(0));

    // Here the front is the shorter edge, so the front narrows and the rear corners stay exactly
    // as they were. The ratio is taken from shorter to longer, and the result never grows beyond
    // the rectangle in either case.
    const Plane3D frontShort({250, 0, 0}, {750, 0, 0}, {1000, 2000, 0}, {0, 2000, 0});
    const Plane3D frontNarrow = Plane3D::taperedLike(frontShort, wide);
    expectNear(frontNarrow.corner(0), {500, 0, 0});
    expectNear(frontNarrow.corner(1), {1500, 0, 0});
    EXPECT_EQ(frontNarrow.corner(3), wide.corner(3));

    EXPECT_EQ(Plane3D::taperedLike(floorRectangle, wide), wide);
    // A shape without edges gives no ratio and leaves the rectangle finite.
    EXPECT_EQ(Plane3D::taperedLike(Plane3D(), wide), wide);
}

TEST(Plane3D, MovingTurningAndCorners)
{
    Plane3D q = floorRectangle;
    // Corners run from 0 to 3; an index past the end is ignored and changes nothing.
    q.setCorner(4, {9, 9, 9});
    EXPECT_EQ(q, floorRectangle);
    q.setCorner(3, {0, 2500, 0});
    EXPECT_NE(q, floorRectangle);

    const Point3D offset(10, 20, 30);
    EXPECT_EQ(floorRectangle.translated(offset).corner(2), Point3D(1010, 2020, 30));
    EXPECT_EQ(floorRectangle.translated(offset).translatedBack(offset), floorRectangle);

    Plane3D turned = floorRectangle;
    // Corner 0 lies at (-500, -1000) from the centre. A counter-clockwise quarter turn makes that
    // (1000, -500), hence (1500, 500). The centre is the pivot and must not move.
    turned.rotateAboutCenter(0, 0, 1.5707964f);
    expectNear(turned.corner(0), {1500, 500, 0});
    expectNear(turned.center(), {500, 1000, 0});
}

TEST(Plane3D, IntersectLineBoundsAndDirection)
{
    const Plane3D& r = floorRectangle;
    Point3D hit(7, 7, 7);
    float distance = -1;

    // The distance is measured from the line's start, not along its given length: the line ends at
    // z = 500, yet the crossing at z = 0 is found 1000 away.
    ASSERT_TRUE(r.intersectLine(Line3D({500, 1000, 1000}, {500, 1000, 500}), hit, distance, true, false));
    EXPECT_EQ(hit, Point3D(500, 1000, 0));
    EXPECT_EQ(distance, 1000.0f);

    // The plane lies behind the line's start.
    const Line3D away({500, 1000, -500}, {500, 1000, -1000});
    // With the fourth argument false, a crossing behind the start is accepted as well.
    EXPECT_TRUE(r.intersectLine(away, hit, distance, false, false));
    EXPECT_EQ(hit, Point3D(500, 1000, 0));
    hit = Point3D(7, 7, 7);
    distance = -1;
    // With the fourth argument true, the same crossing is refused and neither output is touched.
    EXPECT_FALSE(r.intersectLine(away, hit, distance, true, false));
    EXPECT_EQ(hit, Point3D(7, 7, 7));
    EXPECT_EQ(distance, -1.0f);
    // The fifth argument lets the crossing behind the start through again, even though the fourth
    // is set.
    EXPECT_TRUE(r.intersectLine(away, hit, distance, true, true));

    // Outside the quad: false, but the crossing is written.
    EXPECT_FALSE(r.intersectLine(Line3D({3000, 1000, 10}, {3000, 1000, 5}), hit, distance, true, false));
    EXPECT_EQ(hit, Point3D(3000, 1000, 0));

    // On an edge counts as inside.
    EXPECT_TRUE(r.intersectLine(Line3D({1000, 1000, 10}, {1000, 1000, 5}), hit, distance, true, false));

    // Parallel: nothing written.
    hit = Point3D(7, 7, 7);
    EXPECT_FALSE(r.intersectLine(Line3D({0, 0, 10}, {100, 0, 10}), hit, distance, false, false));
    EXPECT_EQ(hit, Point3D(7, 7, 7));
}

TEST(Plane3D, ContainmentAndClamping)
{
    const Plane3D& r = floorRectangle;
    // A point may lie slightly off the plane: 0.005 is accepted and 0.02 is not, so the limit
    // falls between them.
    EXPECT_TRUE(r.contains({500, 1000, 0.005f}));
    EXPECT_FALSE(r.contains({500, 1000, 0.02f}));
    EXPECT_FALSE(r.contains({1500, 1000, 0}));

    // Edges and corners belong to the quad; one unit outside edge 0-3 does not.
    EXPECT_TRUE(r.containsInPlane({0, 1000, 0}));
    EXPECT_TRUE(r.containsInPlane({1000, 2000, 0}));
    EXPECT_FALSE(r.containsInPlane({-1, 1000, 0}));

    // Each direction is limited on its own, so a point past two edges lands on the corner they
    // share: (2000, -500) becomes (1000, 0).
    const struct {
        Point3D p, clamped;
    } cases[] = {
        {{500, 1000, 0}, {500, 1000, 0}},
        {{1500, 1000, 0}, {1000, 1000, 0}},
        {{-500, -500, 0}, {0, 0, 0}},
        {{2000, -500, 0}, {1000, 0, 0}},
        {{300, 2500, 0}, {300, 2000, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.clampPoint(c.p), c.clamped) << c.p.x << " " << c.p.y;
}

TEST(Plane3D, ClipSegmentToTheQuad)
{
    const Plane3D& r = floorRectangle;
    Point3D a(100, 100, 0), b(900, 1900, 0);
    EXPECT_TRUE(r.clipSegment(a, b));
    EXPECT_EQ(a, Point3D(100, 100, 0));
    EXPECT_EQ(b, Point3D(900, 1900, 0));

    // Both ends lie beyond x = 1000, so nothing remains and the start keeps its value.
    a = Point3D(1500, 100, 0);
    b = Point3D(1900, 1900, 0);
    EXPECT_FALSE(r.clipSegment(a, b));
    EXPECT_EQ(a, Point3D(1500, 100, 0));

    a = Point3D(500, 1000, 0);
    b = Point3D(1500, 1000, 0);
    EXPECT_TRUE(r.clipSegment(a, b));
    EXPECT_EQ(a, Point3D(500, 1000, 0));
    expectNear(b, {1000, 1000, 0});

    // The same segment reversed: now the start is the end that moves, and the direction is
    // preserved.
    a = Point3D(1500, 1000, 0);
    b = Point3D(500, 1000, 0);
    EXPECT_TRUE(r.clipSegment(a, b));
    expectNear(a, {1000, 1000, 0});
    EXPECT_EQ(b, Point3D(500, 1000, 0));

    // Both ends are outside but the middle crosses the quad, so having two outside ends is no
    // reason to refuse a segment.
    a = Point3D(-500, 1000, 0);
    b = Point3D(1500, 1000, 0);
    EXPECT_TRUE(r.clipSegment(a, b));
    expectNear(a, {0, 1000, 0});
    expectNear(b, {1000, 1000, 0});
}

TEST(Plane3D, FractionsInvertPointAtOnAParallelogram)
{
    const Plane3D parallelogram({0, 0, 0}, {1000, 0, 0}, {1500, 2000, 0}, {500, 2000, 0});
    // A quarter along edge 0-1 plus three quarters along edge 0-3 is (250, 0) + (375, 1500) =
    // (625, 1500). fractionsOf returns the two in the opposite order, x along edge 0-3 and y along
    // edge 0-1, so they are swapped when passed back to pointAt.
    const Point3D p = parallelogram.pointAt(0.25f, 0.75f);
    const Point3D f = parallelogram.fractionsOf(p);
    EXPECT_NEAR(f.x, 0.75f, 1e-6);
    EXPECT_NEAR(f.y, 0.25f, 1e-6);
    EXPECT_EQ(f.z, 0.0f);
    expectNear(parallelogram.pointAt(f.y, f.x), p);

    // Magnitudes limited to 1: beyond the far edge and before edge 0-3.
    const Point3D outside = floorRectangle.fractionsOf({-500, 3000, 0});
    // 3000 / 2000 = 1.5 is cut to 1, and -500 / 1000 comes back as 0.5 without its sign, so the
    // fractions do not tell on which side of corner 0 the point lies.
    EXPECT_EQ(outside.x, 1.0f);
    EXPECT_EQ(outside.y, 0.5f);
    // Degenerate quads give zeros, not a division by zero.
    const Point3D none = Plane3D().fractionsOf({5, 5, 5});
    EXPECT_EQ(none, Point3D());
}

// A vertical quad in the plane x = 500 spanning y from -500 to 2500 and z from zLow to
// zHigh.
Plane3D verticalQuad(float zLow, float zHigh)
{
    return {{500, -500, zLow}, {500, 2500, zLow}, {500, 2500, zHigh}, {500, -500, zHigh}};
}

// Accepts the segment in either direction, since which end comes first is not part of what these
// tests fix. The end nearer to the line's start decides the pairing.
void expectSegment(const Line3D& line, const Point3D& a, const Point3D& b)
{
    if ((line.start - a).length() > (line.start - b).length()) {
        expectNear(line.start, b);
        expectNear(line.end, a);
    } else {
        expectNear(line.start, a);
        expectNear(line.end, b);
    }
}

TEST(Plane3D, IntersectPlane)
{
    const Line3D marker({1, 2, 3}, {4, 5, 6});
    Line3D line = marker;
    EXPECT_FALSE(floorRectangle.intersectPlane(floorRectangle.translated({0, 0, 500}), line, true));
    EXPECT_EQ(line.start, marker.start);
    EXPECT_EQ(line.end, marker.end);

    // The vertical quad reaches past the floor at both ends, so the floor's own extent, y from 0
    // to 2000, limits the result.
    ASSERT_TRUE(floorRectangle.intersectPlane(verticalQuad(-500, 500), line, true));
    expectSegment(line, {500, 0, 0}, {500, 2000, 0});

    // Without clipping: the infinite line through both planes.
    ASSERT_TRUE(floorRectangle.intersectPlane(verticalQuad(100, 500), line, false));
    EXPECT_NEAR(line.start.x, 500, 1e-3);
    EXPECT_NEAR(line.start.z, 0, 1e-3);
    EXPECT_NEAR(line.end.x, 500, 1e-3);
    EXPECT_NEAR(line.end.z, 0, 1e-3);
    EXPECT_NE(line.start.y, line.end.y);
    // The planes cross outside the raised quad.
    EXPECT_FALSE(floorRectangle.intersectPlane(verticalQuad(100, 500), line, true));

    // Overlapping only in part along the line.
    const Plane3D shifted({500, 1500, -500}, {500, 4000, -500}, {500, 4000, 500}, {500, 1500, 500});
    // One end comes from each quad: y = 1500 where the vertical one begins and y = 2000 where the
    // floor ends.
    ASSERT_TRUE(floorRectangle.intersectPlane(shifted, line, true));
    expectSegment(line, {500, 1500, 0}, {500, 2000, 0});
}

TEST(Plane3D, EdgeCutsAndIntersectionSegment)
{
    Line3D line;
    // edgeCut crosses the other quad's edges with the plane of this one and does not limit the
    // result to this quad, so y runs from -500 to 2500. intersectionSegment below limits it to
    // both.
    ASSERT_TRUE(floorRectangle.edgeCut(verticalQuad(-500, 500), line));
    expectSegment(line, {500, -500, 0}, {500, 2500, 0});

    ASSERT_TRUE(floorRectangle.intersectionSegment(verticalQuad(-500, 500), line));
    expectSegment(line, {500, 0, 0}, {500, 2000, 0});

    const Line3D marker({1, 2, 3}, {4, 5, 6});
    line = marker;
    // All corners of the raised quad are above the floor plane, so no edge is cut and the marker
    // stays.
    EXPECT_FALSE(floorRectangle.edgeCut(verticalQuad(100, 500), line));
    EXPECT_EQ(line.start, marker.start);
    EXPECT_FALSE(floorRectangle.intersectionSegment(verticalQuad(100, 500), line));

    // Touching at one corner only: a line of no length.
    const Plane3D touching({500, 0, 0}, {500, 1000, 1000}, {500, 0, 2000}, {500, -1000, 1000});
    // Only corner 0 reaches z = 0. The call still succeeds, so callers must be ready for a segment
    // of zero length.
    ASSERT_TRUE(floorRectangle.edgeCut(touching, line));
    EXPECT_EQ(line.start, line.end);
    EXPECT_EQ(line.start, Point3D(500, 0, 0));
}

TEST(SolveEquationSystem, GaussJordanWithPivoting)
{
    // The solution (2, 3, -1) satisfies the first row as 4 + 3 + 1 = 8. Elimination divides along
    // the way, hence the small tolerance.
    const std::vector<double> x = solveEquationSystem({{2, 1, -1}, {-3, -1, 2}, {-2, 1, 2}}, {8, -11, -3});
    ASSERT_EQ(x.size(), 3u);
    EXPECT_NEAR(x[0], 2, 1e-12);
    EXPECT_NEAR(x[1], 3, 1e-12);
    EXPECT_NEAR(x[2], -1, 1e-12);

    // A zero leading column is skipped; a zero first pivot needs the row swap.
    const std::vector<double> y = solveEquationSystem({{0, 1}, {1, 0}}, {5, 7});
    ASSERT_EQ(y.size(), 2u);
    EXPECT_EQ(y[0], 7);
    EXPECT_EQ(y[1], 5);

    // A right-hand side of the wrong length or a row of the wrong length gives an empty result.
    EXPECT_TRUE(solveEquationSystem({{1, 2}, {3, 4}}, {1}).empty());
    EXPECT_TRUE(solveEquationSystem({{1, 2}, {3}}, {1, 2}).empty());
    // With no usable pivot the right-hand side comes back unchanged, so an empty result signals
    // badly shaped input only, not a singular system.
    const std::vector<double> singular = solveEquationSystem({{0, 0}, {0, 0}}, {1, 2});
    EXPECT_EQ(singular, (std::vector<double>{1, 2}));
}

} // namespace
