#pragma once

#include "devices/dante/DanteDeviceSpecificsMIRT.h"

namespace zok {

// The second Mirt model: the Mirt's drivers and name, its outputs shared
// out between the DSPs another way.
class DanteDeviceSpecificsMIRT2 : public DanteDeviceSpecificsMIRT
{
public:
    DanteDeviceSpecificsMIRT2() = default;
    DanteDeviceSpecificsMIRT2(const DanteDeviceSpecificsMIRT2& other) = default;

    DanteDeviceSpecifics* clone() const override;
    DanteDeviceSpecifics* create(quint64 manufacturerId, quint64 modelId) override;
    quint64 modelId64() const override;
    QSet<int> dspChannels(int nodeBit) const override;
};

} // namespace zok
