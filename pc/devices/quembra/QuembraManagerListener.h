#pragma once

namespace zok {

class QuembraDevice;

// Hears the Quembra manager's devices come and go. Listeners add themselves and
// remove themselves before they die; every call comes on the GUI thread.
class QuembraManagerListener
{
public:
    virtual ~QuembraManagerListener() = default;
    // The network is disconnected; each device's own removal follows.
    virtual void devicesRemoved() = 0;
    // The program's network connect has started discovery afresh.
    virtual void devicesReset() = 0;
    // The device finished its handshake and is usable.
    virtual void deviceAdded(QuembraDevice* device) = 0;
    // The device is about to be deleted; it is still whole during the call.
    virtual void deviceRemoved(QuembraDevice* device) = 0;
    // Its connection state or its node changed, or a firmware upgrade or a
    // device-init transfer took it out of service.
    virtual void deviceChanged(QuembraDevice* device) = 0;
};

} // namespace zok
