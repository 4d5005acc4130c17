#include "governor-builds/BuildVariants.h"

#include "governor-builds/BuildMicSweep.h"

#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinNames.h"
#include "platform/PlatClock.h"

#include <iterator>

namespace {

// What the platform build's name table adds to the reference's.
const MandolinSubIdName build_yubSubIdNames[] = {
    {MANDOLIN_MSG_GET_SYSTEM_STATUS, 10, " - SYSTEM_STATUS_CRC"},
};

// Channels first to last, bit c - 1 for channel c.
constexpr uint32_t build_Channels(uint32_t first, uint32_t last)
{
    return ((1u << last) - 1) & ~((1u << (first - 1)) - 1);
}

const GovernorMeterLayout build_drupMeters = {14, 17, 17, 20, GOVERNOR_METER_EXTRAS_WORDS, 1};
const GovernorMeterLayout build_yubMeters = {101, 108, 107, 115, GOVERNOR_METER_EXTRAS_PER_DSP, 2};

// The health record has no last word in either product build; the platform
// swaps the roles of the two mask globals.
const GovernorHealthLayout build_drupHealth = {{build_Channels(1, 2), 0, 0}, 1, false, 9, 7};
const GovernorHealthLayout build_yubHealth = {{build_Channels(1, 2) | build_Channels(6, 8) | build_Channels(16, 22),
                                                build_Channels(3, 5) | build_Channels(9, 15), 0},
                                               2,
                                               false,
                                               7,
                                               9};

} // namespace

const MicSweepProfile MICSWEEP_PROFILE_DRUP = {
    {'D', 'R', 'U', 'P'}, true, 2, true, 0, MICSWEEP_SCORING_BY_PRODUCT,
};

// Files always come from the second DSP, whichever DSP took the start.
const MicSweepProfile MICSWEEP_PROFILE_YUB = {
    {'M', 'I', 'R', 'T'}, true, 22, true, 1, MICSWEEP_SCORING_MIRT_QUIET,
};

const GovernorVariant GOVERNOR_VARIANT_DRUP = {
    "DrupGovernorApp",
    "/home/user/DrupGovernorApp",
    "Sept 19, 2024",
    1,
    0,
    0x15,
    0x01010002,
    nullptr,
    nullptr,
    1,
    {{40, 44}},
    15,
    3,
    3,
    1000,
    PLAT_ClockSleepUs,
    GOVERNOR_LED_CHIP_ALWAYS,
    GOVERNOR_I2C_PRINTED,
    460,
    100000,
    // The reference's hex chunks and forwarding, its receive entry.
    250,
    GOVERNOR_FORWARD_REFERENCE,
    nullptr,
    &GOVERNOR_PARAMS_DRUP,
    GOVERNOR_RANGE_TARGET_NAMED,
    GOVERNOR_FACTORY_REFERENCE,
    false,
    nullptr,
    0,
    &MICSWEEP_PROFILE_DRUP,
    &build_drupMeters,
    &build_drupHealth,
    true,
    nullptr,
    nullptr,
    &UPSM_STATES_DRUP,
    1,
    // The only CMA3000 the subwoofer line takes identifies itself so.
    0x7C,
    GOVERNOR_ACCEL_LINES_BARE,
    true,
    &MANDOLIN_MODEL_TYPES_DRUP,
};

const GovernorVariant GOVERNOR_VARIANT_YUB = {
    "YubGovernorApp",
    "/home/user/YubGovernorApp",
    "October 16, 2024",
    1,
    1,
    9,
    0x01010005,
    "MIRT RUNTIME Version: %i\n\n",
    "modelFile",
    2,
    {{40, 44}, {41, 45}},
    101,
    6,
    2,
    100,
    PLAT_ClockNanosleepUs,
    GOVERNOR_LED_CHIP_MODEL_2,
    GOVERNOR_I2C_COLLECTED,
    364,
    20000,
    // The reference's hex chunks and forwarding, its receive entry.
    250,
    GOVERNOR_FORWARD_REFERENCE,
    nullptr,
    &GOVERNOR_PARAMS_YUB,
    GOVERNOR_RANGE_TARGET_NUMBERED,
    GOVERNOR_FACTORY_QUIET,
    true,
    build_yubSubIdNames,
    std::size(build_yubSubIdNames),
    &MICSWEEP_PROFILE_YUB,
    &build_yubMeters,
    &build_yubHealth,
    true,
    nullptr,
    nullptr,
    // One image goes to both DSPs.
    &UPSM_STATES_YUB,
    2,
    -1,
    GOVERNOR_ACCEL_LINES_TRACED,
    true,
    &MANDOLIN_MODEL_TYPES_YUB,
};
