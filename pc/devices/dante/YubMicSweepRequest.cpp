#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "devices/dante/YubReplyMsgUserData.h"
#include "measurement/MeasurementParams.h"
#include "measurement/MicSweep.h"
#include "service/services/DanteThreadItem.h"

#include <QBuffer>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <memory>

namespace zok {

namespace {

enum : int {
    LowDrivers = 1,
    MidDrivers = 2,
    HighDrivers = 4,
    AllDrivers = 7,
    LowSamples = 1024,
    MidSamples = 2048,
    HighSamples = 8192,
    SweepBurst = 40,
    SweepRepeats = 10,
    SweepPasses = 2,
    SweepSignalOffset = 0,
    // Room beside the channels for what the diagnostic replies add.
    ExtraHealthEntries = 2
};

const double sweepLevelDb = -10.0;

template <typename T>
void sized(std::vector<T>& vector, size_t size)
{
    if (vector.size() != size)
        vector.resize(size, T());
}

} // namespace

bool DanteDeviceSpecificsYub::runMicSweep(DanteThreadItem* worker, const QList<int>& channels, bool calibrate)
{
    if (!worker)
        return false;
    const int low = driverCount(LowDrivers);
    const int mid = driverCount(MidDrivers);
    const int high = driverCount(HighDrivers);
    CMeasurementParams parameters;
    parameters.calibrate = calibrate;
    parameters.worker = worker;
    // A channel above every band keeps the sample count of the one before.
    int samples = 0;
    for (const int channel : channels) {
        if (channel <= 0)
            continue;
        if (channel <= low)
            samples = LowSamples;
        else if (channel <= low + mid)
            samples = MidSamples;
        else if (channel <= low + mid + high)
            samples = HighSamples;
        if (samples == 0)
            continue;
        CMeasurementParam entry;
        entry.channel = channel;
        entry.burstLength = SweepBurst;
        entry.repeatCount = SweepRepeats;
        entry.sampleCount = samples;
        entry.passCount = SweepPasses;
        entry.signalOffset = SweepSignalOffset;
        entry.levelDb = sweepLevelDb;
        parameters.params.push_back(entry);
    }
    const std::unique_ptr<IMicSweep> sweep(createMicSweep(&parameters));
    return sweep && sweep->doSweep(&parameters);
}

std::unique_ptr<ReplyMsgUserData> DanteDeviceSpecificsYub::newReplyRecord()
{
    return std::make_unique<YubReplyMsgUserData>();
}

MicSweepStatus DanteDeviceSpecificsYub::readSweepStatus(const ReplyMsgUserData& record) const
{
    MicSweepStatus status;
    const auto* reply = dynamic_cast<const YubReplyMsgUserData*>(&record);
    if (!reply)
        return status;
    status.state = reply->eventResult;
    status.progress = reply->eventDetail;
    // The record keeps the block and the word after it: the channel records
    // it holds, and no more.
    quint8 bytes[sizeof reply->sweepData + sizeof reply->sweepWord];
    std::memcpy(bytes, reply->sweepData, sizeof reply->sweepData);
    std::memcpy(bytes + sizeof reply->sweepData, &reply->sweepWord, sizeof reply->sweepWord);
    status.channelRecords.resize(sizeof bytes / 4);
    for (size_t i = 0; i < status.channelRecords.size(); ++i)
        std::memcpy(status.channelRecords[i].data(), bytes + 4 * i, 4);
    return status;
}

MicSweepFileReply DanteDeviceSpecificsYub::readFileReply(const ReplyMsgUserData& record) const
{
    MicSweepFileReply file;
    const auto* reply = dynamic_cast<const YubReplyMsgUserData*>(&record);
    if (!reply)
        return file;
    file.fileId = reply->fileHandle;
    // State 0 is a refusal and -1 no answer; the length is never negative.
    file.hasInfo = reply->infoWords[0] > 0 && reply->infoWords[2] >= 0;
    file.length = quint32(std::max(reply->infoWords[2], 0));
    file.crc = quint32(reply->infoWords[1]);
    file.chunk = QByteArray(reinterpret_cast<const char*>(reply->fileChunk),
                            std::clamp(reply->fileChunkBytes, 0, int(sizeof reply->fileChunk)));
    return file;
}

bool DanteDeviceSpecificsYub::sendFile(const QByteArray& bytes, const QString& name, DanteThreadItem* worker)
{
    QByteArray copy = bytes;
    QBuffer source(&copy);
    return postFile(&source, name, worker);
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
