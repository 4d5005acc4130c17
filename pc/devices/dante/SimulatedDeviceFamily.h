#pragma once

#include <QList>
#include <QString>

namespace zok {

class DanteDeviceSpecifics;

// A device family outside this layer whose simulated devices the debug
// device list picks by name. Its registered prototype offers this beside
// its creator.
class SimulatedDeviceFamily
{
public:
    virtual ~SimulatedDeviceFamily() = default;
    // Specifics for a simulated device of that name; null when the name is
    // none of the family's.
    virtual DanteDeviceSpecifics* createSimulated(const QString& deviceName) = 0;
    // Switches on the faults of the amplifier channels, numbered from 1, in
    // specifics this family made; channels the device lacks are ignored.
    virtual void markAmplifierFaults(DanteDeviceSpecifics& specifics, const QList<int>& impedanceChannels,
                                     const QList<int>& temperatureChannels) = 0;
};

} // namespace zok
