#pragma once

#include "devices/tarix/TIPMessage.h"

namespace zok {

// The messages packed into a received MultiMessage, in order. Each entry becomes a
// complete message addressed with the carrier's device handles and the entry's
// object.
class TarixMultiMessage
{
public:
    explicit TarixMultiMessage(const TarixMessage& carrier);

    bool hasNext() const { return position < blob.size(); }
    TarixMessage next();

private:
    TarixMessage carrier;
    QByteArray blob;
    // Blob byte 0 is not an entry.
    int position = 1;
};

} // namespace zok
