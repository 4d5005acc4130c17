// A ".zokdf" package as the definition library loads one: opened, indexed, its
// parameter files parsed and its turned hang modes added.

#include "definitions/DefinitionLibrary.h"
#include "definitions/ZokDefinitionFile.h"
#include "fuzzreplay/FuzzSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool settingsKept = (fuzzreplay::keepSettingsInScratch(), true);
    (void)settingsKept;
    const std::string path = fuzzreplay::writeScratchFile("input.zokdf", data, size);
    auto definition = std::make_shared<zok::ZokDefinitionFile>(QString::fromStdString(path));
    if (!definition->open())
        return 0;
    zok::DefinitionLibrary::DefinitionMap definitions{{definition->ident, definition}};
    zok::indexConnections(definitions);
    definition->loadParameterFiles();
    definition->addTurnedHangModes();
    return 0;
}
