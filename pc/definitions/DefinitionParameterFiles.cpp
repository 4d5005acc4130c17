/*
 * Reads the parameter and preset files that a definition's network section names, and attaches the
 * results to that section. The device type picks the reader, and each reader gets text fetched
 * from the same package. Parameters are stored only after a successful read, so a failed file
 * leaves the earlier value in place and raises no error.
 */
#include "definitions/ZokDefinitionFile.h"

#include "definitions/AcousticData.h"
#include "definitions/DefinitionXml.h"
#include "definitions/NetworkData.h"
#include "definitions/ProductLineRules.h"
#include "definitions/QuembraParameterDefinitionFile.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/services/HaverstrandPresetLibrary.h"
#include "devices/quembra/services/QuembraSpeakerPresets.h"

namespace zok {

namespace {

// The Tarix and Haverstrand readers build their documents directly, and the speaker
// presets keep what they read; hostile texts stop here first.
bool withinBounds(const QString& text)
{
    // The details are dropped, as a refused text is simply not loaded.
    DefinitionXmlError error;
    return definitionXmlWithinBounds(text, error);
}

} // namespace

void ZokDefinitionFile::loadParameterFiles()
{
    // Definitions without a network section have no files to load.
    if (!networkData)
        return;
    NetworkData& network = *networkData;
    const QString text = readPackageEntryString(network.param_file);

    switch (network.deviceType()) {
    case NetworkDeviceType::Tarix: {
        TovraParameterXML parameters;
        // The order matters: the bounds check has to pass before the loader touches the text.
        if (withinBounds(text) && parameters.load(text))
            network.tarixParameters = parameters;
        break;
    }
    case NetworkDeviceType::Quembra: {
        auto parameters = std::make_shared<QuembraParameterDefinitionFile>();
        if (parameters->read(text))
            network.quembraParameters = parameters;
        // Presets do not depend on the parameter file: they are tried even when that one failed to
        // read.
        if (!network.presets_file.isEmpty()) {
            const QString presetsText = readPackageEntryString(network.presets_file);
            auto presets = std::make_shared<QuembraSpeakerPresets>();
            if (withinBounds(presetsText) && presets->readXml(presetsText))
                network.quembraPresets = presets;
        }
        break;
    }
    case NetworkDeviceType::Haverstrand: {
        auto parameters = std::make_shared<HaverstrandParameterDefinitionFile>();
        if (withinBounds(text) && parameters->read(text))
            network.haverstrandParameters = parameters;
        if (!network.presets_file.isEmpty()) {
            // This loader takes raw bytes, not decoded text; an empty result attaches no library.
            const QByteArray bytes = readPackageEntryText(network.presets_file);
            if (!bytes.isEmpty()) {
                // Kept whatever the load gives: the device layer shows what it could read.
                auto presets = std::make_shared<HaverstrandPresetLibrary>();
                presets->load(bytes, HvPreset::fromPackage);
                network.haverstrandPresets = presets;
            }
        }
        break;
    }
    case NetworkDeviceType::Loudspeaker: {
        LoudspeakerParameterFile parameters;
        if (!parameters.read(text))
            break;
        network.loudspeakerParameters = parameters;
        // Works on the stored copy, hence after the assignment. The acoustic pointer is null when
        // the definition has no such section.
        applyDmvParameterFileRules(display_name, file_format_version, network.loudspeakerParameters,
                                   acousticData.get());
        break;
    }
    }
}

} // namespace zok
