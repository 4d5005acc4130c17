#include "governor-builds/BuildMicSweep.h"

#include "governor/MandolinCustom.h"
#include "governor/MicSweepMachine.h"
#include "governor/ParamStore.h"
#include "mandolin/MandolinBuild.h"

#include <cmath>
#include <cstdio>

// The product builds' sweep control over the shared machine: the channel
// table of the build's profile, the starts, a channel's verdict and the
// DSP that serves the run. A run that cannot go on ends with its channel
// failed, so that the status never stays in progress.

MicSweepChannelStatus micsweep_channelStatus[MICSWEEP_CHANNELS_MAX];

namespace {

int32_t micsweep_Channels(void)
{
    return micsweep_Profile()->channels;
}

// The subwoofer line names what the platform leaves unsaid.
bool micsweep_Talkative(void)
{
    return micsweep_Profile()->scoring == MICSWEEP_SCORING_BY_PRODUCT;
}

int micsweep_BuildStart(MandolinMsg* message, uint8_t sequence)
{
    return MANDOLIN_BuildMicsweepDspStart(message, sequence, uint32_t(MICSWEEP_nDSPSweepChannel),
                                          prm_FloatToWord(micsweep.level), uint32_t(micsweep.burst));
}

// Every entry of the run still queued or running has failed, and the run
// ends.
void micsweep_RunFailed(void)
{
    for (int32_t i = 0; i < micsweep_Channels(); ++i) {
        MicSweepChannelStatus& entry = micsweep_channelStatus[i];
        if (entry.nStatus == MICSWEEP_CHANNEL_RUNNING) {
            entry.nStatus = MICSWEEP_CHANNEL_FAILED;
            entry.nPercent = MICSWEEP_PERCENT_DONE;
        }
    }
    micsweep_StateSet(MICSWEEP_STATE_NONE, 0);
    MICSWEEP_bDSPSweepRunning = false;
}

void micsweep_RestartChannel(void)
{
    micsweep.passIndex = 0;
    micsweep.result = 0;
    micsweep_StateDoNext(MICSWEEP_STATE_DSP_START);
}

// A test sweep only logs how its average compares with the stored reference.
void micsweep_CompareWithReference(void)
{
    if (!MICSWEEP_ReadResultsFromBinFile(MICSWEEP_nDSPSweepChannel, -1, &micsweep_msDataRef)
        || micsweep_msDataSummary.nChannel <= 0)
        return;
    float score;
    micsweep_ScoreData(&micsweep_msDataSummary, &micsweep_msDataRef, &score, false);
}

// The table for a start: the channel (or every channel) queued, the others
// not tested; a calibration also clears every attempt count.
void micsweep_QueueChannels(uint32_t channel, bool calibrate)
{
    for (int32_t i = 0; i < micsweep_Channels(); ++i) {
        MicSweepChannelStatus& entry = micsweep_channelStatus[i];
        const bool queued = channel == 0 || entry.nChannel == int32_t(channel);
        entry.nStatus = queued ? MICSWEEP_CHANNEL_RUNNING : MICSWEEP_CHANNEL_IDLE;
        entry.nPercent = queued ? 1 : 0;
        if (calibrate)
            entry.nAttempt = 0;
    }
}

int micsweep_Start(uint32_t channel, float level, int32_t burst, bool calibrate)
{
    MICSWEEP_Stop();
    if (channel > uint32_t(micsweep_Channels()))
        return 0;
    if (calibrate && channel == 0 && micsweep_Talkative())
        std::printf("MICSWEEP_GovCalibrateStart: Test for all channels\n");
    micsweep_QueueChannels(channel, calibrate);
    MICSWEEP_DSPSweepStart(int32_t(channel), level, MICSWEEP_PASSES_MAX, burst, calibrate ? 1 : 0);
    return 1;
}

} // namespace

void micsweep_SendStart(void)
{
    micsweep_SendToDsps(micsweep_BuildStart);
}

void micsweep_StepFailed(int timeoutMs)
{
    (void)timeoutMs;
    micsweep_RunFailed();
}

