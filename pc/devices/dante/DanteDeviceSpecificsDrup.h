#pragma once

#include "devices/dante/DanteDeviceSpecificsYub.h"

namespace zok {

// The Drup subwoofer line: two low drivers on one DSP, swept either on the
// device or, with a new enough DSP application, from its recorded input.
class DanteDeviceSpecificsDrup : public DanteDeviceSpecificsYub
{
public:
    DanteDeviceSpecificsDrup() = default;
    DanteDeviceSpecificsDrup(const DanteDeviceSpecificsDrup& other) = default;

    DanteDeviceSpecifics* clone() const override;
    DanteDeviceSpecifics* create(quint64 manufacturerId, quint64 modelId) override;
    quint64 modelId64() const override;
    QString productName() const override;
    int processorMask() const override;
    int driverCount(int bandMask) const override;
    QSet<int> dspChannels(int nodeBit) const override;
    bool supportsInputType(int type) override;
    bool isSubwoofer() override;
    // Asks DSP1 on the parameters' worker which application it runs.
    IMicSweep* createMicSweep(CMicSweepParams* parameters) override;
    void copyProductState(const DanteDeviceSpecificsYub& source) override;
};

} // namespace zok
