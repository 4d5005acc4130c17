#pragma once

namespace zok {

class OnlineDevice;

// Hears the online devices come, change and go, as the online device manager relays
// them; every call comes on the GUI thread.
class OnlineDeviceManagerListener
{
public:
    // The devices are being dropped; their removals follow.
    virtual void stopped() = 0;
    virtual void started() = 0;
    virtual void deviceAdded(OnlineDevice* device) = 0;
    // The device is about to go: use the pointer to forget it, not to ask it.
    virtual void deviceRemoved(OnlineDevice* device) = 0;
    virtual void deviceChanged(OnlineDevice* device) = 0;
    virtual void deviceGoConnecting(OnlineDevice* device);
    virtual void deviceGoConnected(OnlineDevice* device);
    virtual void deviceGoDisconnecting(OnlineDevice* device);
    virtual void deviceGoDisconnected(OnlineDevice* device);

protected:
    ~OnlineDeviceManagerListener() = default;
};

} // namespace zok
