#pragma once

#include "core/Point3D.h"

namespace zok {

// Segment, infinite line or ray from start through end, as each operation says; its
// direction end - start is not normalised.
class Line3D
{
public:
    Line3D() = default;
    Line3D(const Point3D& start, const Point3D& end) : start(start), end(end) {}

    Point3D direction() const { return end - start; }
    float length() const { return direction().length(); }
    // The angle at start between the line and the direction to p; 0 when either has
    // no length.
    float angleTo(const Point3D& p) const;
    // start plus the direction turned about the vertical axis by angle, at the end's
    // height.
    Point3D rotatedEnd(float angle) const;

    Line3D& operator-=(const Point3D& offset);

    // Whether p and q lie on the same side of the line; a point on it goes with
    // anything.
    bool sameSide(const Point3D& p, const Point3D& q) const;

    // The point of line1 nearest to line2 and where it lies along each: -1 before the
    // start, 1 beyond the end, 0 between. Parallel or degenerate lines give false and
    // write nothing. For skew lines the point lies on line1 only, so two segments
    // that pass each other within their extents count as crossing.
    static bool closestApproach(const Line3D& line1, const Line3D& line2, Point3D& point,
                                int& position1, int& position2);
    // True, with the point written, only when the crossing lies within both.
    bool intersectSegment(const Line3D& other, Point3D& point) const;

    // The meeting with the floor z = 0. A line (nearly) parallel to the floor gives
    // false and writes nothing; otherwise the point is written and the result says
    // whether it lies at or ahead of start.
    bool intersectFloor(Point3D& point) const;
    // 0 parallel to the floor (nothing written), 1 the floor behind start, 2 at
    // start, 3 ahead.
    int classifyFloorHit(Point3D& point) const;
    // The meeting with the plane y = 0, or x = 0 when the line runs along it; false
    // and nothing written when it runs along both.
    bool intersectAxisPlane(Point3D& point) const;

    Point3D start;
    Point3D end;
};

// A 3-D segment with the id of what it belongs to.
struct Segment3D
{
    int id = 0;
    Point3D start;
    Point3D end;
};

} // namespace zok
