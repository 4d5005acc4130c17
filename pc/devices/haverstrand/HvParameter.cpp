#include "devices/haverstrand/HvParameter.h"


namespace zok {

HvParameter::HvParameter(int id, const QString& name)
    : id_(id)
    , name_(name)
{
}

void HvParameter::setValue(const QVariant& value)
{
    if (value == value_)
        return;
    value_ = value;
    listeners_.tell(id_, value_);
}

void HvParameter::addListener(ParamChangeListener* listener)
{
    listeners_.add(listener);
}

void HvParameter::removeListener(ParamChangeListener* listener)
{
    listeners_.remove(listener);
}

} // namespace zok
