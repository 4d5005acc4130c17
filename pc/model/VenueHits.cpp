// Where an array's sweep plane, the vertical plane of its aim, cuts the venue's
// audience surfaces.

#include "model/Venue.h"

#include "core/Line3D.h"
#include "core/Plane3D.h"

#include <cmath>

namespace zok {

namespace {

// The sweep plane reaches this far up, down and forward from the array.
constexpr float sweepReach = 1000000.0f;
// A point nearer than this to the aim's vertical plane keeps its distance along the
// aim.
constexpr float sweepPlaneTolerance = 1.0f;

bool isFiniteAim(const ArrayAim& aim)
{
    return std::isfinite(aim.x) && std::isfinite(aim.y) && std::isfinite(aim.z) && std::isfinite(aim.azimuth)
           && std::isfinite(aim.tilt);
}

Point3D turnedByAim(const ArrayAim& aim, float x, float z)
{
    Point3D direction(x, 0.0f, z);
    direction.rotate(0.0f, aim.tilt, aim.azimuth);
    return direction;
}

Point3D toSweepFrame(const ArrayAim& aim, const Point3D& point)
{
    Point3D relative(point.x - aim.x, point.y - aim.y, point.z);
    relative.rotate(0.0f, 0.0f, -aim.azimuth);
    float distance = relative.x;
    if (relative.y >= sweepPlaneTolerance)
        distance = std::copysign(std::sqrt(relative.x * relative.x + relative.y * relative.y), relative.x);
    return {distance, 0.0f, relative.z};
}

} // namespace

SurfaceHitList Venue::sweepPlaneHits(const ArrayAim& aim) const
{
    SurfaceHitList hits;
    if (!isFiniteAim(aim))
        return hits;
    const Point3D up = turnedByAim(aim, 0.0f, sweepReach);
    const Point3D forward = turnedByAim(aim, sweepReach, 0.0f);
    const Point3D origin(aim.x, aim.y, aim.z);
    const Plane3D sweep(origin - up, origin + up, origin + up + forward, origin - up + forward);
    const std::vector<Surface*> surfaces = allSurfaces();
    for (size_t index = 0; index < surfaces.size(); ++index) {
        if (!surfaces[index]->isAudience())
            continue;
        Line3D cut;
        if (!sweep.intersectPlane(surfaces[index]->listeningPlane(), cut, true))
            continue;
        SurfaceHit hit;
        hit.surfaceIndex = int(index);
        const bool forwards = forward.dot(cut.end - cut.start) >= 0.0f;
        hit.start = forwards ? cut.start : cut.end;
        hit.end = forwards ? cut.end : cut.start;
        insertSurfaceHit(hits, hit);
    }
    return hits;
}

SurfaceHitList Venue::sweepPlaneHits2D(const ArrayAim& aim) const
{
    SurfaceHitList inPlane;
    for (const SurfaceHit& hit : sweepPlaneHits(aim)) {
        SurfaceHit flat;
        flat.surfaceIndex = hit.surfaceIndex;
        flat.start = toSweepFrame(aim, hit.start);
        flat.end = toSweepFrame(aim, hit.end);
        insertSurfaceHit(inPlane, flat);
    }
    return inPlane;
}

// Not yet cut to the target or the distances: every audience segment of the plane.
SurfaceHitList Venue::aimSection(const ArrayAim& aim, const ArrayCoverageTarget&, float, float) const
{
    return sweepPlaneHits2D(aim);
}

} // namespace zok
