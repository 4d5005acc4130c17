#include "governor/MicSweep.h"

#include "governor/MandolinCustom.h"
#include "governor/MandolinSend.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinBuild.h"
#include "mandolin/MandolinIds.h"

#include <cstdio>

namespace {

enum MicSweepState {
    MICSWEEP_STATE_NONE = 0,
    MICSWEEP_STATE_DSP_START = 1,
    MICSWEEP_STATE_DSP_PROGRESS = 2
};

// The DSP's answers: to the start (word 2 positive started, 0 still busy,
// negative refused) and to the progress request (word 2 the code, word 3 the
// percentage while the code is 2).
enum {
    MICSWEEP_DSP_START_ANSWER = 7,
    MICSWEEP_DSP_PROGRESS_ANSWER = 8,
    MICSWEEP_DSP_FAILED = 0,
    MICSWEEP_DSP_DONE = 1,
    MICSWEEP_DSP_RUNNING = 2
};

struct MicSweepChannelStatus {
    int32_t status;
    uint32_t percent;
    uint32_t attempt;
};

struct MicSweepRun {
    bool running;
    int state;
    int timeout;
    uint32_t channel;
    uint32_t lastChannel;
    float level;
    uint32_t burst;
    uint32_t startA;
    uint32_t startB;
    MicSweepChannelStatus channels[MICSWEEP_CHANNELS];
};

MicSweepRun micsweep_run;

MicSweepChannelStatus& micsweep_Entry(uint32_t channel)
{
    return micsweep_run.channels[channel - 1];
}

void micsweep_Send(int (*build)(MandolinMsg*, uint8_t))
{
    uint32_t payload[4];
    MandolinMsg message{};
    message.payload = payload;
    if (build(&message, 0))
        MANDOLIN_SendMsgToPort(&g_PortSharc1, &message);
}

void micsweep_SendStart(void)
{
    const uint32_t arguments[5] = {micsweep_run.channel, prm_FloatToWord(micsweep_run.level), micsweep_run.burst,
                                   micsweep_run.startA, micsweep_run.startB};
    uint32_t payload[8];
    MandolinMsg message{};
    message.payload = payload;
    if (MANDOLIN_BuildSweepDspStart(&message, 0, arguments))
        MANDOLIN_SendMsgToPort(&g_PortSharc1, &message);
}

void micsweep_Enter(int state)
{
    micsweep_run.state = state;
    micsweep_run.timeout = state == MICSWEEP_STATE_NONE ? 0 : int(MICSWEEP_STATE_TIMEOUT_MS);
}

void micsweep_End(void)
{
    micsweep_Enter(MICSWEEP_STATE_NONE);
    micsweep_run.running = false;
}

void micsweep_StopDsp(void)
{
    if (micsweep_run.running)
        micsweep_Send(MANDOLIN_BuildSweepDspStop);
    micsweep_End();
}

void micsweep_StartChannel(void)
{
    MicSweepChannelStatus& entry = micsweep_Entry(micsweep_run.channel);
    entry.status = MICSWEEP_CHANNEL_RUNNING;
    entry.percent = 20;
    ++entry.attempt;
    micsweep_SendStart();
    micsweep_Enter(MICSWEEP_STATE_DSP_START);
}

// The channel is over; the run goes on with the next one of the run.
void micsweep_ChannelDone(int32_t status)
{
    MicSweepChannelStatus& entry = micsweep_Entry(micsweep_run.channel);
    entry.status = status;
    entry.percent = 100;
    if (micsweep_run.channel >= micsweep_run.lastChannel) {
        micsweep_End();
        return;
    }
    ++micsweep_run.channel;
    micsweep_StartChannel();
}

// A sweep whose DSP stopped answering fails every channel it had not done.
void micsweep_TimedOut(void)
{
    std::printf("micsweep_ProcessMSec: Timeout in state %d, channel %u\n", micsweep_run.state, micsweep_run.channel);
    for (MicSweepChannelStatus& entry : micsweep_run.channels) {
        if (entry.status == MICSWEEP_CHANNEL_RUNNING) {
            entry.status = MICSWEEP_CHANNEL_FAILED;
            entry.percent = 100;
        }
    }
    micsweep_End();
}

bool micsweep_Start(const char* name, uint32_t channel, float level, uint32_t burst, uint32_t startA,
                    uint32_t startB)
{
    std::printf("%s: nChannel=%u, Level=%f, Burst=%u\n", name, channel, double(level), burst);
    if (micsweep_run.running)
        micsweep_StopDsp();
    if (channel > MICSWEEP_CHANNELS)
        return false;
    for (uint32_t number = 1; number <= MICSWEEP_CHANNELS; ++number) {
        bool inRun = channel == 0 || number == channel;
        micsweep_Entry(number) = MicSweepChannelStatus{inRun ? int32_t(MICSWEEP_CHANNEL_RUNNING)
                                                             : int32_t(MICSWEEP_CHANNEL_IDLE),
                                                       inRun ? 1u : 0u, 0};
    }
    micsweep_run.channel = channel == 0 ? 1 : channel;
    micsweep_run.lastChannel = channel == 0 ? uint32_t(MICSWEEP_CHANNELS) : channel;
    micsweep_run.level = level;
    micsweep_run.burst = burst;
    micsweep_run.startA = startA;
    micsweep_run.startB = startB;
    micsweep_run.running = true;
    micsweep_StartChannel();
    return true;
}

void micsweep_StartAnswer(int32_t answer)
{
    if (micsweep_run.state != MICSWEEP_STATE_DSP_START)
        return;
    if (answer > 0) {
        micsweep_Send(MANDOLIN_BuildSweepDspProgress);
        micsweep_Enter(MICSWEEP_STATE_DSP_PROGRESS);
    } else if (answer < 0) {
        micsweep_ChannelDone(MICSWEEP_CHANNEL_FAILED);
    } else {
        micsweep_Enter(MICSWEEP_STATE_DSP_START);
    }
}

void micsweep_ProgressAnswer(const MandolinMsg* message)
{
    if (micsweep_run.state != MICSWEEP_STATE_DSP_PROGRESS)
        return;
    uint32_t code = message->payload[2];
    uint32_t percent = MANDOLIN_CustomWord(message, 3);
    if (code == MICSWEEP_DSP_FAILED) {
        micsweep_ChannelDone(MICSWEEP_CHANNEL_FAILED);
        return;
    }
    if (code == MICSWEEP_DSP_DONE || (code == MICSWEEP_DSP_RUNNING && percent >= 100)) {
        micsweep_ChannelDone(MICSWEEP_CHANNEL_PASSED);
        return;
    }
    micsweep_Entry(micsweep_run.channel).percent = 20 + 60 * (percent > 100 ? 100 : percent) / 100;
    micsweep_Send(MANDOLIN_BuildSweepDspProgress);
    micsweep_Enter(MICSWEEP_STATE_DSP_PROGRESS);
}

int micsweep_Status(uint32_t* percent)
{
    uint32_t sum = 0;
    uint32_t count = 0;
    bool allDone = true;
    bool anyFailed = false;
    for (const MicSweepChannelStatus& entry : micsweep_run.channels) {
        if (entry.status == MICSWEEP_CHANNEL_IDLE)
            continue;
        sum += entry.percent;
        ++count;
        allDone = allDone && entry.percent >= 100;
        anyFailed = anyFailed || entry.status == MICSWEEP_CHANNEL_FAILED;
    }
    if (count == 0) {
        *percent = 0;
        return 0;
    }
    *percent = uint32_t(double(sum) / count + 0.5);
    if (*percent > 100)
        *percent = 100;
    if (*percent < 100)
        return 2;
    if (!allDone) {
        *percent = 99;
        return 2;
    }
    return anyFailed ? 0 : 1;
}

} // namespace

