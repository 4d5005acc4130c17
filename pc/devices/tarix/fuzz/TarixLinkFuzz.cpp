// What the network hands the PC before any frame is read: the first byte chooses
// between a discovery reply, read as the service reads it, and a TCP stream cut
// into chunks of the sizes the next bytes give, fed as the socket feeds its reads.

#include "devices/tarix/TIPMessage.h"
#include "devices/tarix/TarixStreamCutter.h"
#include "devices/tarix/WexaReply.h"

#include <QLoggingCategory>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every run of stray bytes logs a line.
    static const bool quiet = (QLoggingCategory::setFilterRules("zok.tarix.warning=false"), true);
    (void)quiet;
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
    if (data[0] & 1) {
        const zok::tarix::WexaReply reply = zok::tarix::WexaReply::read(bytes);
        if (reply.name.size() > 255 || reply.family.size() > 255)
            std::abort();
        return 0;
    }
    // Chunk sizes from the first byte of each chunk: 1 to 64 bytes follow it.
    zok::TarixStreamCutter cutter;
    int delivered = 0;
    for (int at = 0; at < bytes.size();) {
        const int length = 1 + (quint8(bytes[at]) & 0x3F);
        cutter.feed(bytes.mid(at + 1, length), [&](const zok::TIPMsgData& frame) {
            // A data frame may carry no payload: its header alone.
            if (frame.size() < zok::tarix::FrameHeaderSize)
                std::abort();
            ++delivered;
        });
        // Only a frame still arriving, or the start of a delimiter, waits.
        if (!cutter.pending().isEmpty() && !cutter.pending().startsWith('$'))
            std::abort();
        at += 1 + length;
    }
    if (delivered > bytes.size() / zok::tarix::FrameHeaderSize)
        std::abort();
    return 0;
}
