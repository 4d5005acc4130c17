/*
 * Drives a microphone sweep on a DSP as a state machine and copies each pass's result file into
 * micsweep_msDataPass. A pass goes from start through progress polling to file open, file info and
 * chunked reads; after the last pass the file is closed and micsweep_Evaluate takes over.
 * micsweep_StateDoNext enters a state and sends its request, while micsweep_StateResult picks what
 * follows. Replies reach it through micsweep_ProcessReply and time-outs through
 * micsweep_ProcessMSec, and both act only while MICSWEEP_bDSPSweepRunning is set. The state is
 * global, so there is one run at a time.
 */
#include "governor/MicSweepMachine.h"

#include "governor/GovernorVariant.h"
#include "governor/MainLoop.h"
#include "governor/MandolinCustom.h"
#include "governor/MandolinSend.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinBuild.h"
#include "mandolin/MandolinIds.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// The part of the sweep every build shares: the records, the state, the
// DSP's answers, the time-out service, the status and the stops. Each build's
// control (the channel table, the starts, the steps of a run and a channel's
// verdict) is a component of its own.

MicSweepRecord micsweep_msDataPass[MICSWEEP_PASSES_MAX];
MicSweepRecord micsweep_msDataSummary;
MicSweepRecord micsweep_msDataRef;
// Gates the whole machine: while it is false, replies are left to others and the timer stands
// still.
bool MICSWEEP_bDSPSweepRunning;
// Counts from 1, as micsweep_Entry expects; micsweep_InitMachine sets -1 for no channel.
int32_t MICSWEEP_nDSPSweepChannel;
int32_t MICSWEEP_nDSPChannelMax;
MicSweepMachine micsweep;

// The fallback profile, used when the governor variant brings none of its own.
const MicSweepProfile MICSWEEP_PROFILE_LOSK = {
    {'L', 'O', 'S', 'K'}, false, MICSWEEP_CHANNELS, false, MICSWEEP_DSP1, MICSWEEP_SCORING_BY_PRODUCT,
};

