#include "governor/ChannelHealth.h"

#include "governor/DspUpgrade.h"
#include "governor/FrontPanelLeds.h"
#include "governor/GovernorVariant.h"
#include "governor/MainLoop.h"
#include "governor/MainTemperature.h"
#include "governor/MandolinParams.h"
#include "governor/MandolinSend.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "governor/RecordLog.h"
#include "mandolin/MandolinIds.h"

#include <initializer_list>

namespace {

enum : int32_t {
    HEALTH_LOG_FIRST_MS = 15000,
    HEALTH_LOG_MS = 300000,
    HEALTH_COLLECT_MS = 30000,
    HEALTH_CLEAR_MS = 1800000,
    HEALTH_REQUEST_FIRST_MS = 15000,
    // The second DSP is asked a second after the first.
    HEALTH_REQUEST_SECOND_FIRST_MS = 16000,
    HEALTH_REQUEST_MS = 30000,
    HEALTH_INDICATOR_FIRST_MS = 300,
    HEALTH_INDICATOR_MS = 500
};

enum : uint32_t {
    HEALTH_DSP_SILENT_MS = 35000,
    HEALTH_HOT_DEGREES = 90,
    HEALTH_BOARD_CHANNEL = 23,
    HEALTH_PROCESSOR_CHANNEL = 24,
    HEALTH_ERROR_RECORD_TYPE = 4,
    HEALTH_TEMPERATURE_RECORD_TYPE = 2,
    HEALTH_IMPEDANCE_RECORD_TYPE = 3
};

struct HealthTimers {
    int32_t logging;
    int32_t collect;
    int32_t clear;
    // Each DSP's countdown to its DIAGNOSTIC request.
    int32_t request[GOVERNOR_DSP_MAX];
    int32_t indicator;
};

// Each DSP's first request, and the hold while a transfer to it is busy.
const int32_t health_requestFirst[GOVERNOR_DSP_MAX] = {HEALTH_REQUEST_FIRST_MS, HEALTH_REQUEST_SECOND_FIRST_MS,
                                                       HEALTH_REQUEST_SECOND_FIRST_MS};

const HealthTimers health_timersAtStart = {
    HEALTH_LOG_FIRST_MS,
    HEALTH_COLLECT_MS,
    HEALTH_CLEAR_MS,
    {health_requestFirst[0], health_requestFirst[1], health_requestFirst[2]},
    HEALTH_INDICATOR_FIRST_MS};

HealthTimers health_timers = health_timersAtStart;
uint32_t health_faultSummary = 0;
uint32_t health_limitSummary = 0;

bool health_Expired(int32_t* remaining, int elapsedMs, int32_t period)
{
    *remaining -= elapsedMs;
    if (*remaining > 0)
        return false;
    *remaining = period;
    return true;
}

// A GLOBAL mask is held as a float; its integer part is the mask.
uint32_t health_Mask(uint32_t number)
{
    float value = prm_WordToFloat(PRM_GetTargetParameter(PRM_TARGET_GLOBAL, number));
    if (!(value >= 1.0f))
        return 0;
    if (value >= 4294967296.0f)
        return 0xFFFFFFFFu;
    return uint32_t(value);
}

void health_SendSummaries(PortDesc* port)
{
    const uint32_t numbers[2] = {PRM_GLOBAL_FAULT_SUMMARY, PRM_GLOBAL_LIMIT_SUMMARY};
    const uint32_t values[2] = {PRM_GetTargetParameter(PRM_TARGET_GLOBAL, numbers[0]),
                                PRM_GetTargetParameter(PRM_TARGET_GLOBAL, numbers[1])};
    MANDOLIN_SendSetApplicationParameter(port, PRM_TARGET_GLOBAL, numbers, values, 2, false);
}

// The masked summaries reach GLOBAL 15 and 16; the Dante module hears of a
// change, every DSP of every collection.
void health_PassOnSummaries(void)
{
    uint32_t mask = health_Mask(GOVERNOR_Health()->reportMaskGlobal);
    uint32_t fault = mask & health_faultSummary;
    uint32_t limit = mask & health_limitSummary;
    bool changed = false;
    if (PRM_GetTargetParameter(PRM_TARGET_GLOBAL, PRM_GLOBAL_FAULT_SUMMARY) != fault) {
        PRM_SetTargetParameter(PRM_TARGET_GLOBAL, PRM_GLOBAL_FAULT_SUMMARY, fault);
        changed = true;
    }
    if (PRM_GetTargetParameter(PRM_TARGET_GLOBAL, PRM_GLOBAL_LIMIT_SUMMARY) != limit) {
        PRM_SetTargetParameter(PRM_TARGET_GLOBAL, PRM_GLOBAL_LIMIT_SUMMARY, limit);
        changed = true;
    }
    if (changed)
        health_SendSummaries(&g_PortBrooklyn);
    for (uint32_t dsp = 0; dsp < GOVERNOR_Health()->dspPorts; ++dsp) {
        if (PortDesc* port = PORTDESC_DspPort(dsp))
            health_SendSummaries(port);
    }
}

void health_LogErrors(const uint32_t masked[HEALTH_CHANNELS])
{
    uint8_t data[4 * HEALTH_CHANNELS];
    for (int i = 0; i < HEALTH_CHANNELS; ++i) {
        for (int byte = 0; byte < 4; ++byte)
            data[4 * i + byte] = uint8_t(masked[i] >> (8 * byte));
    }
    const RecordLogHeader header = {HEALTH_ERROR_RECORD_TYPE, 0, sizeof data};
    RECLOG_AppendLimited("ErrorLog.dat", &header, data);
}

// The highest temperatures and the impedance ranges since the last records;
// each range then starts again from the present reading.
void health_LogReadings(void)
{
    uint8_t temperatures[HEALTH_CHANNELS];
    uint8_t impedances[2 * HEALTH_CHANNELS];
    for (uint32_t channel = 1; channel <= HEALTH_CHANNELS; ++channel) {
        ChannelHealthRecord* record = health_RecordToUpdate(channel);
        temperatures[channel - 1] = uint8_t(record->tempLogHigh);
        impedances[2 * (channel - 1)] = uint8_t(record->impLogHigh);
        impedances[2 * (channel - 1) + 1] = uint8_t(record->impLogLow);
    }
    const RecordLogHeader temperatureHeader = {HEALTH_TEMPERATURE_RECORD_TYPE, 0, sizeof temperatures};
    RECLOG_AppendLimited("TemperatureLog.dat", &temperatureHeader, temperatures);
    const RecordLogHeader impedanceHeader = {HEALTH_IMPEDANCE_RECORD_TYPE, 0, sizeof impedances};
    RECLOG_AppendLimited("ImpedanceLog.dat", &impedanceHeader, impedances);
    for (uint32_t channel = 1; channel <= HEALTH_CHANNELS; ++channel) {
        ChannelHealthRecord* record = health_RecordToUpdate(channel);
        record->tempLogHigh = record->tempNow;
        record->impLogHigh = record->impLogLow = record->impNow;
    }
}

void health_ForgetPreviousFlags(void)
{
    for (uint32_t channel = 1; channel <= HEALTH_CHANNELS; ++channel)
        health_RecordToUpdate(channel)->previousFlags = 0;
}

void health_RequestReport(uint32_t dsp)
{
    PortDesc* port = PORTDESC_DspPort(dsp);
    if (!port || !MAIN_LinkAnswered(MANDOLIN_PORT_SHARC, dsp) || !port->active)
        return;
    uint32_t payload[4] = {MANDOLIN_CUSTOM_DIAGNOSTIC, 1, 0};
    MandolinMsg request{};
    request.id = MANDOLIN_MSG_CUSTOM;
    request.length = 3;
    request.payload = payload;
    MANDOLIN_SendMsgToPort(port, &request);
}

int8_t health_SensorByte(int32_t degrees)
{
    if (degrees > 127)
        return 127;
    if (degrees < -127)
        return -127;
    return int8_t(degrees);
}

// The governor's own sensors, read by the main program: one reading each,
// with the temperature fault raised above 90 degrees.
void health_TakeSensor(uint32_t channel, int32_t degrees)
{
    ChannelHealthRecord* record = health_RecordToUpdate(channel);
    if (degrees > int32_t(HEALTH_HOT_DEGREES)) {
        record->flags = HEALTH_FLAG_TEMPERATURE_FAULT;
        record->reportedFlags |= HEALTH_FLAG_TEMPERATURE_FAULT;
    } else {
        record->flags = 0;
    }
    int8_t now = health_SensorByte(degrees);
    health_UpdateTemperature(channel, now, now, now);
}

} // namespace

