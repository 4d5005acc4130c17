#pragma once

#include "model/ArrayAim.h"
#include "model/SurfaceHit.h"

#include <limits>

namespace zok {

// Height limits that limit nothing.
constexpr float noLowerHeightLimit = std::numeric_limits<float>::lowest();
constexpr float noUpperHeightLimit = std::numeric_limits<float>::max();

// Sweep-frame hits cut to the part of the room the target reaches and to the heights
// lowZ ... highZ. A target by distances applies the heights only when both are real
// limits; an own plane leaves the hits as they are. A target with a bound or a point
// that is no number reaches nothing.
SurfaceHitList clipHitsToTarget(SurfaceHitList hits, const ArrayAim& aim, const ArrayCoverageTarget& target,
                                float lowZ, float highZ);

// How far the coverage is extended below its lowest and above its highest hit.
enum CoverageExtension { NoExtension = 0, HardExtension = 1, MediumExtension = 2, SoftExtension = 3 };

// Adds an extension segment (flag Extension) below the lowest hit seen from the
// array and one above the highest, each for its type that is not NoExtension.
void extendTargetCoverage(SurfaceHitList& hits, const ArrayAim& aim, int frontType, int rearType);

} // namespace zok
