#include "FuzzedGovernor.h"
#include "governor-builds/dornet/DornetBuild.h"

// The display build's three DSP links.
const GovernorVariant* fuzz_HuntVariant(void)
{
    return &GOVERNOR_VARIANT_DORNET;
}
