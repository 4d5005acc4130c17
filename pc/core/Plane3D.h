#pragma once

#include "core/Line3D.h"
#include "core/Point3D.h"

#include <array>
#include <vector>

namespace zok {

// A flat four-cornered patch: a surface, a box face, a drawing or a coverage shape.
// Edges run c0 -> c1 -> c2 -> c3 -> c0. Nothing forces the corners to be coplanar,
// distinct or convex; isValidQuad tells. The corners live in the value itself, so
// copying a quad never allocates.
class Plane3D
{
public:
    Plane3D() = default;
    Plane3D(const Point3D& c0, const Point3D& c1, const Point3D& c2, const Point3D& c3);
    Plane3D(const Plane3D&) = default;
    Plane3D& operator=(const Plane3D&) = default;
    virtual ~Plane3D();

    bool operator==(const Plane3D& other) const { return c == other.c; }
    bool operator!=(const Plane3D& other) const { return !(*this == other); }

    const Point3D& corner(int index) const { return c[index]; }
    const std::array<Point3D, 4>& corners() const { return c; }
    // An index above 3 is ignored.
    void setCorner(unsigned index, const Point3D& point);

    Plane3D& translate(const Point3D& offset);
    Plane3D translated(const Point3D& offset) const;
    Plane3D translatedBack(const Point3D& offset) const;

    Point3D center() const;
    Line3D midSegment01to23() const;
    Line3D midSegment03to12() const;
    // c0 + u (c1 - c0) + v (c3 - c0).
    Point3D pointAt(float u, float v) const;

    // Edges 0-1 and 0-3 are square to each other (a zero edge counts as square).
    bool isRightAngled() const;
    // A trapezoid whose shorter edge of 0-1 and 2-3 is stretched about its midpoint
    // to the length of the longer; a right-angled quad comes back unchanged.
    Plane3D toRectangle() const;
    // Not normalised, from the rectangle: counter-clockwise corners seen from above
    // give a normal pointing down.
    Point3D normal() const;
    // Zero for a degenerate quad.
    Point3D unitNormal() const;

    // Distinct corners, coplanar, convex at the diagonal 0-2, and symmetric: the line
    // joining the midpoints of edges 0-1 and 2-3 is square to edge 0-1.
    bool isValidQuad() const;
    void rotateAboutCenter(float ax, float ay, float az);
    // rectangle with the shorter of its edges 0-1 and 2-3 narrowed about its midpoint
    // so that the two edges keep the ratio of shape's.
    static Plane3D taperedLike(const Plane3D& shape, const Plane3D& rectangle);

    // The crossing of the line with the quad's plane, on start + t (end - start).
    // Parallel lines and degenerate quads give false and write nothing; with bounded
    // and not allowBehind a crossing behind start does the same. Unbounded, any
    // crossing is true; bounded, hit and distance are written and the result says
    // whether the hit lies inside the quad, edges included.
    bool intersectLine(const Line3D& line, Point3D& hit, float& distance, bool bounded,
                       bool allowBehind) const;
    // Within 0.01 mm of the plane with the perpendicular foot inside the quad.
    bool contains(const Point3D& point) const;
    // For points in the quad's plane: inside, edges included.
    bool containsInPlane(const Point3D& point) const;
    // Cuts a segment lying in the plane to the quad; false when it lies outside.
    bool clipSegment(Point3D& a, Point3D& b) const;
    // The point itself when inside; else the nearest point of the first edge whose
    // inside test fails.
    Point3D clampPoint(const Point3D& point) const;
    // (fraction across from edge 0-1 towards c3, fraction along edge 0-1, 0), each
    // at most 1: pointAt with the two exchanged gives the point back in a
    // parallelogram.
    Point3D fractionsOf(const Point3D& point) const;

    // The line where the two planes meet; with clip only the part common to both
    // quads. Parallel planes give false with the line untouched; with clip the line
    // may already have been replaced by the infinite line when the result is false.
    bool intersectPlane(const Plane3D& other, Line3D& line, bool clip) const;
    // Where this quad's plane cuts other's boundary.
    bool edgeCut(const Plane3D& other, Line3D& line) const;
    // The common part of the two quads, from the cuts of each plane with the other's
    // boundary.
    bool intersectionSegment(const Plane3D& other, Line3D& line) const;

private:
    std::array<Point3D, 4> c;
};

// Gauss-Jordan elimination with partial pivoting; the solution in row order. Rows of
// unequal length, or a count of rows other than rhs's, give an empty result.
std::vector<double> solveEquationSystem(const std::vector<std::vector<double>>& rows,
                                        const std::vector<double>& rhs);

} // namespace zok
