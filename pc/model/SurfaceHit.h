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
    // The surface's index in Venue::allSurfaces.
    int surfaceIndex = 0;
    float value = 0.0f;
    Point3D start;
    Point3D end;
};

using SurfaceHitList = std::vector<SurfaceHit>;

// Keeps the list ordered by surface index, then by the nearer x of each hit; equal
// keys keep their order of insertion.
void insertSurfaceHit(SurfaceHitList& hits, const SurfaceHit& hit);

} // namespace zok
