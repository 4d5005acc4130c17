#include "devices/dante/ParameterDefinitionLookup.h"

#include "core/WorkspaceSettings.h"
#include "network/services/NetworkLogWindow.h"
#include "win/DebugOutput.h"

namespace zok {

bool parameterDefinition(quint32& id, Param& range, const QString& segmentName, const QString& parameterName,
                         const LoudspeakerParameterFile::SegmentIndex& definitions)
{
    for (auto segment = definitions.constBegin(); segment != definitions.constEnd(); ++segment) {
        if (segment.key().compare(segmentName, Qt::CaseInsensitive) != 0)
            continue;
        const auto record = segment->constFind(parameterName);
        if (record == segment->constEnd())
            return false;
        id = static_cast<quint32>(record->index);
        range = parameterRange(*record);
        return true;
    }
    return false;
}

bool sameParam(const Param& a, const Param& b)
{
    const auto same = [](const ParamValue& x, const ParamValue& y) {
        return x.tag == y.tag && x.payload == y.payload;
    };
    return same(a.value(), b.value()) && same(a.defaultValue(), b.defaultValue())
           && same(a.minimum(), b.minimum()) && same(a.maximum(), b.maximum());
}

int entryCount(const QMap<int, QMap<int, Param>>& parameters)
{
    int count = 0;
    for (const QMap<int, Param>& group : parameters)
        count += group.size();
    return count;
}

void addMissingParameters(QMap<int, QMap<int, Param>>& merged, const QMap<int, QMap<int, Param>>& lower)
{
    for (auto group = lower.constBegin(); group != lower.constEnd(); ++group) {
        QMap<int, Param>& into = merged[group.key()];
        for (auto entry = group->constBegin(); entry != group->constEnd(); ++entry)
            if (!into.contains(entry.key()))
                into.insert(entry.key(), entry.value());
    }
}

bool takeParameters(QMap<int, Param>& targets, const QMap<int, Param>& given)
{
    bool changed = false;
    for (auto entry = given.constBegin(); entry != given.constEnd(); ++entry) {
        Param& target = targets[entry.key()];
        if (sameParam(target, entry.value()))
            continue;
        // Takes the range, default and type, and the value kept inside the range.
        target = entry.value();
        changed = true;
    }
    return changed;
}

bool readParameterWithin(QMutex& mutex, int waitMs, const QMap<int, QMap<int, Param>>& parameters, int group, int id,
                         Param& value)
{
    if (!mutex.tryLock(waitMs)) {
        win::outputDebugString("*** getDeviceParam().tryLock() FAIL ***\n");
        return false;
    }
    bool found = false;
    const auto entries = parameters.constFind(group);
    if (entries != parameters.constEnd()) {
        const auto entry = entries->constFind(id);
        if (entry != entries->constEnd()) {
            value = *entry;
            found = true;
        }
    }
    mutex.unlock();
    return found;
}

QString parameterNameAt(const LoudspeakerParameterFile* dictionary, const QString& segment, int id)
{
    if (!dictionary)
        return {};
    dictionary->segmentParameters(segment);
    const LoudspeakerParameterFile::Parameter* parameter = dictionary->parameterAt(segment, id);
    return parameter ? parameter->id : QString();
}

void logInternal(const QString& text)
{
    if (isInternalMode())
        NetworkLogWindow::log(text, NetworkLogWindow::Internal);
}

} // namespace zok
