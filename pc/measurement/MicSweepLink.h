#pragma once

#include <QtGlobal>

class DanteThreadItem;

namespace zok {

struct MandolinMsg;

// The loudspeaker as a microphone sweep reaches it: numbered MANDOLIN
// requests, each waited for on the sweep's worker.
class MicSweepLink
{
public:
    virtual ~MicSweepLink() = default;

    // The device's next request number, for the message sendRequest sends.
    virtual quint8 nextSequence() = 0;
    // Sends a message numbered with nextSequence and waits for its reply;
    // true when it came in time, with the reply's result word in status.
    // The reply is copied into the reply message when one is given.
    virtual bool sendRequest(DanteThreadItem* worker, const MandolinMsg* message, int& status, int timeoutMs,
                             MandolinMsg* reply) = 0;
};

} // namespace zok
