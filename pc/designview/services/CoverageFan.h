#pragma once

#include "core/Line3D.h"

#include <array>

namespace zok {

// The vertical coverage a fan is drawn for: distances along the aim to the floor, or
// elevations less the array's tilt, seen from two reference points of the array.
struct CoverageFanTarget
{
    bool byDistances = true;
    float a = 0.0f;
    float b = 0.0f;
    Point3D start;
    Point3D end;
};

// An array's horizontal coverage as the design view draws it on the venue: a fan
// about the array's vertical axis, as wide as its horizontal coverage, from a near
// edge where the lower bound of its vertical coverage meets the floor to a far edge
// where the upper bound does. An edge reaches no farther than the farthest audience
// corner on its side of the array, when there is audience on that side, and no
// farther than the array's sweep planes.
class CoverageFan
{
public:
    enum Edge { NearEdge = 0, FarEdge = 1 };

    // frontCorner and behindCorner: the farthest audience corners in front of and
    // behind the array, as horizontal offsets from its position.
    CoverageFan(const Point3D& position, float azimuth, float tilt, const CoverageFanTarget& target, float width,
                const Point3D& frontCorner, const Point3D& behindCorner);

    // The bounds of the vertical coverage as elevations less the tilt.
    float lowerAngle() const { return lowerAngle_; }
    float upperAngle() const { return upperAngle_; }

    // From the array's position to where its bound ends, taken into the vertical plane
    // of the aim.
    const Line3D& edge(int edge) const { return edges_[edge == FarEdge ? FarEdge : NearEdge]; }
    // The turns about the array's vertical axis that an edge spans, counter-clockwise
    // positive from the aim.
    float lowerLimit(int edge) const { return -edgeHalfAngles_[edge == FarEdge ? FarEdge : NearEdge]; }
    float upperLimit(int edge) const { return edgeHalfAngles_[edge == FarEdge ? FarEdge : NearEdge]; }
    // The edge's vector turned about the vertical axis by the angle and added to its
    // first point, at the height of its second point.
    Point3D pointOnEdge(int edge, float angle) const;

private:
    // Where a ray from origin under the elevation ends: on the floor, at the audience's
    // reach, or at the sweep planes' reach.
    Point3D rayEnd(const Point3D& origin, float elevation) const;

    Point3D position_;
    Point3D aimDirection_;
    float frontReach_ = 0.0f;
    float behindReach_ = 0.0f;
    float lowerAngle_ = 0.0f;
    float upperAngle_ = 0.0f;
    float halfWidth_ = 0.0f;
    std::array<Line3D, 2> edges_;
    std::array<float, 2> edgeHalfAngles_{};
};

} // namespace zok
