#pragma once

#include <cstdint>

struct MandolinContext;
struct PortDesc;

// The display build's health module: one record per amplifier channel (38,
// served by three DSPs; 37 and 38 carry the main board's temperatures),
// filled from the DSPs' DIAGNOSTIC reports and read by the Dante module's
// DIAGNOSTIC requests, the error and temperature logs, the DSP time-outs,
// the fault output, GLOBAL values 13 and 14 and one health item per DSP.

enum {
    DORNET_HEALTH_CHANNELS = 38,
    DORNET_HEALTH_DSP_CHANNELS = 12,
    DORNET_HEALTH_NO_VALUE = -128,
    // The channels of the board's own two sensors.
    DORNET_HEALTH_PROCESSOR_CHANNEL = 37,
    DORNET_HEALTH_BOARD_CHANNEL = 38
};

enum : uint32_t {
    DORNET_HEALTH_PROTECT = 0x01,
    DORNET_HEALTH_OVER_TEMPERATURE = 0x10,
    DORNET_HEALTH_DSP_SILENT = 0x40,
    DORNET_HEALTH_FAULT_MASK = 91,
    DORNET_HEALTH_WARNING_MASK = 36
};

// One channel; a value field holds -128 until a value has come.
struct HealthChannelRecord {
    uint8_t channel;
    uint8_t tagHigh;
    uint8_t tagLow;
    uint32_t status;
    // The status at the last error-log check, forgotten every 30 minutes.
    uint32_t loggedStatus;
    // Every status flag since the last DIAGNOSTIC reply.
    uint32_t latchedStatus;
    int32_t valueANow;
    int32_t valueAHigh;
    int32_t valueALow;
    int32_t valueALogHigh;
    int32_t valueBNow;
    int32_t valueBLow;
    int32_t valueBHigh;
    int32_t valueBLogLow;
    int32_t valueBLogHigh;
};

// The record of channel 1 to 38, or none.
const HealthChannelRecord* DORNET_HealthRecord(uint32_t channel);
// The channels of DSP 1 to 3, in their order; none for another number.
const uint8_t* DORNET_HealthDspChannels(uint32_t dsp);

// The records, timers and summaries as at start.
void DORNET_HEALTH_Init(void);
// The module's timers, as a service of the loop.
void DORNET_HEALTH_ProcessMSec(int elapsedMs);
int DORNET_HEALTH_NextDueMs(void);
// A DSP's DIAGNOSTIC report, or the Dante module's DIAGNOSTIC request
// (answered, or refused for a channel above 38): 1 handled, 0 when the
// message is none of these.
int HEALTH_HandleDiagnostic(PortDesc* port, MandolinContext* context);
// The error check: silent DSPs, the summaries, the error log, GLOBAL
// values 13 and 14 and the health items.
void DORNET_HEALTH_CollectErrorRecord(void);
// Folds one value-B report into a channel's record.
void HEALTH_UpdateValueB(uint32_t channel, int32_t now, int32_t high, int32_t low);
// The summaries of the last error check.
uint32_t DORNET_HealthFaultSummary(void);
uint32_t DORNET_HealthWarningSummary(void);
