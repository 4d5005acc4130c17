/*
 * Keeps a listener's subscriptions on whichever device is attached, and sends nothing once there
 * is none. The device is held through a QPointer, which turns null when the object is destroyed.
 */
#include "devices/processor/TovraDeviceLink.h"

#include "devices/processor/services/ParamSubscriptions.h"

namespace zok {

void TovraDeviceLink::moveTo(OnlineDevice* device, OnlineDeviceListener* listener,
                             const ParamSubscriptions& subscriptions)
{
    if (device == current)
        return;
    // The old device lets go of the listener before the new one is subscribed, so the listener is
    // not left on both.
    if (current) {
        current->removeParameterListener(listener);
        current->forgetListener(listener);
    }
    current = device;
    if (!current)
        return;
    for (int id : subscriptions.ids())
        current->subscribeParameter(listener, id);
}

void TovraDeviceLink::subscribe(OnlineDeviceListener* listener, int id) const
{
    if (current)
        current->subscribeParameter(listener, id);
}

void TovraDeviceLink::unsubscribe(int id, OnlineDeviceListener* listener) const
{
    if (current)
        current->unsubscribeParameter(id, listener);
}

bool TovraDeviceLink::request(int id, OnlineDeviceListener* listener) const
{
    if (!current)
        return false;
    current->requestParameter(id, listener);
    return true;
}

void TovraDeviceLink::storeReported(OnlineDevice* device, int id, const std::function<void()>& store)
{
    const QPointer<OnlineDevice> reporting(device);
    if (reporting)
        reporting->setParameterBlocked(id, true);
    // The store may end with the device destroyed, so the pointer is tested again before
    // unblocking.
    store();
    if (reporting)
        reporting->setParameterBlocked(id, false);
}

} // namespace zok
