#include "devices/dante/DanteDeviceSpecificsMIRT.h"

#include "definitions/ProductCodes.h"
#include "measurement/MicSweep.h"

#include <new>

namespace zok {

namespace {

constexpr double SweepLevel = -10.0;

} // namespace

DanteDeviceSpecifics* DanteDeviceSpecificsMIRT::clone() const
{
    return finishClone(new DanteDeviceSpecificsMIRT(*this));
}

DanteDeviceSpecifics* DanteDeviceSpecificsMIRT::create(quint64, quint64)
{
    return new DanteDeviceSpecificsMIRT;
}

quint64 DanteDeviceSpecificsMIRT::modelId64() const
{
    return packedAsciiCode(QByteArrayLiteral("MIRT"));
}

QString DanteDeviceSpecificsMIRT::productName() const
{
    return QStringLiteral("MIRT");
}

int DanteDeviceSpecificsMIRT::driverCount(int bandMask) const
{
    return (bandMask & 1 ? 2 : 0) + (bandMask & 2 ? 6 : 0) + (bandMask & 4 ? 14 : 0);
}

QSet<int> DanteDeviceSpecificsMIRT::dspChannels(int nodeBit) const
{
    switch (nodeBit) {
    case Dsp1Bit:
        return {2, 4, 6, 8, 9, 10, 11, 12, 13, 14, 16};
    case Dsp2Bit:
        return {1, 3, 5, 7, 15, 17, 18, 19, 20, 21, 22};
    default:
        return {};
    }
}

bool DanteDeviceSpecificsMIRT::supportsInputType(int type)
{
    return type != 1;
}

IMicSweep* DanteDeviceSpecificsMIRT::createMicSweep(CMicSweepParams* parameters)
{
    if (!parameters)
        return nullptr;
    for (CMeasurementParam& entry : *parameters)
        entry.level = SweepLevel;
    return new (std::nothrow) CMicSweep(1, CMicSweep::SampleRate, this);
}

} // namespace zok