namespace {

// DSP1's sub-commands of the CUSTOM sweep message, and its progress codes.
enum {
    MICSWEEP_DSP_START = 7,
    MICSWEEP_DSP_PROGRESS = 8,
    MICSWEEP_DSP_STOP = 9,
    MICSWEEP_DSP_FAILED = 0,
    MICSWEEP_DSP_DONE = 1,
    MICSWEEP_DSP_RUNNING = 2
};

// A file answer opens with four words: file id, file length, byte offset and data length. The data
// follow them.
enum { MICSWEEP_FILE_REQUEST_WORDS = 4 };

const char micsweep_dspFileName[] = "MicSweep.dat";

// The requests after the start go only to the DSP that took the start.
PortDesc* micsweep_AnsweringPort(void)
{
    // An index outside the known ports yields null. The callers then send nothing, and the
    // time-out of the state decides what happens next.
    if (micsweep.dspIndex < 0 || uint32_t(micsweep.dspIndex) >= PORTDESC_DspCount())
        return nullptr;
    return PORTDESC_DspPort(uint32_t(micsweep.dspIndex));
}

// The builder has room for four words here and reports 0 when it could not build, in which case
// nothing is sent.
void micsweep_SendBuilt(int (*build)(MandolinMsg*, uint8_t))
{
    PortDesc* port = micsweep_AnsweringPort();
    uint32_t payload[4];
    MandolinMsg message{};
    message.payload = payload;
    if (port && build(&message, 0))
        MANDOLIN_SendMsgToPort(port, &message);
}

void micsweep_SendProgress(void)
{
    if (MICSWEEP_bDSPSweepRunning)
        micsweep_SendBuilt(MANDOLIN_BuildSweepDspProgress);
}

// The state picks the request, and the machine supplies its file id and read position. A state
// without a file request builds nothing and sends nothing.
void micsweep_SendFileRequest(int state)
{
    PortDesc* port = micsweep_AnsweringPort();
    if (!port)
        return;
    uint32_t payload[8];
    MandolinMsg message{};
    message.payload = payload;
    int built = 0;
    switch (state) {
    case MICSWEEP_STATE_DSP_FILE_OPEN:
        built = MANDOLIN_SetStringPayload(&message, 0, 0, micsweep_dspFileName, nullptr);
        break;
    case MICSWEEP_STATE_DSP_FILE_GET_INFO:
        built = MANDOLIN_BuildGetFileInfo(&message, 0, micsweep.fileId);
        break;
    case MICSWEEP_STATE_DSP_FILE_GET_DATA:
        built = MANDOLIN_BuildGetFile(&message, 0, micsweep.fileId, micsweep.fileLength, micsweep.readPosition,
                                      MICSWEEP_CHUNK_BYTES);
        break;
    case MICSWEEP_STATE_DSP_FILE_CLOSE:
        built = MANDOLIN_BuildFileClose(&message, 0, micsweep.fileId);
        break;
    default:
        break;
    }
    if (built)
        MANDOLIN_SendMsgToPort(port, &message);
}

void micsweep_ProcessReplyMicSweepDSPProgress(const MandolinMsg* message)
{
    uint32_t code = MANDOLIN_CustomWord(message, 2);
    // A finished sweep counts as 100 percent whatever the percent word says.
    uint32_t progress = code == MICSWEEP_DSP_DONE ? uint32_t(MICSWEEP_PERCENT_DONE) : MANDOLIN_CustomWord(message, 3);
    bool pass = code == MICSWEEP_DSP_DONE || code == MICSWEEP_DSP_RUNNING;
    std::printf("micsweep_ProcessReplyMicSweepDSPProgress:  bPass=%s, nProgress=%d, MICSWEEP_bDSPSweepRunning=%d\n",
                micsweep_Flag(pass), int(progress), MICSWEEP_bDSPSweepRunning ? 1 : 0);
    // An answer that arrives after the machine has moved on is printed but changes nothing.
    if (micsweep.state != MICSWEEP_STATE_DSP_PROGRESS)
        return;
    // A failure reported by the DSP ends the whole run, not just the pass. The channel gets 100
    // percent along with its failed status, because micsweep_Status takes 100 to mean finished.
    if (code == MICSWEEP_DSP_FAILED) {
        MicSweepChannelStatus& entry = micsweep_Entry(MICSWEEP_nDSPSweepChannel);
        entry.nStatus = MICSWEEP_CHANNEL_FAILED;
        entry.nPercent = MICSWEEP_PERCENT_DONE;
        micsweep_StateSet(MICSWEEP_STATE_NONE, 0);
        MICSWEEP_bDSPSweepRunning = false;
        return;
    }
    // An unknown code is passed over, and the running time-out stays in force.
    if (!pass)
        return;
    micsweep.reask = false;
    // Reaching 100 percent moves on to the file even if the code still says running.
    micsweep_StateResult(true, progress == MICSWEEP_PERCENT_DONE ? MICSWEEP_REASON_DONE : MICSWEEP_REASON_RUNNING);
}

void micsweep_ProcessReplyFileOpen(const MandolinMsg* message)
{
    bool pass = message->length >= 2 && message->payload[0] != 0;
    micsweep.fileId = pass ? message->payload[1] : 0;
    std::printf("micsweep_ProcessReplyFileOpen bPass=%s, uiFileID=0x%x\n", micsweep_Flag(pass), micsweep.fileId);
    // File id 0 stands for no open file, so an answer that reports success with id 0 still fails
    // the step.
    if (micsweep.state == MICSWEEP_STATE_DSP_FILE_OPEN)
        micsweep_StateResult(pass && micsweep.fileId != 0, MICSWEEP_REASON_ANSWER);
}

// Words the answer lacks read as 0. A missing id therefore fails the check, since 0 never matches
// an open file.
void micsweep_ProcessReplyGetInfoFile(const MandolinMsg* message)
{
    uint32_t fileId = message->length > 1 ? message->payload[1] : 0;
    uint32_t length = message->length > 2 ? message->payload[2] : 0;
    uint32_t crc = message->length > 3 ? message->payload[3] : 0;
    // Only the open file counts, and only a length one record could come near.
    bool pass = fileId != 0 && fileId == micsweep.fileId && length <= MICSWEEP_DSP_FILE_BYTES_MAX;
    std::printf("micsweep_ProcessReplyGetInfoFile: bPass=%s, uiFileID=0x%x, uiFileLength=%d, uiFileCRC=%8.8x\n",
                micsweep_Flag(pass), fileId, int(length), crc);
    if (pass)
        micsweep.fileLength = length;
    if (micsweep.state == MICSWEEP_STATE_DSP_FILE_GET_INFO)
        micsweep_StateResult(pass, MICSWEEP_REASON_ANSWER);
}

// The DSP's data go into the pass record at their offset, and only what
// lies within the chunk asked for, the file's length and the record.
void micsweep_StoreChunk(const uint32_t* words, uint32_t byteCount, uint32_t offset)
{
    MicSweepRecord& record = micsweep_msDataPass[micsweep.passIndex];
    // Rounds the offset down to a multiple of 4, so the data land on word boundaries in the
    // record.
    offset &= ~3u;
    // With readPosition 256, an answer of 16 bytes at offset 252 begins at 256 and skips its first
    // 4 bytes. The other 12 are stored if no limit below cuts them.
    uint64_t begin = offset > micsweep.readPosition ? offset : micsweep.readPosition;
    // The sum is taken in 64 bits because an offset near the top of the 32-bit range would wrap
    // and slip under the limits.
    uint64_t end = uint64_t(offset) + byteCount;
    const uint64_t limits[] = {uint64_t(micsweep.readPosition) + MICSWEEP_CHUNK_BYTES, micsweep.fileLength,
                               sizeof record};
    for (uint64_t limit : limits)
        end = end < limit ? end : limit;
    // Nothing is left when the answer lies wholly before the read position or past a limit; the
    // size below would otherwise go negative.
    if (begin >= end)
        return;
    std::memcpy(reinterpret_cast<uint8_t*>(&record) + begin,
                reinterpret_cast<const uint8_t*>(words) + (begin - offset), size_t(end - begin));
}

void micsweep_ProcessReplyFileGet(const MandolinMsg* message)
{
    // Also keeps the subtraction below from wrapping. Too short an answer is ignored, and the
    // time-out stays in force.
    if (message->length < MICSWEEP_FILE_REQUEST_WORDS)
        return;
    const uint32_t* words = message->payload;
    uint32_t carried = 4u * (message->length - MICSWEEP_FILE_REQUEST_WORDS);
    // Trusts the smaller of the announced length and what the message holds: 300 announced bytes
    // in a message with 64 data words count as 256.
    uint32_t dataLength = words[3] < carried ? words[3] : carried;
    std::printf("micsweep_ProcessReplyFileGet:  uiFileID=0x%x, uiFileByteLength=%d, uiFileByteOffset=%d, "
                "uiByteDataLength=%d\n",
                words[0], int(words[1]), int(words[2]), int(words[3]));
    if (micsweep.state != MICSWEEP_STATE_DSP_FILE_GET_DATA || words[0] == 0 || words[0] != micsweep.fileId)
        return;
    // The read ends with an answer whose offset is at or past the file's length, not with the last
    // data. If a 600-byte file arrives as 256, 256 and 88 bytes, a fourth answer at offset 600
    // ends it.
    if (words[2] >= micsweep.fileLength) {
        int32_t count = micsweep_msDataPass[micsweep.passIndex].nCount;
        // The count came out of the DSP's file and later bounds loops over the points, so it must
        // fit the array before the pass is accepted.
        if (count < 0 || count > MICSWEEP_POINTS_MAX) {
            std::printf("micsweep_ProcessReplyFileGet: ERROR nCount=%d above %d\n", int(count), MICSWEEP_POINTS_MAX);
            micsweep_StateResult(false, MICSWEEP_REASON_ANSWER);
            return;
        }
        micsweep_StateResult(true, MICSWEEP_REASON_ANSWER);
        return;
    }
    // A chunk that moves the read on by nothing would be asked for forever.
    if (dataLength == 0) {
        micsweep_StateResult(false, MICSWEEP_REASON_ANSWER);
        return;
    }
    micsweep_StoreChunk(words + MICSWEEP_FILE_REQUEST_WORDS, dataLength, words[2]);
    // The read moves on by no more than the chunk asked for, so that what a
    // longer answer carried beyond it is asked for again.
    micsweep.readPosition += dataLength < MICSWEEP_CHUNK_BYTES ? dataLength : uint32_t(MICSWEEP_CHUNK_BYTES);
    // Entering the same state again asks for the next chunk and restarts the time-out, so the
    // limit applies to each chunk and not to the whole file.
    micsweep_StateDoNext(MICSWEEP_STATE_DSP_FILE_GET_DATA);
}

void micsweep_ProcessReplyFileClose(const MandolinMsg* message)
{
    bool pass = message->length >= 1 && message->payload[0] != 0;
    std::printf("micsweep_ProcessReplyFileClose bPass=%s\n", micsweep_Flag(pass));
    micsweep.fileId = 0;
    // A refused close is left to the time-out, which leads to micsweep_Evaluate as well.
    if (pass && micsweep.state == MICSWEEP_STATE_DSP_FILE_CLOSE)
        micsweep_StateResult(true, MICSWEEP_REASON_ANSWER);
}

// Returns 1 when the message belonged to the sweep and 0 when another handler may look at it.
int micsweep_ProcessReplyCustom(const PortDesc* port, const MandolinMsg* message)
{
    if (message->length < 2 || message->payload[0] != MANDOLIN_CUSTOM_MICSWEEP)
        return 0;
    switch (message->payload[1]) {
    case MICSWEEP_DSP_START:
        // Tells the start handler which DSP answered: index 0 for g_PortSharc1, 1 for any other
        // port. A missing third word reads as 0.
        micsweep_ProcessReplyMicSweepDSPStart(message->length > 2 ? int32_t(message->payload[2]) : 0,
                                              port == &g_PortSharc1 ? 0 : 1);
        return 1;
    case MICSWEEP_DSP_PROGRESS:
        micsweep_ProcessReplyMicSweepDSPProgress(message);
        return 1;
    // The answer to a stop is taken so that no one else handles it, but it changes nothing.
    case MICSWEEP_DSP_STOP:
        return 1;
    default:
        return 0;
    }
}

// Averages the percent of the channels that are not idle and turns it into one code. A failed
// channel shows in the code only after all of them have finished.
int micsweep_Status(int32_t* percent)
{
    int32_t sum = 0;
    int32_t count = 0;
    bool allDone = true;
    bool anyFailed = false;
    for (int32_t i = 0; i < micsweep_Profile()->channels; ++i) {
        const MicSweepChannelStatus& entry = micsweep_channelStatus[i];
        if (entry.nStatus == MICSWEEP_CHANNEL_IDLE)
            continue;
        sum += entry.nPercent;
        ++count;
        allDone = allDone && entry.nPercent == MICSWEEP_PERCENT_DONE;
        anyFailed = anyFailed || entry.nStatus == MICSWEEP_CHANNEL_FAILED;
    }
    if (count == 0) {
        *percent = 0;
        // With no channel started there is nothing to average; the code is failed, at 0 percent.
        return MICSWEEP_CODE_FAILED;
    }
    *percent = int32_t(double(sum) / count + 0.5);
    if (*percent > MICSWEEP_PERCENT_DONE)
        *percent = MICSWEEP_PERCENT_DONE;
    if (*percent < MICSWEEP_PERCENT_DONE)
        return MICSWEEP_CODE_IN_PROGRESS;
    // Rounding can reach 100 too early: channels at 100 and 99 average 99.5, which becomes 100.
    // The result is then held at 99 while a channel still runs.
    if (!allDone) {
        *percent = MICSWEEP_PERCENT_DONE - 1;
        return MICSWEEP_CODE_IN_PROGRESS;
    }
    return anyFailed ? MICSWEEP_CODE_FAILED : MICSWEEP_CODE_PASSED;
}

} // namespace

