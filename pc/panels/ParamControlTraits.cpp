#include "panels/ParamControlTraits.h"

#include "devices/quembra/QuembraParameter.h"

namespace zok::processor_ui {

float ParamTraits<QuembraParameter>::number(const QuembraParameter& parameter)
{
    // A whole-number member's cell is no float pattern: read it by its type instead.
    return parameter.isFloat() ? parameter.floatAt(0) : parameter.value().toFloat();
}

bool ParamTraits<QuembraParameter>::isOn(const QuembraParameter& parameter)
{
    return parameter.uintAt(0) != 0;
}

} // namespace zok::processor_ui
