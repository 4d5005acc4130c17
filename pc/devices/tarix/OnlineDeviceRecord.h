#pragma once

#include "devices/processor/services/PParam.h"
#include "devices/tarix/DeviceEnum.h"

#include <QVector>

#include <map>
#include <vector>

namespace zok {

class TovraParameterXML;

// Every parameter of a Tovra device model as a ready PParam, keyed by its number in
// the model's Tarix parameter definitions and listed by device, input channel and
// output channel, with the model's enumerations. Parameters point into the
// enumerations, so a record is neither copied nor changed once built.
class OnlineDeviceRecord
{
public:
    using Channel = QVector<int>;

    OnlineDeviceRecord() = default;
    OnlineDeviceRecord(const OnlineDeviceRecord&) = delete;
    OnlineDeviceRecord& operator=(const OnlineDeviceRecord&) = delete;

    // Fills an empty record from the first segment of the definitions; false, changing
    // nothing, for a record that holds something already.
    bool build(const TovraParameterXML& definitions);

    // Assigns the parameter of that id to out, which keeps its listeners; false,
    // leaving out alone, when there is none.
    bool copyParam(int id, PParam& out) const;

    const std::map<int, PParam>& params() const { return parameters; }
    const Channel& deviceIds() const { return device; }
    const QVector<Channel>& inputs() const { return inputChannels; }
    const QVector<Channel>& outputs() const { return outputChannels; }
    const std::vector<DeviceEnum>& enums() const { return enumerations; }

private:
    std::map<int, PParam> parameters;
    Channel device;
    QVector<Channel> inputChannels;
    QVector<Channel> outputChannels;
    std::vector<DeviceEnum> enumerations;
};

} // namespace zok
