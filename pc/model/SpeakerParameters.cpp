#include "model/SpeakerParameters.h"

#include "definitions/AcousticData.h"
#include "definitions/ParameterNames.h"
#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/kestor/services/KestorSpeakerParameters.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"

#include <array>

namespace zok {

namespace {

struct ParameterTableGroup
{
    const char* group;
    std::vector<const char*> names;
};

// The parameters the design keeps, by device group, in the order they are sent.
const std::array<ParameterTableGroup, 4>& parameterTable()
{
    static const std::array<ParameterTableGroup, 4> table = {{
        {"device",
         {"ePID_DEVICE_ACTIVE_PROFILE", "ePID_DEVICE_ACTIVE_THROW", "ePID_DEVICE_ACTIVE_XOVER",
          "ePID_DEVICE_ACTIVE_VOICING", "ePID_DEVICE_LOGO_MODE", "ePID_DEVICE_CARDIOID_IDX",
          "ePID_DEVICE_ARRAY_HEIGHT_M", "ePID_DEVICE_ARRAY_DIST_FRONT_M", "ePID_DEVICE_ARRAY_DIST_REAR_M",
          "ePID_DEVICE_ARRAY_INDEX_LAST", "ePID_DEVICE_ARRAY_SIZE_LAST", "ePID_DEVICE_ARRAY_WAS_OPTIMIZED",
          "ePID_DEVICE_TEST_LF", "ePID_DEVICE_TEST_MF", "ePID_DEVICE_TEST_HF"}},
        {"user", {"ePID_USER_INPUT_FUNCGEN_FADER", "ePID_USER_INPUT_FUNCGEN_TYPE", "ePID_USER_INPUT_FUNCGEN_FREQ"}},
        {"xover",
         {"ePID_XOVER_SPEAKER_XOVER_TYPE", "ePID_XOVER_SPEAKER_XOVER_FREQ", "ePID_XOVER_SPEAKER_XOVER_SLOPE",
          "ePID_XOVER_SPEAKER_XOVER_RESPONSE"}},
        {"airloss", {"ePID_AIRLOSS_EQ_ENABLE", "ePID_AIRLOSS_EQ_FREQ"}},
    }};
    return table;
}

// The function generator starts silent rather than at its default level.
const char* const silentAtStart = "ePID_USER_INPUT_FUNCGEN_FADER";
// The crossover a DMV subwoofer starts with: the product's own ("dmv").
constexpr int subwooferStartCrossover = 2;
constexpr int firstSegmentGroup = 2;

const ParameterTableGroup* tableGroupFor(const QString& deviceGroup)
{
    for (const ParameterTableGroup& group : parameterTable())
        if (deviceGroup.compare(QLatin1String(group.group), Qt::CaseInsensitive) == 0)
            return &group;
    return nullptr;
}

// The first "profile" option marked default, searched mode by mode.
QString defaultProfileName(const AcousticData& acoustic)
{
    for (const OperatingMode& mode : acoustic.operatingModes)
        if (const ModifierGroup* profiles = mode.findModifier(QStringLiteral("profile")))
            for (const Modifier& option : profiles->options)
                if (option.isDefault)
                    return option.name;
    return QString();
}

const Modifier* cardioidOptionNamed(const AcousticData& acoustic, const QString& name)
{
    for (const OperatingMode& mode : acoustic.operatingModes)
        if (const ModifierGroup* options = mode.findModifier(QStringLiteral("cardioid")))
            for (const Modifier& option : options->options)
                if (option.name == name)
                    return &option;
    return nullptr;
}

} // namespace

Param intParameter(int value)
{
    return Param(uint32_t(value), uint32_t(value), 0u, 0u);
}

Param boolParameter(bool value)
{
    return Param(value, value, false, true);
}

const QString SpeakerParameters::throwEnabledName = QStringLiteral("rPID_DEVICE_ACTIVE_THROW_ENABLED");
const QString SpeakerParameters::airLossDistanceName = QStringLiteral("rPID_AIRLOSS_DISTANCE");

SpeakerParameters::SpeakerParameters(Speaker* speaker)
    : node::BaseNode(speaker)
{
}

SpeakerParameters::~SpeakerParameters() = default;

const ZokDefinitionFile* SpeakerParameters::definition() const
{
    const auto* speaker = dynamic_cast<const Speaker*>(parent());
    return speaker ? LineArrayItem::definitionOfParent(speaker) : nullptr;
}

bool SpeakerParameters::initialise()
{
    auto* speaker = dynamic_cast<Speaker*>(parent());
    const ZokDefinitionFile* product = definition();
    const LoudspeakerParameterFile* definitions = loudspeakerParameters(product);
    if (!speaker || !definitions)
        return false;

    for (int position = 0; position < definitions->segments.size(); ++position) {
        const QString& segment = definitions->segments.at(position).name;
        const int index = firstSegmentGroup + position;
        Group group;
        group.index = index;
        group.name = segment;
        // A later segment of an earlier segment's name shares its group id.
        const ParameterTableGroup* names = definitions->groupId(segment) == index ? tableGroupFor(segment) : nullptr;
        if (names) {
            for (const char* name : names->names) {
                const LoudspeakerParameterFile::Parameter* record = definitions->findInSegment(segment, name);
                int id = 0;
                if (!record || !definitions->parameterId(index, name, id))
                    continue;
                Entry entry;
                entry.group = index;
                entry.id = id;
                entry.name = QLatin1String(name);
                entry.value = parameterRange(*record);
                if (entry.name == QLatin1String(silentAtStart))
                    entry.value.setValue(entry.value.minimum());
                group.entries.push_back(entry);
            }
        }
        groups_.push_back(group);
    }

    if (isDmvLModel(*product))
        setLocalValue(throwEnabledName, true);
    if (!product->acousticData)
        return true;
    const AcousticData& acoustic = *product->acousticData;
    const QString profile = defaultProfileName(acoustic);
    if (!profile.isEmpty()) {
        if (isDmvLModel(*product))
            speaker->selectProfileWithFirstThrow(profile);
        else
            speaker->setProfile(profile, false);
    }
    if (acoustic.type == AcousticType::Subwoofer) {
        if (const Modifier* front = cardioidOptionNamed(acoustic, QStringLiteral("Front"))) {
            speaker->setSetting(QStringLiteral("cardioid"), front->name);
            const int voicing = front->value.toInt();
            setByKind(VoicingParameter, intParameter(voicing));
            setByKind(CardioidIndexParameter, intParameter(Speaker::cardioidIndexForVoicing(voicing)));
        }
        setByKind(CrossoverParameter, intParameter(subwooferStartCrossover));
    }
    return true;
}

bool SpeakerParameters::findEntry(int group, int id, int& list, int& entry) const
{
    const int position = group - firstSegmentGroup;
    if (group < firstSegmentGroup || position >= int(groups_.size()))
        return false;
    const std::vector<Entry>& entries = groups_[size_t(position)].entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].id == id) {
            list = position;
            entry = int(i);
            return true;
        }
    }
    return false;
}

