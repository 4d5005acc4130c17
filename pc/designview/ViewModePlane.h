#pragma once

#include "core/Plane3D.h"
#include "core/Point3D.h"

namespace zok {

class SplPosition;

// The plane a view mode works in through the point: the floor in the free and top
// views, the vertical plane across x in the front view, across y in the side view,
// and along the slice direction of the angle in the slice view. Only the infinite
// plane counts; the corners lie 1000 m out.
Plane3D viewModePlane(const Point3D& through, int mode, float angle);

// The mode's plane through the cross-section marker, turned by its angle in the
// slice view; through the origin at angle 0 without a marker.
Plane3D crossSectionPlane(int mode, const SplPosition* position);

} // namespace zok
