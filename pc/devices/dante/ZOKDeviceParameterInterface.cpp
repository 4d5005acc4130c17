#include "devices/dante/ZOKDeviceParameterInterface.h"

namespace zok {

namespace {

constexpr int currentStateGroup = 0;
constexpr int metersGroup = 1;
constexpr int firstSegmentGroup = 2;

} // namespace

ZOKDeviceParameterInterface::ZOKDeviceParameterInterface(const LoudspeakerParameterFile& file)
    : file(file)
{
}

int ZOKDeviceParameterInterface::parameterGroupIndex(const QString& groupName) const
{
    if (groupName == QLatin1String("current_state"))
        return currentStateGroup;
    if (groupName == QLatin1String("meters"))
        return metersGroup;
    for (int i = 0; i < file.segments.size(); ++i) {
        if (file.segments.at(i).name.compare(groupName, Qt::CaseInsensitive) == 0)
            return firstSegmentGroup + i;
    }
    return -1;
}

bool ZOKDeviceParameterInterface::parameterId(int group, const QString& id, int& position) const
{
    position = 0;
    if (id.isEmpty())
        return false;
    const QHash<QString, int>& table = group == metersGroup ? file.meterIndexById() : file.parameterIndexById();
    const auto found = table.constFind(id);
    if (found == table.constEnd())
        return false;
    position = *found;
    return true;
}

} // namespace zok
