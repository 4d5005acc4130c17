#pragma once

#include "core/Point3D.h"

#include <cstdint>
#include <vector>

namespace zok {

// A segment in which an array's sweep plane cuts an audience surface.
struct SurfaceHit
{
    enum Flag : uint8_t { Detected = 0, Extension = 1 };

    uint8_t flag = Detected;
    // The surface's index in Venue::allSurfaces; a running number in the results of
    // the sweep detection.
    int surfaceIndex = 0;
    // The azimuth offset of the sweep plane that found the hit, where several planes
    // are swept; otherwise 0.
    float value = 0.0f;
    Point3D start;
    Point3D end;
};

using SurfaceHitList = std::vector<SurfaceHit>;

// Keeps the list ordered by surface index, then by the nearer x of each hit; equal
// keys keep their order of insertion.
void insertSurfaceHit(SurfaceHitList& hits, const SurfaceHit& hit);
// The run of hits of one surface in an ordered list: from its first hit to the first
// hit of a greater surface index (either may be the end).
SurfaceHitList::const_iterator firstHitOfSurface(const SurfaceHitList& hits, int surfaceIndex);
SurfaceHitList::const_iterator endOfSurfaceHits(const SurfaceHitList& hits, int surfaceIndex);

// The point of the line through a and b at height z; a and b must differ in height.
Point3D pointAtHeight(const Point3D& a, const Point3D& b, float z);

// Which coordinate cutSegmentAt measures.
enum class SegmentCoordinate { Distance, Height };
// The point of segment a-b whose distance (x) or height (z) is v, written to out only
// when it lies within the segment; a segment square to that coordinate has none.
bool cutSegmentAt(const Point3D& a, const Point3D& b, SegmentCoordinate coordinate, float v, Point3D& out);

} // namespace zok
