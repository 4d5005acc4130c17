/*
 * Answers the PC's microphone sweep requests and drives the shared sweep machine for this build.
 * DORNET_handle_CUSTOM_MICSWEEP turns a request into a start, a stop or a progress report. Starts
 * mark the chosen channels in micsweep_channelStatus, and micsweep_Progress derives its code and
 * percentage from that table alone. The run settings lie in the shared micsweep record, which has
 * to be filled before the machine is started, since the DSP request is built from it.
 */
#include "governor-builds/dornet/DornetMicSweep.h"

#include "governor/MandolinCustom.h"
#include "governor/MandolinSend.h"
#include "governor/MicSweepMachine.h"
#include "governor/ParamStore.h"
#include "mandolin/MandolinBuild.h"
#include "mandolin/MandolinIds.h"

#include <cmath>
#include <cstdio>

// The build's control over the shared sweep machine. Its start state sends
// the DSP start request to the three DSPs; the machine is never moved on from
// there, as the build's loop runs no sweep time-outs and its replies are not
// handed to the sweep.

MicSweepChannelStatus micsweep_channelStatus[MICSWEEP_CHANNELS_MAX];

const MicSweepProfile MICSWEEP_PROFILE_DORNET = {
    {'D', 'O', 'R', 'N'}, true, DORNET_MICSWEEP_CHANNELS, true, MICSWEEP_DSP1, MICSWEEP_SCORING_MIRT_QUIET,
};

namespace {

enum : int32_t {
    dornetSweep_notSelected = -1,
    dornetSweep_queued = 1
};

bool dornetSweep_calibrating = false;

// Builder passed to micsweep_SendToDsps. The level travels as the bit pattern of the float in a
// 32-bit word, not as a converted integer.
int dornetSweep_BuildStart(MandolinMsg* message, uint8_t sequence)
{
    return MANDOLIN_BuildMicsweepDspStart(message, sequence, uint32_t(MICSWEEP_nDSPSweepChannel),
                                          prm_FloatToWord(micsweep.level), uint32_t(micsweep.burst));
}

// The stop of a running sweep, leaving the calibrate flag alone.
void dornetSweep_StopRunning(void)
{
    MICSWEEP_Stop();
}

// The selection of a start: the channel, or every one for channel 0. A
// calibrate start also clears the pass fields.
void dornetSweep_Select(uint32_t channel, bool calibrate)
{
    for (int32_t i = 0; i < DORNET_MICSWEEP_CHANNELS; ++i) {
        MicSweepChannelStatus& entry = micsweep_channelStatus[i];
        // Channels count from 1 and entries from 0, so channel 3 marks entry 2. Entries not chosen
        // are reset as well, which removes an earlier selection.
        const bool selected = channel == 0 || uint32_t(i + 1) == channel;
        entry.nChannel = selected ? int32_t(DORNET_MICSWEEP_SELECTED) : int32_t(dornetSweep_notSelected);
        entry.nStatus = selected ? dornetSweep_queued : 0;
        if (calibrate) {
            entry.nPercent = 0;
            entry.nAttempt = 0;
        }
    }
}

} // namespace

// Nothing of the shared machine's later states is reached in this build.
void micsweep_SendStart(void)
{
    micsweep_SendToDsps(dornetSweep_BuildStart);
}

void micsweep_Evaluate(void) {}

void micsweep_StepFailed(int timeoutMs)
{
    (void)timeoutMs;
}

void micsweep_ProcessReplyMicSweepDSPStart(int32_t handled, int32_t dspNumber)
{
    (void)handled;
    (void)dspNumber;
}

void MICSWEEP_Init(void)
{
    micsweep_InitMachine(MICSWEEP_DEFAULT_BURST, 1);
    // With every entry unselected, micsweep_Progress reports the failed code and 0 percent until a
    // start selects something.
    for (MicSweepChannelStatus& entry : micsweep_channelStatus)
        entry = MicSweepChannelStatus{dornetSweep_notSelected, 0, 0, 0};
    dornetSweep_calibrating = false;
}

