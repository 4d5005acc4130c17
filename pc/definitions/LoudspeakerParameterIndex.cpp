/*
 * Turns the segment tree into numbered parameter and meter lists and builds the lookup tables over
 * them. expandSegment and Segment::meters both flatten a subtree, filter and order it by version,
 * and only then number it. buildSegmentIndex has to run before buildParameterIndex, which takes
 * its positions from that index, while buildMeterIndex depends on neither. segmentParameters
 * expands on demand into a cache guarded by a mutex, and parameterAt reads only that cache.
 */
#include "definitions/LoudspeakerParameterFile.h"

#include <algorithm>
#include <iterator>

namespace zok {

namespace {

using Parameter = LoudspeakerParameterFile::Parameter;
using Meter = LoudspeakerParameterFile::Meter;

// Listing version by version in file order is the same as a stable sort of the whole
// file order by version; sorting keeps the work independent of how large the version
// numbers are.
template <typename Record>
void keepVersionsUpTo(QVector<Record>& records, int version)
{
    // Versions below 1 go as well, which keeps a record still at its initial version 0 out of the
    // lists.
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [version](const Record& r) { return r.version < 1 || r.version > version; }),
                  records.end());
    // With a limit of 2, records of versions 2, 1, 3, 1 end up as the second, the fourth, then the
    // first.
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.version < b.version; });
}

// Own parameters go before those of the bands; expandSegment numbers by this order, so changing it
// would shift positions.
void appendEffectParameters(const LoudspeakerParameterFile::Effect& effect, QVector<Parameter>& out)
{
    out += effect.parameters;
    for (const auto& band : effect.bands)
        out += band.parameters;
}

} // namespace

QVector<Parameter> LoudspeakerParameterFile::Effect::parametersAtVersion(int atVersion) const
{
    QVector<Parameter> all;
    appendEffectParameters(*this, all);
    QVector<Parameter> result;
    // Tests for equality, not for an upper limit, and leaves each index as read.
    std::copy_if(all.cbegin(), all.cend(), std::back_inserter(result),
                 [atVersion](const Parameter& p) { return p.version == atVersion; });
    return result;
}

// Among parameters of one version, the order in which the blocks below are gathered decides the
// index, so moving a block renumbers them.
QVector<Parameter> LoudspeakerParameterFile::expandSegment(const Segment& segment, int version)
{
    QVector<Parameter> result = segment.parameters;
    for (const auto& snapshot : segment.snapshots)
        result += snapshot.parameters;
    for (const auto& image : segment.images)
        result += image.parameters;
    for (const auto& channel : segment.channels) {
        result += channel.parameters;
        for (const auto& effect : channel.effects)
            appendEffectParameters(effect, result);
    }
    for (const auto& effect : segment.effects)
        appendEffectParameters(effect, result);

    // Numbering comes after the filter so that positions have no gaps. Since older versions sort
    // first, raising the limit from 2 to 3 leaves the numbers of versions 1 and 2 unchanged.
    keepVersionsUpTo(result, version);
    for (int k = 0; k < result.size(); ++k)
        result[k].index = k + 1;
    return result;
}

QVector<Meter> LoudspeakerParameterFile::Segment::meters(int version) const
{
    QVector<Meter> result;
    for (const auto& channel : channels) {
        result += channel.meters;
        for (const auto& effect : channel.effects)
            result += effect.meters;
    }
    keepVersionsUpTo(result, version);
    for (int k = 0; k < result.size(); ++k)
        result[k].position = k + 1;
    return result;
}

QVector<Meter> LoudspeakerParameterFile::collectMeters(int atVersion) const
{
    QVector<Meter> result;
    // Positions stay as each segment set them, so two segments with meters both contribute a
    // position 1.
    for (const auto& segment : segments)
        result += segment.meters(atVersion);
    return result;
}

void LoudspeakerParameterFile::resolveEnumLabels(QVector<Parameter>& parameters) const
{
    for (auto& parameter : parameters) {
        const auto type = enums.constFind(parameter.format);
        if (type == enums.constEnd())
            continue;
        // An unknown label gives 0 for the default but the type's own bounds for min and max. In a
        // type with min 1, max 3 and "on" as 2, the default "on" becomes "2" and an unlisted max
        // becomes "3". A second pass would look up "2" as a label, so a list should be resolved
        // only once.
        parameter.defaultValue = QString::number(type->values.value(parameter.defaultValue, 0));
        parameter.min = QString::number(type->values.value(parameter.min, type->min));
        parameter.max = QString::number(type->values.value(parameter.max, type->max));
    }
}