void HEALTH_Init(void)
{
    health_RecordsInit();
    health_timers = health_timersAtStart;
    health_faultSummary = 0;
    health_limitSummary = 0;
}

void HEALTH_ProcessMSec(int elapsedMs)
{
    if (health_Expired(&health_timers.logging, elapsedMs, HEALTH_LOG_MS))
        health_LogReadings();
    health_timers.collect -= elapsedMs;
    if (health_timers.collect <= 0)
        HEALTH_CollectErrorRecord();
    if (health_Expired(&health_timers.clear, elapsedMs, HEALTH_CLEAR_MS))
        health_ForgetPreviousFlags();
    for (uint32_t dsp = 0; dsp < GOVERNOR_Health()->dspPorts; ++dsp) {
        int32_t* countdown = &health_timers.request[dsp];
        if (UPSM_Running(PORTDESC_DspPort(dsp))) {
            *countdown = health_requestFirst[dsp];
            continue;
        }
        if (!health_Expired(countdown, elapsedMs, HEALTH_REQUEST_MS))
            continue;
        health_RequestReport(dsp);
        // The governor's own sensors are read with the first DSP's report.
        if (dsp == 0) {
            health_TakeSensor(HEALTH_PROCESSOR_CHANNEL, MAIN_ProcessorTemperature());
            health_TakeSensor(HEALTH_BOARD_CHANNEL, MAIN_BoardTemperature());
        }
    }
    if (health_Expired(&health_timers.indicator, elapsedMs, HEALTH_INDICATOR_MS))
        LM_SetLED(LM_LED_TEST, 1, health_faultSummary ? LM_TRIGGER_RED : LM_TRIGGER_GREEN);
}

