#pragma once

#include "core/Line3D.h"
#include "core/Plane3D.h"

#include <vector>

namespace zok {

// The nearest crossing of the ray with the quads, each moved by the offset first
// unless the offset stays within a millimetre of none; false when the ray meets none.
bool nearestQuadHit(const std::vector<Plane3D>& quads, const Point3D& offset, const Line3D& ray, Point3D* point,
                    float* distance);

} // namespace zok