bool DORNET_MicSweepCalibrating(void)
{
    return dornetSweep_calibrating;
}

void MICSWEEP_DSPSweepStart(int32_t channel, float level, int32_t passes, int32_t burst, int32_t calibrate)
{
    std::printf("MICSWEEP_DSPSweepStart: nChannel=%d,  fLevel=%f,  nPasses=%d,  nBurstLength=%d,  bDSPCalibrate=%s\n",
                int(channel), double(level), int(passes), int(burst), micsweep_Flag(calibrate != 0));
    // Infinity and NaN become 0, and fractions are cut towards zero: -20.7 becomes -20.
    micsweep.level = std::isfinite(level) ? std::trunc(level) : 0.0f;
    micsweep.burst = burst;
    // Held between 1 and MICSWEEP_PASSES_MAX, so 0 or a negative count still gives one pass.
    micsweep.passes = passes < 1 ? 1 : passes > MICSWEEP_PASSES_MAX ? int(MICSWEEP_PASSES_MAX) : int(passes);
    micsweep.calibrate = calibrate != 0;
    // Last, because a start request takes level and burst from the fields set above.
    micsweep_RunStart(uint32_t(channel), DORNET_MICSWEEP_CHANNELS);
}

// Stops a running sweep and selects the channels with their pass fields cleared. It does not
// itself call MICSWEEP_DSPSweepStart, as the single start does.
int MICSWEEP_GovCalibrateStart(uint32_t channel, float level, int32_t burst)
{
    std::printf("MICSWEEP_GovCalibrateStart: nChannel=%d, Level=%f, Burst=%d\n", int(channel), double(level),
                int(burst));
    // The channel is unsigned, so a negative number in the request arrives as a huge one and is
    // refused too. The test precedes the stop, so a refused start leaves a running sweep and the
    // table as they were.
    if (channel > DORNET_MICSWEEP_CHANNELS)
        return 0;
    dornetSweep_StopRunning();
    dornetSweep_calibrating = true;
    dornetSweep_Select(channel, true);
    return 1;
}

int MICSWEEP_GovSingleStart(uint32_t channel, float level, int32_t burst)
{
    std::printf("MICSWEEP_GovSingleStart: nChannel=%d, fLevel=%f, nBurstLength=%d\n", int(channel), double(level),
                int(burst));
    if (channel > DORNET_MICSWEEP_CHANNELS)
        return 0;
    dornetSweep_StopRunning();
    dornetSweep_calibrating = true;
    dornetSweep_Select(channel, false);
    // The table is marked before the machine starts. The pass count is not part of the request, so
    // the maximum is used.
    MICSWEEP_DSPSweepStart(int32_t(channel), level, MICSWEEP_PASSES_MAX, burst, 0);
    return 1;
}

int micsweep_CustomStart(bool calibrate, const MandolinMsg* message)
{
    // Words 0 and 1 name the request and its sub-command; channel, level and burst follow in words
    // 2 to 4, the level as float bits.
    const uint32_t channel = MANDOLIN_CustomWord(message, 2);
    const float level = prm_WordToFloat(MANDOLIN_CustomWord(message, 3));
    const int32_t burst = int32_t(MANDOLIN_CustomWord(message, 4));
    return calibrate ? MICSWEEP_GovCalibrateStart(channel, level, burst)
                     : MICSWEEP_GovSingleStart(channel, level, burst);
}

