#include "devices/kestor/KestorInputListener.h"

#include <algorithm>

namespace zok {

ExtParamListener::ExtParamListener(int target, int parameter, const QVariant& value, QObject* parent)
    : QObject(parent)
    , targetId(target)
    , paramId(parameter)
    , current(value)
{
}

bool ExtParamListener::setValue(const QVariant& value)
{
    if (value.userType() != current.userType() || value == current)
        return false;
    current = value;
    emit updated(targetId, paramId, current);
    return true;
}

void KestorInputListener::setWatchers(ExtParamListener* modeWatcher, ExtParamListener* routingWatcher)
{
    for (ExtParamListener* watcher : {modeWatcher, routingWatcher})
        if (watcher)
            watcher->setParent(this);
    mode = modeWatcher;
    routing = routingWatcher;
    if (mode)
        connect(mode, &ExtParamListener::updated, this, &KestorInputListener::onInputModeChanged);
    if (routing)
        connect(routing, &ExtParamListener::updated, this, &KestorInputListener::onInputRoutingChanged);
}

bool KestorInputListener::addSubscriber(KestorInputChangeListener* subscriber)
{
    if (!subscriber || std::find(subscribers.begin(), subscribers.end(), subscriber) != subscribers.end())
        return false;
    subscribers.push_back(subscriber);
    return true;
}

void KestorInputListener::removeSubscriber(KestorInputChangeListener* subscriber)
{
    subscribers.erase(std::remove(subscribers.begin(), subscribers.end(), subscriber), subscribers.end());
}

void KestorInputListener::onInputModeChanged(int, int, QVariant)
{
    tellSubscribers();
}

void KestorInputListener::onInputRoutingChanged(int, int, QVariant)
{
    tellSubscribers();
}

void KestorInputListener::tellSubscribers()
{
    const int modeValue = mode ? mode->value().toInt() : 0;
    const int routingValue = routing ? routing->value().toInt() : 0;
    // Walks a copy, so that a subscription made while telling cannot upset it.
    const std::vector<KestorInputChangeListener*> told = subscribers;
    for (KestorInputChangeListener* subscriber : told)
        subscriber->inputChanged(modeValue, routingValue, connecting);
}

} // namespace zok
