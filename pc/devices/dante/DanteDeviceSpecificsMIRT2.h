#pragma once

#include "devices/dante/DanteDeviceSpecificsMIRT.h"

namespace zok {

// The second Mirt model: the Mirt's drivers and name, its outputs shared
// out between the DSPs another way.
class DanteDeviceSpecificsMIRT2 : public YubProductClass<DanteDeviceSpecificsMIRT2, DanteDeviceSpecificsMIRT>
{
public:
    static constexpr const char* ModelText = "MIRT2";

    QSet<int> dspChannels(int nodeBit) const override;
};

} // namespace zok