// Averages nStatus over the selected channels. Just after a start with channel 0, 22 entries of 1
// give a mean of 1, reported as in progress with 1 percent.
int micsweep_Progress(int32_t* percent)
{
    int32_t count = 0;
    int64_t sum = 0;
    bool allSelected = true;
    bool allDone = true;
    for (int32_t i = 0; i < DORNET_MICSWEEP_CHANNELS; ++i) {
        const MicSweepChannelStatus& entry = micsweep_channelStatus[i];
        if (entry.nChannel == dornetSweep_notSelected)
            continue;
        ++count;
        sum += entry.nStatus;
        // A selected entry whose nChannel has become 0 still counts in the mean, but turns the
        // final code from passed to failed.
        allSelected = allSelected && entry.nChannel != 0;
        allDone = allDone && entry.nStatus == MICSWEEP_PERCENT_DONE;
    }
    if (count == 0) {
        *percent = 0;
        return MICSWEEP_CODE_FAILED;
    }
    const double mean = std::round(double(sum) / count);
    if (mean < MICSWEEP_PERCENT_DONE) {
        *percent = mean < 0 ? 0 : int32_t(mean);
        return MICSWEEP_CODE_IN_PROGRESS;
    }
    // Rounding can reach the full mark too early. Taking the mark as 100, 21 channels at 100 and
    // one at 90 average 99.55, which rounds to 100; one less is reported until each channel is
    // done.
    if (!allDone) {
        *percent = MICSWEEP_PERCENT_DONE - 1;
        return MICSWEEP_CODE_IN_PROGRESS;
    }
    *percent = MICSWEEP_PERCENT_DONE;
    return allSelected ? MICSWEEP_CODE_PASSED : MICSWEEP_CODE_FAILED;
}

int32_t DORNET_handle_CUSTOM_MICSWEEP(MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    // Request and sub-command are echoed in words 0 and 1; the other words start at 0, so a field
    // left unset is sent as 0.
    uint32_t words[DORNET_MICSWEEP_DETAIL_WORDS] = {MANDOLIN_CUSTOM_MICSWEEP, message->payload[1]};
    int32_t percent = 0;
    switch (message->payload[1]) {
    case CUSTOM_MICSWEEP_CALIBRATE:
    case CUSTOM_MICSWEEP_SINGLE:
        words[2] = uint32_t(micsweep_CustomStart(message->payload[1] == CUSTOM_MICSWEEP_CALIBRATE, message));
        return MANDOLIN_AnswerWords(context, words, 3);
    case CUSTOM_MICSWEEP_STATUS: {
        const int status = micsweep_Progress(&percent);
        words[2] = uint32_t(status);
        // This report fixes the percentage by the code: full for passed, 0 for failed, the
        // measured value only while running. The failed code thus hides the full mark that
        // micsweep_Progress gives a finished sweep.
        words[3] = status == MICSWEEP_CODE_PASSED ? uint32_t(MICSWEEP_PERCENT_DONE)
                   : status == MICSWEEP_CODE_FAILED ? 0u
                                                    : uint32_t(percent);
        // One word per channel from word 4 on, which with 22 channels fills the 26 words exactly;
        // a larger channel count must enlarge the array too.
        MICSWEEP_ChannelTableWords(words + 4);
        return MANDOLIN_AnswerWords(context, words, DORNET_MICSWEEP_DETAIL_WORDS);
    }
    case CUSTOM_MICSWEEP_STOP_CALIBRATION:
        std::printf("MICSWEEP_GovCalibrateStop:\n");
        // Clears the flag only. The machine and the channel table stay as they are, unlike
        // CUSTOM_MICSWEEP_STOP_DSP, which also stops the sweep.
        dornetSweep_calibrating = false;
        words[2] = 1;
        return MANDOLIN_AnswerWords(context, words, 3);
    case CUSTOM_MICSWEEP_PROGRESS: {
        const int status = micsweep_Progress(&percent);
        words[2] = uint32_t(status);
        words[3] = uint32_t(percent);
        // The percentage word is sent only while the sweep is in progress; the passed and failed
        // codes go out as three words.
        return MANDOLIN_AnswerWords(context, words, status == MICSWEEP_CODE_IN_PROGRESS ? 4 : 3);
    }
    case CUSTOM_MICSWEEP_STOP_DSP:
        dornetSweep_calibrating = false;
        dornetSweep_StopRunning();
        words[2] = 1;
        return MANDOLIN_AnswerWords(context, words, 3);
    default:
        return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
    }
}
