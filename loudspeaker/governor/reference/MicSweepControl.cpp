/*
 * Starts sweeps, judges the passes of each channel and moves the run on to the next channel or to
 * its stop. A start request stores its operands in the shared micsweep state, from which
 * micsweep_SendStart later builds the message to the DSP. The DSP's reply feeds the state machine,
 * and micsweep_Evaluate turns the recorded passes into a channel result. That result either
 * repeats the channel or enters it in micsweep_channelStatus and goes on.
 */
#include "governor/MicSweepMachine.h"

#include "governor/MandolinCustom.h"
#include "governor/MandolinSend.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinBuild.h"
#include "mandolin/MandolinIds.h"

#include <cstdio>

// The reference build's sweep control: fourteen channels, a start of five
// operands, one pass for a single run and two attempts per channel.

MicSweepChannelStatus micsweep_channelStatus[MICSWEEP_CHANNELS];

namespace {

// Counts the first measurement too: after one failure attempts is 1 and the channel is repeated,
// after the second it is 2 and the channel fails.
enum { MICSWEEP_ATTEMPTS_MAX = 2 };

// The next channel of the run from its first pass, or the run's end.
void micsweep_NextChannel(void)
{
    ++micsweep.channelsDone;
    // Two limits apply: the number of channels in the run, and the last channel of the table.
    // After channel 14 no further one is started, whatever the run's count says.
    if (micsweep.channelsDone < MICSWEEP_nDSPChannelMax && MICSWEEP_nDSPSweepChannel < MICSWEEP_CHANNELS) {
        ++MICSWEEP_nDSPSweepChannel;
        // Passes, attempts and result belong to one channel and must start from zero for the next.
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
            // The repeat begins again at the first pass but keeps attempts, which bounds the
            // number of repeats.
            micsweep.passIndex = 0;
            micsweep.result = 0;
            micsweep_StateDoNext(MICSWEEP_STATE_DSP_START);
            return;
        }
    }
    // Only a final result reaches the table; during a repeat the entry keeps its earlier status.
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
    // A run of three passes without the calibrate flag is saved too, but leaves the reference in
    // memory unchanged.
    if (micsweep.calibrate)
        micsweep_CopyRecord(&micsweep_msDataRef, &micsweep_msDataSummary);
    MICSWEEP_SaveResultsToFile(true, true, true);
    return 1;
}

// Judges the first pass alone against the channel's stored reference. The new results are saved
// before the comparison, so they are on file even when the reference is missing or the score
// fails. A return of 0 counts as a failed attempt, so the channel is then measured again.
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

// A running sweep is stopped first; a channel above 14 starts nothing.
bool micsweep_PrepareStart(uint32_t channel)
{
    // Stopping comes before the range check, so even a refused start ends a running sweep. Channel
    // 0 passes the check and stands for all channels.
    MICSWEEP_Stop();
    return channel <= MICSWEEP_CHANNELS;
}

} // namespace

void micsweep_SendStart(void)
{
    // The level travels as the bit pattern of the float in a 32-bit word, like the other operands.
    const uint32_t arguments[5] = {uint32_t(MICSWEEP_nDSPSweepChannel), prm_FloatToWord(micsweep.level),
                                   uint32_t(micsweep.burst), micsweep.startA, micsweep.startB};
    uint32_t payload[8];
    MandolinMsg message{};
    message.payload = payload;
    if (MANDOLIN_BuildSweepDspStart(&message, 0, arguments))
        MANDOLIN_SendMsgToPort(&g_PortSharc1, &message);
}

void micsweep_Evaluate(void)
{
    // A zero result here ends the whole run: nothing is evaluated, and the channel gets no second
    // attempt.
    if (micsweep.result == 0) {
        micsweep_StateDoNext(MICSWEEP_STATE_DSP_STOP);
        return;
    }
    // Three passes are judged as a calibration even without the flag, since they can be compared
    // with each other; one or two are judged by the first pass alone.
    bool calibration = micsweep.calibrate || micsweep.passes > 2;
    micsweep_ChannelResult(calibration ? micsweep_EvaluateCalibration() : micsweep_EvaluateSingle());
}

// The machine stops with the time-out left loaded.
void micsweep_StepFailed(int timeoutMs)
{
    micsweep_StateSet(MICSWEEP_STATE_NONE, timeoutMs);
}

