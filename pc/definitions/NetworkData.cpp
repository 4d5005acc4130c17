/*
 * Reads which parameter, presets and offset files belong to a networked device, and derives the
 * device type from the element that names the parameter file. The type texts are compared exactly,
 * including case.
 */
#include "definitions/NetworkData.h"

#include "definitions/DefinitionElements.h"
#include "definitions/QuembraParameterDefinitionFile.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/services/HaverstrandPresetLibrary.h"
#include "devices/quembra/services/QuembraSpeakerPresets.h"

#include <optional>

namespace zok {

using namespace definition_elements;

namespace {

// The family a "type" attribute names; the older param_file element names no
// haverstrand device.
std::optional<NetworkDeviceType> namedDeviceType(const QString& typeText, bool withHaverstrand)
{
    if (typeText == QLatin1String("ZOK"))
        return NetworkDeviceType::Loudspeaker;
    if (typeText == QLatin1String("quembra"))
        return NetworkDeviceType::Quembra;
    if (typeText == QLatin1String("tarix"))
        return NetworkDeviceType::Tarix;
    if (withHaverstrand && typeText == QLatin1String("haverstrand"))
        return NetworkDeviceType::Haverstrand;
    // An unknown text yields no value, which lets the caller keep the type it has.
    return std::nullopt;
}

} // namespace

NetworkData::~NetworkData() = default;

// Sets both fields together, so that after this call they agree.
void NetworkData::setDeviceType(NetworkDeviceType deviceType)
{
    type = deviceType;
    familyType = deviceType;
}

bool NetworkData::read(const QDomElement& element)
{
    forEachChild(element, [this](const QDomElement& child) {
        const QString typeText = attribute(child, "type");
        const bool current = hasTag(child, "param_file_v2");
        // The older form is read only while param_file is still empty: a param_file_v2
        // before it wins.
        if (current || (hasTag(child, "param_file") && param_file.isEmpty())) {
            // A param_file_v2 replaces whatever was read before it, so the last one wins, while
            // among older elements the first non-empty one does. The file is taken even if its
            // type is unknown; then only the device type stays as it was.
            param_file = text(child);
            if (const std::optional<NetworkDeviceType> named = namedDeviceType(typeText, current))
                setDeviceType(*named);
        } else if (hasTag(child, "presets_file")) {
            // Tests the type on the presets element itself, not the device type set above, so the
            // order of the elements doesn't matter here.
            if (typeText == QLatin1String("quembra") || typeText == QLatin1String("haverstrand"))
                presets_file = text(child);
        } else if (hasTag(child, "offset_file")) {
            offset_file = text(child);
        }
    });
    return true;
}

} // namespace zok
