/*
 * Keeps a speaker's device parameters as sections of entries, built once from the product's
 * definitions and then read and changed through (group, id). initialise has to run first, because
 * the setters only change entries that exist and never add one. Lookups by name or by kind first
 * ask the product definition for a (group, id) pair and then take the same path as direct access.
 * Each entry carries an unset flag: an accepted value clears it, markUnset raises it again, and
 * valuesToSend leaves out the entries that have it. Local values sit in a separate list that those
 * calls do not touch.
 */
#include "model/SpeakerParameters.h"

#include "definitions/AcousticData.h"
#include "definitions/ParameterNames.h"
#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/kestor/services/KestorSpeakerParameters.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"

#include <algorithm>

namespace zok {

namespace {

// The crossover a DMV subwoofer starts with: the product's own ("dmv").
constexpr int subwooferStartCrossover = 2;
constexpr int otherStartCrossover = 0;
constexpr int firstSegmentGroup = 2;
// A line-array mode counts when its throw options reach down to a single box.
constexpr int singleBoxThrow = 1;

// The first section of the name, in any case; null when none.
SpeakerParameters::Group* sectionNamed(std::vector<SpeakerParameters::Group>& sections, const char* name)
{
    for (SpeakerParameters::Group& section : sections)
        if (section.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return &section;
    return nullptr;
}

// Sections come from the definitions, while the fixed table decides which parameters get an entry
// and in what order. A row yields an entry only when its section exists and the definitions know
// the parameter both by section index and by section name; other rows are passed over silently.
std::vector<SpeakerParameters::Group> buildSections(const LoudspeakerParameterFile& definitions)
{
    std::vector<SpeakerParameters::Group> sections;
    for (int position = 0; position < definitions.segments.size(); ++position) {
        SpeakerParameters::Group section;
        // The index is the position plus 2, so the third segment gets index 4. findEntry reverses
        // this to reach a section directly, so sections must stay in this order without gaps.
        section.index = firstSegmentGroup + position;
        section.name = definitions.segments.at(position).name;
        sections.push_back(section);
    }
    // Points into the vector, so no section may be added once this loop has begun.
    SpeakerParameters::Group* current = nullptr;
    for (const KestorSpeakerParameterRow& row : kestorSpeakerParameterTable) {
        // A header row opens the section for the rows after it. If no section has that name,
        // current becomes null and the rows up to the next header are skipped.
        if (row.flags & KestorRowIsHeader) {
            current = sectionNamed(sections, row.text);
            continue;
        }
        int id = 0;
        if (!current || !definitions.parameterId(current->index, QLatin1String(row.text), id))
            continue;
        const LoudspeakerParameterFile::Parameter* record =
            definitions.findInSegment(current->name, QLatin1String(row.text));
        if (!record)
            continue;
        SpeakerParameters::Entry entry;
        entry.group = current->index;
        entry.id = id;
        entry.name = record->id;
        entry.value = parameterRange(*record);
        // The entry still counts as unset here: a starting value alone does not make it go to the
        // module.
        if (row.flags & KestorRowStartsAtMinimum)
            entry.value.setValue(entry.value.minimum());
        current->entries.push_back(entry);
    }
    return sections;
}

// One option with a minimum of 1 or less is enough: minimums of 3 and 1 count, minimums of 2 and 3
// do not.
bool reachesSingleBox(const OperatingMode& mode)
{
    const ModifierGroup* throws = mode.findModifier(Speaker::throwType);
    if (!throws)
        return false;
    return std::any_of(throws->options.begin(), throws->options.end(),
                       [](const Modifier& option) { return option.range.minimum <= singleBoxThrow; });
}

// The first "profile" option marked default of the modes looked at; a line-array
// model looks only at modes that can play as a single box, and every mode it looks
// at switches its throw selection on.
QString chooseProfile(const AcousticData& acoustic, bool lineArray, SpeakerParameters& parameters)
{
    for (const OperatingMode& mode : acoustic.operatingModes) {
        if (lineArray) {
            const bool marked = reachesSingleBox(mode);
            // Stored before the skip below, so modes that are passed over switch it on too. From
            // the second mode on, setLocalValue finds the same value and changes nothing.
            parameters.setLocalValue(SpeakerParameters::throwEnabledName, true);
            if (!marked)
                continue;
        }
        if (const ModifierGroup* profiles = mode.findModifier(Speaker::profileType)) {
            const auto chosen = std::find_if(profiles->options.begin(), profiles->options.end(),
                                             [](const Modifier& option) { return option.isDefault; });
            // A default option with an empty name does not end the search; the next mode is tried.
            // When no mode gives a name, the caller gets an empty string.
            if (chosen != profiles->options.end() && !chosen->name.isEmpty())
                return chosen->name;
        }
    }
    return QString();
}

} // namespace

// setById takes over only the value and checks its kind, so the other arguments never reach a
// stored entry. A negative number would wrap: -1 becomes 4294967295.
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

// Null when the parent is missing or is not a Speaker, which makes the lookups by name and by kind
// depend on the node's place in the tree.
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
    // The sections must stand before the setByKind calls below, which would find no entry in an
    // empty set.
    groups_ = buildSections(*definitions);
    // Without acoustic data the entries keep their starting values and all stay unset.
    if (!product->acousticData)
        return true;

