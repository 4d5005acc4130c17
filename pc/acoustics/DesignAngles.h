#pragma once

#include "core/Point3D.h"

#include <vector>

namespace zok {

// The mean of the k largest values (fewer when the list is shorter); -99999 for an
// empty list or k below 1.
double meanOfLargest(std::vector<double> values, int k);
// Folds a once by a full turn toward zero when it lies more than 0.001 beyond pi.
double wrapAngle(double a);
// Whether v lies in the window lo ... hi (both folded by wrapAngle) with 0.0001 to
// spare; a window that crosses pi takes what lies beyond either limit, its edges
// excluded.
bool angleInRange(double v, double lo, double hi);
// The plan area of the quadrilateral p0 p1 p2 p3 as two triangles; heights ignored.
double quadArea(const Point3D& p0, const Point3D& p1, const Point3D& p2, const Point3D& p3);

} // namespace zok
