/*
 * Picks the factor from a parameter's time unit to milliseconds: 0.25 kept in seconds becomes 250,
 * while a null parameter, a missing definition or another unit gives 1.
 */
#include "panels/haverstrand/HvZoneTiming.h"

#include "devices/haverstrand/HvParameter.h"
#include "devices/haverstrand/services/HvPDFParameter.h"

namespace zok::processor_ui {

namespace {

constexpr float hvZoneMillisecondsPerSecond = 1000.0f;

} // namespace

float hvMillisecondsScale(const HvParameter* parameter)
{
    const bool seconds =
        parameter && parameter->definition() && parameter->definition()->unit == HvPDFParameter::SecondsUnit;
    return seconds ? hvZoneMillisecondsPerSecond : 1.0f;
}

} // namespace zok::processor_ui
