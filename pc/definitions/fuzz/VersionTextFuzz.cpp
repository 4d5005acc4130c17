// A device's version text, as an amplifier reports it, read into packed words.

#include "definitions/VersionText.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zok::parseVersionText(QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
