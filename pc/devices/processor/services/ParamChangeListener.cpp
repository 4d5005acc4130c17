#include "devices/processor/services/ParamChangeListener.h"

#include <algorithm>

namespace zok {

void ParamChangeListener::reloaded(int) {}
void ParamChangeListener::hiddenChanged(int, bool) {}
void ParamChangeListener::enabledChanged(int, bool) {}
void ParamChangeListener::rangeChanged(int, const QVariant&, const QVariant&) {}

bool ParamChangeListener::wantsRawValues() const
{
    return false;
}

bool ParamListenerList::add(ParamChangeListener* listener)
{
    if (!listener || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
        return false;
    listeners_.push_back(listener);
    return true;
}

void ParamListenerList::remove(ParamChangeListener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void ParamListenerList::tell(int parameterId, const QVariant& value) const
{
    const std::vector<ParamChangeListener*> listeners = listeners_;
    for (ParamChangeListener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->valueChanged(parameterId, value);
}

} // namespace zok
