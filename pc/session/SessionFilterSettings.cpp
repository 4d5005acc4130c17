#include "session/SessionResults.h"
#include "session/ArrayResultTerms.h"
#include "session/NameValueText.h"

#include "assistant/services/Param.h"
#include "core/BaseNode.h"
#include "definitions/LoudspeakerParameterFile.h"
#include "definitions/OperatingMode.h"
#include "definitions/ParameterNames.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"
#include "model/ZoneEqualizer.h"

#include <QLoggingCategory>

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zok {

namespace {

// Problems of a product's text settings; they never fail the settings.
Q_LOGGING_CATEGORY(textSettingsLog, "sonoplexis.textsettings")

using Parameter = LoudspeakerParameterFile::Parameter;
using SpeakerValues = std::map<std::string, std::pair<unsigned int, float>>;
// Every parameter of the product by name, whichever segment lists it.
using ParameterTable = std::map<std::string, const Parameter*>;

// Segments in name order; of a name listed twice the first segment's entry counts.
ParameterTable parameterTable(const LoudspeakerParameterFile& parameters)
{
    ParameterTable table;
    const LoudspeakerParameterFile::SegmentIndex& index = parameters.segmentIndex();
    for (auto segment = index.constBegin(); segment != index.constEnd(); ++segment)
        for (auto entry = segment->constBegin(); entry != segment->constEnd(); ++entry)
            table.emplace(entry.key().toStdString(), &entry.value());
    return table;
}

// The definition's type, default and limits with the value set by that type, held
// within the limits.
Param calculatedParam(const Parameter& definition, const std::pair<unsigned int, float>& value)
{
    Param param = parameterRange(definition);
    switch (param.value().kind()) {
    case ParamValue::FloatTag:
        param.setFloat(value.second);
        break;
    case ParamValue::BoolTag:
        param.setBool(value.first != 0);
        break;
    default:
        param.setInt(value.first);
        break;
    }
    return param;
}

// The steerable speakers with their loudspeaker numbers, excluded ones counted. A
// stack on a ground-stack plate or of the Losk or Mirt line numbers from the top
// down, highest first.
std::vector<std::pair<LineArrayItem*, int>> numberedSpeakers(const LineArray& array)
{
    std::vector<std::pair<LineArrayItem*, int>> numbered;
    for (LineArrayItem* item : array.speakerItems(false))
        if (isSteerableSpeaker(*item))
            numbered.emplace_back(item, 0);
    const bool downwards = array.usesGroundStackPlate() || array.hasLoskOrMirtItem();
    const int count = int(numbered.size());
    for (int k = 0; k < count; ++k)
        numbered[std::size_t(k)].second = downwards ? count - k : k + 1;
    return numbered;
}

// The product's text settings for the speaker's operating mode win over the
// calculated values.
void applyTextSettings(const ZokDefinitionFile& product, const Speaker* speaker, const ParameterTable& table,
                       NetworkDanteDevice::ParamMap& settings)
{
    const OperatingMode* mode = speaker ? speaker->operatingModeDefinition() : nullptr;
    if (!mode || mode->text_settings.isEmpty())
        return;
    for (const auto& [name, value] : readTextSettings(product.readPackageEntryText(mode->text_settings))) {
        const auto found = table.find(name);
        const QString shownName = QString::fromStdString(name);
        if (found == table.end()) {
            qCDebug(textSettingsLog).noquote().nospace()
                << "TEXT SETTINGS ERROR: " << shownName << " not found in parameter map.";
            continue;
        }
        const int id = found->second->index;
        if (settings.contains(id))
            qCDebug(textSettingsLog).noquote().nospace()
                << "TEXT SETTINGS CONFLICT: " << shownName << " already exists in the filter settings. Overwriting.";
        settings.insert(id, calculatedParam(*found->second, {static_cast<unsigned int>(value.first), value.second}));
    }
}

// False at the first array the results lack, the first speaker whose product has
// no parameter definitions, or after the first speaker with a name its product
// does not define.
bool applyFilterSettings(const std::vector<LineArray*>& arrays,
                         const GLModelInterface::MapArrayToSpeakerParams& filterSettings)
{
    for (std::size_t index = 0; index < arrays.size(); ++index) {
        const LineArray& array = *arrays[index];
        if (!takesCalculatedResults(array))
            continue;
        const auto entry = filterSettings.find(int(index));
        if (entry == filterSettings.end())
            return false;
        for (const auto& [item, number] : numberedSpeakers(array)) {
            const auto values = entry->second.find(number);
            if (values == entry->second.end())
                continue;
            const ZokDefinitionFile* product = item->definition();
            const LoudspeakerParameterFile* parameters = loudspeakerParameters(product);
            if (!parameters || parameters->segments.isEmpty())
                return false;
            const ParameterTable table = parameterTable(*parameters);
            bool unknownName = false;
            NetworkDanteDevice::ParamMap settings;
            for (const auto& [name, value] : values->second) {
                const auto found = table.find(name);
                if (found == table.end()) {
                    unknownName = true;
                    continue;
                }
                const int id = found->second->index;
                if (!settings.contains(id))
                    settings.insert(id, calculatedParam(*found->second, value));
            }
            if (!settings.isEmpty())
                applyTextSettings(*product, item->speaker(), table, settings);
            if (NetworkDanteDevice* binding = item->networkDevice())
                binding->setFilterSettings(settings);
            if (unknownName)
                return false;
        }
    }
    return true;
}

// Every binding below the arrays loses its settings, so that nothing half computed
// is uploaded.
void clearFilterSettings(const std::vector<LineArray*>& arrays)
{
    for (LineArray* array : arrays) {
        ZoneEqualizer* zones = array->zoneEqualizer();
        if (zones)
            zones->setZonesValid(false);
        for (NetworkDanteDevice* binding : node::findDescendants<NetworkDanteDevice>(array))
            binding->setFilterSettings({});
        if (zones)
            zones->setZonesValid(true);
    }
}

} // namespace

void SessionResults::handleFilterSettingsCalculated(GLModelInterface::MapArrayToSpeakerParams filterSettings)
{
    bool failed = filterSettings.empty();
    if (model_) {
        const std::vector<LineArray*> arrays = calculatedArrays();
        if (!failed)
            failed = !applyFilterSettings(arrays, filterSettings);
        if (failed)
            clearFilterSettings(arrays);
    }
    emit filterSettingsReady(!failed);
}

} // namespace zok