const MicSweepProfile* micsweep_Profile(void)
{
    return governor_variant->micSweep ? governor_variant->micSweep : &MICSWEEP_PROFILE_LOSK;
}

const char* micsweep_Flag(bool value)
{
    return value ? "true" : "false";
}

// Channels count from 1 and the table from 0, so the channel must be at least 1 and no more than
// the table holds.
MicSweepChannelStatus& micsweep_Entry(int32_t channel)
{
    return micsweep_channelStatus[channel - 1];
}

const char* micsweep_StateName(int state)
{
    static const char* const names[] = {"none",          "dspstart",       "dspprogress",  "dspfileopen",
                                        "dspfilegetinfo", "dspfilegetdata", "dspfileclose", "dspstop"};
    // The names follow the state numbers from 0 up to MICSWEEP_STATE_DSP_STOP; a new state needs
    // its name at the same place.
    return state >= 0 && state <= MICSWEEP_STATE_DSP_STOP ? names[state] : "unknown";
}

int micsweep_State(void)
{
    return micsweep.state;
}

// A time-out of 0 switches the timer off. Clearing reask makes a time-out in the new state count
// as a missed answer until the state says otherwise.
void micsweep_StateSet(int state, int timeoutMs)
{
    micsweep.state = state;
    micsweep.timeoutMs = timeoutMs;
    micsweep.reask = false;
    std::printf("micsweep_StateSet: nState=%d(%s), nTimeout=%d\n", state, micsweep_StateName(state), timeoutMs);
}

