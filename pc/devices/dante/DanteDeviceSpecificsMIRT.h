#pragma once

#include "devices/dante/DanteDeviceSpecificsYub.h"

namespace zok {

// The Mirt line: two DSPs sharing twenty-two outputs.
class DanteDeviceSpecificsMIRT : public DanteDeviceSpecificsYub
{
public:
    DanteDeviceSpecificsMIRT() = default;
    DanteDeviceSpecificsMIRT(const DanteDeviceSpecificsMIRT& other) = default;

    DanteDeviceSpecifics* clone() const override;
    DanteDeviceSpecifics* create(quint64 manufacturerId, quint64 modelId) override;
    quint64 modelId64() const override;
    QString productName() const override;
    int driverCount(int bandMask) const override;
    QSet<int> dspChannels(int nodeBit) const override;
    bool supportsInputType(int type) override;
    IMicSweep* createMicSweep(CMicSweepParams* parameters) override;
};

} // namespace zok
