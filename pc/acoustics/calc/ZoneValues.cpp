/*
 * Looks up the limits of an equalizer zone by index. Each function that takes a whole equalizer
 * hands lookUp a pair of getters, one for the stored and one for the derived limit, and lookUp
 * calls one of them on the zone it finds. The overloads for a single zone choose between the two
 * getters directly.
 */
#include "acoustics/calc/ZoneValues.h"

#include "model/EqualizerZone.h"
#include "model/ZoneEqualizer.h"

namespace zok {

namespace {

using ZoneValue = float (EqualizerZone::*)() const;

// Walks the zones in list order and skips null entries. When two zones hold the same index, the
// earlier one decides.
float lookUp(const ZoneEqualizer& equalizer, int index, bool computed, ZoneValue stored, ZoneValue derived)
{
    for (const EqualizerZone* zone : equalizer.zones())
        if (zone && zone->bands().count(index))
            return (zone->*(computed ? derived : stored))();
    // A caller cannot tell this from a zone whose limit really is 0.
    return 0.0f;
}

} // namespace

float zoneStart(const ZoneEqualizer& equalizer, int index, bool computed)
{
    return lookUp(equalizer, index, computed, &EqualizerZone::start, &EqualizerZone::resolvedStartDistance);
}

float zoneEnd(const ZoneEqualizer& equalizer, int index, bool computed)
{
    return lookUp(equalizer, index, computed, &EqualizerZone::end, &EqualizerZone::resolvedEndDistance);
}

float zoneStartHeight(const ZoneEqualizer& equalizer, int index, bool computed)
{
    return lookUp(equalizer, index, computed, &EqualizerZone::startZ, &EqualizerZone::resolvedStartHeight);
}

float zoneEndHeight(const ZoneEqualizer& equalizer, int index, bool computed)
{
    return lookUp(equalizer, index, computed, &EqualizerZone::endZ, &EqualizerZone::resolvedEndHeight);
}

float zoneStartAngle(const ZoneEqualizer& equalizer, int index, bool computed)
{
    return lookUp(equalizer, index, computed, &EqualizerZone::startAngle, &EqualizerZone::resolvedStartAngle);
}

float zoneEndAngle(const ZoneEqualizer& equalizer, int index, bool computed)
{
    return lookUp(equalizer, index, computed, &EqualizerZone::endAngle, &EqualizerZone::resolvedEndAngle);
}

float zoneStartAngle(const EqualizerZone& zone, bool computed)
{
    return computed ? zone.resolvedStartAngle() : zone.startAngle();
}

float zoneEndAngle(const EqualizerZone& zone, bool computed)
{
    return computed ? zone.resolvedEndAngle() : zone.endAngle();
}

} // namespace zok
