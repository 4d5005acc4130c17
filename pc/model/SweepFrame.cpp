/*
 * Converts points between the venue and the vertical plane of an array's aim, where a distance and
 * a height describe them.
 */
#include "model/SweepFrame.h"

#include <cmath>

namespace zok {

namespace {

// A point nearer than this to the aim's vertical plane keeps its distance along the
// aim.
constexpr float sweepPlaneTolerance = 1.0f;

} // namespace

Point3D aimRelative(const ArrayAim& aim, const Point3D& point)
{
    Point3D relative(point.x - aim.x, point.y - aim.y, point.z);
    relative.rotate(0.0f, 0.0f, -aim.azimuth);
    return relative;
}

Point3D toSweepFrame(const ArrayAim& aim, const Point3D& point)
{
    const Point3D relative = aimRelative(aim, point);
    float distance = relative.x;
    // With relative (3, 4) the distance is 5, with (-3, 4) it is -5, and with (3, -4) it stays 3.
    if (relative.y >= sweepPlaneTolerance) {
        const float across = std::hypot(relative.x, relative.y);
        distance = relative.x < 0.0f ? -across : across;
    }
    return {distance, 0.0f, relative.z};
}

Point3D fromSweepFrame(const ArrayAim& aim, float azimuthOffset, const Point3D& point)
{
    Point3D venue = point;
    // Turning comes before moving, the reverse of aimRelative, because the rotation is about the
    // array's plan position.
    venue.rotate(0.0f, 0.0f, azimuthOffset + aim.azimuth);
    return {venue.x + aim.x, venue.y + aim.y, venue.z};
}

float elevationFrom(float height, const Point3D& point)
{
    return std::atan2(point.z - height, point.x);
}

} // namespace zok
