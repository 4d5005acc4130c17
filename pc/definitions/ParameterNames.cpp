/*
 * Finds a named parameter in a product's parameter definitions and describes it as group, id and
 * Param. parseParameterName looks the name up in the segment index, then resolves the ids and
 * builds the Param with parameterRange; speakerParameterId turns a kind into a name and runs the
 * same search. Both write their outputs only after every step has succeeded.
 */
#include "definitions/ParameterNames.h"

#include "core/StrictNumbers.h"
#include "core/TextFunctions.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/kestor/services/KestorSpeakerParameters.h"

namespace zok {

namespace {

// An unreadable text gives 0.
uint32_t recordTextAsInt(const QString& text)
{
    // A negative text wraps: "-1" becomes 4294967295.
    return static_cast<uint32_t>(text.toInt());
}

float recordTextAsFloat(const QString& text)
{
    return strictFloat(text).value_or(0.0f);
}

} // namespace

// Value and default both come from the default text. A bool ignores the record's limit texts and
// runs from false to true.
Param parameterRange(const LoudspeakerParameterFile::Parameter& record)
{
    if (record.format == QLatin1String("bool")) {
        const bool value = textToBool(record.defaultValue);
        return Param(value, value, false, true);
    }
    if (record.format == QLatin1String("float")) {
        const float value = recordTextAsFloat(record.defaultValue);
        return Param(value, value, recordTextAsFloat(record.min), recordTextAsFloat(record.max));
    }
    const uint32_t value = recordTextAsInt(record.defaultValue);
    return Param(value, value, recordTextAsInt(record.min), recordTextAsInt(record.max));
}

bool parseParameterName(const LoudspeakerParameterFile& parameters, const QString& name, int& group, int& id,
                        Param& param)
{
    const LoudspeakerParameterFile::SegmentIndex& index = parameters.segmentIndex();
    for (const LoudspeakerParameterFile::Segment& segment : parameters.segments) {
        const auto listed = index.constFind(segment.name);
        if (listed == index.constEnd())
            continue;
        const auto record = listed->constFind(name);
        if (record == listed->constEnd())
            continue;
        const int foundGroup = parameters.groupId(segment.name);
        // The first segment that lists the name decides: if its group or id cannot be resolved,
        // the search fails without trying later segments.
        int foundId = 0;
        if (foundGroup < 0 || !parameters.parameterId(foundGroup, name, foundId))
            return false;
        group = foundGroup;
        id = foundId;
        param = parameterRange(*record);
        return true;
    }
    return false;
}

const LoudspeakerParameterFile* loudspeakerParameters(const ZokDefinitionFile* definition)
{
    return definition && definition->networkData ? &definition->networkData->loudspeakerParameters : nullptr;
}

bool speakerParameterId(const ZokDefinitionFile* definition, int kind, int& group, int& id)
{
    const LoudspeakerParameterFile* parameters = loudspeakerParameters(definition);
    QString name;
    if (!parameters || !kestorSpeakerParameterName(kind, name))
        return false;
    int foundGroup = -1;
    int foundId = 0;
    Param ignored;
    // The search covers all segments, so a hit must also be checked for the expected group. The
    // locals keep the caller's outputs untouched when it lies elsewhere.
    if (!parseParameterName(*parameters, name, foundGroup, foundId, ignored)
        || foundGroup != parameters->groupId(QLatin1String(kestorSpeakerParameterGroup)))
        return false;
    group = foundGroup;
    id = foundId;
    return true;
}

} // namespace zok