void micsweep_ProcessReplyMicSweepDSPStart(int32_t handled, int32_t dspNumber)
{
    (void)dspNumber;
    if (handled > 0)
        micsweep.dspIndex = MICSWEEP_DSP1;
    std::printf("micsweep_ProcessReplyMicSweepDSPStart:  nHandled=%d, nDSPNum=%d\n", int(handled),
                int(micsweep.dspIndex));
    // A reply that comes when the machine is no longer starting the DSP is logged but must not
    // move it.
    if (micsweep.state != MICSWEEP_STATE_DSP_START)
        return;
    if (handled > 0) {
        micsweep_StateResult(true, MICSWEEP_REASON_ANSWER);
    } else if (handled < 0) {
        micsweep_StateResult(false, MICSWEEP_REASON_ANSWER);
        MICSWEEP_bDSPSweepRunning = false;
    } else {
        // Zero is neither acceptance nor refusal: the machine stays in its state and the time-out
        // is loaded anew.
        micsweep.timeoutMs = MICSWEEP_STATE_TIMEOUT_MS;
    }
}

void MICSWEEP_Init(void)
{
    micsweep_InitMachine(MICSWEEP_DEFAULT_BURST, 0);
    micsweep.startA = MICSWEEP_DEFAULT_START_A;
    micsweep.startB = MICSWEEP_DEFAULT_START_B;
}

void MICSWEEP_DSPSweepStart(uint32_t channel, float level, int passes, int32_t burst, uint32_t startA,
                            uint32_t startB, bool calibrate)
{
    std::printf("MICSWEEP_DSPSweepStart: nChannel=%d,  fLevel=%f,  nPasses=%d,  nBurstLength=%d,  bDSPCalibrate=%s\n",
                int(channel), double(level), passes, int(burst), micsweep_Flag(calibrate));
    // Both ends are clamped before the count is stored: 0 or a negative count becomes 1, and one
    // above MICSWEEP_PASSES_MAX becomes that maximum.
    if (passes < 1)
        passes = 1;
    if (passes > MICSWEEP_PASSES_MAX)
        passes = MICSWEEP_PASSES_MAX;
    if (channel == 0)
        std::printf("MICSWEEP_DSPSweepStart: MICSWEEP_nDSPSweepChannel=%d,MICSWEEP_nDSPChannelMax=%d\n", 1,
                    int(MICSWEEP_CHANNELS));
    // The operands must be in place before micsweep_RunStart, because the message to the DSP is
    // built from this state and not from the arguments.
    micsweep.level = level;
    micsweep.passes = passes;
    micsweep.burst = burst;
    micsweep.startA = startA;
    micsweep.startB = startB;
    micsweep.calibrate = calibrate;
    micsweep_RunStart(channel, MICSWEEP_CHANNELS);
}

int MICSWEEP_GovCalibrateStart(uint32_t channel, float level, int32_t burst, uint32_t startA, uint32_t startB)
{
    std::printf("MICSWEEP_GovCalibrateStart: nChannel=%d, Level=%f, Burst=%d\n", int(channel), double(level),
                int(burst));
    // The old run has to be stopped before the table is rewritten for the new one.
    if (!micsweep_PrepareStart(channel))
        return 0;
    if (channel == 0)
        std::printf("MICSWEEP_GovCalibrateStart: Test for all channels\n");
    for (MicSweepChannelStatus& entry : micsweep_channelStatus) {
        // Channel 0 marks every entry as running at 1 percent; channel 3 marks only entry 3 and
        // sets the others to idle at 0.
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

int micsweep_CustomStart(bool calibrate, const MandolinMsg* message)
{
    uint32_t channel = MANDOLIN_CustomWord(message, 2);
    float level = prm_WordToFloat(MANDOLIN_CustomWord(message, 3));
    int32_t burst = int32_t(MANDOLIN_CustomWord(message, 4));
    uint32_t startA = MANDOLIN_CustomWord(message, 5);
    // The last operand is optional: a message of six words gets the default, one of seven supplies
    // it in word 6.
    uint32_t startB = message->length < 7 ? uint32_t(MICSWEEP_DEFAULT_START_B) : message->payload[6];
    return calibrate ? MICSWEEP_GovCalibrateStart(channel, level, burst, startA, startB)
                     : MICSWEEP_GovSingleStart(channel, level, burst, startA, startB);
}
