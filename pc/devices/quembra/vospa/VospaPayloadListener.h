#pragma once

#include <QByteArray>

namespace zok {

// Told when a payload of a resource arrives from a Quembra amplifier, with the id of
// the parameter group it belongs to. Called on the thread that dispatches the
// amplifier's messages, with no lock of the request registry held.
class VospaPayloadListener
{
public:
    virtual void payloadReceived(int payloadId, const QByteArray& bytes) = 0;

protected:
    ~VospaPayloadListener() = default;
};

} // namespace zok