SpeakerParameters::Entry* SpeakerParameters::entryAt(int group, int id)
{
    int list = 0;
    int entry = 0;
    if (!findEntry(group, id, list, entry))
        return nullptr;
    return &groups_[size_t(list)].entries[size_t(entry)];
}

bool SpeakerParameters::findByName(const QString& name, int& group, int& id) const
{
    const LoudspeakerParameterFile* definitions = loudspeakerParameters(definition());
    Param ignored;
    return definitions && parseParameterName(*definitions, name, group, id, ignored);
}

bool SpeakerParameters::parameter(int group, int id, Param& param) const
{
    const Entry* entry = const_cast<SpeakerParameters*>(this)->entryAt(group, id);
    if (!entry)
        return false;
    param = entry->value;
    return true;
}

bool SpeakerParameters::parameterByName(const QString& name, Param& param) const
{
    int group = 0;
    int id = 0;
    return findByName(name, group, id) && parameter(group, id, param);
}

bool SpeakerParameters::setById(int group, int id, const Param& param)
{
    Entry* entry = entryAt(group, id);
    if (!entry || param.value().kind() != entry->value.value().kind())
        return false;
    entry->unset = false;
    return entry->value.setValue(param.value());
}

bool SpeakerParameters::setByKind(int kind, const Param& param)
{
    int group = 0;
    int id = 0;
    return speakerParameterId(definition(), kind, group, id) && setById(group, id, param);
}

bool SpeakerParameters::markUnset(int group, int id)
{
    Entry* entry = entryAt(group, id);
    if (!entry)
        return false;
    entry->unset = true;
    return true;
}

bool SpeakerParameters::setLocalValue(const QString& name, const QVariant& value)
{
    for (auto& [key, stored] : localValues_) {
        if (key != name)
            continue;
        if (stored == value)
            return false;
        stored = value;
        return true;
    }
    localValues_.emplace_back(name, value);
    return true;
}

QVariant SpeakerParameters::localValue(const QString& name) const
{
    for (const auto& [key, stored] : localValues_)
        if (key == name)
            return stored;
    return QVariant();
}

std::vector<Param*> SpeakerParameters::valuesToSend()
{
    std::vector<Param*> values;
    for (Group& group : groups_)
        for (Entry& entry : group.entries)
            if (!entry.unset)
                values.push_back(&entry.value);
    return values;
}

void SpeakerParameters::copyFrom(const SpeakerParameters& other)
{
    node::BaseNode::copyFrom(other);
    groups_ = other.groups_;
    localValues_ = other.localValues_;
}

} // namespace zok
