/*
 * Keeps sweep hits sorted by surface so that the hits of one surface form a run, and finds points
 * on segments by height or distance. The run lookups rely on the order insertSurfaceHit maintains.
 */
#include "model/SurfaceHit.h"

#include <algorithm>

namespace zok {

namespace {

float nearX(const SurfaceHit& hit)
{
    return std::min(hit.start.x, hit.end.x);
}

float coordinateOf(const Point3D& p, SegmentCoordinate coordinate)
{
    return coordinate == SegmentCoordinate::Distance ? p.x : p.z;
}

} // namespace

void insertSurfaceHit(SurfaceHitList& hits, const SurfaceHit& hit)
{
    const auto place = std::find_if(hits.begin(), hits.end(), [&hit](const SurfaceHit& other) {
        return other.surfaceIndex > hit.surfaceIndex
               || (other.surfaceIndex == hit.surfaceIndex && nearX(other) > nearX(hit));
    });
    hits.insert(place, hit);
}

SurfaceHitList::const_iterator firstHitOfSurface(const SurfaceHitList& hits, int surfaceIndex)
{
    // With hits of surfaces 1 and 3 only, asking for 2 gives the end here but the hit of 3 from
    // endOfSurfaceHits, so compare with hits.end() before walking a run.
    return std::find_if(hits.begin(), hits.end(),
                        [surfaceIndex](const SurfaceHit& hit) { return hit.surfaceIndex == surfaceIndex; });
}

SurfaceHitList::const_iterator endOfSurfaceHits(const SurfaceHitList& hits, int surfaceIndex)
{
    return std::find_if(hits.begin(), hits.end(),
                        [surfaceIndex](const SurfaceHit& hit) { return hit.surfaceIndex > surfaceIndex; });
}

Point3D pointAtHeight(const Point3D& a, const Point3D& b, float z)
{
    // t is not limited, so a height beyond a or b gives a point on the extended line.
    const float t = (z - a.z) / (b.z - a.z);
    return a + (b - a) * t;
}

bool cutSegmentAt(const Point3D& a, const Point3D& b, SegmentCoordinate coordinate, float v, Point3D& out)
{
    const float from = coordinateOf(a, coordinate);
    const float span = coordinateOf(b, coordinate) - from;
    if (span == 0.0f)
        return false;
    const float t = (v - from) / span;
    if (!(t >= 0.0f && t <= 1.0f))
        return false;
    // out may be a or b itself, as when clipping replaces an end by its cut: the sum is complete
    // before it is assigned.
    out = a + (b - a) * t;
    return true;
}

} // namespace zok
