#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// The microphone sweep run with the DSP: the DSP plays a test signal on one
// channel (driver) at a time and records the cabinet's microphone, while the
// governor starts it, follows its progress and keeps a table of the
// channels of the run.

enum {
    MICSWEEP_CHANNELS = 14,
    MICSWEEP_STATUS_WORDS = 16,
    MICSWEEP_STATE_TIMEOUT_MS = 2000
};

// A channel's entry: not in the run, failed, passed, running.
enum MicSweepChannelState {
    MICSWEEP_CHANNEL_IDLE = -1,
    MICSWEEP_CHANNEL_FAILED = 0,
    MICSWEEP_CHANNEL_PASSED = 1,
    MICSWEEP_CHANNEL_RUNNING = 2
};

void MICSWEEP_Init(void);
void micsweep_ProcessMSec(int elapsedMs);
bool MICSWEEP_Running(void);
// Non-zero when the running sweep took the DSP's reply.
int micsweep_ProcessReply(PortDesc* port, MandolinMsg* message);

// Channel 0 runs channels 1 to 14 in turn; a channel above 14 starts nothing.
bool MICSWEEP_GovCalibrateStart(uint32_t channel, float level, uint32_t burst, uint32_t startA, uint32_t startB);
bool MICSWEEP_GovSingleStart(uint32_t channel, float level, uint32_t burst, uint32_t startA, uint32_t startB);
bool MICSWEEP_GovCalibrateStop(void);
bool MICSWEEP_DSPSweepStop(void);
// The result code (0 failed or nothing run, 1 all passed, 2 running), the
// percentage and one word per channel: number, state, percentage, attempt
// from the high byte down.
void MICSWEEP_GetStatus(uint32_t words[MICSWEEP_STATUS_WORDS]);
// The result code; while it is 2 the percentage is put out.
int MICSWEEP_GetProgress(uint32_t* progress);
