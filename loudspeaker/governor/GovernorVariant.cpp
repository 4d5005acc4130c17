/*
 * Holds the reference build's records and the pointer to the running build, through which the
 * getters and the pause read their settings. A variant without its own meter or health layout gets
 * the reference one.
 */
#include "governor/GovernorVariant.h"

#include "governor/ChannelHealth.h"
#include "mandolin/MandolinNames.h"
#include "platform/PlatClock.h"

namespace {

enum { governor_majorShift = 24, governor_minorShift = 16 };

} // namespace

const GovernorVariant GOVERNOR_VARIANT_LOSK = {
    "LoskGovernorApp",
    "/home/user/LoskGovernorApp",
    "Dec 05, 2023",
    1,
    0,
    0x22,
    0x01010004,
    nullptr,
    nullptr,
    1,
    {{40, 44}},
    70,
    5,
    5,
    1000,
    PLAT_ClockSleepUs,
    GOVERNOR_LED_CHIP_ALWAYS,
    GOVERNOR_I2C_PRINTED,
    460,
    100000,
};

const GovernorMeterLayout GOVERNOR_METERS_LOSK = {69, 72, 77, 95, GOVERNOR_METER_EXTRAS_REFERENCE, 1};

// The shift expression sets one bit per channel from bit 0 up; four channels would give 0xF.
const GovernorHealthLayout GOVERNOR_HEALTH_LOSK = {{(1u << HEALTH_DSP_CHANNELS) - 1, 0, 0}, 1, true, 9, 7};

const GovernorVariant* governor_variant = &GOVERNOR_VARIANT_LOSK;

const GovernorMeterLayout* GOVERNOR_Meters(void)
{
    return governor_variant->meters ? governor_variant->meters : &GOVERNOR_METERS_LOSK;
}

const GovernorHealthLayout* GOVERNOR_Health(void)
{
    return governor_variant->health ? governor_variant->health : &GOVERNOR_HEALTH_LOSK;
}

void GOVERNOR_VariantSet(const GovernorVariant* variant)
{
    governor_variant = variant;
    MANDOLIN_SetBuildSubIdNames(variant->subIdNames, variant->subIdNameCount);
}

uint32_t GOVERNOR_ApplicationVersion(const GovernorVariant* variant)
{
    // The reference build's 1, 0 and 0x22 give 0x01000022. A minor above 255 would run into the
    // major's bits.
    return variant->major << governor_majorShift | variant->minor << governor_minorShift | variant->build;
}

void sleepMicroseconds(unsigned microseconds)
{
    // Called without a null check, so every variant record must supply a sleep function.
    governor_variant->sleep(microseconds);
}
