#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// The status of the loudspeaker's 24 channels as the DSP reports it, kept
// with the extremes since the Dante module last asked for them and since the
// last log records. A DIAGNOSTIC message is CUSTOM with words 11 and 1,
// followed by four words per channel. Channels 23 and 24 carry the
// governor's own board and processor temperatures.

enum {
    HEALTH_CHANNELS = 24,
    HEALTH_NO_VALUE = -128,
    // Channels 1 to this are the reference build's DSP's: a silent DSP
    // marks them.
    HEALTH_DSP_CHANNELS = 14
};

// Flag bits of a channel.
enum : uint32_t {
    HEALTH_FLAG_AMP_PROTECT = 0x01,
    HEALTH_FLAG_IMPEDANCE_FAULT = 0x02,
    HEALTH_FLAG_LIMITER_ON = 0x04,
    HEALTH_FLAG_AMP_MUTE = 0x08,
    HEALTH_FLAG_TEMPERATURE_FAULT = 0x10,
    HEALTH_FLAG_DSP_UNRESPONSIVE = 0x40,
    HEALTH_FAULT_BITS = 0x5B,
    HEALTH_LIMIT_BITS = 0x24
};

struct ChannelHealthRecord {
    uint8_t channel;
    uint8_t statusA;
    uint8_t statusB;
    uint32_t flags;
    // The flags at the last collection, forgotten every 30 minutes.
    uint32_t previousFlags;
    // Every flag seen since the last DIAGNOSTIC answer.
    uint32_t reportedFlags;
    int8_t tempNow;
    int8_t tempHigh;
    int8_t tempLow;
    int8_t tempLogHigh;
    int8_t impNow;
    int8_t impLow;
    int8_t impHigh;
    int8_t impLogLow;
    int8_t impLogHigh;
    uint8_t extra;
};

// Every channel numbered, with no flags and no readings.
void health_RecordsInit(void);
// The record of channel 1 to 24, or none.
const ChannelHealthRecord* HEALTH_Record(uint32_t channel);
// The same, for the module's own updates.
ChannelHealthRecord* health_RecordToUpdate(uint32_t channel);

// Merges one temperature reading (now and the extremes that came with it)
// into a channel's record.
void health_UpdateTemperature(uint32_t channel, int8_t now, int8_t high, int8_t low);
void HEALTH_UpdateImpedance(uint32_t channel, int8_t now, int8_t high, int8_t low);

// Non-zero when it answered a CUSTOM DIAGNOSTIC request of the Dante module
// or took a DIAGNOSTIC report of the DSP.
int MANDOLIN_handle_CUSTOM_DIAGNOSTIC(PortDesc* port, MandolinContext* context);

// The records, summaries and timers as at start-up.
void HEALTH_Init(void);
// Collection, logging, the DSP's DIAGNOSTIC request and the indicators.
void HEALTH_ProcessMSec(int elapsedMs);
int HEALTH_NextDueMs(void);
// Folds the channels' flags into the fault and limit summaries, logs new
// faults and passes the summaries on.
void HEALTH_CollectErrorRecord(void);
// The summaries of the last collection, masked with the GLOBAL that masks
// what remains (7; 9 in the platform build).
uint32_t HEALTH_FaultSummary(void);
uint32_t HEALTH_LimitSummary(void);
