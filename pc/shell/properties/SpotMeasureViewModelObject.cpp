#include "shell/properties/SpotMeasureViewModelObject.h"

#include "model/SpotMeasure.h"

#include <cmath>

SpotMeasureViewModelObject::SpotMeasureViewModelObject(zok::SpotMeasure* spotMeasure)
    : spotMeasure_(spotMeasure)
{
}

bool SpotMeasureViewModelObject::isTreeUnlocked() const
{
    return !isGloballyLocked() && !spotMeasure_->isMovementLockedInTree();
}

bool SpotMeasureViewModelObject::isEditable() const
{
    return isTreeUnlocked() && !spotMeasure_->isMovementLocked();
}

QString SpotMeasureViewModelObject::name() const
{
    return spotMeasure_->name();
}

void SpotMeasureViewModelObject::setName(const QString& name)
{
    spotMeasure_->setName(name);
}

double SpotMeasureViewModelObject::spl() const
{
    return spotMeasure_->splValue();
}

QString SpotMeasureViewModelObject::location() const
{
    const zok::Point3D p = spotMeasure_->position();
    return formatPoint3D(p.x, p.y, p.z, true);
}

double SpotMeasureViewModelObject::x() const
{
    return toDisplayLength(spotMeasure_->position().x);
}

void SpotMeasureViewModelObject::setX(double value)
{
    moveTo(PointAxis::X, value);
}

double SpotMeasureViewModelObject::y() const
{
    return toDisplayLength(spotMeasure_->position().y);
}

void SpotMeasureViewModelObject::setY(double value)
{
    moveTo(PointAxis::Y, value);
}

double SpotMeasureViewModelObject::z() const
{
    return toDisplayLength(spotMeasure_->position().z);
}

void SpotMeasureViewModelObject::setZ(double value)
{
    moveTo(PointAxis::Z, value);
}

void SpotMeasureViewModelObject::moveTo(PointAxis axis, double value)
{
    if (!std::isfinite(value))
        return;
    zok::Point3D position = spotMeasure_->position();
    coordinate(position, axis) = fromDisplayLength(float(value));
    spotMeasure_->setPosition(position);
}

bool SpotMeasureViewModelObject::isMeasureEnabled() const
{
    return spotMeasure_->isEnabled();
}

void SpotMeasureViewModelObject::setMeasureEnabled(bool enabled)
{
    if (enabled == spotMeasure_->isEnabled())
        return;
    spotMeasure_->setEnabled(enabled);
    spotMeasure_->notifyChanged(true, false);
}

bool SpotMeasureViewModelObject::isLocked() const
{
    return spotMeasure_->isMovementLocked();
}

void SpotMeasureViewModelObject::setLocked(bool locked)
{
    spotMeasure_->setMovementLocked(locked);
    spotMeasure_->notifyChanged(true, false);
}
