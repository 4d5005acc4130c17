// Bytes from the measurement program's API connection, arriving in chunks
// whose sizes the first input byte sets, read as the link reads a reply after
// every chunk.

#include "measurement/SmaartFrames.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t chunk = size_t(data[0] % 64) + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    QByteArray reply;
    for (size_t offset = 0; offset < length; offset += chunk) {
        reply.append(bytes + offset, int(std::min(chunk, length - offset)));
        double delay = -1.0;
        const bool parsed = zok::smaart::delayFromReply(reply, delay);
        // A value only from a whole header that begins "madA".
        if (parsed && (reply.size() < zok::smaart::headerSize || std::memcmp(reply.constData(), "madA", 4) != 0))
            std::abort();
        if (!parsed && delay != -1.0)
            std::abort();
    }
    zok::smaart::delayFromText(QByteArray(bytes, int(length)));
    return 0;
}
