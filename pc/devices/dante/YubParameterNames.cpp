/*
 * Translates the numbers a caller uses for channels, bands, fields and filter kinds into the
 * parameter names of a loudspeaker dictionary, and from there into group, id and definition. The
 * lookups assemble a name from a fixed prefix and a suffix list, then leave the search to
 * findDefinitionParameter, which also decides the result. Two further methods build ready maps of
 * switches that turn processing on or off for an output or for the crossovers. Nothing is sent
 * here; the results are ids and values for others to use.
 */
#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/ParameterDefinitionLookup.h"

#include <QStringList>

namespace zok {

namespace {

const QString snapshotSegment = QStringLiteral("SNAPSHOT");
const QString globalBlockSegment = QStringLiteral("GLOBAL");

// The suffixes of the five fields of an equaliser band, input or output.
const QStringList bandFieldSuffixes = {QStringLiteral("_ENABLE"), QStringLiteral("_TYPE"), QStringLiteral("_GAIN"),
                                       QStringLiteral("_FREQ"), QStringLiteral("_Q")};
// Here the third field is the slope, where an equaliser band has its gain, so a field number means
// nothing without knowing which list it belongs to.
const QStringList inputFilterSuffixes = {QStringLiteral("_ENABLE"), QStringLiteral("_TYPE"), QStringLiteral("_SLOPE"),
                                         QStringLiteral("_FREQ")};
// Kinds 1 to 6 of the input channel; kind 0 is the global mute.
const QStringList inputSuffixes = {QStringLiteral("_MUTE"),       QStringLiteral("_PEQ1_BYPASS"),
                                   QStringLiteral("_GAIN"),       QStringLiteral("_DELAY_TIME"),
                                   QStringLiteral("_DELAY_ENABLE"), QStringLiteral("_POLARITY")};

// Both members are value names in the dictionary's enumerations, not numbers, since the numbers
// are the dictionary's own.
struct CrossoverKind
{
    const char* slope;
    const char* filterType;
};

// Kinds 1 to 17; kind 0 is the filter switched off.
const CrossoverKind crossoverKinds[] = {
    {"slope_6", "butterworth"},    {"slope_12", "butterworth"},   {"slope_24", "butterworth"},
    {"slope_30", "butterworth"},   {"slope_36", "butterworth"},   {"slope_42", "butterworth"},
    {"slope_48", "butterworth"},   {"slope_12", "bessel"},        {"slope_24", "bessel"},
    {"slope_30", "bessel"},        {"slope_36", "bessel"},        {"slope_42", "bessel"},
    {"slope_48", "bessel"},        {"slope_12", "linkwitzriley"}, {"slope_24", "linkwitzriley"},
    {"slope_36", "linkwitzriley"}, {"slope_48", "linkwitzriley"},
};
// Taken from the array, so the range check in crossoverFilterValues follows when a kind is added.
const int crossoverKindCount = int(sizeof crossoverKinds / sizeof crossoverKinds[0]);

// -1 when the enumeration or its value name is missing.
int enumValue(const QMap<QString, LoudspeakerParameterFile::EnumType>& enums, const QString& enumeration,
              const QString& valueName)
{
    const auto type = enums.constFind(enumeration);
    if (type == enums.constEnd())
        return -1;
    return type->values.value(valueName, -1);
}

// The switches of the microphone-location sets: a boolean that is on by default.
using NamedSwitch = QPair<QString, bool>;

// Adds one boolean per name to the map, in the group and under the id the dictionary gives. Names
// the dictionary lacks are passed over, so one list can serve products with different sets of
// parameters.
void addSwitches(ZOKDeviceParameterInterface::TargetParameterMap& parameters, const QList<NamedSwitch>& switches,
                 const LoudspeakerParameterFile& dictionary)
{
    for (const NamedSwitch& entry : switches) {
        int group = 0;
        int id = 0;
        Param definition;
        if (!ZOKDeviceParameterInterface::findDefinitionParameter(dictionary, snapshotSegment, entry.first, group,
                                                                  id, definition))
            continue;
        // The definition found is not used: the lookup serves for group and id, and the value is
        // built anew as a boolean.
        parameters[group][id] = Param(entry.second, true, false, true);
    }
}

} // namespace

// Kind 3, for example, takes suffix 2 and gives ePID_SNAPSHOT_INPUT1_GAIN. Kinds below 0 or above
// 6 give false. The last argument is ignored, as there is one input channel in these names.
bool DanteDeviceSpecificsYub::inputParameter(const LoudspeakerParameterFile& dictionary, int kind, int& group,
                                             int& id, Param& definition, int) const
{
    if (kind == 0)
        return findDefinitionParameter(dictionary, globalBlockSegment,
                                       QStringLiteral("ePID_GLOBAL") + QStringLiteral("_MUTE"), group, id, definition);
    if (kind < 1 || kind > inputSuffixes.size())
        return false;
    return findDefinitionParameter(dictionary, snapshotSegment,
                                   QStringLiteral("ePID_SNAPSHOT_INPUT1") + inputSuffixes.at(kind - 1), group, id,
                                   definition);
}

// Bands count from 0 and names from 1: field 2 of band 0 is ePID_SNAPSHOT_INPUT1_PEQ1_BAND1_GAIN.
// The field is range-checked here, while a band that does not exist has to fail in the name
// lookup.
bool DanteDeviceSpecificsYub::inputEqBandParameter(const LoudspeakerParameterFile& dictionary, int field, int band,
                                                   int& group, int& id, Param& definition) const
{
    if (field < 0 || field >= bandFieldSuffixes.size())
        return false;
    const QString name =
        QStringLiteral("ePID_SNAPSHOT_INPUT1_PEQ1_BAND%1").arg(band + 1) + bandFieldSuffixes.at(field);
    return findDefinitionParameter(dictionary, snapshotSegment, name, group, id, definition);
}

bool DanteDeviceSpecificsYub::outputEqBandParameter(const LoudspeakerParameterFile& dictionary, int field,
                                                    int output, int band, int& group, int& id,
                                                    Param& definition) const
{
    if (field < 0 || field >= bandFieldSuffixes.size())
        return false;
    // Output and band both count from 0, but the names of these bands start at 5: output 0, band
    // 0, field 3 gives ePID_SNAPSHOT_OUTPUT1_4PEQ_BAND5_FREQ.
    const QString name = outputEqBandPattern().arg(QString::number(output + 1), QString::number(band + 5))
                         + bandFieldSuffixes.at(field);
    return findDefinitionParameter(dictionary, snapshotSegment, name, group, id, definition);
}

bool DanteDeviceSpecificsYub::inputFilterParameter(const LoudspeakerParameterFile& dictionary, int field,
                                                   int filter, int& group, int& id, Param& definition) const
{
    if (field < 0 || field >= inputFilterSuffixes.size())
        return false;
    // Filter 1 is the low pass and every other number the high pass, so filter 1 with field 2
    // gives ePID_SNAPSHOT_INPUT1_LPF_SLOPE.
    const QString block = filter == 1 ? QStringLiteral("LPF") : QStringLiteral("HPF");
    const QString name = QStringLiteral("ePID_SNAPSHOT_INPUT1_") + block + inputFilterSuffixes.at(field);
    return findDefinitionParameter(dictionary, snapshotSegment, name, group, id, definition);
}

// Answers false for every request and leaves the output arguments untouched.
bool DanteDeviceSpecificsYub::speakerParameter(const LoudspeakerParameterFile&, int, int&, int&, Param&) const
{
    return false;
}

// Kind 9 is entry 8 of the table, slope_24 with bessel, and both names are turned into numbers by
// the dictionary's own enumerations. The unnamed argument has no influence.
bool DanteDeviceSpecificsYub::crossoverFilterValues(bool& enabled, int& filterType, int& slope, int, int kind,
                                                    const LoudspeakerParameterFile& dictionary) const
{
    if (kind == 0) {
        enabled = false;
        filterType = 0;
        slope = 0;
        return true;
    }
    // Set before the kind is checked, so after a false result enabled is true while slope and type
    // still hold the caller's values.
    enabled = true;
    if (kind < 1 || kind > crossoverKindCount)
        return false;
    const QMap<QString, LoudspeakerParameterFile::EnumType> enums = dictionary.enums;
    const CrossoverKind& entry = crossoverKinds[kind - 1];
    const int slopeValue = enumValue(enums, QStringLiteral("slope"), QLatin1String(entry.slope));
    const int typeValue = enumValue(enums, QStringLiteral("filtertype"), QLatin1String(entry.filterType));
    // Both values are resolved before either is handed out, so a caller cannot get a new slope
    // with an old filter type.
    if (slopeValue < 0 || typeValue < 0)
        return false;
    slope = slopeValue;
    filterType = typeValue;
    return true;
}

// Uses the loaded dictionary and hands over to the overload that takes one; false while none is
// loaded. Mind the order of arguments, as the output comes last here and second there.
bool DanteDeviceSpecificsYub::outputMuteParameter(int& group, int& id, Param& definition, int output) const
{
    const LoudspeakerParameterFile* dictionary = parameterDictionary();
    return dictionary && outputMuteParameter(*dictionary, output, group, id, definition);
}

// %1 is the output and %2 the band, both as they appear in the name; the field suffix is added by
// the caller.
QString DanteDeviceSpecificsYub::outputEqBandPattern() const
{
    return QStringLiteral("ePID_SNAPSHOT_OUTPUT%1_4PEQ_BAND%2");
}

// Searches the segments in index order, meters included, and the first one that holds the name
// wins. When nothing is found the output arguments keep their values, so check the result before
// using them.
bool DanteDeviceSpecificsYub::findParameter(const QString& name, int& group, int& id, Param& definition) const
{
    const LoudspeakerParameterFile* dictionary = parameterDictionary();
    if (!dictionary)
        return false;
    const LoudspeakerParameterFile::SegmentIndex& index = dictionary->segmentIndex();
    for (auto segment = index.constBegin(); segment != index.constEnd(); ++segment) {
        const auto record = segment->constFind(name);
        if (record == segment->constEnd())
            continue;
        group = dictionary->groupId(segment.key());
        id = record->index;
        definition = parameterRange(*record);
        return true;
    }
    return false;
}

// The output number goes into the name unchanged, unlike in outputEqBandParameter, which adds 1:
// output 2 here means OUTPUT2.
ZOKDeviceParameterInterface::TargetParameterMap
DanteDeviceSpecificsYub::outputProcessingParameters(bool processing, int output,
                                                    const LoudspeakerParameterFile& dictionary)
{
    const QString prefix = QStringLiteral("ePID_SNAPSHOT_OUTPUT") + QString::number(output);
    TargetParameterMap parameters;
    // A bypass works against an enable, hence the inverted value: with processing on, _LPF_ENABLE
    // is true and _4PEQ_BYPASS false. Polarity is set to false in both cases.
    addSwitches(parameters,
                {{prefix + QStringLiteral("_POLARITY"), false},
                 {prefix + QStringLiteral("_SUBDELAY_ENABLE"), processing},
                 {prefix + QStringLiteral("_LPF_ENABLE"), processing},
                 {prefix + QStringLiteral("_HPF_ENABLE"), processing},
                 {prefix + QStringLiteral("_4PEQ_BYPASS"), !processing},
                 {prefix + QStringLiteral("_AIRLOSS_ENABLE"), processing},
                 {prefix + QStringLiteral("_COMP_ENABLE"), processing}},
                dictionary);
    return parameters;
}

void DanteDeviceSpecificsYub::crossoverProcessingParameters(TargetParameterMap& parameters, bool processing,
                                                            const LoudspeakerParameterFile& dictionary)
{
    // The map is emptied first, so entries the caller had put in are lost; merge afterwards if
    // they are needed.
    parameters.clear();
    // Seven switches for each of three crossovers, at most 21 entries. uploadParameters writes the
    // FIR384 switches among them after the rest of their group.
    for (int crossover = 1; crossover <= 3; ++crossover) {
        const QString prefix = QStringLiteral("ePID_SNAPSHOT_XOVER") + QString::number(crossover);
        addSwitches(parameters,
                    {{prefix + QStringLiteral("_POLARITY"), false},
                     {prefix + QStringLiteral("_SUBDELAY_ENABLE"), processing},
                     {prefix + QStringLiteral("_LPF_ENABLE"), processing},
                     {prefix + QStringLiteral("_HPF_ENABLE"), processing},
                     {prefix + QStringLiteral("_PEQ1_BYPASS"), !processing},
                     {prefix + QStringLiteral("_PEQ2_BYPASS"), !processing},
                     {prefix + QStringLiteral("_FIR384_ENABLE"), processing}},
                    dictionary);
    }
}

} // namespace zok
