#pragma once

#include "core/Point3D.h"

namespace zok {

class AbstractDesignView;

// The distance from the view's eye to the point, negative when the point lies on the
// target's side of the line through the eye square to the viewing direction: the
// paint key of the items drawn by where they stand.
float signedCameraDistance(const AbstractDesignView& view, const Point3D& point);

} // namespace zok
