#include "governor/MicSweep.h"

#include "governor/MandolinCustom.h"
#include "governor/MandolinSend.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinBuild.h"
#include "mandolin/MandolinIds.h"

#include <cstdio>
#include <cstring>

MicSweepRecord micsweep_msDataPass[MICSWEEP_PASSES_MAX];
MicSweepRecord micsweep_msDataSummary;
MicSweepRecord micsweep_msDataRef;
MicSweepChannelStatus micsweep_channelStatus[MICSWEEP_CHANNELS];
bool MICSWEEP_bDSPSweepRunning;
int32_t MICSWEEP_nDSPSweepChannel;
int32_t MICSWEEP_nDSPChannelMax;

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

// Why a state ends: an answer that is still running, one that is done, a
// time-out.
enum {
    MICSWEEP_REASON_ANSWER = 0,
    MICSWEEP_REASON_RUNNING = 1,
    MICSWEEP_REASON_DONE = 2,
    MICSWEEP_REASON_TIMEOUT = 3
};

enum {
    MICSWEEP_DSP_UNKNOWN = -1,
    MICSWEEP_DSP1 = 0,
    MICSWEEP_ATTEMPTS_MAX = 2,
    MICSWEEP_FILE_REQUEST_WORDS = 4,
    MICSWEEP_PERCENT_PASS_START = 20,
    MICSWEEP_PERCENT_PASS_SPAN = 60,
    MICSWEEP_PERCENT_DONE = 100
};

const char micsweep_dspFileName[] = "MicSweep.dat";

struct MicSweepMachine {
    int state;
    int timeoutMs;
    bool reask;
    float level;
    int32_t burst;
    uint32_t startA;
    uint32_t startB;
    int passes;
    bool calibrate;
    int32_t channelsDone;
    int passIndex;
    int attempts;
    int result;
    int32_t dspIndex;
    uint32_t fileId;
    uint32_t fileLength;
    uint32_t readPosition;
};

MicSweepMachine micsweep;

const char* micsweep_Flag(bool value)
{
    return value ? "true" : "false";
}

MicSweepChannelStatus& micsweep_Entry(int32_t channel)
{
    return micsweep_channelStatus[channel - 1];
}

void micsweep_StateSet(int state, int timeoutMs)
{
    micsweep.state = state;
    micsweep.timeoutMs = timeoutMs;
    std::printf("micsweep_StateSet: nState=%d(%s), nTimeout=%d\n", state, micsweep_StateName(state), timeoutMs);
}

void micsweep_Send(MandolinMsg* message)
{
    MANDOLIN_SendMsgToPort(&g_PortSharc1, message);
}

// The requests after the start go only to the DSP that took the start.
bool micsweep_DspKnown(void)
{
    return micsweep.dspIndex == MICSWEEP_DSP1;
}

void micsweep_SendBuilt(int (*build)(MandolinMsg*, uint8_t))
{
    uint32_t payload[4];
    MandolinMsg message{};
    message.payload = payload;
    if (build(&message, 0))
        micsweep_Send(&message);
}

void micsweep_SendStart(void)
{
    const uint32_t arguments[5] = {uint32_t(MICSWEEP_nDSPSweepChannel), prm_FloatToWord(micsweep.level),
                                   uint32_t(micsweep.burst), micsweep.startA, micsweep.startB};
    uint32_t payload[8];
    MandolinMsg message{};
    message.payload = payload;
    if (MANDOLIN_BuildSweepDspStart(&message, 0, arguments))
        micsweep_Send(&message);
}

void micsweep_SendProgress(void)
{
    if (MICSWEEP_bDSPSweepRunning && micsweep_DspKnown())
        micsweep_SendBuilt(MANDOLIN_BuildSweepDspProgress);
}

void micsweep_SendFileRequest(int state)
{
    if (!micsweep_DspKnown())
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
        micsweep_Send(&message);
}

