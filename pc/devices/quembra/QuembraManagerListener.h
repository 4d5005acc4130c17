#pragma once

namespace zok {

// Hears the Quembra manager's devices come and go. Listeners add themselves and
// remove themselves before they die; every call comes on the GUI thread.
class QuembraManagerListener
{
public:
    virtual ~QuembraManagerListener() = default;
    // The network is disconnected; the devices go away after this.
    virtual void devicesRemoved() = 0;
    // The program's network connect has started discovery afresh.
    virtual void devicesReset() = 0;
};

} // namespace zok
