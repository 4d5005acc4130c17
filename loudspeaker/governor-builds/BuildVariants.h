#pragma once

#include "governor/GovernorVariant.h"

// The records of the product builds: the subwoofer line's and the platform's.
extern const GovernorVariant GOVERNOR_VARIANT_DRUP;
extern const GovernorVariant GOVERNOR_VARIANT_YUB;
// Their parameter tables.
extern const GovernorParamTables GOVERNOR_PARAMS_DRUP;
extern const GovernorParamTables GOVERNOR_PARAMS_YUB;
// Their DSP upgrade states and SET MODEL TYPE rows.
extern const UpsmStateTable UPSM_STATES_DRUP;
extern const UpsmStateTable UPSM_STATES_YUB;
extern const GovernorModelTypes MANDOLIN_MODEL_TYPES_DRUP;
extern const GovernorModelTypes MANDOLIN_MODEL_TYPES_YUB;
