/*
 * Forwards reads and writes to a parameter that may be destroyed at any time, and moves one
 * listener registration along with it. Each accessor takes the pointer once through get() and
 * tests it, so a destroyed parameter yields a fallback instead of a dangling access. Construction
 * goes through reset() and destruction through detach(), which leaves the registration calls in
 * one place each.
 */
#include "devices/haverstrand/HvParameterPtr.h"

namespace zok {

HvParameterPtr::HvParameterPtr(HvParameter* parameter, ParamChangeListener* listener)
{
    reset(parameter, listener);
}

HvParameterPtr::~HvParameterPtr()
{
    detach();
}

void HvParameterPtr::reset(HvParameter* parameter, ParamChangeListener* listener)
{
    // Must run while the members still hold the old pair; after the assignments the old listener
    // could no longer be taken off the old parameter.
    detach();
    parameter_ = parameter;
    listener_ = listener;
    attach();
}

void HvParameterPtr::detach()
{
    if (HvParameter* parameter = get(); parameter && listener_)
        parameter->removeListener(listener_);
}

void HvParameterPtr::attach()
{
    if (HvParameter* parameter = get(); parameter && listener_)
        parameter->addListener(listener_);
}

int HvParameterPtr::id() const
{
    const HvParameter* parameter = get();
    return parameter ? parameter->id() : 0;
}

bool HvParameterPtr::toBool(bool fallback) const
{
    const HvParameter* parameter = get();
    return parameter ? parameter->value().toBool() : fallback;
}

unsigned HvParameterPtr::toUInt() const
{
    const HvParameter* parameter = get();
    return parameter ? parameter->value().toUInt() : 0u;
}

float HvParameterPtr::toFloat(float fallback) const
{
    const HvParameter* parameter = get();
    return parameter ? parameter->value().toFloat() : fallback;
}

QString HvParameterPtr::toString(const QString& fallback) const
{
    const HvParameter* parameter = get();
    return parameter ? parameter->value().toString() : fallback;
}

void HvParameterPtr::setValue(const QVariant& value)
{
    if (HvParameter* parameter = get())
        parameter->setValue(value);
}

} // namespace zok
