/*
 * Describes a product with one DSP and holds the driver sweep setup that other lines share.
 * createDriverSweep asks the specifics it is given for their driver counts, and from these works
 * out each entry's band, level and repeats.
 */
#include "devices/dante/DanteDeviceSpecificsLosk.h"

#include "measurement/MicSweep.h"

#include <new>

namespace zok {

namespace {

enum : int {
    SweepBurstLength = 2000,
    LowBandRepeats = 10,
    MidBandRepeats = 7,
    HighBandRepeats = 4,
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
    // The band bits themselves serve as weights: 2 low, 4 mid and 8 high drivers, so mask 7 gives
    // 14, matching the channels in dspChannels.
    return 2 * (bandMask & 7);
}

QSet<int> DanteDeviceSpecificsLosk::dspChannels(int nodeBit) const
{
    if (nodeBit != Dsp1Bit)
        return {};
    return outputChannels({{1, 14}});
}

IMicSweep* DanteDeviceSpecificsLosk::createMicSweep(CMeasurementParams* parameters)
{
    return createDriverSweep(this, parameters);
}

IMicSweep* DanteDeviceSpecificsLosk::createDriverSweep(DanteDeviceSpecificsYub* specifics,
                                                       CMeasurementParams* parameters)
{
    if (!parameters)
        return nullptr;
    // Channels are numbered low, mid, high without gaps. For this class the counts 2, 4 and 8 put
    // channels 1 and 2 in the low band, 3 to 6 in the mid and 7 to 14 in the high.
    const int low = specifics->driverCount(1);
    const int mid = specifics->driverCount(2);
    const int high = specifics->driverCount(4);
    for (CMeasurementParam& entry : parameters->params) {
        entry.burstLength = SweepBurstLength;
        entry.signalOffset = 0;
        const int channel = entry.channel;
        // Channel 0 gets the burst length and offset but keeps its own level and repeats.
        if (channel == 0)
            continue;
        entry.levelDb = DriverLevel;
        if (channel <= low) {
            entry.repeatCount = LowBandRepeats;
            if (channel == QuietLowChannel)
                entry.levelDb = QuietLowLevel;
        } else if (channel <= low + mid) {
            entry.repeatCount = MidBandRepeats;
        } else if (channel <= low + mid + high) {
            // A channel past the last driver has the common level by now but keeps the repeat
            // count it came with.
            entry.repeatCount = HighBandRepeats;
        }
    }
    return new (std::nothrow) CMicSweep(specifics);
}

QString DanteDeviceSpecificsLosk::apiStateMinimumVersion() const
{
    return QStringLiteral("1.0.34.0");
}

} // namespace zok