void HEALTH_CollectErrorRecord(void)
{
    health_faultSummary = 0;
    health_limitSummary = 0;
    health_timers.collect = HEALTH_COLLECT_MS;
    const GovernorHealthLayout* layout = GOVERNOR_Health();
    // The channels of every DSP that has not spoken for a while.
    uint32_t silentChannels = 0;
    for (uint32_t dsp = 0; dsp < layout->dspPorts; ++dsp) {
        if (MAIN_DspSilence(dsp) > HEALTH_DSP_SILENT_MS)
            silentChannels |= layout->silentChannels[dsp];
    }
    bool newFault = false;
    uint32_t masked[HEALTH_CHANNELS];
    for (uint32_t channel = 1; channel <= HEALTH_CHANNELS; ++channel) {
        ChannelHealthRecord* record = health_RecordToUpdate(channel);
        if (silentChannels & (1u << (channel - 1))) {
            record->flags |= HEALTH_FLAG_DSP_UNRESPONSIVE;
            record->reportedFlags |= HEALTH_FLAG_DSP_UNRESPONSIVE;
        }
        masked[channel - 1] = record->flags & HEALTH_FAULT_BITS;
        health_faultSummary |= masked[channel - 1];
        if (masked[channel - 1] & ~(record->previousFlags & HEALTH_FAULT_BITS))
            newFault = true;
        record->previousFlags = record->flags;
        health_limitSummary |= record->flags & HEALTH_LIMIT_BITS;
    }
    if (newFault)
        health_LogErrors(masked);
    health_PassOnSummaries();
    uint32_t mask = health_Mask(layout->remainMaskGlobal);
    health_faultSummary &= mask;
    health_limitSummary &= mask;
}

uint32_t HEALTH_FaultSummary(void)
{
    return health_faultSummary;
}

uint32_t HEALTH_LimitSummary(void)
{
    return health_limitSummary;
}

int HEALTH_NextDueMs(void)
{
    int64_t earliest = health_timers.logging;
    for (int64_t remaining : {int64_t(health_timers.collect), int64_t(health_timers.clear),
                              int64_t(health_timers.indicator)})
        earliest = remaining < earliest ? remaining : earliest;
    for (uint32_t dsp = 0; dsp < GOVERNOR_Health()->dspPorts; ++dsp) {
        // A busy transfer holds the request back on every pass.
        int64_t remaining = UPSM_Running(PORTDESC_DspPort(dsp)) ? 0 : health_timers.request[dsp];
        earliest = remaining < earliest ? remaining : earliest;
    }
    return MAIN_DueAfter(earliest);
}
