// A firmware or speaker-library file from a firmware package the user picked.

#include "devices/quembra/VSULib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const auto library = zok::VSULib::fromBytes(bytes);
    if (library) {
        for (const auto& [id, entry] : library->entries())
            (void)entry->data.size();
    }
    return 0;
}
