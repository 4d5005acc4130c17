/*
 * Serves the name, comment, position, size and rotation rows, and answers whether the selection
 * may be edited. Getters convert the lead surface's values to display units; the numeric setters
 * drop values that are not finite, convert back and hand the result to the lead surface. The
 * coordinate mode decides whether a start edit moves the whole surface or one edge. The other rows
 * of the class work on the same surfaces_ list, whose first entry must exist for lead() to be
 * valid.
 */
#include "shell/properties/QuadSurfaceViewModelObject.h"

#include "model/QuadSurface.h"

#include <algorithm>
#include <cmath>

// The surfaces are held as plain pointers and not deleted by this class, so they must outlive its
// use of them.
QuadSurfaceViewModelObject::QuadSurfaceViewModelObject(std::vector<zok::QuadSurface*> surfaces, const QString& mode)
    : CoordinateModeRows(mode)
    , surfaces_(std::move(surfaces))
{
}

bool QuadSurfaceViewModelObject::isSingle() const
{
    return surfaces_.size() == 1;
}

bool QuadSurfaceViewModelObject::isEditable() const
{
    // Adds the surfaces' own locks to the test of isTreeUnlocked; one locked surface is enough to
    // block the whole selection.
    return isTreeUnlocked()
           && std::none_of(surfaces_.begin(), surfaces_.end(),
                           [](const zok::QuadSurface* surface) { return surface->isMovementLocked(); });
}

// The Locked row is enabled by this test and not by isEditable, as a locked surface would
// otherwise disable the very box that unlocks it.
bool QuadSurfaceViewModelObject::isTreeUnlocked() const
{
    return !isGloballyLocked()
           && std::none_of(surfaces_.begin(), surfaces_.end(),
                           [](const zok::QuadSurface* surface) { return surface->isMovementLockedInTree(); });
}

double QuadSurfaceViewModelObject::coordinateMaximum()
{
    return toDisplayLength(zok::venueCoordinateLimit);
}

double QuadSurfaceViewModelObject::coordinateMinimum()
{
    return toDisplayLength(-zok::venueCoordinateLimit);
}

QString QuadSurfaceViewModelObject::name() const
{
    return lead()->name();
}

void QuadSurfaceViewModelObject::setName(const QString& name)
{
    lead()->setName(name);
}

QString QuadSurfaceViewModelObject::comments() const
{
    return lead()->comment();
}

void QuadSurfaceViewModelObject::setComments(const QString& comments)
{
    // Unchanged text ends here, so leaving the editor without an edit sends no notification.
    if (comments == lead()->comment())
        return;
    lead()->setComment(comments);
    lead()->notifyChanged(true, false);
}

QString QuadSurfaceViewModelObject::startText() const
{
    const zok::Point3D f = lead()->edgeMidpoint01();
    return formatPoint3D(f.x, f.y, f.z, true);
}

double QuadSurfaceViewModelObject::startCoordinate(PointAxis axis) const
{
    zok::Point3D f = lead()->edgeMidpoint01();
    return toDisplayLength(coordinate(f, axis));
}

void QuadSurfaceViewModelObject::moveStart(PointAxis axis, double value)
{
    if (!std::isfinite(value))
        return;
    zok::Point3D f = lead()->edgeMidpoint01();
    // Only the edited axis is overwritten and the other two keep the midpoint's values: setting x
    // to 1500 on (1000, 2000, 0) gives (1500, 2000, 0).
    coordinate(f, axis) = fromDisplayLength(float(value));
    // Polar mode describes the surface by its start, length and inclination, so moving the start
    // must shift the whole surface to leave the other two alone.
    if (isPolarMode())
        lead()->moveStartTo(f);
    else
        lead()->setStartPoint(f);
}

QString QuadSurfaceViewModelObject::endText() const
{
    const zok::Point3D r = lead()->edgeMidpoint23();
    return formatPoint3D(r.x, r.y, r.z, true);
}

double QuadSurfaceViewModelObject::endCoordinate(PointAxis axis) const
{
    zok::Point3D r = lead()->edgeMidpoint23();
    return toDisplayLength(coordinate(r, axis));
}

void QuadSurfaceViewModelObject::moveEnd(PointAxis axis, double value)
{
    if (!std::isfinite(value))
        return;
    zok::Point3D r = lead()->edgeMidpoint23();
    coordinate(r, axis) = fromDisplayLength(float(value));
    lead()->setEndPoint(r);
}

double QuadSurfaceViewModelObject::length() const
{
    return toDisplayLength(lead()->length());
}

void QuadSurfaceViewModelObject::setLength(double value)
{
    if (std::isfinite(value))
        lead()->setLength(fromDisplayLength(float(value)));
}

double QuadSurfaceViewModelObject::inclination() const
{
    return toDisplayAngle(lead()->snappedAngle());
}

void QuadSurfaceViewModelObject::setInclination(double degrees)
{
    // Clamped in degrees, before the conversion: 100 becomes 90 and -120 becomes -90.
    if (std::isfinite(degrees))
        lead()->setInclination(
            fromDisplayAngle(std::clamp(float(degrees), -steepestDegrees, steepestDegrees)));
}

double QuadSurfaceViewModelObject::width() const
{
    return toDisplayLength(lead()->frontWidth());
}

void QuadSurfaceViewModelObject::setWidth(double value)
{
    if (std::isfinite(value))
        lead()->setWidth(fromDisplayLength(float(value)));
}

double QuadSurfaceViewModelObject::rearWidth() const
{
    return toDisplayLength(lead()->rearWidth());
}

void QuadSurfaceViewModelObject::setRearWidth(double value)
{
    if (std::isfinite(value))
        lead()->setRearWidth(fromDisplayLength(float(value)));
}

double QuadSurfaceViewModelObject::rotationAngle() const
{
    return toDisplayAngle(lead()->rotationAngle());
}

void QuadSurfaceViewModelObject::setRotationAngle(double degrees)
{
    if (!std::isfinite(degrees))
        return;
    const float angle = fromDisplayAngle(float(degrees));
    const float current = lead()->rotationAngle();
    // Compared in the model's unit; an equal angle leaves the corners untouched instead of passing
    // them through a needless rotation.
    if (angle == current)
        return;
    zok::Plane3D corners = lead()->polygon();
    // Read before the turn, since restoreFacing needs to know how the surface faced earlier. A
    // normal with z of exactly 0 counts as not facing down.
    const bool facedDown = corners.normal().z < 0.0f;
    // The polygon is turned by the difference, not to the angle: going from 30 to 45 degrees turns
    // it by 15.
    corners.rotateAboutCenter(0.0f, 0.0f, angle - current);
    zok::QuadSurface::restoreFacing(corners, facedDown);
    // The corners are handed over in one call, after both the turn and the facing are settled.
    lead()->setCorners(corners);
}
