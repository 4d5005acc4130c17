#pragma once

#include "definitions/LoudspeakerParameterFile.h"

#include <QString>

namespace zok {

// How a governor-based loudspeaker's parameters are addressed on the wire: a group
// number per segment of its parameter-definition file and a 1-based position within
// the group.
class ZOKDeviceParameterInterface
{
public:
    // The file must outlive the interface.
    explicit ZOKDeviceParameterInterface(const LoudspeakerParameterFile& file);

    // "current_state" is 0, "meters" 1, any other name 2 plus the position of the first
    // segment of that name (compared without regard to case); -1 when none has it.
    int parameterGroupIndex(const QString& groupName) const;

    // The position of a meter id in group 1, of a parameter id in any other group;
    // 0 and false when the id is empty or unknown.
    bool parameterId(int group, const QString& id, int& position) const;

private:
    const LoudspeakerParameterFile& file;
};

} // namespace zok
