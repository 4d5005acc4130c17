#pragma once

#include "devices/tarix/OnlineDevice.h"

#include <QPointer>
#include <QVariant>

#include <functional>

namespace zok {

class OnlineDeviceListener;
class ParamSubscriptions;

// The online device a Tovra map talks to, not owned. A device that goes away leaves
// the map without one, so that nothing is asked of it afterwards.
class TovraDeviceLink
{
public:
    OnlineDevice* device() const { return current; }
    // Nothing when the device is the one attached. Otherwise the old device drops the
    // listener's subscriptions and forgets it, and the new one (when there is one)
    // is asked for every id of the table.
    void moveTo(OnlineDevice* device, OnlineDeviceListener* listener, const ParamSubscriptions& subscriptions);
    // Without a device, nothing is sent.
    void subscribe(OnlineDeviceListener* listener, int id) const;
    void unsubscribe(int id, OnlineDeviceListener* listener) const;
    bool request(int id, OnlineDeviceListener* listener) const;

    // Runs the store with the id blocked on the reporting device, so that what the
    // store tells the device side is not sent back while it is the device's own value.
    static void storeReported(OnlineDevice* device, int id, const std::function<void()>& store);

private:
    QPointer<OnlineDevice> current;
};

} // namespace zok
