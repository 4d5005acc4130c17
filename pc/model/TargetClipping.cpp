// Sweep-frame hits held to an array's coverage target: between two boundary rays for
// a target by angles, within a window of distances for one by distances.

#include "model/TargetCoverage.h"

#include "core/Line3D.h"
#include "model/SweepFrame.h"

#include <utility>

namespace zok {

namespace {

// Boundary rays and the array's perpendicular reach this far.
constexpr float rayReach = 1000000.0f;

// The hits that hold, as hold left them, in their order.
template <typename Hold>
SurfaceHitList keepHits(SurfaceHitList hits, Hold hold)
{
    SurfaceHitList kept;
    kept.reserve(hits.size());
    for (SurfaceHit& hit : hits)
        if (hold(hit))
            kept.push_back(hit);
    return kept;
}

// Where a boundary ray meets a hit's line. A crossing behind the ray's origin counts
// as past the hit.
enum RayCrossing { BeforeHit = 0, CutsHit = 1, PastHit = 2 };

struct BoundaryRay
{
    BoundaryRay(const ArrayAim& aim, const Point3D& from, float angle)
        : origin(aimRelative(aim, from))
        , direction(rayReach, 0.0f, 0.0f)
    {
        origin.y = 0.0f;
        direction.rotate(0.0f, aim.tilt + angle, 0.0f);
    }

    Line3D line() const { return {origin, farEnd()}; }
    Point3D farEnd() const { return origin + direction; }
    // Positive on the ray's left, above a ray that runs forward; negative on its right.
    float sideOf(const Point3D& p) const
    {
        return direction.x * (p.z - origin.z) - direction.z * (p.x - origin.x);
    }

    Point3D origin;
    Point3D direction;
};

// Cuts the hit where the ray crosses it: the lower ray keeps what lies on its left,
// the upper ray what lies on its right.
int crossRay(const BoundaryRay& ray, const BoundaryRay& other, bool lowerRay, SurfaceHit& hit)
{
    Point3D crossing;
    int alongRay = 0;
    int alongHit = 0;
    if (!Line3D::closestApproach(ray.line(), Line3D(hit.start, hit.end), crossing, alongRay, alongHit)) {
        const bool withOther = ray.line().sameSide(hit.end, other.farEnd());
        return withOther == lowerRay ? BeforeHit : PastHit;
    }
    if (alongRay < 0 || alongHit > 0)
        return PastHit;
    if (alongHit < 0)
        return BeforeHit;
    const float side = ray.sideOf(hit.start);
    const bool replaceStart = lowerRay ? side <= 0.0f : side >= 0.0f;
    (replaceStart ? hit.start : hit.end) = crossing;
    return CutsHit;
}

// False when nothing of the hit lies within the heights.
bool holdToHeights(SurfaceHit& hit, float lowZ, float highZ)
{
    if (hit.start.z < lowZ) {
        if (!(hit.end.z > lowZ))
            return false;
        hit.start = pointAtHeight(hit.start, hit.end, lowZ);
    }
    if (hit.start.z > highZ) {
        if (!(hit.end.z < highZ))
            return false;
        hit.start = pointAtHeight(hit.start, hit.end, highZ);
    }
    if (hit.end.z < lowZ)
        hit.end = pointAtHeight(hit.start, hit.end, lowZ);
    if (hit.end.z > highZ)
        hit.end = pointAtHeight(hit.start, hit.end, highZ);
    return true;
}

SurfaceHitList clipToAngles(SurfaceHitList hits, const ArrayAim& aim, const ArrayCoverageTarget& target,
                            float lowZ, float highZ)
{
    const BoundaryRay lower(aim, target.start, target.a);
    const BoundaryRay upper(aim, target.end, target.b);
    return keepHits(std::move(hits), [&](SurfaceHit& hit) {
        const int first = crossRay(lower, upper, true, hit);
        const int second = crossRay(upper, lower, false, hit);
        if (first == second && first != CutsHit)
            return false;
        return holdToHeights(hit, lowZ, highZ);
    });
}

// How far the distance window starts beyond a: where the array's perpendicular meets
// the floor, so that a tilted array measures from the foot of its own axis.
float windowShift(const ArrayAim& aim)
{
    Point3D perpendicular(0.0f, 0.0f, -rayReach);
    perpendicular.rotate(0.0f, aim.tilt, 0.0f);
    const Point3D array(0.0f, 0.0f, aim.z);
    Point3D floor;
    if (Line3D(array - perpendicular, array + perpendicular).intersectFloor(floor))
        return floor.x;
    return perpendicular.x;
}

// False when nothing of the hit lies within the window and, when held, the heights.
bool holdToDistances(SurfaceHit& hit, float from, float to, bool holdHeights, float lowZ, float highZ)
{
    if (holdHeights) {
        const bool startIsLow = hit.start.z <= hit.end.z;
        Point3D& low = startIsLow ? hit.start : hit.end;
        Point3D& high = startIsLow ? hit.end : hit.start;
        if (high.z < lowZ || low.z > highZ)
            return false;
        if (low.z < lowZ && lowZ < high.z)
            cutSegmentAt(low, high, SegmentCoordinate::Height, lowZ, low);
        if (low.z < highZ && highZ < high.z)
            cutSegmentAt(low, high, SegmentCoordinate::Height, highZ, high);
    }
    const bool startIsNear = hit.start.x <= hit.end.x;
    Point3D& near = startIsNear ? hit.start : hit.end;
    Point3D& far = startIsNear ? hit.end : hit.start;
    if (near.x == from && far.x == from)
        return true;
    if (far.x <= from || near.x >= to)
        return false;
    if (near.x < from)
        cutSegmentAt(near, far, SegmentCoordinate::Distance, from, near);
    if (far.x > to)
        cutSegmentAt(near, far, SegmentCoordinate::Distance, to, far);
    return true;
}

SurfaceHitList clipToDistances(SurfaceHitList hits, const ArrayAim& aim, const ArrayCoverageTarget& target,
                               float lowZ, float highZ)
{
    const float from = windowShift(aim) + target.a;
    const bool holdHeights = lowZ != noLowerHeightLimit && highZ != noUpperHeightLimit;
    return keepHits(std::move(hits), [&](SurfaceHit& hit) {
        return holdToDistances(hit, from, target.b, holdHeights, lowZ, highZ);
    });
}

} // namespace

SurfaceHitList clipHitsToTarget(SurfaceHitList hits, const ArrayAim& aim, const ArrayCoverageTarget& target,
                                float lowZ, float highZ)
{
    if (target.kind != ArrayCoverageTarget::ByAngles && target.kind != ArrayCoverageTarget::ByDistances)
        return hits;
    if (!aim.isFinite() || !target.isFinite())
        return {};
    if (target.kind == ArrayCoverageTarget::ByAngles)
        return clipToAngles(std::move(hits), aim, target, lowZ, highZ);
    return clipToDistances(std::move(hits), aim, target, lowZ, highZ);
}

} // namespace zok
