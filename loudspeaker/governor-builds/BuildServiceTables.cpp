#include "governor-builds/BuildVariants.h"

#include "governor/DspUpgrade.h"
#include "governor/MandolinCustom.h"

// The subwoofer line restarts the DSP without the pause before it, so its
// states after the verification move up by one.
const UpsmStateTable UPSM_STATES_DRUP = {
    {0, 1, 2, 3, 4, 5, 6, UPSM_STATE_ABSENT, 7, 8, 9, 10},
    {0, 0, 5, 10, 15, 40, 85, 0, 90, 95, 100, 0},
    {"NONE", "START", "RESETTOBOOT", "VERIFYBOOT", "FLASHERASE", "FLASHWRITE", "FLASHVERIFY", "RESETTOOS", "VERIFYOS",
     "END", "FAIL"},
    11,
};

// The reference's states, both steps before the restart at 90.
const UpsmStateTable UPSM_STATES_YUB = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    {0, 0, 5, 10, 15, 40, 85, 90, 90, 95, 100, 0},
    {"NONE", "START", "RESETTOBOOT", "VERIFYBOOT", "FLASHERASE", "FLASHWRITE", "FLASHVERIFY", "WAITTORESETTOOS",
     "RESETTOOS", "VERIFYOS", "END", "FAIL"},
    12,
};

const GovernorModelTypes MANDOLIN_MODEL_TYPES_DRUP = {{
    GOVERNOR_MODEL_NOT_ALLOWED,
    GOVERNOR_MODEL_NOT_ALLOWED,
    GOVERNOR_MODEL_REFUSED,
    GOVERNOR_MODEL_OWN_PROGRAM,
    GOVERNOR_MODEL_MANUFACTURING,
    GOVERNOR_MODEL_REFUSED,
    GOVERNOR_MODEL_REFUSED,
}};

const GovernorModelTypes MANDOLIN_MODEL_TYPES_YUB = {{
    GOVERNOR_MODEL_NOT_ALLOWED,
    GOVERNOR_MODEL_NOT_ALLOWED,
    GOVERNOR_MODEL_MIRT_1,
    GOVERNOR_MODEL_REFUSED,
    GOVERNOR_MODEL_MANUFACTURING,
    GOVERNOR_MODEL_REFUSED,
    GOVERNOR_MODEL_MIRT_2,
}};
