// Where an array's sweep plane, the vertical plane of its aim, cuts the venue's
// audience surfaces, and those cuts held to the array's coverage target.

#include "model/Venue.h"

#include "core/Line3D.h"
#include "core/Plane3D.h"
#include "model/SweepFrame.h"
#include "model/TargetCoverage.h"

#include <algorithm>
#include <limits>

namespace zok {

namespace {

// The sweep plane reaches this far up, down and forward from the array.
constexpr float sweepReach = 1000000.0f;

// Takes a direction in the aim's own terms, x forward and z up, and turns it by the tilt and the
// azimuth into the venue. The array's position is left out, so the result is a direction and not a
// point.
Point3D turnedByAim(const ArrayAim& aim, float x, float z)
{
    Point3D direction(x, 0.0f, z);
    direction.rotate(0.0f, aim.tilt, aim.azimuth);
    return direction;
}

bool hasFiniteCorners(const Plane3D& plane)
{
    const auto& corners = plane.corners();
    return std::all_of(corners.begin(), corners.end(), [](const Point3D& p) { return isFinitePoint(p); });
}

} // namespace

// The hits are in venue coordinates, each start lying no further forward than its end. An aim that
// is not finite gives an empty list.
SurfaceHitList Venue::sweepPlaneHits(const ArrayAim& aim) const
{
    SurfaceHitList hits;
    if (!aim.isFinite())
        return hits;
    const Point3D up = turnedByAim(aim, 0.0f, sweepReach);
    const Point3D forward = turnedByAim(aim, sweepReach, 0.0f);
    const Point3D origin(aim.x, aim.y, aim.z);
    // The corners run round a rectangle whose rear edge passes through the array, so the plane
    // reaches up, down and ahead but not behind.
    const Plane3D sweep(origin - up, origin + up, origin + up + forward, origin - up + forward);
    const std::vector<Surface*> surfaces = allSurfaces();
    // The index counts the surfaces that are skipped too, so a hit's surfaceIndex is its place in
    // allSurfaces and not among the audience surfaces.
    for (size_t index = 0; index < surfaces.size(); ++index) {
        if (!surfaces[index]->isAudience())
            continue;
        const Plane3D listening = surfaces[index]->listeningPlane();
        Line3D cut;
        if (!hasFiniteCorners(listening) || !sweep.intersectPlane(listening, cut, true) || !isFinitePoint(cut.start)
            || !isFinitePoint(cut.end))
            continue;
        SurfaceHit hit;
        hit.surfaceIndex = int(index);
        // A cut may come back running either way. Its direction is compared with the aim's forward
        // direction and reversed where it points back; one square to the aim gives 0 and is kept
        // as it came.
        const bool forwards = forward.dot(cut.end - cut.start) >= 0.0f;
        hit.start = forwards ? cut.start : cut.end;
        hit.end = forwards ? cut.end : cut.start;
        insertSurfaceHit(hits, hit);
    }
    return hits;
}

// The same cuts as distance and height seen from the array. The new hits carry over just the index
// and the two ends.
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

SurfaceHitList Venue::targetHits(const ArrayAim& aim, const ArrayCoverageTarget& target) const
{
    // The full float range leaves the heights open. The lower bound has to be lowest(), since
    // min() is the smallest positive float and would shut out heights at or below 0.
    return targetHitsInHeights(aim, target, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
}

SurfaceHitList Venue::targetHitsInHeights(const ArrayAim& aim, const ArrayCoverageTarget& target, float lowZ,
                                          float highZ) const
{
    return clipHitsToTarget(sweepPlaneHits2D(aim), aim, target, lowZ, highZ);
}

SurfaceHitList Venue::targetHitsForArray(const ArrayAim& aim, const ArrayCoverageTarget& targetA,
                                         const ArrayCoverageTarget& targetB, float lowZ, float highZ) const
{
    if (targetA != targetB)
        return targetHitsInHeights(aim, targetA, lowZ, highZ);
    return clipHitsToTarget(targetHits(aim, targetA), aim, targetB, lowZ, highZ);
}

} // namespace zok
