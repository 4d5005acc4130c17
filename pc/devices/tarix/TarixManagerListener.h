#pragma once

namespace zok {

class TarixDevice;

// Hears the Tarix manager's devices come, change and go. Listeners add themselves
// and remove themselves before they die; every call comes on the GUI thread.
class TarixManagerListener
{
public:
    virtual ~TarixManagerListener() = default;
    // The manager has shut its devices down; their removals follow.
    virtual void stopped() = 0;
    virtual void started() = 0;
    virtual void deviceAdded(TarixDevice* device) = 0;
    // The last call for the device, which is deleted right after it or is being
    // destroyed already: use the pointer to forget the device, not to ask it.
    virtual void deviceRemoved(TarixDevice* device) = 0;
    virtual void deviceChanged(TarixDevice* device) = 0;
    virtual void deviceGoConnecting(TarixDevice* device);
    virtual void deviceGoConnected(TarixDevice* device);
    virtual void deviceGoDisconnecting(TarixDevice* device);
    virtual void deviceGoDisconnected(TarixDevice* device);
};

} // namespace zok