// Sharc1 alone, or every DSP port in turn.
void micsweep_SendToDsps(int (*build)(MandolinMsg*, uint8_t))
{
    const uint32_t ports = micsweep_Profile()->everyDsp ? PORTDESC_DspCount() : 1;
    for (uint32_t i = 0; i < ports; ++i) {
        uint32_t payload[8];
        MandolinMsg message{};
        message.payload = payload;
        if (build(&message, 0))
            MANDOLIN_SendMsgToPort(PORTDESC_DspPort(i), &message);
    }
}

// Enters a state: it sets state and time-out first and sends the request after, so that an answer
// finds the machine already waiting for it.
void micsweep_StateDoNext(int state)
{
    std::printf("micsweep_StateDoNext: nState=%d(%s)\n", state, micsweep_StateName(state));
    switch (state) {
    case MICSWEEP_STATE_DSP_START:
        // Forgets who answered the previous start, so later requests cannot go to that DSP by
        // mistake.
        micsweep.dspIndex = MICSWEEP_DSP_UNKNOWN;
        if (MICSWEEP_nDSPSweepChannel > 0) {
            MicSweepChannelStatus& entry = micsweep_Entry(MICSWEEP_nDSPSweepChannel);
            entry.nStatus = MICSWEEP_CHANNEL_RUNNING;
            // Multiplies before dividing, as a whole-number passIndex / passes would be 0
            // throughout. With 3 passes, index 1 adds a third of the span and index 2 two thirds.
            // passes must not be 0.
            entry.nPercent
                = MICSWEEP_PERCENT_PASS_START + MICSWEEP_PERCENT_PASS_SPAN * micsweep.passIndex / micsweep.passes;
            entry.nAttempt = micsweep.attempts + 1;
        }
        micsweep_StateSet(state, MICSWEEP_STATE_TIMEOUT_MS);
        micsweep_SendStart();
        break;
    case MICSWEEP_STATE_DSP_PROGRESS:
        micsweep_StateSet(state, MICSWEEP_STATE_TIMEOUT_MS);
        micsweep_SendProgress();
        break;
    case MICSWEEP_STATE_DSP_FILE_OPEN:
        // Each pass opens its own file and reads it from the beginning.
        micsweep.fileId = 0;
        micsweep.readPosition = 0;
        micsweep_StateSet(state, MICSWEEP_STATE_TIMEOUT_MS);
        micsweep_SendFileRequest(state);
        break;
    case MICSWEEP_STATE_DSP_FILE_GET_INFO:
    case MICSWEEP_STATE_DSP_FILE_GET_DATA:
    case MICSWEEP_STATE_DSP_FILE_CLOSE:
        micsweep_StateSet(state, MICSWEEP_STATE_TIMEOUT_MS);
        micsweep_SendFileRequest(state);
        break;
    default:
        micsweep_StateSet(MICSWEEP_STATE_NONE, 0);
        break;
    }
}

