// The speaker-presets file of a product package, as the definition library reads it,
// then looked up as the Sablink library and the panels look it up.

#include "devices/quembra/services/QuembraSpeakerPresets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    zok::QuembraSpeakerPresets presets;
    if (!presets.readXml(text))
        return 0;
    for (const auto& category : presets.categories()) {
        (void)presets.makerFromSpeakers(category);
        for (const auto& [id, speakers] : category.speakers) {
            for (const auto& speaker : speakers) {
                int revision = 0;
                (void)presets.findOverlapping(*speaker, revision);
                (void)presets.findByRevision(id, speaker->latestRevision());
            }
        }
    }
    return 0;
}
