/*
 * Turns a control, band or field number into the name a definition uses, and that name into a
 * group, an id and a value. Most lookups join a prefix and a suffix and search the dictionary they
 * are given; lookupParameterId searches the one loaded for this device. The section functions
 * translate between kinds and groups and depend on definitionsLoaded. The functions towards the
 * end forward to the earlier ones with the arguments in another order. A return of false means
 * that no such parameter was found.
 */
#include "devices/kestor/DanteDeviceSpecificsKestor.h"

#include "definitions/ParameterNames.h"
#include "definitions/XoverFilters.h"
#include "devices/kestor/DanteDeviceSpecificsKestorPriv.h"
#include "devices/kestor/services/KestorSpeakerParameters.h"

#include <QStringList>

namespace zok {

namespace {

// Selectors 1 to 7 of channelParameter; 2 names none.
const QStringList channelSuffixes = {QStringLiteral("_MUTE"),         QString(),
                                     QStringLiteral("_FADER"),        QStringLiteral("_DELAY_TIME"),
                                     QStringLiteral("_DELAY_ENABLE"), QStringLiteral("_INVERT"),
                                     QStringLiteral("_PEQ_ENABLE")};
// The position is the field number callers pass, so the order must not change: 0 is _ENABLE, 2 is
// _GAIN.
const QStringList bandFieldSuffixes = {QStringLiteral("_ENABLE"), QStringLiteral("_TYPE"), QStringLiteral("_GAIN"),
                                       QStringLiteral("_FREQ"), QStringLiteral("_Q")};
// Numbered apart from the band fields: here 2 is _SLOPE and 4 is _RESPONSE, so a field number of
// one list must not be used with the other.
const QStringList crossoverFieldSuffixes = {QStringLiteral("_ENABLE"), QStringLiteral("_TYPE"),
                                            QStringLiteral("_SLOPE"), QStringLiteral("_FREQ"),
                                            QStringLiteral("_RESPONSE")};

const QString globalGroup = QStringLiteral("GLOBAL");
const QString userGroup = QStringLiteral("USER");
const QString xoverGroup = QStringLiteral("XOVER");
const QString deviceGroup = QStringLiteral("DEVICE");
// The group of the first segment of the definition; groups 0 and 1 are the
// current state and the meters.
const int firstSegmentGroup = 2;

QString userPrefix(bool speaker)
{
    return speaker ? QStringLiteral("ePID_USER_SPEAKER") : QStringLiteral("ePID_USER_GROUP");
}

} // namespace

// Searches the groups found at loading. The result is -1 both before loading and for a group that
// belongs to no section; should two kinds share a group, the lower kind is returned.
int DanteDeviceSpecificsKestor::sectionKind(int group) const
{
    if (!definitionsLoaded)
        return -1;
    for (int kind = MetersSection; kind <= SectionKindCount; ++kind)
        if (sectionGroups[std::size_t(kind)] == group)
            return kind;
    return -1;
}

// The reverse of sectionKind. The range check also keeps index 0, which belongs to no kind, from
// being read.
int DanteDeviceSpecificsKestor::groupOfKind(int kind) const
{
    if (!definitionsLoaded || kind < MetersSection || kind > SectionKindCount)
        return -1;
    return sectionGroups[std::size_t(kind)];
}

// These four sections are the ones whose values are held as targets. The expected entry count in
// loadDefinitionsForProduct adds up the same four, so both must change together.
bool DanteDeviceSpecificsKestor::isKeptKind(int kind)
{
    return kind == DeviceSection || kind == UserSection || kind == XOverSection || kind == AirlossSection;
}

// Gives 0 and not -1 for a group that is not kept, which is unambiguous because kinds start at 1.
// Callers compare with 0.
int DanteDeviceSpecificsKestor::keptKindOfGroup(int group) const
{
    const int kind = sectionKind(group);
    return isKeptKind(kind) ? kind : 0;
}

// Looks the name up in one section of the loaded dictionary. The id may be null when only the
// existence matters, and is left untouched on failure.
bool DanteDeviceSpecificsKestor::lookupParameterId(int kind, const QString& name, int* id) const
{
    const LoudspeakerParameterFile* dictionary = priv->dictionary;
    const int group = groupOfKind(kind);
    int found = 0;
    if (!dictionary || group < 0 || !dictionary->parameterId(group, name, found))
        return false;
    // The id table serves every segment alike, so a name of another segment
    // would give the id of whatever stands at its position in this one.
    const int segment = group - firstSegmentGroup;
    // Group 5 is checked against segment 5 - 2 = 3. Groups 0 and 1 give a negative number and skip
    // the check, having no segment of their own.
    if (segment >= 0 && (segment >= dictionary->segments.size()
                         || !dictionary->findInSegment(dictionary->segments.at(segment).name, name)))
        return false;
    if (id)
        *id = found;
    return true;
}

// Selector 0 is the global mute and ignores speaker. The others pick a suffix at which - 1:
// selector 3 with speaker set gives ePID_USER_SPEAKER_FADER. Selector 2 has an empty suffix and
// returns false, as do numbers out of range.
bool DanteDeviceSpecificsKestor::channelParameter(int& group, int& id, Param& value, int which,
                                                  const LoudspeakerParameterFile& dictionary, bool speaker) const
{
    if (which == 0)
        return findDefinitionParameter(dictionary, globalGroup, QStringLiteral("ePID_GLOBAL_MUTE"), group, id, value);
    if (which < 1 || which > channelSuffixes.size() || channelSuffixes.at(which - 1).isEmpty())
        return false;
    return findDefinitionParameter(dictionary, userGroup, userPrefix(speaker) + channelSuffixes.at(which - 1), group,
                                   id, value);
}

bool DanteDeviceSpecificsKestor::peqBandParameter(int& group, int& id, Param& value, int field, int band,
                                                  const LoudspeakerParameterFile& dictionary, bool speaker) const
{
    if (field < 0 || field >= bandFieldSuffixes.size())
        return false;
    // Bands count from 0 here and from 1 in the names: band 0 with field 2 and speaker false gives
    // ePID_USER_GROUP_PEQ_BAND1_GAIN. The band itself is not checked, so one that is too high
    // relies on its name not being found.
    const QString name =
        userPrefix(speaker) + QStringLiteral("_PEQ_BAND%1").arg(band + 1) + bandFieldSuffixes.at(field);
    return findDefinitionParameter(dictionary, userGroup, name, group, id, value);
}

// Field 3 gives ePID_XOVER_SPEAKER_XOVER_FREQ. There is a single set of these names, with no
// speaker or group variant.
bool DanteDeviceSpecificsKestor::crossoverParameter(int& group, int& id, Param& value, int field,
                                                    const LoudspeakerParameterFile& dictionary) const
{
    if (field < 0 || field >= crossoverFieldSuffixes.size())
        return false;
    return findDefinitionParameter(dictionary, xoverGroup,
                                   QStringLiteral("ePID_XOVER_SPEAKER_XOVER") + crossoverFieldSuffixes.at(field), group,
                                   id, value);
}

bool DanteDeviceSpecificsKestor::speakerParameter(int& group, int& id, Param& value, int kind,
                                                  const LoudspeakerParameterFile& dictionary) const
{
    QString name;
    // The left side fills in the name the right side searches for, so the order matters; a kind
    // without a name ends here with false.
    return kestorSpeakerParameterName(kind, name)
           && findDefinitionParameter(dictionary, deviceGroup, name, group, id, value);
}

bool DanteDeviceSpecificsKestor::speakerParameterId(const ZokDefinitionFile* definition, int kind, int* group,
                                                    int* id)
{
    int foundGroup = 0;
    int foundId = 0;
    // The zok:: prefix is needed: inside the class the plain name finds the members and hides the
    // free function. Results go through locals, so either pointer may be null and neither target
    // changes on failure.
    if (!zok::speakerParameterId(definition, kind, foundGroup, foundId))
        return false;
    if (group)
        *group = foundGroup;
    if (id)
        *id = foundId;
    return true;
}

int DanteDeviceSpecificsKestor::driverCount(int) const
{
    // A Kestor loudspeaker is measured as one channel, whatever its drivers.
    return 1;
}

// The kind is channelParameter's selector, and any non-zero speaker picks the ePID_USER_SPEAKER
// names.
bool DanteDeviceSpecificsKestor::inputParameter(const LoudspeakerParameterFile& dictionary, int kind, int& group,
                                                int& id, Param& definition, int speaker) const
{
    return channelParameter(group, id, definition, kind, dictionary, speaker != 0);
}

// The fixed false picks the ePID_USER_GROUP bands; the speaker's own bands are reached through
// peqBandParameter.
bool DanteDeviceSpecificsKestor::inputEqBandParameter(const LoudspeakerParameterFile& dictionary, int field, int band,
                                                      int& group, int& id, Param& definition) const
{
    return peqBandParameter(group, id, definition, field, band, dictionary, false);
}

// The line has no auxiliary equaliser.
bool DanteDeviceSpecificsKestor::outputEqBandParameter(const LoudspeakerParameterFile&, int, int, int, int&, int&,
                                                       Param&) const
{
    return false;
}

// The unnamed argument is ignored, so every value of it leads to the same crossover parameter.
bool DanteDeviceSpecificsKestor::inputFilterParameter(const LoudspeakerParameterFile& dictionary, int field, int,
                                                      int& group, int& id, Param& definition) const
{
    return crossoverParameter(group, id, definition, field, dictionary);
}

// This overload and the one it calls differ only in the order of their arguments: the dictionary
// comes first here and last there.
bool DanteDeviceSpecificsKestor::speakerParameter(const LoudspeakerParameterFile& dictionary, int kind, int& group,
                                                  int& id, Param& definition) const
{
    return speakerParameter(group, id, definition, kind, dictionary);
}

bool DanteDeviceSpecificsKestor::crossoverFilterValues(bool& enabled, int& filterType, int& slope, int, int kind,
                                                       const LoudspeakerParameterFile& dictionary) const
{
    // The free function takes the slope before the filter type, the reverse of this signature.
    // Both are int references, so a swap would compile without complaint.
    return xoverTypeIndices(dictionary, kind, enabled, slope, filterType);
}

} // namespace zok
