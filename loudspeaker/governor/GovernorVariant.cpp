#include "governor/GovernorVariant.h"

namespace {

enum { governor_majorShift = 24, governor_minorShift = 16 };

} // namespace

const GovernorVariant GOVERNOR_VARIANT_LOSK = {
    "LoskGovernorApp", "/home/user/LoskGovernorApp", "Dec 05, 2023", 1, 0, 0x22, 0x01010004};

const GovernorVariant* governor_variant = &GOVERNOR_VARIANT_LOSK;

uint32_t GOVERNOR_ApplicationVersion(const GovernorVariant* variant)
{
    return variant->major << governor_majorShift | variant->minor << governor_minorShift | variant->build;
}
