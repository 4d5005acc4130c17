#pragma once

#include "devices/dante/YubProductClass.h"

namespace zok {

// The Drup subwoofer line: two low drivers on one DSP, swept either on the
// device or, with a new enough DSP application, from its recorded input.
class DanteDeviceSpecificsDrup : public YubProductClass<DanteDeviceSpecificsDrup>
{
public:
    static constexpr const char* ModelText = "DRUP";
    static constexpr const char* Name = "Drup";

    int processorMask() const override;
    int driverCount(int bandMask) const override;
    QSet<int> dspChannels(int nodeBit) const override;
    QString apiStateMinimumVersion() const override;
    bool isSubwoofer() override;
    // Asks DSP1 on the parameters' worker which application it runs.
    IMicSweep* createMicSweep(CMeasurementParams* parameters) override;
    void copyProductState(const DanteDeviceSpecificsYub& source) override;
};

} // namespace zok
