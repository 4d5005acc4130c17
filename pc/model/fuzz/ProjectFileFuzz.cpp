// A project file as the program opens one: read from disk and parsed, then read
// into a fresh document.

#include "fuzzreplay/FuzzSettings.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LoadErrors.h"
#include "model/Model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool settingsKept = (fuzzreplay::keepSettingsInScratch(), true);
    (void)settingsKept;
    const juce::File file(fuzzreplay::writeScratchFile("input.zoksonoplexis", data, size));
    std::unique_ptr<juce::XmlElement> root = zok::parseDocumentFile(file);
    if (!root)
        return 0;
    zok::Model model;
    zok::LoadErrors errors;
    zok::DocumentReader(&model).readDocument(*root, errors);
    return 0;
}
