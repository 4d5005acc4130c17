#include "FuzzedGovernor.h"
#include "governor-builds/BuildVariants.h"

// The platform build's two DSP links.
const GovernorVariant* fuzz_HuntVariant(void)
{
    return &GOVERNOR_VARIANT_YUB;
}
