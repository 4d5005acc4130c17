// A Haverstrand preset library file, as a definition package or an amplifier gives
// it: gzip-compressed JSON. Loaded, then merged with itself and with an empty library.

#include "devices/haverstrand/services/HaverstrandPresetLibrary.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    zok::HaverstrandPresetLibrary device;
    device.load(bytes, zok::HvPreset::fromDevice);
    zok::HaverstrandPresetLibrary shown;
    shown.load(bytes, zok::HvPreset::fromPackage);
    shown.merge(device);
    shown.merge(shown);
    for (const zok::HvPresetCategory& category : shown.categories())
        for (const zok::HvPreset& preset : category.presets)
            shown.presetMessage(preset.presetId, 1);
    return 0;
}
