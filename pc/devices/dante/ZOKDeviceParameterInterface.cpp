/*
 * Turns parameter names into a group id, a parameter id and a definition by way of the
 * loudspeaker's dictionary. outputMuteParameter() builds a name and parseParameterName() takes one
 * apart; both use findDefinitionParameter(), the latter only when the caller wants the definition.
 * The lookups write their outputs last, so a failed one leaves the caller's values as they were.
 */
#include "devices/dante/ZOKDeviceParameterInterface.h"

#include "devices/dante/ParameterDefinitionLookup.h"

namespace zok {

namespace {

// Indexed by shelf type, so the order matters: 1 is hi_shelf.
const char* const shelfNames[] = {"lo_shelf", "hi_shelf", "lo_shelf_1st_order", "hi_shelf_1st_order"};
const char* const bandTypeNames[] = {"parametric", "lo_pass", "hi_pass"};
const int shelfBandType = 3;

} // namespace

ZOKDeviceParameterInterface::~ZOKDeviceParameterInterface() = default;

// The shelf type counts only for band type 3: (3, 1) looks up hi_shelf, (1, 1) looks up lo_pass,
// and (3, 4) is out of range and gives -1.
int ZOKDeviceParameterInterface::eqFilterTypeValue(int bandType, int shelfType,
                                                   const LoudspeakerParameterFile& dictionary) const
{
    QString name;
    if (bandType >= 0 && bandType < shelfBandType)
        name = QLatin1String(bandTypeNames[bandType]);
    else if (bandType == shelfBandType && shelfType >= 0 && shelfType < 4)
        name = QLatin1String(shelfNames[shelfType]);
    else
        return -1;
    const auto type = dictionary.enums.constFind(QStringLiteral("eq"));
    return type == dictionary.enums.constEnd() ? -1 : type->values.value(name, -1);
}

bool ZOKDeviceParameterInterface::outputMuteParameter(const LoudspeakerParameterFile& dictionary, int output,
                                                      int& group, int& id, Param& definition) const
{
    const QString name = QStringLiteral("ePID_SNAPSHOT_OUTPUT") + QString::number(output) + QStringLiteral("_MUTE");
    return findDefinitionParameter(dictionary, QStringLiteral("SNAPSHOT"), name, group, id, definition);
}

bool ZOKDeviceParameterInterface::findDefinitionParameter(const LoudspeakerParameterFile& dictionary,
                                                          const QString& segment, const QString& name, int& group,
                                                          int& id, Param& definition)
{
    const int segmentGroup = dictionary.groupId(segment);
    if (segmentGroup < 0)
        return false;
    quint32 found = 0;
    Param range;
    if (!parameterDefinition(found, range, segment, name, dictionary.segmentIndex()))
        return false;
    group = segmentGroup;
    id = int(found);
    definition = range;
    return true;
}

bool ZOKDeviceParameterInterface::parseParameterName(const LoudspeakerParameterFile& dictionary, const QString& name,
                                                     int* group, int* id, Param* value)
{
    const QString prefix = QStringLiteral("ePID_");
    if (!name.startsWith(prefix))
        return false;
    const int end = name.indexOf(QLatin1Char('_'), prefix.size());
    // Catches both a missing second underscore, where the index is -1, and an empty group as in
    // ePID__X, where it is 5.
    if (end <= prefix.size())
        return false;
    // In ePID_GLOBAL_TILTX the next underscore is at 11, so the six characters from 5 on give
    // GLOBAL.
    const QString groupName = name.mid(prefix.size(), end - prefix.size());
    const int foundGroup = dictionary.groupId(groupName);
    int foundId = 0;
    if (foundGroup < 0 || !dictionary.parameterId(foundGroup, name, foundId))
        return false;
    if (value) {
        // These two only satisfy the call; the ids handed out are the ones found above.
        int definedGroup = 0;
        int definedId = 0;
        Param definition;
        if (!findDefinitionParameter(dictionary, groupName, name, definedGroup, definedId, definition))
            return false;
        *value = definition;
    }
    if (group)
        *group = foundGroup;
    if (id)
        *id = foundId;
    return true;
}

} // namespace zok
