#include "devices/haverstrand/HvParameterPtr.h"

namespace zok {

HvParameterPtr::HvParameterPtr(HvParameter* parameter, ParamChangeListener* listener)
{
    set(parameter, listener);
}

HvParameterPtr::~HvParameterPtr()
{
    reset();
}

void HvParameterPtr::set(HvParameter* parameter, ParamChangeListener* listener)
{
    if (HvParameter* old = parameter_.data(); old && listener_)
        old->removeListener(listener_);
    parameter_ = parameter;
    listener_ = listener;
    if (parameter && listener)
        parameter->addListener(listener);
}

bool HvParameterPtr::toBool(bool fallback) const
{
    const HvParameter* parameter = get();
    return parameter ? parameter->value().toBool() : fallback;
}

void HvParameterPtr::setValue(const QVariant& value)
{
    if (HvParameter* parameter = get())
        parameter->setValue(value);
}

} // namespace zok
