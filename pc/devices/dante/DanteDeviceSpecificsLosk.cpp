#include "devices/dante/DanteDeviceSpecificsLosk.h"

#include "measurement/MicSweep.h"

#include <new>

namespace zok {

namespace {

enum : int {
    SweepBurstLength = 2000,
    LowBandStart = 10,
    MidBandStart = 7,
    HighBandStart = 4,
    // The second low driver is swept quieter than the others.
    QuietLowChannel = 2
};

constexpr double DriverLevel = -21.0;
constexpr double QuietLowLevel = -26.0;

} // namespace

int DanteDeviceSpecificsLosk::processorMask() const
{
    return DanteImageBit | GovernorBit | Dsp1Bit;
}

int DanteDeviceSpecificsLosk::driverCount(int bandMask) const
{
    return 2 * (bandMask & 7);
}

QSet<int> DanteDeviceSpecificsLosk::dspChannels(int nodeBit) const
{
    if (nodeBit != Dsp1Bit)
        return {};
    return outputChannels({{1, 14}});
}

IMicSweep* DanteDeviceSpecificsLosk::createMicSweep(CMicSweepParams* parameters)
{
    return createDriverSweep(this, parameters);
}

IMicSweep* DanteDeviceSpecificsLosk::createDriverSweep(DanteDeviceSpecificsYub* specifics,
                                                       CMicSweepParams* parameters)
{
    if (!parameters)
        return nullptr;
    const int low = specifics->driverCount(1);
    const int mid = specifics->driverCount(2);
    const int high = specifics->driverCount(4);
    for (CMeasurementParam& entry : *parameters) {
        entry.burstLength = SweepBurstLength;
        entry.firstStartValue = 0;
        const int channel = entry.channel;
        if (channel == 0)
            continue;
        entry.level = DriverLevel;
        if (channel <= low) {
            entry.secondStartValue = LowBandStart;
            if (channel == QuietLowChannel)
                entry.level = QuietLowLevel;
        } else if (channel <= low + mid) {
            entry.secondStartValue = MidBandStart;
        } else if (channel <= low + mid + high) {
            entry.secondStartValue = HighBandStart;
        }
    }
    return new (std::nothrow) CMicSweep(1, CMicSweep::SampleRate, specifics);
}

QString DanteDeviceSpecificsLosk::apiStateMinimumVersion() const
{
    return QStringLiteral("1.0.34.0");
}

} // namespace zok
