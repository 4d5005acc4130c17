#pragma once

#include "governor/GovernorVariant.h"

// The records of the product builds: the subwoofer line's and the platform's.
extern const GovernorVariant GOVERNOR_VARIANT_DRUP;
extern const GovernorVariant GOVERNOR_VARIANT_YUB;