void MICSWEEP_Init(void)
{
    micsweep_run = MicSweepRun{};
    micsweep_run.burst = 2000;
    micsweep_run.startB = 10;
    for (MicSweepChannelStatus& entry : micsweep_run.channels)
        entry = MicSweepChannelStatus{MICSWEEP_CHANNEL_IDLE, 0, 0};
}

void micsweep_ProcessMSec(int elapsedMs)
{
    if (!micsweep_run.running || micsweep_run.timeout <= 0)
        return;
    micsweep_run.timeout -= elapsedMs;
    if (micsweep_run.timeout <= 0)
        micsweep_TimedOut();
}

bool MICSWEEP_Running(void)
{
    return micsweep_run.running;
}

int micsweep_ProcessReply(PortDesc* port, MandolinMsg* message)
{
    (void)port;
    if (!micsweep_run.running || message->id != MANDOLIN_MSG_CUSTOM || message->length < 3
        || message->payload[0] != MANDOLIN_CUSTOM_MICSWEEP)
        return 0;
    if (message->payload[1] == MICSWEEP_DSP_START_ANSWER)
        micsweep_StartAnswer(int32_t(message->payload[2]));
    else if (message->payload[1] == MICSWEEP_DSP_PROGRESS_ANSWER)
        micsweep_ProgressAnswer(message);
    else
        return 0;
    return 1;
}

bool MICSWEEP_GovCalibrateStart(uint32_t channel, float level, uint32_t burst, uint32_t startA, uint32_t startB)
{
    return micsweep_Start("MICSWEEP_GovCalibrateStart", channel, level, burst, startA, startB);
}

bool MICSWEEP_GovSingleStart(uint32_t channel, float level, uint32_t burst, uint32_t startA, uint32_t startB)
{
    return micsweep_Start("MICSWEEP_GovSingleStart", channel, level, burst, startA, startB);
}

bool MICSWEEP_GovCalibrateStop(void)
{
    std::printf("MICSWEEP_GovCalibrateStop:\n");
    micsweep_StopDsp();
    return true;
}

bool MICSWEEP_DSPSweepStop(void)
{
    micsweep_StopDsp();
    return true;
}

void MICSWEEP_GetStatus(uint32_t words[MICSWEEP_STATUS_WORDS])
{
    words[0] = uint32_t(micsweep_Status(&words[1]));
    for (uint32_t number = 1; number <= MICSWEEP_CHANNELS; ++number) {
        const MicSweepChannelStatus& entry = micsweep_Entry(number);
        words[1 + number] = number << 24 | (uint32_t(entry.status) & 0xFF) << 16 | (entry.percent & 0xFF) << 8
                            | (entry.attempt & 0xFF);
    }
}

int MICSWEEP_GetProgress(uint32_t* progress)
{
    uint32_t percent;
    int code = micsweep_Status(&percent);
    if (code == 2)
        *progress = percent;
    return code;
}