void LoudspeakerParameterFile::buildSegmentIndex()
{
    segmentParameterIndex.clear();
    for (const auto& segment : segments) {
        // The first segment of an exact name is kept here, whereas segmentParameters ignores case
        // and takes the last.
        if (segmentParameterIndex.contains(segment.name))
            continue;
        QVector<Parameter> parameters = expandSegment(segment, version);
        resolveEnumLabels(parameters);
        ParameterMap byId;
        for (const auto& parameter : parameters) {
            // For a repeated id the first in expanded order stays, which is the one of the oldest
            // version.
            if (!byId.contains(parameter.id))
                byId.insert(parameter.id, parameter);
        }
        segmentParameterIndex.insert(segment.name, byId);
    }
}

void LoudspeakerParameterFile::buildParameterIndex()
{
    parameterPositions.clear();
    // The map runs in order of segment name and insert replaces, so an id found in several
    // segments ends with its index from the last of those names.
    for (const auto& byId : qAsConst(segmentParameterIndex)) {
        for (const auto& parameter : byId)
            parameterPositions.insert(parameter.id, parameter.index);
    }
}

void LoudspeakerParameterFile::buildMeterIndex()
{
    meterList = collectMeters(version);
    meterPositions.clear();
    // A repeated meter id keeps its last position.
    for (const auto& meter : qAsConst(meterList))
        meterPositions.insert(meter.id, meter.position);
}

const Parameter* LoudspeakerParameterFile::findInSegment(const QString& segmentName, const QString& id) const
{
    auto segment = segmentParameterIndex.constFind(segmentName);
    // The fallback helps only segments stored in lower case: "MAIN" finds "main" but not "Main".
    if (segment == segmentParameterIndex.constEnd())
        segment = segmentParameterIndex.constFind(segmentName.toLower());
    if (segment == segmentParameterIndex.constEnd())
        return nullptr;
    const auto parameter = segment->constFind(id);
    return parameter == segment->constEnd() ? nullptr : &*parameter;
}

// A change made through the returned pointer shows in findInSegment, but not in segmentParameters,
// which expands from the segments themselves.
Parameter* LoudspeakerParameterFile::findIndexedParameter(const QString& segmentName, const QString& id)
{
    const auto segment = segmentParameterIndex.find(segmentName);
    if (segment == segmentParameterIndex.end())
        return nullptr;
    const auto parameter = segment->find(id);
    return parameter == segment->end() ? nullptr : &*parameter;
}

QVector<Parameter> LoudspeakerParameterFile::segmentParameters(const QString& name) const
{
    // Held through lookup, expansion and insertion, so that no thread sees the map while another
    // changes it.
    std::lock_guard<std::mutex> lock(cacheLock.mutex);
    auto cached = segmentParameterCache.constFind(name);
    if (cached == segmentParameterCache.constEnd()) {
        QVector<Parameter> parameters;
        for (const auto& segment : qAsConst(segments)) {
            if (segment.name.compare(name, Qt::CaseInsensitive) == 0)
                parameters = expandSegment(segment, version);
        }
        // An unknown name reaches this point with an empty list, which is cached too and leaves
        // parameterAt no valid position.
        resolveEnumLabels(parameters);
        cached = segmentParameterCache.insert(name, parameters);
    }
    return *cached;
}

const Parameter* LoudspeakerParameterFile::parameterAt(const QString& segmentName, int position) const
{
    std::lock_guard<std::mutex> lock(cacheLock.mutex);
    const auto cached = segmentParameterCache.constFind(segmentName);
    if (cached == segmentParameterCache.constEnd() || position < 1 || position > cached->size())
        return nullptr;
    // Points into the cached list's own array, which stays in place when lists for other names are
    // cached later.
    return cached->constData() + (position - 1);
}

int LoudspeakerParameterFile::groupId(const QString& segmentName) const
{
    enum { CurrentStateGroup = 0, MetersGroup = 1, FirstSegmentGroup = 2 };
    if (segmentName.compare(QLatin1String("current_state"), Qt::CaseInsensitive) == 0)
        return CurrentStateGroup;
    if (segmentName.compare(QLatin1String("meters"), Qt::CaseInsensitive) == 0)
        return MetersGroup;
    // The third segment gets 2 + 2 = 4. Reordering the segments therefore changes their groups.
    for (int i = 0; i < segments.size(); ++i) {
        if (segments.at(i).name.compare(segmentName, Qt::CaseInsensitive) == 0)
            return FirstSegmentGroup + i;
    }
    return -1;
}

bool LoudspeakerParameterFile::parameterId(int group, const QString& name, int& id) const
{
    id = 0;
    if (name.isEmpty())
        return false;
    // The group is not checked: 0, and the -1 that groupId gives for an unknown segment, also
    // select the parameter table.
    const QHash<QString, int>& table = group == 1 ? meterPositions : parameterPositions;
    const auto found = table.constFind(name);
    if (found == table.constEnd())
        return false;
    id = *found;
    return true;
}

} // namespace zok
