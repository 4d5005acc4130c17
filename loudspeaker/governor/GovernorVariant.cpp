#include "governor/GovernorVariant.h"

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

const GovernorVariant* governor_variant = &GOVERNOR_VARIANT_LOSK;

void GOVERNOR_VariantSet(const GovernorVariant* variant)
{
    governor_variant = variant;
    MANDOLIN_SetBuildSubIdNames(variant->subIdNames, variant->subIdNameCount);
}

uint32_t GOVERNOR_ApplicationVersion(const GovernorVariant* variant)
{
    return variant->major << governor_majorShift | variant->minor << governor_minorShift | variant->build;
}

void sleepMicroseconds(unsigned microseconds)
{
    governor_variant->sleep(microseconds);
}
