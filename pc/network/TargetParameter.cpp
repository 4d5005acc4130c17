/*
 * Compares two parameters by limits, default and value, through references that must still be
 * alive.
 */
#include "network/TargetParameter.h"

namespace zok {

bool TargetParameter::operator==(const TargetParameter& other) const
{
    return param.minimum() == other.param.minimum() && param.maximum() == other.param.maximum()
           && param.defaultValue() == other.param.defaultValue() && param.value() == other.param.value();
}

} // namespace zok
