/*
 * Turns the surface's stored points, in millimetres and radians, into the values the rows show,
 * and turns edits back into points. The cartesian and laser rows work on the same two end points,
 * so an edit in one form shows in the other. Numbers that are not finite are dropped before they
 * reach the surface. Only comments and hiding send a change notice from here. The surface pointer
 * is used unchecked and must stay valid as long as this object is in use.
 */
#include "shell/properties/SurfaceViewModelObject.h"

#include "model/SimpleSurface.h"

#include <algorithm>
#include <cmath>

namespace {

// Leaves out y, which carries the width: x = 3000 and z = 4000 give 5000 whatever y is.
float sectionDistance(const zok::Point3D& p)
{
    return std::sqrt(p.x * p.x + p.z * p.z);
}

// atan2 keeps the quadrant: z = 1000 gives pi / 4 with x = 1000, but 3 pi / 4 with x = -1000. An
// end at the origin reads as angle 0.
float sectionAngle(const zok::Point3D& p)
{
    return std::atan2(p.z, p.x);
}

} // namespace

SurfaceViewModelObject::SurfaceViewModelObject(zok::SimpleSurface* surface, const QString& mode)
    : CoordinateModeRows(mode)
    , surface_(surface)
{
}

bool SurfaceViewModelObject::isEditable() const
{
    // Feeds the enabled attribute of the rows; the setters do not test it, and the Hidden row does
    // not depend on it.
    return !surface_->isMovementLocked() && !surface_->isMovementLockedInTree() && !isGloballyLocked();
}

QString SurfaceViewModelObject::name() const
{
    return surface_->name();
}

void SurfaceViewModelObject::setName(const QString& name)
{
    surface_->setName(name);
}

QString SurfaceViewModelObject::comments() const
{
    return surface_->comment();
}

void SurfaceViewModelObject::setComments(const QString& comments)
{
    if (comments == surface_->comment())
        return;
    surface_->setComment(comments);
    surface_->notifyChanged(true, false);
}

zok::Point3D SurfaceViewModelObject::endOf(bool start) const
{
    return start ? surface_->startPoint() : surface_->endPoint();
}

QString SurfaceViewModelObject::startText() const
{
    const zok::Point3D s = surface_->startPoint();
    return formatPoint3D(s.x, s.y, s.z, false);
}

double SurfaceViewModelObject::length() const
{
    return toDisplayLength(surface_->segmentLength());
}

void SurfaceViewModelObject::setLength(double value)
{
    if (std::isfinite(value))
        surface_->setSegmentLength(fromDisplayLength(float(value)));
}

double SurfaceViewModelObject::angle() const
{
    return toDisplayAngle(surface_->angle());
}

void SurfaceViewModelObject::setAngle(double degrees)
{
    if (std::isfinite(degrees))
        surface_->setAngle(fromDisplayAngle(float(degrees)));
}

double SurfaceViewModelObject::coordinateOf(bool start, PointAxis axis) const
{
    zok::Point3D p = endOf(start);
    return toDisplayLength(coordinate(p, axis));
}

void SurfaceViewModelObject::moveEnd(bool start, PointAxis axis, double value)
{
    if (!std::isfinite(value))
        return;
    zok::Point3D p = endOf(start);
    // coordinate yields a reference into p, which is a copy, so the surface changes only through
    // the setter below. The other two coordinates go back as they were.
    coordinate(p, axis) = fromDisplayLength(float(value));
    if (start)
        surface_->setStartPoint(p);
    else
        surface_->setEndPoint(p);
}

QString SurfaceViewModelObject::endText() const
{
    const zok::Point3D t = surface_->endPoint();
    return formatPoint3D(t.x, t.y, t.z, false);
}

void SurfaceViewModelObject::placeEnd(bool start, float distance, float angle)
{
    const zok::Point3D p = endOf(start);
    // A negative distance would put the end on the opposite side of the origin, so it becomes 0.
    const float d = std::max(distance, 0.0f);
    // Carrying y over keeps the width. With d = 2000 and an angle of pi / 6, x becomes about 1732
    // and z 1000.
    const zok::Point3D placed(d * std::cos(angle), p.y, d * std::sin(angle));
    if (start)
        surface_->setStartPoint(placed);
    else
        surface_->setEndPoint(placed);
}

double SurfaceViewModelObject::startDistance() const
{
    return toDisplayLength(sectionDistance(surface_->startPoint()));
}

void SurfaceViewModelObject::setStartDistance(double value)
{
    // The kept angle comes from the stored point, already in radians; only the entered distance
    // needs converting.
    if (std::isfinite(value))
        placeEnd(true, fromDisplayLength(float(value)), sectionAngle(surface_->startPoint()));
}

double SurfaceViewModelObject::startAngle() const
{
    return toDisplayAngle(sectionAngle(surface_->startPoint()));
}

void SurfaceViewModelObject::setStartAngle(double degrees)
{
    if (std::isfinite(degrees))
        placeEnd(true, sectionDistance(surface_->startPoint()), fromDisplayAngle(float(degrees)));
}

double SurfaceViewModelObject::endDistance() const
{
    return toDisplayLength(sectionDistance(surface_->endPoint()));
}

void SurfaceViewModelObject::setEndDistance(double value)
{
    if (std::isfinite(value))
        placeEnd(false, fromDisplayLength(float(value)), sectionAngle(surface_->endPoint()));
}

double SurfaceViewModelObject::endAngle() const
{
    return toDisplayAngle(sectionAngle(surface_->endPoint()));
}

void SurfaceViewModelObject::setEndAngle(double degrees)
{
    if (std::isfinite(degrees))
        placeEnd(false, sectionDistance(surface_->endPoint()), fromDisplayAngle(float(degrees)));
}

double SurfaceViewModelObject::width() const
{
    // The start may lie on either side of the axis: y = -1500 and y = 1500 both give 3000 mm.
    return toDisplayLength(std::fabs(2.0f * surface_->startPoint().y));
}

void SurfaceViewModelObject::setWidth(double value)
{
    if (!std::isfinite(value))
        return;
    zok::Point3D s = surface_->startPoint();
    s.y = fromDisplayLength(float(value)) / 2.0f;
    surface_->setStartPoint(s);
}

bool SurfaceViewModelObject::isHidden() const
{
    return surface_->isHidden();
}

void SurfaceViewModelObject::setHidden(bool hidden)
{
    if (hidden == surface_->isHidden())
        return;
    surface_->setHidden(hidden);
    surface_->notifyChanged(true, false);
}
