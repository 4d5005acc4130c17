/*
 * Describes a subwoofer with two drivers on one DSP and chooses its sweep at run time.
 * createMicSweep asks the DSP for its software first, and the answer decides both the sweep class
 * and whether the entries' levels are rewritten.
 */
#include "devices/dante/DanteDeviceSpecificsDrup.h"

#include "measurement/MicSweep.h"

#include <new>
#include <vector>

namespace zok {

namespace {

enum : quint32 {
    Dsp1Node = 3,
    DspApplicationKind = 5,
    // Later DSP applications record their input for the PC.
    LastOnDeviceSweepVersion = 8
};

constexpr double RecordedSweepGainDb = 40.0;

} // namespace

int DanteDeviceSpecificsDrup::processorMask() const
{
    return DanteImageBit | GovernorBit | Dsp1Bit;
}

int DanteDeviceSpecificsDrup::driverCount(int bandMask) const
{
    // Any mask with bit 1 gives 2; masks 2, 4 and 6 give 0.
    return bandMask == 7 || (bandMask & 1) ? 2 : 0;
}

QSet<int> DanteDeviceSpecificsDrup::dspChannels(int nodeBit) const
{
    if (nodeBit == Dsp1Bit)
        return {1, 2};
    return {};
}

bool DanteDeviceSpecificsDrup::isSubwoofer()
{
    return true;
}

IMicSweep* DanteDeviceSpecificsDrup::createMicSweep(CMeasurementParams* parameters)
{
    if (!parameters)
        return nullptr;
    std::vector<quint32> kinds;
    std::vector<quint32> versions;
    quint32 status = 0;
    const bool answered = requestSoftwareInfo(parameters->worker, Dsp1Node, kinds, versions, status);
    // Entry 1 has to be the DSP application, newer than version 8: version 9 takes the recorded
    // sweep, version 8 the on-device one. A failed query or a nonzero status also ends in the
    // on-device sweep, whose entries stay as given.
    if (answered && status == 0 && kinds.size() >= 2 && kinds[1] == DspApplicationKind
        && versions[1] > LastOnDeviceSweepVersion) {
        for (CMeasurementParam& entry : parameters->params) {
            entry.levelDb = 0.0;
            entry.gainDb = RecordedSweepGainDb;
        }
        return new (std::nothrow) CMicSweepXfer(this);
    }
    return new (std::nothrow) CMicSweepDrup(this);
}

void DanteDeviceSpecificsDrup::copyProductState(const DanteDeviceSpecificsYub& source)
{
    DanteDeviceSpecificsYub::copyProductState(source);
    // Sent after the copy, whether or not anything differed.
    notifyChanged(false, true);
}

QString DanteDeviceSpecificsDrup::apiStateMinimumVersion() const
{
    return QStringLiteral("1.0.21.0");
}

} // namespace zok