// Chooses the next step from the current state and the outcome, whether that came from an answer
// or from the timer.
void micsweep_StateResult(bool success, int reason)
{
    std::printf("micsweep_StateResult: bSuccess=%d, nReason=%d\n", success ? 1 : 0, reason);
    switch (micsweep.state) {
    case MICSWEEP_STATE_DSP_START:
        if (success)
            micsweep_StateDoNext(MICSWEEP_STATE_DSP_PROGRESS);
        else
            micsweep_StepFailed(0);
        break;
    case MICSWEEP_STATE_DSP_PROGRESS:
        // A missed progress answer does not fail the sweep; the question is sent again and the
        // time-out restarted.
        if (!success) {
            micsweep_SendProgress();
            micsweep.timeoutMs = MICSWEEP_STATE_TIMEOUT_MS;
        } else if (reason == MICSWEEP_REASON_RUNNING) {
            // Here the timer serves as the pause between two polls. With reask set, its end counts
            // as success with reason MICSWEEP_REASON_TIMEOUT, which sends the next question.
            micsweep.timeoutMs = MICSWEEP_PROGRESS_POLL_MS;
            micsweep.reask = true;
        } else if (reason == MICSWEEP_REASON_TIMEOUT) {
            micsweep_SendProgress();
            micsweep.timeoutMs = MICSWEEP_STATE_TIMEOUT_MS;
            micsweep.reask = true;
        } else {
            micsweep_StateDoNext(MICSWEEP_STATE_DSP_FILE_OPEN);
        }
        break;
    case MICSWEEP_STATE_DSP_FILE_OPEN:
        if (success)
            micsweep_StateDoNext(MICSWEEP_STATE_DSP_FILE_GET_INFO);
        else
            micsweep_StepFailed(MICSWEEP_STATE_TIMEOUT_MS);
        break;
    case MICSWEEP_STATE_DSP_FILE_GET_INFO:
        if (!success) {
            micsweep_StepFailed(MICSWEEP_STATE_TIMEOUT_MS);
            break;
        }
        micsweep.readPosition = 0;
        micsweep_StateDoNext(MICSWEEP_STATE_DSP_FILE_GET_DATA);
        break;
    case MICSWEEP_STATE_DSP_FILE_GET_DATA:
        if (!success) {
            micsweep_StepFailed(MICSWEEP_STATE_TIMEOUT_MS);
            break;
        }
        // The pass counts once its file has been read. While passes remain, the next one starts at
        // once; closing the file follows the last pass.
        ++micsweep.passIndex;
        if (micsweep.passIndex < micsweep.passes) {
            micsweep_StateDoNext(MICSWEEP_STATE_DSP_START);
            break;
        }
        micsweep.result = 1;
        micsweep_StateDoNext(MICSWEEP_STATE_DSP_FILE_CLOSE);
        break;
    case MICSWEEP_STATE_DSP_FILE_CLOSE:
        // Runs whether or not the close succeeded, since the pass data are already in memory by
        // then.
        micsweep_Evaluate();
        break;
    default:
        break;
    }
}

