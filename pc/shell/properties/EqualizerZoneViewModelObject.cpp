/*
 * Passes one zone's bounds between its stored units and the display units of the editor rows.
 * Getters read the zone on each call and keep no copy, so a value the zone has adjusted shows at
 * the next read. Setters for lengths and angles drop NaN and infinite input without a message,
 * then narrow to float, convert and store through the zone.
 */
#include "shell/properties/EqualizerZoneViewModelObject.h"

#include "model/EqualizerZone.h"

#include <cmath>

EqualizerZoneViewModelObject::EqualizerZoneViewModelObject(zok::EqualizerZone* zone)
    : zone_(zone)
{
}

bool EqualizerZoneViewModelObject::isAngleMethod() const
{
    return zone_->usesAngleMethod();
}

QString EqualizerZoneViewModelObject::boundsMethod() const
{
    return isAngleMethod() ? tr("Angles") : tr("Distance");
}

double EqualizerZoneViewModelObject::zoneStart() const
{
    return toDisplayLength(zone_->start());
}

void EqualizerZoneViewModelObject::setZoneStart(double value)
{
    if (std::isfinite(value))
        zone_->setStart(fromDisplayLength(float(value)), false);
}

double EqualizerZoneViewModelObject::zoneEnd() const
{
    return toDisplayLength(zone_->end());
}

void EqualizerZoneViewModelObject::setZoneEnd(double value)
{
    if (std::isfinite(value))
        zone_->setEnd(fromDisplayLength(float(value)), false);
}

double EqualizerZoneViewModelObject::endAngle() const
{
    return toDisplayAngle(zone_->endAngle());
}

void EqualizerZoneViewModelObject::setEndAngle(double degrees)
{
    // The zone takes both angles in one call. The start angle is passed back as stored, without a
    // trip through display units, so editing one end adds no rounding to the other.
    if (std::isfinite(degrees))
        zone_->setRangeWithinArray(zone_->startAngle(), fromDisplayAngle(float(degrees)));
}

double EqualizerZoneViewModelObject::startAngle() const
{
    return toDisplayAngle(zone_->startAngle());
}

void EqualizerZoneViewModelObject::setStartAngle(double degrees)
{
    if (std::isfinite(degrees))
        zone_->setRangeWithinArray(fromDisplayAngle(float(degrees)), zone_->endAngle());
}

bool EqualizerZoneViewModelObject::overridesZBounds() const
{
    return zone_->overrideZ();
}

void EqualizerZoneViewModelObject::setOverrideZBounds(bool on)
{
    // The height setters below do not test this flag; it is the rows' enabled attribute that
    // follows it.
    zone_->setOverrideZ(on);
}

double EqualizerZoneViewModelObject::zoneStartZ() const
{
    return toDisplayLength(zone_->startZ());
}

void EqualizerZoneViewModelObject::setZoneStartZ(double value)
{
    if (std::isfinite(value))
        zone_->setStartZ(fromDisplayLength(float(value)), false);
}

double EqualizerZoneViewModelObject::zoneEndZ() const
{
    return toDisplayLength(zone_->endZ());
}

void EqualizerZoneViewModelObject::setZoneEndZ(double value)
{
    if (std::isfinite(value))
        zone_->setEndZ(fromDisplayLength(float(value)), false);
}
