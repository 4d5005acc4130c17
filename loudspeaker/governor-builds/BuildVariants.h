#pragma once

#include "governor/GovernorVariant.h"

// The records of the product builds: the subwoofer line's and the platform's.
extern const GovernorVariant GOVERNOR_VARIANT_DRUP;
extern const GovernorVariant GOVERNOR_VARIANT_YUB;
// Their parameter tables.
extern const GovernorParamTables GOVERNOR_PARAMS_DRUP;
extern const GovernorParamTables GOVERNOR_PARAMS_YUB;
