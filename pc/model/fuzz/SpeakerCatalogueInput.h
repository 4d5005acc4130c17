#pragma once

#include "fuzzreplay/FuzzSettings.h"
#include "model/DocumentFile.h"
#include "model/tests/SpeakerProducts.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zok::testing {

// The input as a project file, read with the small speaker catalogue installed and
// the settings kept in the scratch folder; null when it is no document.
inline std::unique_ptr<juce::XmlElement> documentWithSpeakerCatalogue(const uint8_t* data, size_t size)
{
    static const bool prepared = (fuzzreplay::keepSettingsInScratch(), SpeakerProducts::addAll(), true);
    (void)prepared;
    const juce::File file(fuzzreplay::writeScratchFile("input.zoksonoplexis", data, size));
    return parseDocumentFile(file);
}

} // namespace zok::testing
