// The bytes a Tarix device sends over its TCP link: cut into frames as the socket
// cuts them, every field of each frame read as the endpoint reads it, and every
// MultiMessage unpacked into its entries.

#include "devices/tarix/TIPMessage.h"
#include "devices/tarix/TaAssignVal.h"
#include "devices/tarix/TarixMultiMessage.h"

#include <QLoggingCategory>

#include <cstdlib>

namespace {

void readFields(const zok::TIPMessage& message)
{
    volatile quint32 sink = 0;
    sink = sink + message.sourceWord() + message.destinationWord() + message.methodWord() + message.valueField() +
           quint32(message.dataType()) + quint32(message.methodCode()) + quint32(message.methodIndex()) +
           quint32(message.networkCode()) + message.sourceAddress() + message.destinationAddress() +
           message.payloadLength();
    const zok::TaAssignVal assignment = zok::TaAssignVal::fromBytes(message.blob());
    sink = sink + assignment.returnWord + assignment.period;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Oversized multi-message entries log the whole carrier.
    static const bool quiet = (QLoggingCategory::setFilterRules("zok.tarix.warning=false"), true);
    (void)quiet;
    const QByteArray stream(reinterpret_cast<const char*>(data), static_cast<int>(size));
    int position = 0;
    for (;;) {
        const int before = position;
        zok::TIPMsgData frame;
        const int result = zok::parseFrame(stream, position, frame);
        if (result == 0) {
            if (position != before)
                std::abort();
            break;
        }
        if (position <= before || position > stream.size())
            std::abort();
        if (result < 0)
            continue;
        readFields(frame);
        if (frame.methodCode() != zok::tarix::MethodCode::MultiMessage)
            continue;
        zok::TarixMultiMessage entries{zok::TarixMessage(frame)};
        int count = 0;
        while (entries.hasNext()) {
            readFields(entries.next());
            if (++count > stream.size())
                std::abort();
        }
    }
    return 0;
}