// Whichever DSP accepts, the run is served by the build's accepting DSP.
void micsweep_ProcessReplyMicSweepDSPStart(int32_t handled, int32_t dspNumber)
{
    std::printf("micsweep_ProcessReplyMicSweepDSPStart:  nHandled=%d, nDSPNum=%d\n", int(handled), int(dspNumber));
    if (handled > 0) {
        micsweep.dspIndex = micsweep_Profile()->acceptingDsp;
        if (micsweep.state == MICSWEEP_STATE_DSP_START)
            micsweep_StateResult(true, MICSWEEP_REASON_ANSWER);
    } else if (handled < 0) {
        micsweep_RunFailed();
    } else if (micsweep.state == MICSWEEP_STATE_DSP_START) {
        micsweep_StateSet(MICSWEEP_STATE_DSP_START, MICSWEEP_STATE_TIMEOUT_MS);
    }
}

void micsweep_Evaluate(void)
{
    if (micsweep.result == 0) {
        micsweep_StateDoNext(MICSWEEP_STATE_DSP_STOP);
        return;
    }
    int result = micsweep_CreateReferenceData(micsweep_msDataPass, &micsweep_msDataSummary);
    if (result == 0) {
        ++micsweep.attempts;
        if (micsweep.attempts < MICSWEEP_BUILD_ATTEMPTS_MAX) {
            micsweep_RestartChannel();
            return;
        }
    }
    if (micsweep.calibrate) {
        micsweep_CopyRecord(&micsweep_msDataRef, &micsweep_msDataSummary);
        MICSWEEP_SaveResultsToFile(true, true, result != 0);
    } else {
        micsweep_CompareWithReference();
    }
    MicSweepChannelStatus& entry = micsweep_Entry(MICSWEEP_nDSPSweepChannel);
    entry.nStatus = result ? MICSWEEP_CHANNEL_PASSED : MICSWEEP_CHANNEL_FAILED;
    entry.nPercent = MICSWEEP_PERCENT_DONE;
    ++micsweep.channelsDone;
    if (micsweep.channelsDone >= MICSWEEP_nDSPChannelMax || MICSWEEP_nDSPSweepChannel >= micsweep_Channels()) {
        micsweep_StateDoNext(MICSWEEP_STATE_DSP_STOP);
        return;
    }
    ++MICSWEEP_nDSPSweepChannel;
    micsweep.attempts = 0;
    micsweep_RestartChannel();
}

void MICSWEEP_Init(void)
{
    micsweep_InitMachine(MICSWEEP_BUILD_DEFAULT_BURST, 1);
}

void MICSWEEP_DSPSweepStart(int32_t channel, float level, int32_t passes, int32_t burst, int32_t calibrate)
{
    std::printf("MICSWEEP_DSPSweepStart: nChannel=%d,  fLevel=%f,  nPasses=%d,  nBurstLength=%d,  bDSPCalibrate=%s\n",
                int(channel), double(level), int(passes), int(burst), micsweep_Flag(calibrate != 0));
    if (passes < 1)
        passes = 1;
    if (passes > 2)
        passes = MICSWEEP_PASSES_MAX;
    if (channel == 0 && micsweep_Talkative())
        std::printf("MICSWEEP_DSPSweepStart: MICSWEEP_nDSPSweepChannel=%d,MICSWEEP_nDSPChannelMax=%d\n", 1,
                    int(micsweep_Channels()));
    micsweep.level = std::trunc(level);
    micsweep.burst = burst;
    micsweep.passes = passes;
    micsweep.calibrate = calibrate != 0;
    micsweep_RunStart(uint32_t(channel), micsweep_Channels());
}

int MICSWEEP_GovCalibrateStart(uint32_t channel, float level, int32_t burst)
{
    std::printf("MICSWEEP_GovCalibrateStart: nChannel=%d, Level=%f, Burst=%d\n", int(channel), double(level),
                int(burst));
    return micsweep_Start(channel, level, burst, true);
}

int MICSWEEP_GovSingleStart(uint32_t channel, float level, int32_t burst)
{
    std::printf("MICSWEEP_GovSingleStart: nChannel=%d, fLevel=%f, nBurstLength=%d\n", int(channel), double(level),
                int(burst));
    return micsweep_Start(channel, level, burst, false);
}

// Channel, level and burst length only: further words are not read.
int micsweep_CustomStart(bool calibrate, const MandolinMsg* message)
{
    const uint32_t channel = MANDOLIN_CustomWord(message, 2);
    const float level = prm_WordToFloat(MANDOLIN_CustomWord(message, 3));
    const int32_t burst = int32_t(MANDOLIN_CustomWord(message, 4));
    return calibrate ? MICSWEEP_GovCalibrateStart(channel, level, burst)
                     : MICSWEEP_GovSingleStart(channel, level, burst);
}
