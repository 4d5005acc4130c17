/*
 * Describes a product whose 22 outputs are split between two DSPs, and prepares its sweep by
 * setting one level on all entries. Unlike the Losk sweep, it leaves burst length and repeats as
 * the caller set them.
 */
#include "devices/dante/DanteDeviceSpecificsMIRT.h"

#include "measurement/MicSweep.h"

#include <new>

namespace zok {

namespace {

constexpr double SweepLevel = -10.0;

} // namespace

int DanteDeviceSpecificsMIRT::driverCount(int bandMask) const
{
    // Each band bit adds its own count: 1 gives 2, 3 gives 8 and 7 gives all 22.
    return (bandMask & 1 ? 2 : 0) + (bandMask & 2 ? 6 : 0) + (bandMask & 4 ? 14 : 0);
}

QSet<int> DanteDeviceSpecificsMIRT::dspChannels(int nodeBit) const
{
    switch (nodeBit) {
    case Dsp1Bit:
        // The two DSPs get eleven channels each, partly interleaved. Between them the sets hold 1
        // to 22 once each.
        return outputChannels({{2, 2}, {4, 4}, {6, 6}, {8, 14}, {16, 16}});
    case Dsp2Bit:
        return outputChannels({{1, 1}, {3, 3}, {5, 5}, {7, 7}, {15, 15}, {17, 22}});
    default:
        return {};
    }
}

IMicSweep* DanteDeviceSpecificsMIRT::createMicSweep(CMeasurementParams* parameters)
{
    if (!parameters)
        return nullptr;
    for (CMeasurementParam& entry : parameters->params)
        entry.levelDb = SweepLevel;
    return new (std::nothrow) CMicSweep(this);
}

QString DanteDeviceSpecificsMIRT::apiStateMinimumVersion() const
{
    return QStringLiteral("1.1.9.0");
}

} // namespace zok
