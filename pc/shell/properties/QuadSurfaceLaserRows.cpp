/*
 * Turns the lead surface's two edge midpoints into distance, angle and rotation as seen from the
 * eye point, and turns edits of these back into points. The start and end rows share one set of
 * methods, told apart by the front flag. Each of those setters reads the midpoint afresh, changes
 * one measure and passes an absolute point to moveLaserPoint. The eye height comes from the
 * workspace settings on each call, so changing it alters the measured distances and angles without
 * moving a surface.
 */
#include "core/WorkspaceSettings.h"
#include "model/QuadSurface.h"
#include "shell/properties/QuadSurfaceViewModelObject.h"

#include <algorithm>
#include <cmath>

// The laser rows measure as a range finder does: the distance and the angle above
// the level from the eye point, which stands on the vertical axis through the
// origin, and the direction about that axis.

namespace {

const QString eyeHeightKey = QStringLiteral("eyeHeight");

zok::Point3D eyePoint()
{
    const double height = WorkspaceSettings::instance()->value(eyeHeightKey).toDouble();
    // A height that is not finite counts as 0, so that it cannot spread into the points computed
    // from the eye.
    return {0.0f, 0.0f, std::isfinite(height) ? float(height) : 0.0f};
}

float horizontalDirection(const zok::Point3D& p)
{
    // Counted from the x axis: (0, 1000) gives a quarter turn. For (0, 0) atan2 gives an angle
    // rather than failing, so a point on the vertical axis needs no case of its own.
    return std::atan2(p.y, p.x);
}

float angleAboveLevel(const zok::Point3D& v)
{
    // The horizontal length is never negative, which keeps the angle within a quarter turn up or
    // down; (3000, 0, 3000) gives 45 degrees.
    return zok::snapAngle(std::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y)));
}

// "(distance, angle, direction)" of a point seen from the origin.
QString laserText(const zok::Point3D& p)
{
    const float distance = p.length();
    return QStringLiteral("(%1, %2, %3)")
        .arg(formatLength(distance, 1), formatAngle(std::atan2(p.z, distance), 1),
             formatAngle(horizontalDirection(p), 1));
}

} // namespace

QString QuadSurfaceViewModelObject::startLaserText() const
{
    return laserText(laserPoint(true));
}

QString QuadSurfaceViewModelObject::endLaserText() const
{
    return laserText(laserPoint(false));
}

double QuadSurfaceViewModelObject::eyeHeight() const
{
    return toDisplayLength(eyePoint().z);
}

void QuadSurfaceViewModelObject::setEyeHeight(double value)
{
    // Stored in the model's unit, as eyePoint uses the setting without converting it.
    if (std::isfinite(value))
        WorkspaceSettings::instance()->settings->setValue(eyeHeightKey, fromDisplayLength(float(value)));
}

zok::Point3D QuadSurfaceViewModelObject::laserPoint(bool front) const
{
    return front ? lead()->edgeMidpoint01() : lead()->edgeMidpoint23();
}

// Takes a point in the model's coordinates, not one relative to the eye, so callers add the eye
// back first.
void QuadSurfaceViewModelObject::moveLaserPoint(bool front, const zok::Point3D& point)
{
    if (front)
        lead()->setStartPoint(point);
    else
        lead()->setEndPoint(point);
}

double QuadSurfaceViewModelObject::laserDistance(bool front) const
{
    return toDisplayLength((laserPoint(front) - eyePoint()).length());
}

void QuadSurfaceViewModelObject::setLaserDistance(bool front, double value)
{
    if (!std::isfinite(value))
        return;
    const float distance = fromDisplayLength(float(value));
    const zok::Point3D eye = eyePoint();
    // Working relative to the eye lets a plain scaling change the distance and keep both angles.
    // With the eye at height 1200, the point (3000, 0, 5200) gives (3000, 0, 4000), which is 5000
    // long; a distance of 10000 doubles it, and the point becomes (6000, 0, 9200).
    zok::Point3D v = laserPoint(front) - eye;
    const float current = v.length();
    // A point at the eye has no direction: it goes straight ahead along x.
    if (current == 0.0f)
        v = {distance, 0.0f, 0.0f};
    else if (current != distance)
        v = v * (distance / current);
    moveLaserPoint(front, eye + v);
}

double QuadSurfaceViewModelObject::laserAngle(bool front) const
{
    return toDisplayAngle(angleAboveLevel(laserPoint(front) - eyePoint()));
}

void QuadSurfaceViewModelObject::setLaserAngle(bool front, double degrees)
{
    if (!std::isfinite(degrees))
        return;
    // Clamped in degrees before the conversion, so 120 is taken as 90.
    const float angle = fromDisplayAngle(std::clamp(float(degrees), -steepestDegrees, steepestDegrees));
    const zok::Point3D eye = eyePoint();
    zok::Point3D v = laserPoint(front) - eye;
    const float current = angleAboveLevel(v);
    if (angle == current)
        return;
    // Tilted in the vertical plane of its direction, which it keeps with its
    // distance.
    const float direction = horizontalDirection(v);
    // The turn to the x axis must come first, so that the tilt about y changes the height angle
    // alone; the last turn restores the direction. For a point at direction 90 going from 10 to 25
    // degrees, the turns are -90, 15 and 90.
    v.rotate(0.0f, 0.0f, -direction);
    v.rotate(0.0f, angle - current, 0.0f);
    v.rotate(0.0f, 0.0f, direction);
    moveLaserPoint(front, eye + v);
}

double QuadSurfaceViewModelObject::laserRotation(bool front) const
{
    // The eye shares x = 0 and y = 0 with the origin, so the direction is the same from either and
    // the eye need not be subtracted.
    return toDisplayAngle(horizontalDirection(laserPoint(front)));
}

void QuadSurfaceViewModelObject::setLaserRotation(bool front, double degrees)
{
    if (!std::isfinite(degrees))
        return;
    const float angle = fromDisplayAngle(float(degrees));
    zok::Point3D p = laserPoint(front);
    const float current = horizontalDirection(p);
    if (angle == current)
        return;
    // A turn about the vertical axis, on which the eye stands, leaves the distance and the angle
    // from the eye as they were. Only the difference is applied: from 30 to 45 degrees is a turn
    // of 15.
    p.rotate(0.0f, 0.0f, angle - current);
    moveLaserPoint(front, p);
}

double QuadSurfaceViewModelObject::startDistance() const
{
    return laserDistance(true);
}

void QuadSurfaceViewModelObject::setStartDistance(double value)
{
    setLaserDistance(true, value);
}

double QuadSurfaceViewModelObject::startAngle() const
{
    return laserAngle(true);
}

void QuadSurfaceViewModelObject::setStartAngle(double degrees)
{
    setLaserAngle(true, degrees);
}

double QuadSurfaceViewModelObject::startRotation() const
{
    return laserRotation(true);
}

void QuadSurfaceViewModelObject::setStartRotation(double degrees)
{
    setLaserRotation(true, degrees);
}

double QuadSurfaceViewModelObject::endDistance() const
{
    return laserDistance(false);
}

void QuadSurfaceViewModelObject::setEndDistance(double value)
{
    setLaserDistance(false, value);
}

double QuadSurfaceViewModelObject::endAngle() const
{
    return laserAngle(false);
}

void QuadSurfaceViewModelObject::setEndAngle(double degrees)
{
    setLaserAngle(false, degrees);
}

double QuadSurfaceViewModelObject::endRotation() const
{
    return laserRotation(false);
}

void QuadSurfaceViewModelObject::setEndRotation(double degrees)
{
    setLaserRotation(false, degrees);
}
