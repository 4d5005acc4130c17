#pragma once

#include "model/SurfaceHit.h"

namespace zok {

// The parts of sweep-frame hits that the position sees past the nearer ones, in the
// distance-height plane; the experimental method sweeps slices instead of following
// the nearest hit. A list of fewer than two hits comes back as it is.
SurfaceHitList filterShadowedHits(const Point3D& position, const SurfaceHitList& hits, bool experimental);

// The parts of sweep-frame hits that the slice sweep keeps from the viewpoint when the
// farthest hit of every slice wins, in the order the sweep gives them.
SurfaceHitList filterVisibleHits(const Point3D& viewpoint, const SurfaceHitList& hits);

} // namespace zok
