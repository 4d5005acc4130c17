// The text-settings entry of a product definition package, read as the filter
// settings read it: every byte, whatever it holds.

#include "session/NameValueText.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zok::readTextSettings(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
