#pragma once

namespace zok {

class HaverstrandDevice;

// Hears the Haverstrand manager on the GUI thread: going on and off the network, and
// devices becoming ready, changing and going away. Registered once with addListener,
// removed in the listener's own destructor.
class HaverstrandDeviceManagerListener
{
public:
    virtual void networkDisconnected() = 0;
    virtual void networkConnected() = 0;
    virtual void deviceAdded(HaverstrandDevice* device) = 0;
    // The device stays valid until control returns to the event loop.
    virtual void deviceRemoved(HaverstrandDevice* device) = 0;
    virtual void deviceChanged(HaverstrandDevice* device) = 0;

protected:
    ~HaverstrandDeviceManagerListener() = default;
};

} // namespace zok
