#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "measurement/MeasurementParams.h"
#include "measurement/MicSweep.h"
#include "service/services/DanteThreadItem.h"

#include <QMutexLocker>

#include <memory>

namespace zok {

namespace {

enum : int {
    LowDrivers = 1,
    MidDrivers = 2,
    HighDrivers = 4,
    AllDrivers = 7,
    LowBlock = 1024,
    MidBlock = 2048,
    HighBlock = 8192,
    SweepBurst = 40,
    SweepSecondStart = 10,
    SweepResults = 2,
    SweepFirstStart = 0,
    // Room beside the channels for what the diagnostic replies add.
    ExtraHealthEntries = 2
};

const double sweepLevelDb = -10.0;

bool runSweep(DanteDeviceSpecificsYub& specifics, int mode, const QList<int>& channels, bool calibrate)
{
    if (mode == 0)
        return false;
    const int low = specifics.driverCount(LowDrivers);
    const int mid = specifics.driverCount(MidDrivers);
    const int high = specifics.driverCount(HighDrivers);
    CMicSweepParams parameters;
    parameters.mode = mode;
    parameters.calibrate = calibrate;
    int block = 0;
    for (const int channel : channels) {
        if (channel <= 0)
            continue;
        if (channel <= low)
            block = LowBlock;
        else if (channel <= low + mid)
            block = MidBlock;
        else if (channel <= low + mid + high)
            block = HighBlock;
        if (block == 0)
            continue;
        CMeasurementParam entry;
        entry.channel = channel;
        entry.burstLength = SweepBurst;
        entry.secondStartValue = SweepSecondStart;
        entry.blockLength = block;
        entry.resultCount = SweepResults;
        entry.firstStartValue = SweepFirstStart;
        entry.level = sweepLevelDb;
        parameters.append(entry);
    }
    // The sweep waits for each channel's start on a worker; the caller's
    // thread is that worker's, as for the other requests that wait.
    DanteThreadItem local;
    parameters.worker = &local;
    std::unique_ptr<IMicSweep> sweep(specifics.createMicSweep(&parameters));
    if (!sweep)
        return false;
    return sweep->doSweep(&parameters);
}

template <typename T>
void sized(std::vector<T>& vector, size_t size)
{
    if (vector.size() != size)
        vector.resize(size, T());
}

} // namespace

bool DanteDeviceSpecificsYub::startMicSweep(int mode, const QList<int>& channels)
{
    return runSweep(*this, mode, channels, false);
}

bool DanteDeviceSpecificsYub::startCalibrationSweep(int mode, const QList<int>& channels)
{
    return runSweep(*this, mode, channels, true);
}

void DanteDeviceSpecificsYub::amplifierTemperatures(std::vector<qint8>& out)
{
    QMutexLocker lock(&stateMutex);
    sized(amplifierTemperature, size_t(driverCount(AllDrivers) + ExtraHealthEntries));
    out = amplifierTemperature;
}

void DanteDeviceSpecificsYub::amplifierProtects(std::vector<quint8>& out)
{
    QMutexLocker lock(&stateMutex);
    sized(amplifierProtect, size_t(driverCount(AllDrivers) + ExtraHealthEntries));
    if (out != amplifierProtect)
        out = amplifierProtect;
}

void DanteDeviceSpecificsYub::amplifierImpedances(std::vector<qint8>& out)
{
    QMutexLocker lock(&stateMutex);
    sized(amplifierImpedance, size_t(driverCount(AllDrivers) + ExtraHealthEntries));
    if (out != amplifierImpedance)
        out = amplifierImpedance;
}

void DanteDeviceSpecificsYub::secondFaultBits(std::vector<bool>& out)
{
    QMutexLocker lock(&stateMutex);
    sized(secondFault, size_t(driverCount(AllDrivers) + ExtraHealthEntries));
    out = secondFault;
}

void DanteDeviceSpecificsYub::sizeTemperatureFaultBits()
{
    QMutexLocker lock(&stateMutex);
    sized(temperatureFault, size_t(driverCount(AllDrivers) + ExtraHealthEntries));
}

void DanteDeviceSpecificsYub::sizeSecondFaultBits()
{
    QMutexLocker lock(&stateMutex);
    sized(secondFault, size_t(driverCount(AllDrivers) + ExtraHealthEntries));
}

} // namespace zok
