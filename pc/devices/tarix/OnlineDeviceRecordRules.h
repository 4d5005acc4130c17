#pragma once

#include "devices/processor/services/PParam.h"

#include <QString>

#include <vector>

namespace zok {

class DeviceEnum;
struct TarixParamDef;

// The rules by which a Tovra device record turns a parameter definition into a
// PParam; shared by the files of OnlineDeviceRecord.
namespace device_record {

enum class ChannelKind { Device, Input, Output };

// Where a parameter stands: its channel and object, and the device it belongs to.
struct Place
{
    ChannelKind channel = ChannelKind::Device;
    // 1 for the first output channel, 2 for the second, ...; 0 elsewhere.
    int outputNumber = 0;
    bool amplifier = false;
    // Whether the object's parameters are bound to an equalizer band.
    bool objectFlag = false;
    bool sourceSelect = false;
};

// Whether the definition's full name ends with the text, without regard to case.
bool nameEndsWith(const TarixParamDef& definition, const char* ending);

// The parameter with the range and default its data type gives, before the name,
// the access and the binding are set; its enumerations are found among the
// record's, which it points into.
PParam defaultParam(const TarixParamDef& definition, const Place& place, std::vector<DeviceEnum>& enums);

// Which parameters travel together, 0 to 3.
int32_t groupCode(const TarixParamDef& definition, const Place& place);

// The band property a parameter stands for, by its name; 0 for a name the role
// table lacks.
int32_t eqRoleOf(const QString& name);

} // namespace device_record

} // namespace zok
