#pragma once

#include "devices/dante/DanteDeviceSpecificsYub.h"

namespace zok {

// The Losk line: a governor and one DSP driving fourteen outputs.
class DanteDeviceSpecificsLosk : public DanteDeviceSpecificsYub
{
public:
    DanteDeviceSpecificsLosk() = default;
    DanteDeviceSpecificsLosk(const DanteDeviceSpecificsLosk& other) = default;

    DanteDeviceSpecifics* clone() const override;
    DanteDeviceSpecifics* create(quint64 manufacturerId, quint64 modelId) override;
    quint64 modelId64() const override;
    QString productName() const override;
    int processorMask() const override;
    int driverCount(int bandMask) const override;
    QSet<int> dspChannels(int nodeBit) const override;
    bool supportsInputType(int type) override;
    IMicSweep* createMicSweep(CMicSweepParams* parameters) override;

    // The sweep of the lines whose drivers are swept one by one at levels
    // by band: the entries are set up for the specifics' drivers.
    static IMicSweep* createDriverSweep(DanteDeviceSpecificsYub* specifics, CMicSweepParams* parameters);
};

} // namespace zok
