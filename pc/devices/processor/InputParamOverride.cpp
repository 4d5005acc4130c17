#include "devices/processor/InputParamOverride.h"

namespace zok {

InputParamOverride::~InputParamOverride() = default;

bool InputParamOverride::redirectsReads() const
{
    return false;
}

bool InputParamOverride::read(const TovraChanMap*, int, QVariant*) const
{
    return false;
}

} // namespace zok
