/*
 * Turns a window row into a plane in the venue and cuts the vertical through the given point with
 * it, so a height in the window becomes a height on that vertical.
 */
#include "designview/ScreenRowPick.h"

#include "designview/DesignViewItem.h"

#include "core/Line3D.h"
#include "core/Plane3D.h"

namespace zok {

namespace {

constexpr float verticalReach = 500000.0f;

} // namespace

bool pointUnderRow(const DesignViewItem& item, const Point3D& through, int windowY, Point3D& hit)
{
    const Point3D up(0.0f, 0.0f, verticalReach);
    const Line3D vertical(through - up, through + up);
    const float y = float(windowY);
    const float w = float(item.viewWidth());
    // Window depth 0 is the near and 1 the far clipping plane; the corners run round the quad in
    // order, so its sides do not cross.
    const Plane3D row(item.unprojectPoint({0.0f, y, 0.0f}), item.unprojectPoint({w, y, 0.0f}),
                      item.unprojectPoint({w, y, 1.0f}), item.unprojectPoint({0.0f, y, 1.0f}));
    Point3D found;
    float distance = 0.0f;
    if (!row.intersectLine(vertical, found, distance, true, false))
        return false;
    hit = found;
    return true;
}

} // namespace zok
