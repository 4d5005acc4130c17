#pragma once

#include "governor/MicSweep.h"

struct MandolinMsg;

// The run's state that every build's sweep control shares with the reply
// handlers and the time-out service of the shared part.

// Why a state ends: an answer, one that is still running, one that is done,
// a time-out.
enum MicSweepReason {
    MICSWEEP_REASON_ANSWER = 0,
    MICSWEEP_REASON_RUNNING = 1,
    MICSWEEP_REASON_DONE = 2,
    MICSWEEP_REASON_TIMEOUT = 3
};

enum {
    MICSWEEP_DSP_UNKNOWN = -1,
    MICSWEEP_DSP1 = 0,
    MICSWEEP_PERCENT_PASS_START = 20,
    MICSWEEP_PERCENT_PASS_SPAN = 60,
    MICSWEEP_PERCENT_DONE = 100
};

struct MicSweepMachine {
    int state;
    int timeoutMs;
    // An expired time-out reports success.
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
    // The DSP the requests after the start go to: 0 DSP1, 1 DSP2.
    int32_t dspIndex;
    uint32_t fileId;
    uint32_t fileLength;
    uint32_t readPosition;
};

extern MicSweepMachine micsweep;

const char* micsweep_Flag(bool value);
MicSweepChannelStatus& micsweep_Entry(int32_t channel);
void micsweep_StateSet(int state, int timeoutMs);
void micsweep_StateDoNext(int state);
void micsweep_StateResult(bool success, int reason);
// The machine's start for a run whose settings are stored: passes, level,
// burst and calibrate flag set, the records' headers and counters cleared.
void micsweep_RunStart(uint32_t channel, int32_t channelMax);
void micsweep_SendToDsps(int (*build)(MandolinMsg*, uint8_t));
// The machine at rest with the build's burst length and channel count, and
// every channel of the table not tested.
void micsweep_InitMachine(int32_t burst, int32_t channelMax);

// What each build's control does its own way.
void micsweep_SendStart(void);
// The last pass of a channel is in: the channel's verdict and the next step.
void micsweep_Evaluate(void);
// A step of the DSP's file failed, or its start got no answer.
void micsweep_StepFailed(int timeoutMs);
// The DSP's answer to the start: above 0 accepted, 0 busy, below 0 refused;
// the DSP number is 1 for an answer from another port than Sharc1.
void micsweep_ProcessReplyMicSweepDSPStart(int32_t handled, int32_t dspNumber);