// Channel 0 sweeps channelMax channels beginning with 1; any other number sweeps that channel
// alone and ignores channelMax. micsweep.passes is not set here, so the caller has to set it
// first.
void micsweep_RunStart(uint32_t channel, int32_t channelMax)
{
    if (channel == 0) {
        MICSWEEP_nDSPSweepChannel = 1;
        MICSWEEP_nDSPChannelMax = channelMax;
    } else {
        MICSWEEP_nDSPSweepChannel = int32_t(channel);
        MICSWEEP_nDSPChannelMax = 1;
    }
    micsweep.channelsDone = 0;
    micsweep.passIndex = 0;
    micsweep.attempts = 0;
    micsweep.result = 0;
    // Headers left from an earlier run would otherwise be counted by micsweep_PassesWithChannel.
    micsweep_ClearPassHeaders();
    // Must be set before the machine moves, because replies and the timer are ignored without it.
    MICSWEEP_bDSPSweepRunning = true;
    micsweep_StateDoNext(MICSWEEP_STATE_DSP_START);
}

// Returns how many points lie outside their limits, or -1 when the two records were not taken at
// the same frequencies. The reference must hold at least as many points as the test record, whose
// nCount alone bounds the loop.
int micsweep_FailingPoints(const MicSweepRecord* test, const MicSweepRecord* reference, const double* magnitude,
                           const double* phase, bool skipPhase, bool quiet)
{
    int failing = 0;
    for (int32_t j = 0; j < test->nCount; ++j) {
        const MicSweepPoint& a = test->points[j];
        const MicSweepPoint& b = reference->points[j];
        if (a.fFrequency != b.fFrequency)
            return -1;
        // Points beyond the limit table, or with a magnitude limit of 0, are not judged, though
        // their frequencies must still match. The index test comes first so that the table is not
        // read past its end.
        if (j >= MICSWEEP_LIMIT_POINTS || magnitude[j] == 0.0)
            continue;
        const double dMagnitude = std::fabs(double(a.fMagnitude) - double(b.fMagnitude));
        const double dPhase = skipPhase ? 0.0 : std::fabs(double(a.fPhase) - double(b.fPhase));
        // Both must hold: a magnitude off by 2.5 against a limit of 3 still fails if the phase is
        // off by 12 against 10. A difference that is not a number fails too.
        if (dMagnitude <= magnitude[j] && dPhase <= phase[j])
            continue;
        ++failing;
        if (!quiet)
            std::printf("micsweep_ScoreData: Sweep failed: Freq=%5.2f,  Mag=%5.2f Th=%5.2f (%5.2f),  Phase=%5.2f "
                        "Th=%5.2f (%5.2f)\n",
                        double(a.fFrequency), dMagnitude, magnitude[j], dMagnitude - magnitude[j], dPhase, phase[j],
                        dPhase - phase[j]);
    }
    return failing;
}

