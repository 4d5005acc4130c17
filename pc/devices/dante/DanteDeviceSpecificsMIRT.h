/*
 * Declares the product class that DanteDeviceSpecificsMIRT2 also builds on; that class replaces
 * ModelText and dspChannels and inherits Name, the driver counts and the sweep.
 */
#pragma once

#include "devices/dante/YubProductClass.h"

namespace zok {

// The Mirt line: two DSPs sharing twenty-two outputs.
class DanteDeviceSpecificsMIRT : public YubProductClass<DanteDeviceSpecificsMIRT>
{
public:
    static constexpr const char* ModelText = "MIRT";
    static constexpr const char* Name = "MIRT";

    int driverCount(int bandMask) const override;
    QSet<int> dspChannels(int nodeBit) const override;
    QString apiStateMinimumVersion() const override;
    IMicSweep* createMicSweep(CMeasurementParams* parameters) override;
};

} // namespace zok
