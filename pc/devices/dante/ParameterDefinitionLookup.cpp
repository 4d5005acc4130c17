#include "devices/dante/ParameterDefinitionLookup.h"

#include "core/WorkspaceSettings.h"
#include "network/services/NetworkLogWindow.h"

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