void micsweep_StateDoNext(int state)
{
    std::printf("micsweep_StateDoNext: nState=%d(%s)\n", state, micsweep_StateName(state));
    switch (state) {
    case MICSWEEP_STATE_DSP_START: {
        micsweep.dspIndex = MICSWEEP_DSP_UNKNOWN;
        MicSweepChannelStatus& entry = micsweep_Entry(MICSWEEP_nDSPSweepChannel);
        entry.nStatus = MICSWEEP_CHANNEL_RUNNING;
        entry.nPercent
            = MICSWEEP_PERCENT_PASS_START + MICSWEEP_PERCENT_PASS_SPAN * micsweep.passIndex / micsweep.passes;
        entry.nAttempt = micsweep.attempts + 1;
        micsweep_StateSet(state, MICSWEEP_STATE_TIMEOUT_MS);
        micsweep_SendStart();
        break;
    }
    case MICSWEEP_STATE_DSP_PROGRESS:
        micsweep_StateSet(state, MICSWEEP_STATE_TIMEOUT_MS);
        micsweep_SendProgress();
        break;
    case MICSWEEP_STATE_DSP_FILE_OPEN:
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

// The next channel of the run from its first pass, or the run's end.
void micsweep_NextChannel(void)
{
    ++micsweep.channelsDone;
    if (micsweep.channelsDone < MICSWEEP_nDSPChannelMax && MICSWEEP_nDSPSweepChannel < MICSWEEP_CHANNELS) {
        ++MICSWEEP_nDSPSweepChannel;
        micsweep.passIndex = 0;
        micsweep.attempts = 0;
        micsweep.result = 0;
        micsweep_StateDoNext(MICSWEEP_STATE_DSP_START);
        return;
    }
    micsweep_StateDoNext(MICSWEEP_STATE_DSP_STOP);
}

// The channel's result: a failed attempt is measured once more, a second
// one fails the channel.
void micsweep_ChannelResult(int result)
{
    if (result == 0) {
        ++micsweep.attempts;
        if (micsweep.attempts < MICSWEEP_ATTEMPTS_MAX) {
            micsweep.passIndex = 0;
            micsweep.result = 0;
            micsweep_StateDoNext(MICSWEEP_STATE_DSP_START);
            return;
        }
    }
    MicSweepChannelStatus& entry = micsweep_Entry(MICSWEEP_nDSPSweepChannel);
    entry.nStatus = result ? MICSWEEP_CHANNEL_PASSED : MICSWEEP_CHANNEL_FAILED;
    entry.nPercent = MICSWEEP_PERCENT_DONE;
    micsweep_NextChannel();
}

// Passes that do not agree leave the files of the channel's last good
// calibration as they are, on a repeat as well.
int micsweep_EvaluateCalibration(void)
{
    if (!micsweep_CreateReferenceData(micsweep_msDataPass, &micsweep_msDataSummary))
        return 0;
    if (micsweep.calibrate)
        micsweep_CopyRecord(&micsweep_msDataRef, &micsweep_msDataSummary);
    MICSWEEP_SaveResultsToFile(true, true, true);
    return 1;
}

int micsweep_EvaluateSingle(void)
{
    micsweep_CopyRecord(&micsweep_msDataSummary, &micsweep_msDataPass[0]);
    MICSWEEP_SaveResultsToFile(true, true, false);
    if (!MICSWEEP_ReadResultsFromBinFile(MICSWEEP_nDSPSweepChannel, 0, &micsweep_msDataRef)) {
        std::printf("Could not Open Reference file to compare new plots to\n");
        return 0;
    }
    if (micsweep_msDataSummary.nChannel <= 0) {
        std::printf("micsweep_StateResult: ERROR micsweep_msDataSummary.nChannel =%d\n",
                    int(micsweep_msDataSummary.nChannel));
        return 0;
    }
    float score;
    int result = micsweep_ScoreData(&micsweep_msDataSummary, &micsweep_msDataRef, &score, false);
    std::printf("micsweep_StateResult: Comparing new plots against Ref %s Score=%f\n", result ? "PASS" : "FAIL",
                double(score));
    return result;
}

void micsweep_Evaluate(void)
{
    if (micsweep.result == 0) {
        micsweep_StateDoNext(MICSWEEP_STATE_DSP_STOP);
        return;
    }
    bool calibration = micsweep.calibrate || micsweep.passes > 2;
    micsweep_ChannelResult(calibration ? micsweep_EvaluateCalibration() : micsweep_EvaluateSingle());
}

// A failure in the file states ends the machine, the time-out left loaded.
void micsweep_FileFailed(void)
{
    micsweep_StateSet(MICSWEEP_STATE_NONE, MICSWEEP_STATE_TIMEOUT_MS);
}

void micsweep_StateResult(bool success, int reason)
{
    std::printf("micsweep_StateResult: bSuccess=%d, nReason=%d\n", success ? 1 : 0, reason);
    switch (micsweep.state) {
    case MICSWEEP_STATE_DSP_START:
        if (success)
            micsweep_StateDoNext(MICSWEEP_STATE_DSP_PROGRESS);
        else
            micsweep_StateSet(MICSWEEP_STATE_NONE, 0);
        break;
    case MICSWEEP_STATE_DSP_PROGRESS:
        if (!success) {
            micsweep_SendProgress();
            micsweep.timeoutMs = MICSWEEP_STATE_TIMEOUT_MS;
        } else if (reason == MICSWEEP_REASON_RUNNING) {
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
            micsweep_FileFailed();
        break;
    case MICSWEEP_STATE_DSP_FILE_GET_INFO:
        if (!success) {
            micsweep_FileFailed();
            break;
        }
        micsweep.readPosition = 0;
        micsweep_StateDoNext(MICSWEEP_STATE_DSP_FILE_GET_DATA);
        break;
    case MICSWEEP_STATE_DSP_FILE_GET_DATA:
        if (!success) {
            micsweep_FileFailed();
            break;
        }
        ++micsweep.passIndex;
        if (micsweep.passIndex < micsweep.passes) {
            micsweep_StateDoNext(MICSWEEP_STATE_DSP_START);
            break;
        }
        micsweep.result = 1;
        micsweep_StateDoNext(MICSWEEP_STATE_DSP_FILE_CLOSE);
        break;
    case MICSWEEP_STATE_DSP_FILE_CLOSE:
        micsweep_Evaluate();
        break;
    default:
        break;
    }
}

void micsweep_ProcessReplyMicSweepDSPStart(const MandolinMsg* message)
{
    int32_t handled = message->length > 2 ? int32_t(message->payload[2]) : 0;
    if (handled > 0)
        micsweep.dspIndex = MICSWEEP_DSP1;
    std::printf("micsweep_ProcessReplyMicSweepDSPStart:  nHandled=%d, nDSPNum=%d\n", int(handled),
                int(micsweep.dspIndex));
    if (micsweep.state != MICSWEEP_STATE_DSP_START)
        return;
    if (handled > 0) {
        micsweep_StateResult(true, MICSWEEP_REASON_ANSWER);
    } else if (handled < 0) {
        micsweep_StateResult(false, MICSWEEP_REASON_ANSWER);
        MICSWEEP_bDSPSweepRunning = false;
    } else {
        micsweep.timeoutMs = MICSWEEP_STATE_TIMEOUT_MS;
    }
}

void micsweep_ProcessReplyMicSweepDSPProgress(const MandolinMsg* message)
{
    uint32_t code = MANDOLIN_CustomWord(message, 2);
    uint32_t progress = code == MICSWEEP_DSP_DONE ? uint32_t(MICSWEEP_PERCENT_DONE) : MANDOLIN_CustomWord(message, 3);
    bool pass = code == MICSWEEP_DSP_DONE || code == MICSWEEP_DSP_RUNNING;
    std::printf("micsweep_ProcessReplyMicSweepDSPProgress:  bPass=%s, nProgress=%d, MICSWEEP_bDSPSweepRunning=%d\n",
                micsweep_Flag(pass), int(progress), MICSWEEP_bDSPSweepRunning ? 1 : 0);
    if (micsweep.state != MICSWEEP_STATE_DSP_PROGRESS)
        return;
    if (code == MICSWEEP_DSP_FAILED) {
        MicSweepChannelStatus& entry = micsweep_Entry(MICSWEEP_nDSPSweepChannel);
        entry.nStatus = MICSWEEP_CHANNEL_FAILED;
        entry.nPercent = MICSWEEP_PERCENT_DONE;
        micsweep_StateSet(MICSWEEP_STATE_NONE, 0);
        MICSWEEP_bDSPSweepRunning = false;
        return;
    }
    if (!pass)
        return;
    micsweep.reask = false;
    micsweep_StateResult(true, progress == MICSWEEP_PERCENT_DONE ? MICSWEEP_REASON_DONE : MICSWEEP_REASON_RUNNING);
}

void micsweep_ProcessReplyFileOpen(const MandolinMsg* message)
{
    bool pass = message->length >= 2 && message->payload[0] != 0;
    micsweep.fileId = pass ? message->payload[1] : 0;
    std::printf("micsweep_ProcessReplyFileOpen bPass=%s, uiFileID=0x%x\n", micsweep_Flag(pass), micsweep.fileId);
    if (micsweep.state == MICSWEEP_STATE_DSP_FILE_OPEN)
        micsweep_StateResult(pass && micsweep.fileId != 0, MICSWEEP_REASON_ANSWER);
}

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

// The DSP's data go into the pass record at their offset; whatever would
// fall beyond the record is not kept.
void micsweep_StoreChunk(const uint32_t* words, uint32_t byteCount, uint32_t offset)
{
    MicSweepRecord& record = micsweep_msDataPass[micsweep.passIndex];
    const uint32_t room = sizeof record;
    offset &= ~3u;
    if (offset >= room)
        return;
    uint32_t count = byteCount < room - offset ? byteCount : room - offset;
    std::memcpy(reinterpret_cast<uint8_t*>(&record) + offset, words, count);
}

void micsweep_ProcessReplyFileGet(const MandolinMsg* message)
{
    if (message->length < MICSWEEP_FILE_REQUEST_WORDS)
        return;
    const uint32_t* words = message->payload;
    uint32_t carried = 4u * (message->length - MICSWEEP_FILE_REQUEST_WORDS);
    uint32_t dataLength = words[3] < carried ? words[3] : carried;
    std::printf("micsweep_ProcessReplyFileGet:  uiFileID=0x%x, uiFileByteLength=%d, uiFileByteOffset=%d, "
                "uiByteDataLength=%d\n",
                words[0], int(words[1]), int(words[2]), int(words[3]));
    if (micsweep.state != MICSWEEP_STATE_DSP_FILE_GET_DATA || words[0] == 0 || words[0] != micsweep.fileId)
        return;
    if (words[2] >= micsweep.fileLength) {
        int32_t count = micsweep_msDataPass[micsweep.passIndex].nCount;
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
    micsweep.readPosition += dataLength;
    micsweep_StateDoNext(MICSWEEP_STATE_DSP_FILE_GET_DATA);
}

void micsweep_ProcessReplyFileClose(const MandolinMsg* message)
{
    bool pass = message->length >= 1 && message->payload[0] != 0;
    std::printf("micsweep_ProcessReplyFileClose bPass=%s\n", micsweep_Flag(pass));
    micsweep.fileId = 0;
    if (pass && micsweep.state == MICSWEEP_STATE_DSP_FILE_CLOSE)
        micsweep_StateResult(true, MICSWEEP_REASON_ANSWER);
}

int micsweep_ProcessReplyCustom(const MandolinMsg* message)
{
    if (message->length < 2 || message->payload[0] != MANDOLIN_CUSTOM_MICSWEEP)
        return 0;
    switch (message->payload[1]) {
    case MICSWEEP_DSP_START:
        micsweep_ProcessReplyMicSweepDSPStart(message);
        return 1;
    case MICSWEEP_DSP_PROGRESS:
        micsweep_ProcessReplyMicSweepDSPProgress(message);
        return 1;
    case MICSWEEP_DSP_STOP:
        return 1;
    default:
        return 0;
    }
}

int micsweep_Status(int32_t* percent)
{
    int32_t sum = 0;
    int32_t count = 0;
    bool allDone = true;
    bool anyFailed = false;
    for (const MicSweepChannelStatus& entry : micsweep_channelStatus) {
        if (entry.nStatus == MICSWEEP_CHANNEL_IDLE)
            continue;
        sum += entry.nPercent;
        ++count;
        allDone = allDone && entry.nPercent == MICSWEEP_PERCENT_DONE;
        anyFailed = anyFailed || entry.nStatus == MICSWEEP_CHANNEL_FAILED;
    }
    if (count == 0) {
        *percent = 0;
        return MICSWEEP_CODE_FAILED;
    }
    *percent = int32_t(double(sum) / count + 0.5);
    if (*percent > MICSWEEP_PERCENT_DONE)
        *percent = MICSWEEP_PERCENT_DONE;
    if (*percent < MICSWEEP_PERCENT_DONE)
        return MICSWEEP_CODE_IN_PROGRESS;
    if (!allDone) {
        *percent = MICSWEEP_PERCENT_DONE - 1;
        return MICSWEEP_CODE_IN_PROGRESS;
    }
    return anyFailed ? MICSWEEP_CODE_FAILED : MICSWEEP_CODE_PASSED;
}

// A running sweep is stopped first; a channel above 14 starts nothing.
bool micsweep_PrepareStart(uint32_t channel)
{
    if (MICSWEEP_bDSPSweepRunning)
        MICSWEEP_Stop();
    return channel <= MICSWEEP_CHANNELS;
}

} // namespace

const char* micsweep_StateName(int state)
{
    static const char* const names[] = {"none",          "dspstart",       "dspprogress",  "dspfileopen",
                                        "dspfilegetinfo", "dspfilegetdata", "dspfileclose", "dspstop"};
    return state >= 0 && state <= MICSWEEP_STATE_DSP_STOP ? names[state] : "unknown";
}

int micsweep_State(void)
{
    return micsweep.state;
}

void micsweep_CopyRecord(MicSweepRecord* to, const MicSweepRecord* from)
{
    std::memcpy(to, from, sizeof *to);
}

void micsweep_ClearPassHeaders(void)
{
    for (MicSweepRecord& record : micsweep_msDataPass) {
        record.nChannel = 0;
        record.nCount = 0;
        record.nBurstLength = 0;
        record.fLevel = 0.0f;
    }
}

void MICSWEEP_Init(void)
{
    micsweep = MicSweepMachine{};
    MICSWEEP_bDSPSweepRunning = false;
    micsweep_StateSet(MICSWEEP_STATE_NONE, 0);
    MICSWEEP_nDSPSweepChannel = -1;
    MICSWEEP_nDSPChannelMax = 0;
    micsweep.burst = MICSWEEP_DEFAULT_BURST;
    micsweep.startA = MICSWEEP_DEFAULT_START_A;
    micsweep.startB = MICSWEEP_DEFAULT_START_B;
    micsweep.dspIndex = MICSWEEP_DSP_UNKNOWN;
    micsweep_ClearPassHeaders();
    for (int32_t i = 0; i < MICSWEEP_CHANNELS; ++i)
        micsweep_channelStatus[i] = MicSweepChannelStatus{i + 1, MICSWEEP_CHANNEL_IDLE, 0, 0};
}

void micsweep_ProcessMSec(int elapsedMs)
{
    if (!MICSWEEP_bDSPSweepRunning || micsweep.timeoutMs <= 0)
        return;
    micsweep.timeoutMs -= elapsedMs;
    if (micsweep.timeoutMs > 0)
        return;
    micsweep.timeoutMs = 0;
    if (micsweep.reask) {
        micsweep.reask = false;
        micsweep_StateResult(true, MICSWEEP_REASON_TIMEOUT);
    } else {
        micsweep_StateResult(false, MICSWEEP_REASON_TIMEOUT);
    }
}

bool MICSWEEP_Running(void)
{
    return MICSWEEP_bDSPSweepRunning;
}

int micsweep_ProcessReply(PortDesc* port, MandolinMsg* message)
{
    (void)port;
    if (!MICSWEEP_bDSPSweepRunning || !(message->flags & MANDOLIN_FLAG_REPLY) || (message->flags & MANDOLIN_FLAG_NACK)
        || message->id == MANDOLIN_MSG_NESTED || (message->length > 0 && !message->payload))
        return 0;
    switch (message->id) {
    case MANDOLIN_MSG_CUSTOM:
        return micsweep_ProcessReplyCustom(message);
    case MANDOLIN_MSG_FILE_OPEN:
        micsweep_ProcessReplyFileOpen(message);
        return 1;
    case MANDOLIN_MSG_GET_INFO:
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

void MICSWEEP_DSPSweepStart(uint32_t channel, float level, int passes, int32_t burst, uint32_t startA,
                            uint32_t startB, bool calibrate)
{
    std::printf("MICSWEEP_DSPSweepStart: nChannel=%d,  fLevel=%f,  nPasses=%d,  nBurstLength=%d,  bDSPCalibrate=%s\n",
                int(channel), double(level), passes, int(burst), micsweep_Flag(calibrate));
    if (passes < 1)
        passes = 1;
    if (passes > MICSWEEP_PASSES_MAX)
        passes = MICSWEEP_PASSES_MAX;
    if (channel == 0) {
        MICSWEEP_nDSPSweepChannel = 1;
        MICSWEEP_nDSPChannelMax = MICSWEEP_CHANNELS;
        std::printf("MICSWEEP_DSPSweepStart: MICSWEEP_nDSPSweepChannel=%d,MICSWEEP_nDSPChannelMax=%d\n",
                    int(MICSWEEP_nDSPSweepChannel), int(MICSWEEP_nDSPChannelMax));
    } else {
        MICSWEEP_nDSPSweepChannel = int32_t(channel);
        MICSWEEP_nDSPChannelMax = 1;
    }
    micsweep.level = level;
    micsweep.passes = passes;
    micsweep.burst = burst;
    micsweep.startA = startA;
    micsweep.startB = startB;
    micsweep.calibrate = calibrate;
    micsweep.channelsDone = 0;
    micsweep.passIndex = 0;
    micsweep.attempts = 0;
    micsweep.result = 0;
    micsweep.reask = false;
    micsweep_ClearPassHeaders();
    MICSWEEP_bDSPSweepRunning = true;
    micsweep_StateDoNext(MICSWEEP_STATE_DSP_START);
}

int MICSWEEP_GovCalibrateStart(uint32_t channel, float level, int32_t burst, uint32_t startA, uint32_t startB)
{
    std::printf("MICSWEEP_GovCalibrateStart: nChannel=%d, Level=%f, Burst=%d\n", int(channel), double(level),
                int(burst));
    if (!micsweep_PrepareStart(channel))
        return 0;
    if (channel == 0)
        std::printf("MICSWEEP_GovCalibrateStart: Test for all channels\n");
    for (MicSweepChannelStatus& entry : micsweep_channelStatus) {
        bool inRun = channel == 0 || entry.nChannel == int32_t(channel);
        entry.nStatus = inRun ? MICSWEEP_CHANNEL_RUNNING : MICSWEEP_CHANNEL_IDLE;
        entry.nPercent = inRun ? 1 : 0;
        entry.nAttempt = 0;
    }
    MICSWEEP_DSPSweepStart(channel, level, MICSWEEP_PASSES_MAX, burst, startA, startB, true);
    return 1;
}

int MICSWEEP_GovSingleStart(uint32_t channel, float level, int32_t burst, uint32_t startA, uint32_t startB)
{
    std::printf("MICSWEEP_GovSingleStart: nChannel=%d, fLevel=%f, nBurstLength=%d\n", int(channel), double(level),
                int(burst));
    if (!micsweep_PrepareStart(channel))
        return 0;
    for (MicSweepChannelStatus& entry : micsweep_channelStatus) {
        bool inRun = channel == 0 || entry.nChannel == int32_t(channel);
        entry.nStatus = inRun ? MICSWEEP_CHANNEL_RUNNING : MICSWEEP_CHANNEL_IDLE;
        entry.nPercent = inRun ? 1 : 0;
    }
    MICSWEEP_DSPSweepStart(channel, level, 1, burst, startA, startB, false);
    return 1;
}

int MICSWEEP_DSPSweepStop(void)
{
    if (MICSWEEP_bDSPSweepRunning) {
        micsweep_SendBuilt(MANDOLIN_BuildSweepDspStop);
        micsweep_StateSet(MICSWEEP_STATE_NONE, 0);
        MICSWEEP_bDSPSweepRunning = false;
    }
    return 1;
}

int MICSWEEP_GovCalibrateStop(void)
{
    std::printf("MICSWEEP_GovCalibrateStop:\n");
    return MICSWEEP_DSPSweepStop();
}

void MICSWEEP_Stop(void)
{
    if (MICSWEEP_bDSPSweepRunning)
        micsweep_SendBuilt(MANDOLIN_BuildSweepDspStop);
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

void MICSWEEP_ChannelTableWords(uint32_t words[MICSWEEP_CHANNELS])
{
    for (int32_t i = 0; i < MICSWEEP_CHANNELS; ++i) {
        const MicSweepChannelStatus& entry = micsweep_channelStatus[i];
        words[i] = uint32_t(entry.nChannel & 0xFF) << 24 | (uint32_t(entry.nStatus) & 0xFF) << 16
                   | (uint32_t(entry.nPercent) & 0xFF) << 8 | (uint32_t(entry.nAttempt) & 0xFF);
    }
}