    const AcousticData& acoustic = *product->acousticData;
    const bool lineArray = isDmvLModel(*product);
    const QString profile = chooseProfile(acoustic, lineArray, *this);
    if (lineArray)
        speaker->selectProfileWithFirstThrow(profile);
    else
        speaker->setProfile(profile, false);
    const bool subwoofer = acoustic.type == AcousticType::Subwoofer;
    if (subwoofer) {
        speaker->applySetting(Speaker::cardioidType, QStringLiteral("Front"), false);
        setByKind(VoicingParameter, intParameter(0));
        setByKind(CardioidIndexParameter, intParameter(0));
    }
    // A subwoofer gets 2, other types 0. The result is not looked at, so a product without this
    // parameter still initialises successfully.
    setByKind(CrossoverParameter, intParameter(subwoofer ? subwooferStartCrossover : otherStartCrossover));
    return true;
}

// Turns (group, id) into positions in the two nested vectors: group 3 is list 1. On failure list
// and entry are left as they were.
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

// Success means that the definitions know the name, not that an entry exists for it;
// parameterByName therefore looks for the entry as well.
bool SpeakerParameters::findByName(const QString& name, int& group, int& id) const
{
    const LoudspeakerParameterFile* definitions = loudspeakerParameters(definition());
    Param ignored;
    return definitions && parseParameterName(*definitions, name, group, id, ignored);
}

bool SpeakerParameters::parameter(int group, int id, Param& param) const
{
    // The cast only lets the const reader share entryAt; the value is copied out and the entry is
    // not changed.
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
    // The kinds must match, so a boolean is refused for an integer entry, and its value and unset
    // flag stay as they are.
    if (!entry || param.value().kind() != entry->value.value().kind())
        return false;
    entry->unset = false;
    return entry->value.setValue(param.value());
}

// False has several meanings here: no such parameter, a value of the wrong kind, or a value equal
// to the stored one. In the last case the entry is still marked as set.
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
    // The value itself stays and can still be read; only valuesToSend passes over it.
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

// The pointers lead into groups_, so they must not be used after initialise or copyFrom has
// replaced the groups.
std::vector<Param*> SpeakerParameters::valuesToSend()
{
    std::vector<Param*> values;
    for (Group& group : groups_)
        for (Entry& entry : group.entries)
            if (!entry.unset)
                values.push_back(&entry.value);
    return values;
}

std::vector<Param*> SpeakerParameters::allParameters()
{
    std::vector<Param*> values;
    for (Group& group : groups_)
        for (Entry& entry : group.entries)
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
