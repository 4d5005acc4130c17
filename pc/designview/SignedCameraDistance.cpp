/*
 * Takes the straight distance from the eye to the point and lets the point's side, compared with
 * the target's, decide only the sign.
 */
#include "designview/SignedCameraDistance.h"

#include "designview/AbstractDesignView.h"

#include "core/Line3D.h"

namespace zok {

float signedCameraDistance(const AbstractDesignView& view, const Point3D& point)
{
    const Point3D eye = view.cameraEye();
    const Point3D target = view.cameraTarget();
    const float distance = (point - eye).length();
    const Point3D across = (target - eye).perpendicular();
    return Line3D(eye, across).sameSide(target, point) ? -distance : distance;
}

} // namespace zok