// Cleared headers hold channel 0, so the count tells how many pass records have been filled.
int micsweep_PassesWithChannel(const MicSweepRecord passes[MICSWEEP_PASSES_MAX])
{
    int withChannel = 0;
    for (int i = 0; i < MICSWEEP_PASSES_MAX; ++i)
        withChannel += passes[i].nChannel > 0 ? 1 : 0;
    return withChannel;
}

bool micsweep_PassesOfOneRun(const MicSweepRecord passes[MICSWEEP_PASSES_MAX])
{
    const MicSweepRecord& first = passes[0];
    for (int i = 1; i < MICSWEEP_PASSES_MAX; ++i) {
        const MicSweepRecord& other = passes[i];
        // The level is compared exactly, so the smallest difference separates two runs.
        if (other.nChannel != first.nChannel || other.nCount != first.nCount
            || other.nBurstLength != first.nBurstLength || other.fLevel != first.fLevel)
            return false;
    }
    // Checking the first count is enough, because the loop has shown the others to be equal to it.
    return first.nCount >= 0 && first.nCount <= MICSWEEP_POINTS_MAX;
}

// Copies the four header fields and leaves the points in the target as they were.
void micsweep_CopyHeader(MicSweepRecord* to, const MicSweepRecord* from)
{
    to->nChannel = from->nChannel;
    to->nCount = from->nCount;
    to->nBurstLength = from->nBurstLength;
    to->fLevel = from->fLevel;
}

// Puts everything back to no run without telling the DSPs. A running sweep has to be stopped
// through MICSWEEP_Stop beforehand if they are to hear of it.
void micsweep_InitMachine(int32_t burst, int32_t channelMax)
{
    micsweep = MicSweepMachine{};
    MICSWEEP_bDSPSweepRunning = false;
    micsweep_StateSet(MICSWEEP_STATE_NONE, 0);
    MICSWEEP_nDSPSweepChannel = -1;
    MICSWEEP_nDSPChannelMax = channelMax;
    // Has to follow the reset of the whole machine above, which would wipe it.
    micsweep.burst = burst;
    micsweep.dspIndex = MICSWEEP_DSP_UNKNOWN;
    micsweep_ClearPassHeaders();
    // Table entries are numbered from 1, matching the channel numbers used elsewhere.
    for (int32_t i = 0; i < micsweep_Profile()->channels; ++i)
        micsweep_channelStatus[i] = MicSweepChannelStatus{i + 1, MICSWEEP_CHANNEL_IDLE, 0, 0};
}

void micsweep_CopyRecord(MicSweepRecord* to, const MicSweepRecord* from)
{
    // Copies header and points in one go; the two records must not overlap.
    std::memcpy(to, from, sizeof *to);
}

// Leaves the points in place; with nCount at 0 no loop bounded by it reaches them.
void micsweep_ClearPassHeaders(void)
{
    for (MicSweepRecord& record : micsweep_msDataPass) {
        record.nChannel = 0;
        record.nCount = 0;
        record.nBurstLength = 0;
        record.fLevel = 0.0f;
    }
}

