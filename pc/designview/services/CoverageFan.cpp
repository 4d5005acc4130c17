#include "designview/services/CoverageFan.h"

#include "designview/services/CoverageFootprint.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// As far as the sweep planes reach from the array.
constexpr float fanReach = 1000000.0f;
// An edge at least this long in plan keeps a direction to turn, even when its point
// lies straight below or above the array.
constexpr float shortestEdge = 1.0f;
// The limits reach a hair past half the width, so that the outermost planes of a fan
// are never lost to rounding.
constexpr float limitMargin = 0.0001f;

float along(const Point3D& offset, const Point3D& direction)
{
    return offset.x * direction.x + offset.y * direction.y;
}

// The elevation of the direction from one point to another, its horizontal part
// measured along the aim (negative behind).
float elevationToward(const Point3D& from, const Point3D& to, const Point3D& direction)
{
    const Point3D d = to - from;
    return std::atan2(d.z, along(d, direction));
}

} // namespace

CoverageFan::CoverageFan(const Point3D& position, float azimuth, float tilt, const CoverageFanTarget& target,
                         float width, const Point3D& frontCorner, const Point3D& behindCorner)
    : position_(position)
    , aimDirection_(std::cos(azimuth), std::sin(azimuth), 0.0f)
    , frontReach_(std::hypot(frontCorner.x, frontCorner.y))
    , behindReach_(std::hypot(behindCorner.x, behindCorner.y))
    , lowerAngle_(target.a)
    , upperAngle_(target.b)
    , halfWidth_(width * 0.5f + limitMargin)
{
    if (target.byDistances) {
        const auto floorAt = [this](float distance) {
            return Point3D(position_.x + aimDirection_.x * distance, position_.y + aimDirection_.y * distance, 0.0f);
        };
        lowerAngle_ = elevationToward(target.start, floorAt(target.a), aimDirection_) - tilt;
        upperAngle_ = elevationToward(target.end, floorAt(target.b), aimDirection_) - tilt;
    }
    const Point3D points[2] = {rayEnd(target.start, tilt + lowerAngle_), rayEnd(target.end, tilt + upperAngle_)};
    for (int i = NearEdge; i <= FarEdge; ++i) {
        float reach = along(points[i] - position_, aimDirection_);
        if (std::fabs(reach) < shortestEdge)
            reach = shortestEdge;
        edges_[i] = Line3D(position_, Point3D(position_.x + aimDirection_.x * reach,
                                              position_.y + aimDirection_.y * reach, points[i].z));
        // An edge starts below the array, at the apex of its horizontal limits, so
        // the apex lies as far from the edge's end as the edge is long in plan.
        const Line3D plan(Point3D(position_.x, position_.y, 0.0f),
                          Point3D(edges_[i].end.x, edges_[i].end.y, 0.0f));
        if (!apexHalfAngle(plan, plan.length(), halfWidth_, &edgeHalfAngles_[i]))
            edgeHalfAngles_[i] = 0.0f;
    }
}

Point3D CoverageFan::pointOnEdge(int edge, float angle) const
{
    const Line3D& line = this->edge(edge);
    Point3D turned(line.end.x - line.start.x, line.end.y - line.start.y, 0.0f);
    turned.rotate(0.0f, 0.0f, angle);
    return {line.start.x + turned.x, line.start.y + turned.y, line.end.z};
}

Point3D CoverageFan::rayEnd(const Point3D& origin, float elevation) const
{
    const float horizontal = std::cos(elevation);
    const float vertical = std::sin(elevation);
    const float start = along(origin - position_, aimDirection_);
    float length = fanReach;
    if (vertical < 0.0f && origin.z > 0.0f)
        length = std::min(length, origin.z / -vertical);
    // The audience's reach only stops a ray that starts within it.
    float toAudience = 0.0f;
    if (horizontal > 0.0f)
        toAudience = (frontReach_ - start) / horizontal;
    else if (horizontal < 0.0f)
        toAudience = (-behindReach_ - start) / horizontal;
    if (toAudience > 0.0f)
        length = std::min(length, toAudience);
    return origin + Point3D(aimDirection_.x * horizontal, aimDirection_.y * horizontal, vertical) * length;
}

} // namespace zok
