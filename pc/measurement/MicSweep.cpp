/*
 * Runs microphone sweeps on a loudspeaker by sending requests through the device link and reading
 * each answer from the reply record registered at the worker. The base class supplies the
 * exchange, polling, file and progress steps for sweeps that drive the DSP, whose messages travel
 * inside a nested one. CMicSweep talks to the governor directly: it starts and polls one parameter
 * after another, then sends a single stop. A record has to be registered before the first request
 * whose answer is to be read, because request itself returns only success and an error code.
 */
#include "measurement/MicSweep.h"

#include "devices/dante/wire/MandolinHandlers.h"
#include "service/services/DanteThreadItem.h"
#include "service/services/ReplyMsgUserData.h"
#include "service/services/ScopedReplyRecord.h"

#include <QThread>

#include <algorithm>
#include <iterator>
#include <optional>

namespace zok {

namespace {

// Of a status answer; 0 and any other state count as a miss.
enum SweepState { StateFinished = 1, StateRunning = 2 };

// Intermediate DSP steps are also sent as ReportPassed, so this status alone does not mark the end
// of a channel.
enum ReportStatus : quint8 { ReportFailed = 0, ReportPassed = 1, ReportRunning = 2 };

enum ReportValue : quint8 { ValueDone = 100, ValueFailed = 255 };

enum : uint32_t { ShortStartCalibrate = 1, ShortStartTest = 7, ShortStartWords = 6 };

enum { DspProgressStep = 8 };

using SweepMessage = IMicSweep::Message;

using ShortBuilder = bool (MandolinHandlers::*)(MandolinMsg*, uint8_t) const;

// The status and the stop, in that order: a calibration's are the same for
// the governor and the DSP, a test's differ.
const ShortBuilder calibrationShort[2] = {&MandolinHandlers::MandolinMsg_buildMicSweep2,
                                          &MandolinHandlers::MandolinMsg_buildMicSweep3};
const ShortBuilder governorTestShort[2] = {&MandolinHandlers::MandolinMsg_buildMicSweep5,
                                           &MandolinHandlers::MandolinMsg_buildMicSweep6};
const ShortBuilder dspTestShort[2] = {&MandolinHandlers::MandolinMsg_buildMicSweep8,
                                      &MandolinHandlers::MandolinMsg_buildMicSweep9};

// The command is the index into the pair, so DspStatus (0) and DspStop (1) must match the order of
// the tables. The test table is ignored for a calibration.
void buildShort(MandolinMsg* message, quint8 sequence, bool calibrate, const ShortBuilder (&test)[2],
                IMicSweep::DspCommand command)
{
    const MandolinHandlers codec;
    (codec.*(calibrate ? calibrationShort : test)[command])(message, sequence);
}

void report(DanteThreadItem* worker, int channel, quint8 status, quint8 value)
{
    worker->reportStepProgress(quint8(channel), status, value, true);
}

} // namespace

// The link is kept as a bare pointer and not deleted here, so it must outlive the sweep.
IMicSweep::IMicSweep(int kind, MicSweepLink* specifics) : sweepKind(kind), device(specifics) {}

quint8 IMicSweep::nextSequence()
{
    return device ? device->nextSequence() : 0;
}

void IMicSweep::buildSweepStart(bool calibrate, MandolinMsg* message, quint8 sequence, quint32 channel,
                                quint32 word3, quint32 word4, quint32 word5)
{
    if (!message || !message->payload)
        return;
    // A test of channel 2 sends the MICSWEEP word, 7, 2 and then the three caller's words. The
    // payload needs room for all six, and the message length counts words, not bytes.
    const uint32_t words[ShortStartWords] = {MANDOLIN_CUSTOM_MICSWEEP, calibrate ? ShortStartCalibrate : ShortStartTest,
                                             channel, word3, word4, word5};
    std::copy(std::begin(words), std::end(words), message->payload);
    message->id = MANDOLIN_ID_CUSTOM;
    message->flags = 0;
    message->length = ShortStartWords;
    MandolinMsg_finalise(message, sequence);
}

void IMicSweep::buildDspCommand(MandolinMsg* message, quint8 sequence, bool calibrate, DspCommand command)
{
    if (message && message->payload)
        buildShort(message, sequence, calibrate, dspTestShort, command);
}

// 4800 samples at 48000 Hz are 100 ms.
double IMicSweep::samplesToMs(double n) const
{
    return sampleRate() == 0 ? 0.0 : n * 1000.0 / double(sampleRate());
}

// True says only that an answer came in time; the caller must check error as well. Without a link,
// or when nesting fails, error is left untouched, so callers set it to 0 beforehand.
bool IMicSweep::request(DanteThreadItem* worker, const MandolinMsg& message, bool nested, int timeoutMs, int& error)
{
    if (!device)
        return false;
    if (!nested)
        return device->sendRequest(worker, &message, error, timeoutMs, nullptr);
    // The DSP's message rides inside a NESTED one under its own number.
    Message wrapped;
    const MandolinHandlers codec;
    if (!codec.MandolinMsg_buildNested(&wrapped.message, message.sequence, &message, DspNode))
        return false;
    return device->sendRequest(worker, &wrapped.message, error, timeoutMs, nullptr);
}

// Call this right after the request it belongs to, before a further exchange can change the
// record. Without a worker, record or link the reply is a default one.
MicSweepFileReply IMicSweep::fileReply(DanteThreadItem* worker) const
{
    const ReplyMsgUserData* record = worker ? worker->replyUserData() : nullptr;
    return device && record ? device->readFileReply(*record) : MicSweepFileReply();
}

MicSweepStatus IMicSweep::sweepStatus(DanteThreadItem* worker) const
{
    const ReplyMsgUserData* record = worker ? worker->replyUserData() : nullptr;
    return device && record ? device->readSweepStatus(*record) : MicSweepStatus();
}

void IMicSweep::pause(int milliseconds)
{
    // A negative wait cast to unsigned long would become an enormous one, hence the lower bound of
    // 0.
    QThread::msleep(static_cast<unsigned long>(std::max(milliseconds, 0)));
}

// The caller holds the running total, so 16 becomes 24 and is reported as 24. The report carries a
// single byte: from 0, 31 steps (248) fit into it.
void IMicSweep::reportStep(DanteThreadItem* worker, int channel, int& progress)
{
    progress += DspProgressStep;
    report(worker, channel, ReportPassed, quint8(progress));
}

void IMicSweep::reportVerdict(DanteThreadItem* worker, int channel, bool passed)
{
    if (passed)
        report(worker, channel, ReportPassed, ValueDone);
    else
        report(worker, channel, ReportFailed, ValueFailed);
}

// Acceptance of a start arrives as state 1, the number that means finished while polling. The
// status is read last, only after an exchange without error, so that an older answer in the record
// is not taken for this one.
bool IMicSweep::startDspPass(DanteThreadItem* worker, const MandolinMsg& start)
{
    int error = 0;
    return request(worker, start, true, DspExchangeWaitMs, error) && error == 0
           && sweepStatus(worker).state == StateFinished;
}

// The worker must not be null. The state starts as running, so a cancel before the first answer
// returns 2.
int IMicSweep::pollDspPass(DanteThreadItem* worker, bool calibrate, int firstPauseMs, int nextPauseMs)
{
    int state = StateRunning;
    int silent = 0;
    int wait = firstPauseMs;
    while (!worker->isCancelled()) {
        pause(wait);
        wait = nextPauseMs;
        // A cancel may arrive during the pause; checking again keeps a further status request from
        // going out.
        if (worker->isCancelled())
            break;
        Message status;
        buildDspCommand(&status.message, nextSequence(), calibrate, DspStatus);
        int error = 0;
        if (request(worker, status.message, true, DspExchangeWaitMs, error)) {
            // Only unbroken silence counts: three unanswered polls, an answer and three more
            // unanswered ones keep the pass alive, while a fourth in a row ends it with state 0.
            silent = 0;
            if (error != 0)
                break;
            state = sweepStatus(worker).state;
        } else if (++silent == DspSilentPollsAllowed) {
            // A loudspeaker that went silent would keep the pass running
            // for ever.
            state = 0;
        }
        if (state != StateRunning)
            break;
    }
    return state;
}

MicSweepFileReply IMicSweep::openDspFile(DanteThreadItem* worker, const char* name, int timeoutMs)
{
    const MandolinHandlers codec;
    MicSweepFileReply file;
    int error = 0;
    Message open;
    codec.MandolinMsg_buildFileOpen(&open.message, nextSequence(), name, 0, false);
    if (!request(worker, open.message, true, timeoutMs, error) || error != 0)
        return file;
    file.fileId = fileReply(worker).fileId;
    // From here on a valid id stands for an open file, which the caller has to close with
    // closeDspFile even when a cancel or a failed information request leaves the rest unset.
    if (file.fileId == -1 || worker->isCancelled())
        return file;
    Message info;
    codec.MandolinMsg_buildGetFileInfo(&info.message, nextSequence(), quint32(file.fileId));
    if (request(worker, info.message, true, timeoutMs, error) && error == 0) {
        const MicSweepFileReply told = fileReply(worker);
        file.hasInfo = told.hasInfo;
        // Without information the length is forced to 0, so there is nothing to fetch.
        file.length = told.hasInfo ? told.length : 0;
        file.crc = told.crc;
    }
    return file;
}

bool IMicSweep::readDspChunk(DanteThreadItem* worker, const MicSweepFileReply& file, quint32 offset, quint32 count,
                             QByteArray& received)
{
    const MandolinHandlers codec;
    Message get;
    codec.MandolinMsg_buildGetFile(&get.message, nextSequence(), quint32(file.fileId), file.length, offset, count);
    int error = 0;
    if (worker->isCancelled() || !request(worker, get.message, true, DspExchangeWaitMs, error) || error != 0)
        return false;
    // Success means an answer without error, not a full chunk: the bytes may be fewer than count,
    // so the caller has to look at the size.
    received = fileReply(worker).chunk;
    return true;
}

// There is no cancel check, so the close goes out after a cancel too. Its outcome is ignored.
void IMicSweep::closeDspFile(DanteThreadItem* worker, int fileId)
{
    const MandolinHandlers codec;
    Message close;
    codec.MandolinMsg_buildFileClose(&close.message, nextSequence(), quint32(fileId));
    int error = 0;
    request(worker, close.message, true, DspCloseWaitMs, error);
}

bool IMicSweep::loadDeviceReference(ReferenceSlot& slot, DanteThreadItem* worker)
{
    if (slot.loaded)
        return true;
    if (!worker || !device)
        return false;
    // Declared before the registration, so it is destroyed after it and the worker's registered
    // record stays alive throughout.
    const std::unique_ptr<ReplyMsgUserData> record = device->newReplyRecord();
    ReplyRecordRegistration registration(worker, record.get());
    const MandolinHandlers codec;
    int error = 0;
    SweepMessage open;
    codec.MandolinMsg_buildFileOpen(&open.message, nextSequence(), slot.fileName, 0, false);
    // The slot keeps its present curve and loaded stays false, so a later call asks again.
    if (!request(worker, open.message, false, ReferenceOpenWaitMs, error) || error != 0)
        return true;
    // Set as soon as the open is answered without error: a missing file or a failed read further
    // down is not tried again.
    slot.loaded = true;
    const int fileId = fileReply(worker).fileId;
    if (fileId == -1)
        return true;
    SweepMessage info;
    codec.MandolinMsg_buildGetFileInfo(&info.message, nextSequence(), quint32(fileId));
    MicSweepFileReply told;
    if (request(worker, info.message, false, ReferenceStepWaitMs, error) && error == 0)
        told = fileReply(worker);
    // A file with the expected CRC is not downloaded, and the slot's curve stays as it is.
    if (told.hasInfo && told.length != 0 && told.crc != slot.expectedCrc) {
        const quint32 total = std::min<quint32>(told.length, micsweepfile::ReferenceBytes);
        QByteArray bytes(micsweepfile::ReferenceBytes, '\0');
        // A total of 2500 bytes is fetched as 1024, 1024 and 452 bytes at offsets 0, 1024 and
        // 2048.
        for (quint32 offset = 0; offset < total;) {
            const quint32 chunk = std::min<quint32>(total - offset, ReferenceChunkBytes);
            SweepMessage get;
            codec.MandolinMsg_buildGetFile(&get.message, nextSequence(), quint32(fileId), total, offset, chunk);
            if (!request(worker, get.message, false, ReferenceStepWaitMs, error) || error != 0)
                break;
            const QByteArray received = fileReply(worker).chunk;
            micsweepfile::copyChunk(bytes.data(), std::size_t(bytes.size()), offset, chunk, received.constData(),
                                    std::size_t(received.size()));
            // Advances by the size asked for, not the size received, so an empty answer cannot
            // stall the loop.
            offset += chunk;
        }
        MicSweepCurve read = micsweepfile::referenceCurve(bytes);
        if (read.nChannel == slot.curve.nChannel && read.nPoints == slot.curve.nPoints
            && read.nBurst == slot.curve.nBurst) {
            slot.curve = read;
            // The check above only made the read channel number equal to the former curve's, so
            // the slot's own number is written here.
            slot.curve.nChannel = slot.channel;
        }
    }
    // Reached after a broken-off read as well, so the file opened above does not stay open for
    // that reason.
    SweepMessage close;
    codec.MandolinMsg_buildFileClose(&close.message, nextSequence(), quint32(fileId));
    request(worker, close.message, false, ReferenceStepWaitMs, error);
    return true;
}

CMicSweep::CMicSweep(MicSweepLink* specifics) : CMicSweep(DriverKind, specifics) {}

CMicSweep::CMicSweep(int kind, MicSweepLink* specifics) : IMicSweep(kind, specifics) {}

void CMicSweep::pauseBetweenPolls(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

// Folds a missing link, a timeout and an error answer into false; unlike with request, the caller
// cannot tell them apart.
bool CMicSweep::exchange(DanteThreadItem* worker, const MandolinMsg& message)
{
    int error = 0;
    MicSweepLink* link = specifics();
    return link && link->sendRequest(worker, &message, error, ExchangeWaitMs, nullptr) && error == 0;
}

bool CMicSweep::doSweep(CMeasurementParams* parameters)
{
    if (!parameters || !parameters->worker || parameters->params.empty())
        return false;
    DanteThreadItem* worker = parameters->worker;
    const bool calibrate = parameters->calibrate;
    const MandolinHandlers codec;
    // Every reply for the worker's tree lands in this record while the sweep
    // runs; the former one is back when it returns.
    const std::unique_ptr<ReplyMsgUserData> record = specifics() ? specifics()->newReplyRecord() : nullptr;
    // Optional because there may be no record to register. It is declared after the record and so
    // ends before the record is freed.
    std::optional<ReplyRecordRegistration> registration;
    if (record)
        registration.emplace(worker, record.get());

    for (const CMeasurementParam& parameter : parameters->params) {
        SweepMessage start;
        const quint8 sequence = nextSequence();
        const auto channel = uint32_t(parameter.channel);
        const auto level = float(parameter.levelDb);
        const auto burst = uint32_t(parameter.burstLength);
        const auto offset = uint32_t(parameter.signalOffset);
        const auto repeats = uint32_t(parameter.repeatCount);
        if (calibrate)
            codec.MandolinMsg_buildMicSweep1(&start.message, sequence, channel, level, burst, offset, repeats);
        else
            codec.MandolinMsg_buildMicSweep4(&start.message, sequence, channel, level, burst, offset, repeats);
        if (!exchange(worker, start.message)) {
            // A cancelled worker's waits end at once: the cancel, not the
            // loudspeaker, ended this one, and the governor must still hear
            // the stop.
            if (worker->isCancelled())
                continue;
            return false;
        }
        if (!worker->isCancelled())
            poll(worker, parameter, calibrate, record.get());
    }

    // One stop serves all channels and is sent after a cancel too. A channel that failed its
    // polling does not change the result.
    SweepMessage stop;
    buildShort(&stop.message, nextSequence(), calibrate, governorTestShort, DspStop);
    return exchange(worker, stop.message);
}

// Sends at least one status request, since the cancel check comes last. After a cancel it returns
// without reporting a verdict.
void CMicSweep::poll(DanteThreadItem* worker, const CMeasurementParam& parameter, bool calibrate,
                     const ReplyMsgUserData* record)
{
    // Misses add up over the whole channel, unlike in pollDspPass: miss, running, miss, miss,
    // running, miss fails at the last one.
    int misses = 0;
    for (;;) {
        SweepMessage status;
        buildShort(&status.message, nextSequence(), calibrate, governorTestShort, DspStatus);
        MicSweepStatus answer;
        // Without a record there is nothing to read the state from, so even an answered request
        // counts as a miss.
        const bool answered = exchange(worker, status.message) && record;
        if (answered)
            answer = specifics()->readSweepStatus(*record);
        if (answered && answer.state == StateFinished) {
            report(worker, parameter.channel, ReportPassed, ValueDone);
            return;
        }
        if (answered && answer.state == StateRunning) {
            const std::vector<std::array<quint8, 4>>& records = answer.channelRecords;
            // A non-zero first byte marks usable per-channel records, which are passed on as
            // channel, status, value and flag: {2, 2, 40, 1} reports channel 2 running at 40.
            // Otherwise the overall progress is reported for the channel being polled.
            if (!records.empty() && records.front()[0] != 0) {
                for (const std::array<quint8, 4>& entry : records)
                    worker->reportStepProgress(entry[0], entry[1], entry[2], entry[3] != 0);
            } else {
                report(worker, parameter.channel, ReportRunning, quint8(answer.progress));
            }
            // Only a running answer is followed by the pause; after a miss the next status request
            // goes out at once.
            pauseBetweenPolls(PollPauseMs);
        } else if (++misses == MissesBeforeFailure) {
            // State 0, an unknown state, an error or no answer; good answers
            // in between do not forgive the earlier misses.
            report(worker, parameter.channel, ReportFailed, ValueFailed);
            return;
        }
        if (worker->isCancelled())
            return;
    }
}

} // namespace zok
