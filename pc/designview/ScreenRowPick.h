#pragma once

#include "core/Point3D.h"

namespace zok {

class DesignViewItem;

// The point of the vertical through the point that shows in the window row: where
// that vertical, 500 m each way, meets the plane of the row from the near to the far
// clipping plane. False when it meets none, leaving hit as it was.
bool pointUnderRow(const DesignViewItem& item, const Point3D& through, int windowY, Point3D& hit);

} // namespace zok