void micsweep_ProcessMSec(int elapsedMs)
{
    if (!MICSWEEP_bDSPSweepRunning || micsweep.timeoutMs <= 0)
        return;
    micsweep.timeoutMs -= elapsedMs;
    if (micsweep.timeoutMs > 0)
        return;
    micsweep.timeoutMs = 0;
    // Tells a planned poll from a missed answer. The flag is read and cleared before
    // micsweep_StateResult runs, because that call may set it again for the next round.
    bool success = micsweep.reask;
    micsweep.reask = false;
    micsweep_StateResult(success, MICSWEEP_REASON_TIMEOUT);
}

bool MICSWEEP_Running(void)
{
    return MICSWEEP_bDSPSweepRunning;
}

// Takes replies to the sweep's own requests and returns 1 for them. Refusals, nested messages and
// anything outside a run return 0. The payload check here lets the handlers rely on the length
// alone.
int micsweep_ProcessReply(PortDesc* port, MandolinMsg* message)
{
    if (!MICSWEEP_bDSPSweepRunning || !(message->flags & MANDOLIN_FLAG_REPLY) || (message->flags & MANDOLIN_FLAG_NACK)
        || message->id == MANDOLIN_MSG_NESTED || (message->length > 0 && !message->payload))
        return 0;
    switch (message->id) {
    case MANDOLIN_MSG_CUSTOM:
        return micsweep_ProcessReplyCustom(port, message);
    case MANDOLIN_MSG_FILE_OPEN:
        micsweep_ProcessReplyFileOpen(message);
        return 1;
    case MANDOLIN_MSG_GET_INFO:
        // This message id also serves other kinds of information, so the first word must name a
        // file.
        if (message->length < 1 || message->payload[0] != MANDOLIN_GI_FILE)
            return 0;
        micsweep_ProcessReplyGetInfoFile(message);
        return 1;
    case MANDOLIN_MSG_GET_FILE:
        micsweep_ProcessReplyFileGet(message);
        return 1;
    case MANDOLIN_MSG_FILE_CLOSE:
        micsweep_ProcessReplyFileClose(message);
        return 1;
    default:
        return 0;
    }
}

// Returns 1 even when no sweep was running.
int MICSWEEP_DSPSweepStop(void)
{
    MICSWEEP_Stop();
    return 1;
}

int MICSWEEP_GovCalibrateStop(void)
{
    std::printf("MICSWEEP_GovCalibrateStop:\n");
    return MICSWEEP_DSPSweepStop();
}

// A stop of no run sends nothing.
void MICSWEEP_Stop(void)
{
    if (!MICSWEEP_bDSPSweepRunning)
        return;
    // Goes out by the profile's port choice and not to the answering DSP alone, so it also works
    // before any DSP has taken the start.
    micsweep_SendToDsps(MANDOLIN_BuildSweepDspStop);
    // The channel table keeps its last values, so a status query after a stop still shows how far
    // the run came.
    micsweep_StateSet(MICSWEEP_STATE_NONE, 0);
    MICSWEEP_bDSPSweepRunning = false;
}

int MICSWEEP_GovCalibrateStatus(int32_t* percent)
{
    return micsweep_Status(percent);
}

int MICSWEEP_GovSingleStatus(int32_t* percent)
{
    return micsweep_Status(percent);
}

// Packs each entry into one word: channel, status, percent and attempt from the top byte down.
// Channel 3, status 2, 45 percent, attempt 1 gives 0x03022D01. The caller's array needs room for
// every channel of the profile.
int MICSWEEP_ChannelTableWords(uint32_t* words)
{
    const int32_t channels = micsweep_Profile()->channels;
    for (int32_t i = 0; i < channels; ++i) {
        const MicSweepChannelStatus& entry = micsweep_channelStatus[i];
        words[i] = uint32_t(entry.nChannel & 0xFF) << 24 | (uint32_t(entry.nStatus) & 0xFF) << 16
                   | (uint32_t(entry.nPercent) & 0xFF) << 8 | (uint32_t(entry.nAttempt) & 0xFF);
    }
    return channels;
}

int micsweep_NextDueMs(void)
{
    // The same test as in micsweep_ProcessMSec, so the loop is not woken when that call would do
    // nothing.
    if (!MICSWEEP_bDSPSweepRunning || micsweep.timeoutMs <= 0)
        return MAIN_DUE_NEVER;
    return MAIN_DueAfter(micsweep.timeoutMs);
}
