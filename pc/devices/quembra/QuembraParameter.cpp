#include "devices/quembra/QuembraParameter.h"

#include "devices/quembra/QuembraPayload.h"
#include "model/ParamChangeListener.h"

#include <algorithm>

namespace zok {

QuembraParameter::QuembraParameter(int id, const QString& path, QuembraPayload* payload)
    : id_(id)
    , path_(path)
    , payload_(payload)
{
}

void QuembraParameter::setValue(const QVariant& value)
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

void QuembraParameter::addListener(ParamChangeListener* listener)
{
    if (!listener || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
        return;
    listeners_.push_back(listener);
    if (listeners_.size() == 1 && payload_)
        payload_->setObserved(true);
}

void QuembraParameter::removeListener(ParamChangeListener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

} // namespace zok
