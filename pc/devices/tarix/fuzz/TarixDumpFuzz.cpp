// Any bytes dumped as a TIP frame, as the connection dumps a frame it could not
// send: the dump reads only the bytes the frame has.

#include "devices/tarix/TIPMessage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray frame(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QString text = zok::tipFrameDump(frame);
    if (!text.startsWith(QLatin1String("TIPMessage { [size=")))
        std::abort();
    return 0;
}
