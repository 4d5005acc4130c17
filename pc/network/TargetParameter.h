#pragma once

#include "assistant/services/Param.h"

namespace zok {

// A target value as the parameter manager compares it with what a device reports:
// equal when the minimum, maximum, default and value are, each read by the tag of
// the left operand's own value, so a NaN float never equals anything.
struct TargetParameter
{
    const Param& param;

    bool operator==(const TargetParameter& other) const;
    bool operator!=(const TargetParameter& other) const { return !(*this == other); }
};

} // namespace zok
