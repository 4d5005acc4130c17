#include "definitions/NetworkData.h"

#include "definitions/DefinitionElements.h"
#include "definitions/QuembraParameterDefinitionFile.h"
#include "devices/haverstrand/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/HaverstrandPresetLibrary.h"
#include "devices/quembra/parsing/QuembraSpeakerPresets.h"

namespace zok {

using namespace definition_elements;

NetworkData::~NetworkData() = default;

void NetworkData::setDeviceType(NetworkDeviceType deviceType)
{
    type = deviceType;
    familyType = deviceType;
}

bool NetworkData::read(const QDomElement& element)
{
    forEachChild(element, [this](const QDomElement& child) {
        const QString typeText = attribute(child, "type");
        if (hasTag(child, "param_file_v2")) {
            param_file = text(child);
            if (typeText == QLatin1String("ZOK"))
                setDeviceType(NetworkDeviceType::Loudspeaker);
            else if (typeText == QLatin1String("quembra"))
                setDeviceType(NetworkDeviceType::Quembra);
            else if (typeText == QLatin1String("haverstrand"))
                setDeviceType(NetworkDeviceType::Haverstrand);
            else if (typeText == QLatin1String("tarix"))
                setDeviceType(NetworkDeviceType::Tarix);
        } else if (hasTag(child, "param_file")) {
            // The older form; a param_file_v2 read before it wins.
            if (!param_file.isEmpty())
                return;
            param_file = text(child);
            if (typeText == QLatin1String("ZOK"))
                setDeviceType(NetworkDeviceType::Loudspeaker);
            else if (typeText == QLatin1String("quembra"))
                setDeviceType(NetworkDeviceType::Quembra);
            else if (typeText == QLatin1String("tarix"))
                setDeviceType(NetworkDeviceType::Tarix);
        } else if (hasTag(child, "presets_file")) {
            if (typeText == QLatin1String("quembra") || typeText == QLatin1String("haverstrand"))
                presets_file = text(child);
        } else if (hasTag(child, "offset_file")) {
            offset_file = text(child);
        }
    });
    return true;
}

} // namespace zok
