#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// The status of the loudspeaker's 24 channels as the DSP reports it, kept
// with the extremes since the Dante module last asked for them. A DIAGNOSTIC
// message is CUSTOM with words 11 and 1, followed by four words per channel.

enum {
    HEALTH_CHANNELS = 24,
    HEALTH_NO_VALUE = -128
};

struct ChannelHealthRecord {
    uint8_t channel;
    uint8_t statusA;
    uint8_t statusB;
    uint32_t flags;
    uint32_t reportedFlags;
    int8_t tempNow;
    int8_t tempHigh;
    int8_t tempLow;
    int8_t impNow;
    int8_t impHigh;
    int8_t impLow;
    uint8_t extra;
};

// Every channel numbered, with no flags and no readings.
void health_RecordsInit(void);
// The record of channel 1 to 24, or none.
const ChannelHealthRecord* HEALTH_Record(uint32_t channel);

// Non-zero when it answered a CUSTOM DIAGNOSTIC request; it also takes the
// DIAGNOSTIC replies whose word 1 is 1.
int MANDOLIN_handle_CUSTOM_DIAGNOSTIC(PortDesc* port, MandolinContext* context);

// The module's timers and records as at start-up.
void HEALTH_Init(void);
// Collection, logging, the DSP's DIAGNOSTIC request and the indicators.
void HEALTH_ProcessMSec(int elapsedMs);
// Folds the channels' flags into the fault and limit summaries, logs new
// faults and passes the summaries on.
void HEALTH_CollectErrorRecord(void);
