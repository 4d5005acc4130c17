#pragma once

#include "devices/dante/YubProductClass.h"

namespace zok {

// The Losk line: a governor and one DSP driving fourteen outputs.
class DanteDeviceSpecificsLosk : public YubProductClass<DanteDeviceSpecificsLosk>
{
public:
    static constexpr const char* ModelText = "LOSK";
    static constexpr const char* Name = "Losk";

    int processorMask() const override;
    int driverCount(int bandMask) const override;
    QSet<int> dspChannels(int nodeBit) const override;
    QString apiStateMinimumVersion() const override;
    IMicSweep* createMicSweep(CMeasurementParams* parameters) override;

    // The sweep of the lines whose drivers are swept one by one at levels
    // by band: the entries are set up for the specifics' drivers.
    static IMicSweep* createDriverSweep(DanteDeviceSpecificsYub* specifics, CMeasurementParams* parameters);
};

} // namespace zok
