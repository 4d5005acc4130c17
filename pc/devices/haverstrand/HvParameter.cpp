#include "devices/haverstrand/HvParameter.h"

#include "model/ParamChangeListener.h"

#include <algorithm>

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
    // A listener may leave while it hears the value.
    const std::vector<ParamChangeListener*> listeners = listeners_;
    for (ParamChangeListener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->valueChanged(id_, value_);
}

void HvParameter::addListener(ParamChangeListener* listener)
{
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void HvParameter::removeListener(ParamChangeListener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

} // namespace zok
