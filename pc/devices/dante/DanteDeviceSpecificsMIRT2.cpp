#include "devices/dante/DanteDeviceSpecificsMIRT2.h"

#include "definitions/ProductCodes.h"

namespace zok {

DanteDeviceSpecifics* DanteDeviceSpecificsMIRT2::clone() const
{
    return finishClone(new DanteDeviceSpecificsMIRT2(*this));
}

DanteDeviceSpecifics* DanteDeviceSpecificsMIRT2::create(quint64, quint64)
{
    return new DanteDeviceSpecificsMIRT2;
}

quint64 DanteDeviceSpecificsMIRT2::modelId64() const
{
    return packedAsciiCode(QByteArrayLiteral("MIRT2"));
}

QSet<int> DanteDeviceSpecificsMIRT2::dspChannels(int nodeBit) const
{
    switch (nodeBit) {
    case Dsp1Bit:
        return {3, 4, 5, 9, 10, 11, 12, 13, 14, 15};
    case Dsp2Bit:
        return {1, 2, 6, 7, 8, 16, 17, 18, 19, 20, 21, 22};
    default:
        return {};
    }
}

} // namespace zok
