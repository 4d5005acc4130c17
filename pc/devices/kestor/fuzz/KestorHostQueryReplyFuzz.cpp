// Datagrams that reach a Kestor host query's socket, read as its reply.

#include "devices/kestor/KestorHostQueryReply.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char*>(data), int(size));
    const QHostAddress host = zok::readKestorHostQueryReply(datagram);
    // A host is only ever named by a ten-byte reply, and never as 0.0.0.0.
    if (!host.isNull() && (size != 10 || host.toIPv4Address() == 0))
        std::abort();
    return 0;
}
