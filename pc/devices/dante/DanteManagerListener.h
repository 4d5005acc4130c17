#pragma once

#include <QtGlobal>

namespace zok {

class DanteDevice;

// Told of the Dante layer's life and of every device on the network, on the
// GUI thread. A listener registers with the manager (usually in its
// constructor) and removes itself (usually in its destructor).
class DanteManagerListener
{
public:
    virtual ~DanteManagerListener() = default;
    virtual void danteStopped() = 0;
    virtual void danteStarted() = 0;
    virtual void deviceAdded(DanteDevice* device) = 0;
    // The record is still valid during the call.
    virtual void deviceRemoved(DanteDevice* device) = 0;
    virtual void deviceChanged(DanteDevice* device) = 0;
    virtual void danteStatusMessage(DanteDevice* device, const quint8* body, quint16 length);
    virtual void vendorMessage(DanteDevice* device, const quint8* body, quint16 length);
    virtual void danteError(const char* text);
};

} // namespace zok
