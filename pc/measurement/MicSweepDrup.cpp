/*
 * Measures the requested channels in several passes each and judges the averaged curve against a
 * reference. For each channel doSweep lets measurePass start the DSP, poll it and read the pass's
 * file; evaluate then compares the average or, when calibrating, writes it to the loudspeaker as
 * the new reference. A pass that yields no data leaves its curve cleared, which averaging turns
 * into a failed verdict. The reference slots are filled on first use and serve later calls, and
 * the end time of the last sweep spaces the next one.
 */
#include "measurement/MicSweep.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/wire/MandolinHandlers.h"
#include "measurement/MicSweepFactoryData.h"
#include "service/services/DanteThreadItem.h"
#include "service/services/ReplyMsgUserData.h"
#include "service/services/ScopedReplyRecord.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <optional>

namespace zok {

namespace {

enum DrupState { DrupFinished = 1 };

const char drupPassFileName[] = "MicSweep.dat";

using DrupMessage = IMicSweep::Message;

} // namespace

CMicSweepDrup::CMicSweepDrup(MicSweepLink* specifics) : IMicSweep(DrupKind, specifics) {}

// The static clock gives all objects one time base that starts at the first call. Unlike
// localTime, it is meant for differences and not for dates.
qint64 CMicSweepDrup::steadyMs() const
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

QDateTime CMicSweepDrup::localTime() const
{
    return QDateTime::currentDateTime();
}

QString CMicSweepDrup::logPath() const
{
    const QDir settings(QString::fromStdString(settingsDirectory().getFullPathName().toStdString()));
    return settings.filePath(QStringLiteral("diag/meas.txt"));
}

MicSweepCurve CMicSweepDrup::builtinReference(int channel)
{
    if (channel < 1 || channel > Channels)
        return MicSweepCurve();
    // The first request builds the curves of all channels at once; later calls find them valid and
    // just copy one. All channels share the frequency column, and the phases are 0.
    if (!factory[0].valid() || !factory[1].valid()) {
        for (int c = 0; c < Channels; ++c) {
            MicSweepCurve& curve = factory[c];
            curve.nChannel = c + 1;
            curve.nPoints = MicSweepCurve::Points;
            curve.nBurst = BurstLength;
            curve.fLevel = 0.0f;
            for (int i = 0; i < MicSweepCurve::Points; ++i)
                curve.points[i] = {micSweepFactoryFrequencies[i], micSweepFactoryMagnitudes[c][i], 0.0f};
        }
    }
    return factory[channel - 1];
}

bool CMicSweepDrup::compareToReference(const MicSweepCurve& measured, const MicSweepCurve& reference)
{
    bool comparable = false;
    const bool verdict = micsweepcurve::matches(measured, reference, comparable);
    // Passes and failures are both logged. A pair that cannot be compared leaves no line, since
    // its verdict says nothing about the shape.
    if (comparable)
        micsweepcurve::appendLog(logPath(), micsweepcurve::logLine(measured, verdict), micsweepcurve::LogLimitBytes);
    return verdict;
}

bool CMicSweepDrup::writeReference(ReferenceSlot& slot, DanteThreadItem* worker)
{
    if (slot.channel < 1 || !slot.curve.valid() || !specifics())
        return false;
    const QByteArray file = micsweepfile::referenceFile(slot.curve, localTime());
    return specifics()->sendFile(file, QString::fromLatin1(slot.fileName), worker);
}

bool CMicSweepDrup::doSweep(CMeasurementParams* parameters)
{
    if (!parameters || !parameters->worker || parameters->params.empty())
        return false;
    DanteThreadItem* worker = parameters->worker;
    const bool calibrate = parameters->calibrate;
    // Waits out what is left of SpacingMs since the last sweep ended: with a spacing of 1000 and
    // 300 ms gone by, the pause would be 700. A negative end time skips the wait.
    if (lastSweepEndMs >= 0) {
        const qint64 rest = SpacingMs - (steadyMs() - lastSweepEndMs);
        if (rest > 0)
            pause(int(rest));
    }
    // The record is declared before its registration, so the registration is destroyed first and
    // does not outlast the record it points to.
    const std::unique_ptr<ReplyMsgUserData> record = specifics() ? specifics()->newReplyRecord() : nullptr;
    std::optional<ReplyRecordRegistration> registration;
    if (record)
        registration.emplace(worker, record.get());

    const int outputs = specifics() ? specifics()->driverCount(AllDrivers) : 0;
    std::size_t passedChannels = 0;
    for (const CMeasurementParam& parameter : parameters->params) {
        // A skipped channel still counts in params.size(), so a single channel out of range makes
        // the whole sweep return false.
        const int channel = parameter.channel;
        if (channel < 1 || channel > outputs)
            continue;
        MicSweepCurve passes[Passes];
        int progress = 0;
        // After a failed pass the others are not tried. Their curves stay cleared, and evaluate
        // still runs so that the channel gets its failed verdict.
        for (MicSweepCurve& pass : passes) {
            if (!measurePass(worker, calibrate, channel, progress, pass))
                break;
        }
        // Must come before evaluate: a cancelled sweep reports no verdict and writes no reference.
        if (worker->isCancelled())
            break;
        if (evaluate(worker, calibrate, channel, passes))
            ++passedChannels;
    }

    // The stop command is sent after a cancel as well, and its outcome does not change the result.
    // The end time is taken after it, so the spacing counts from there.
    DrupMessage stop;
    buildDspCommand(&stop.message, nextSequence(), calibrate, DspStop);
    int error = 0;
    request(worker, stop.message, true, StopWaitMs, error);
    lastSweepEndMs = steadyMs();
    return passedChannels == parameters->params.size();
}

// Returns true once the DSP has finished, even if its file could not be read. The curve then stays
// cleared and the average of the three is refused.
bool CMicSweepDrup::measurePass(DanteThreadItem* worker, bool calibrate, int channel, int& progress,
                                MicSweepCurve& curve)
{
    if (worker->isCancelled())
        return false;
    reportStep(worker, channel, progress);
    DrupMessage start;
    buildSweepStart(calibrate, &start.message, nextSequence(), quint32(channel), 0, BurstLength, 0);
    if (!startDspPass(worker, start.message))
        return false;
    if (!worker->isCancelled())
        reportStep(worker, channel, progress);
    const int state = pollDspPass(worker, calibrate, PollPauseMs, PollPauseMs);
    if (worker->isCancelled())
        return false;
    reportStep(worker, channel, progress);
    if (state != DrupFinished)
        return false;
    readPassFile(worker, channel, progress, curve);
    return true;
}

void CMicSweepDrup::readPassFile(DanteThreadItem* worker, int channel, int& progress, MicSweepCurve& curve)
{
    const MicSweepFileReply file = openDspFile(worker, drupPassFileName, ExchangeWaitMs);
    if (file.fileId == -1)
        return;
    if (file.hasInfo && file.length != 0 && !worker->isCancelled()) {
        reportStep(worker, channel, progress);
        QByteArray bytes(MicSweepCurve::Bytes, '\0');
        std::size_t copied = 0;
        // Chunks are cut at the file's end, and copyChunk cuts what would run past the curve's
        // 1492 bytes.
        for (quint32 offset = 0; offset < file.length && offset < quint32(MicSweepCurve::Bytes);) {
            const quint32 chunk = std::min(file.length - offset, quint32(DspChunkBytes));
            QByteArray received;
            if (!readDspChunk(worker, file, offset, chunk, received))
                break;
            copied += micsweepfile::copyChunk(bytes.data(), std::size_t(bytes.size()), offset, chunk,
                                              received.constData(), std::size_t(received.size()));
            // Advances by what was asked, not by what arrived, so a short reply leaves a gap that
            // shows up in the count of copied bytes.
            offset += chunk;
        }
        // A curve with missing points would pass as one whose magnitudes
        // are 0 dB there; the pass fails instead.
        if (copied == std::size_t(MicSweepCurve::Bytes))
            curve = MicSweepCurve::fromBytes(bytes);
    }
    // Reached from each path that got a file id, including a cancel or a failed chunk.
    closeDspFile(worker, file.fileId);
}

bool CMicSweepDrup::evaluate(DanteThreadItem* worker, bool calibrate, int channel, const MicSweepCurve passes[Passes])
{
    MicSweepCurve average = micsweepcurve::average(passes);
    micsweepcurve::smooth(average);
    bool verdict = false;
    // The sweep admits channels up to the driver count, but those above Channels have no reference
    // slot and get a failed verdict.
    if (channel <= Channels) {
        ReferenceSlot& slot = references[channel - 1];
        // An unused slot starts from the built-in curve, so there is something to compare with
        // before any reference has been loaded.
        if (slot.channel < 1 || !slot.curve.valid()) {
            slot = ReferenceSlot();
            slot.channel = channel;
            std::strncpy(slot.fileName, micsweepfile::referenceName(channel).toLatin1().constData(),
                         ReferenceSlot::NameBytes - 1);
            slot.expectedCrc = micSweepFactoryCrcs[channel - 1];
            slot.curve = builtinReference(channel);
            slot.curve.nChannel = slot.channel;
        }
        // A normal sweep compares with whatever curve the slot holds after the load. A calibration
        // is held against the built-in curve instead, so repeated calibrations cannot drift away
        // from it step by step.
        if (!calibrate) {
            loadDeviceReference(slot, worker);
            verdict = compareToReference(average, slot.curve);
        } else if (compareToReference(average, builtinReference(channel))) {
            slot.curve = average;
            slot.curve.nChannel = slot.channel;
            verdict = writeReference(slot, worker);
            if (!verdict) {
                // One retry after a pause. The file is built anew, so its header carries the time
                // of the second attempt.
                pause(RewritePauseMs);
                verdict = writeReference(slot, worker);
            }
        }
    }
    reportVerdict(worker, channel, verdict);
    return verdict;
}

} // namespace zok
