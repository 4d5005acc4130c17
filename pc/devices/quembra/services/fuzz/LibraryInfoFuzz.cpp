// The "system/lib_info" record an amplifier on the network reports, read as Latin-1.

#include "devices/quembra/services/QuembraSpeakerPresets.h"

// Reads the bytes as one record, then looks up every preset it produced in the same set.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<int>(size));
    zok::QuembraSpeakerPresets presets;
    // The result is ignored on purpose of coverage: categories completed before a malformed item
    // stay and are looked up too.
    presets.readLibraryInfo(text);
    for (const auto& category : presets.categories()) {
        for (const auto& [id, speakers] : category.speakers) {
            for (const auto& speaker : speakers) {
                int revision = 0;
                (void)presets.findOverlapping(*speaker, revision);
            }
        }
    }
    return 0;
}
