#include "governor-builds/BuildVariants.h"

#include "platform/PlatClock.h"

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
};
