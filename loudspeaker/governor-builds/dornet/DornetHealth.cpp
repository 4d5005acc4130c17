#include "governor-builds/dornet/DornetHealth.h"

#include "governor-builds/dornet/DornetBoard.h"
#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/DornetParams.h"
#include "governor-builds/dornet/DornetReadings.h"

#include "governor/DspUpgrade.h"
#include "governor/MainLoop.h"
#include "governor/MainTemperature.h"
#include "governor/MandolinParams.h"
#include "governor/MandolinSend.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "governor/RecordLog.h"
#include "mandolin/MandolinIds.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

enum : int32_t {
    health_TemperatureLogFirstMs = 15000,
    health_TemperatureLogMs = 300000,
    health_ErrorCheckMs = 30000,
    health_LoggedResetMs = 1800000,
    health_RequestMs = 30000,
    health_FaultOutputFirstMs = 300,
    health_FaultOutputMs = 500
};

enum : uint32_t {
    health_Dsps = 3,
    health_SilentMarkMs = 35000,
    health_TimeoutItemMs = 20000,
    health_HotDegrees = 90,
    health_ErrorRecordType = 4,
    health_TemperatureRecordType = 2,
    health_Report = 1,
    health_EntryWords = 4,
    health_ReportMaskGlobal = 6,
    health_ItemError = 2
};

// Each DSP's first request comes a second after the one before.
const int32_t health_requestFirst[health_Dsps] = {15000, 16000, 17000};

const uint8_t health_dspChannels[health_Dsps][DORNET_HEALTH_DSP_CHANNELS] = {
    {1, 2, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    {3, 4, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26},
    {5, 6, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36},
};

struct HealthTimers {
    int32_t temperatureLog;
    int32_t errorCheck;
    int32_t loggedReset;
    int32_t request[health_Dsps];
    int32_t faultOutput;
};

struct HealthState {
    HealthChannelRecord records[DORNET_HEALTH_CHANNELS];
    HealthTimers timers;
    uint32_t faultSummary;
    uint32_t warningSummary;
};

HealthState health_state;

bool health_Missing(int32_t value)
{
    return value == DORNET_HEALTH_NO_VALUE;
}

// A field without a value takes the new one.
void health_Raise(int32_t* field, int32_t value)
{
    if (health_Missing(*field) || value > *field)
        *field = value;
}

void health_Lower(int32_t* field, int32_t value)
{
    if (health_Missing(*field) || value < *field)
        *field = value;
}

HealthChannelRecord* health_Record(uint32_t channel)
{
    if (channel < 1 || channel > DORNET_HEALTH_CHANNELS)
        return nullptr;
    return &health_state.records[channel - 1];
}

int32_t health_Byte(uint32_t word, int shift)
{
    return int8_t(uint8_t(word >> shift));
}

uint32_t health_Bytes(int32_t low, int32_t high, int32_t now)
{
    return uint32_t(uint8_t(low)) | uint32_t(uint8_t(high)) << 8 | uint32_t(uint8_t(now)) << 16;
}

bool health_Expired(int32_t* remaining, int elapsedMs, int32_t period)
{
    *remaining -= elapsedMs;
    if (*remaining > 0)
        return false;
    *remaining = period;
    return true;
}

DornetLink health_Link(uint32_t dsp)
{
    return DornetLink(DORNET_LINK_DSP1 + int(dsp));
}

void health_WriteTemperatureLog(void)
{
    uint8_t data[DORNET_HEALTH_CHANNELS];
    for (uint32_t i = 0; i < DORNET_HEALTH_CHANNELS; ++i)
        data[i] = uint8_t(health_state.records[i].valueALogHigh);
    const RecordLogHeader header = {health_TemperatureRecordType, 0, sizeof data};
    RECLOG_AppendLimited("TemperatureLog.dat", &header, data);
    for (HealthChannelRecord& record : health_state.records) {
        record.valueALogHigh = record.valueANow;
        record.valueBLogHigh = record.valueBLogLow = record.valueBNow;
    }
}

void health_WriteErrorLog(void)
{
    uint8_t data[4 * DORNET_HEALTH_CHANNELS];
    for (uint32_t i = 0; i < DORNET_HEALTH_CHANNELS; ++i) {
        const uint32_t masked = health_state.records[i].status & DORNET_HEALTH_FAULT_MASK;
        for (int byte = 0; byte < 4; ++byte)
            data[4 * i + byte] = uint8_t(masked >> (24 - 8 * byte));
    }
    const RecordLogHeader header = {health_ErrorRecordType, 0, sizeof data};
    RECLOG_AppendLimited("ErrorLog.dat", &header, data);
}

void health_RequestReport(uint32_t dsp)
{
    PortDesc* port = PORTDESC_DspPort(dsp);
    if (!port || !port->active || !DORNET_LinkUp(health_Link(dsp)))
        return;
    // The framing puts its check in the word after the payload.
    uint32_t payload[4] = {MANDOLIN_CUSTOM_DIAGNOSTIC, health_Report, 0};
    MandolinMsg request{};
    request.id = MANDOLIN_MSG_CUSTOM;
    request.length = 3;
    request.payload = payload;
    MANDOLIN_SendMsgToPort(port, &request);
}

// The board's sensors, read by the start-up code's thread and the loop.
void health_TakeBoardTemperature(uint32_t channel, int32_t degrees)
{
    HealthChannelRecord* record = health_Record(channel);
    record->valueANow = degrees;
    health_Raise(&record->valueAHigh, degrees);
    health_Raise(&record->valueALogHigh, degrees);
    health_Lower(&record->valueALow, degrees);
    if (degrees > int32_t(health_HotDegrees)) {
        record->status = DORNET_HEALTH_OVER_TEMPERATURE;
        record->latchedStatus |= DORNET_HEALTH_OVER_TEMPERATURE;
    } else {
        record->status = 0;
    }
}

// The fault pin follows the channels as they stand, so a fault that has
// gone clears it again.
uint32_t health_AllStatus(void)
{
    uint32_t all = 0;
    for (const HealthChannelRecord& record : health_state.records)
        all |= record.status;
    return all;
}

// A GLOBAL mask is held as a float; its integer part is the mask.
uint32_t health_ReportMask(void)
{
    const float value = prm_WordToFloat(PRM_GetTargetParameter(PRM_TARGET_GLOBAL, health_ReportMaskGlobal));
    if (!(value >= 1.0f))
        return 0;
    if (value >= 4294967296.0f)
        return 0xFFFFFFFFu;
    return uint32_t(value);
}

void health_SendSummaries(void)
{
    const uint32_t mask = health_ReportMask();
    const uint32_t fault = mask & health_state.faultSummary;
    const uint32_t warning = mask & health_state.warningSummary;
    const bool faultChanged = PRM_GetTargetParameter(PRM_TARGET_GLOBAL, DORNET_GLOBAL_FAULT_SUMMARY) != fault;
    const bool warningChanged = PRM_GetTargetParameter(PRM_TARGET_GLOBAL, DORNET_GLOBAL_WARNING_SUMMARY) != warning;
    if (faultChanged)
        PRM_SetTargetParameterQuiet(PRM_TARGET_GLOBAL, DORNET_GLOBAL_FAULT_SUMMARY, fault);
    if (warningChanged)
        PRM_SetTargetParameterQuiet(PRM_TARGET_GLOBAL, DORNET_GLOBAL_WARNING_SUMMARY, warning);
    const uint32_t numbers[2] = {DORNET_GLOBAL_FAULT_SUMMARY, DORNET_GLOBAL_WARNING_SUMMARY};
    const uint32_t values[2] = {PRM_GetTargetParameter(PRM_TARGET_GLOBAL, numbers[0]),
                                PRM_GetTargetParameter(PRM_TARGET_GLOBAL, numbers[1])};
    if (faultChanged || warningChanged)
        MANDOLIN_SendSetApplicationParameter(&g_PortBrooklyn, PRM_TARGET_GLOBAL, numbers, values, 2, true);
    for (uint32_t dsp = 0; dsp < health_Dsps; ++dsp)
        MANDOLIN_SendSetApplicationParameter(PORTDESC_DspPort(dsp), PRM_TARGET_GLOBAL, numbers, values, 2, true);
}

void health_ShowItem(int dsp, int severity, const char* title, const char* fault, const char* detail)
{
    const DornetShowHooks* hooks = DORNET_ShowHooks();
    if (hooks && hooks->healthItem)
        hooks->healthItem(dsp, severity, title, fault, detail);
}

// Only faults are reported: an item keeps its last content once they go.
void health_ReportItems(void)
{
    for (uint32_t dsp = 0; dsp < health_Dsps; ++dsp) {
        char title[16];
        std::snprintf(title, sizeof title, "DSP %d", int(dsp + 1));
        if (DORNET_LinkSilence(health_Link(dsp)) >= health_TimeoutItemMs) {
            health_ShowItem(int(dsp + 1), health_ItemError, title, "TIMEOUT", "");
            continue;
        }
        int32_t hottest = DORNET_HEALTH_NO_VALUE;
        bool protect = false;
        bool hot = false;
        for (uint8_t channel : health_dspChannels[dsp]) {
            const HealthChannelRecord* record = health_Record(channel);
            hottest = std::max(hottest, record->valueAHigh);
            protect = protect || (record->status & DORNET_HEALTH_PROTECT);
            hot = hot || (record->status & DORNET_HEALTH_OVER_TEMPERATURE);
        }
        if (!protect && !hot)
            continue;
        char detail[16];
        std::snprintf(detail, sizeof detail, "%d*", int(hottest));
        health_ShowItem(int(dsp + 1), health_ItemError, title, protect && hot ? "TEMP/PROT" : protect ? "PROTECT" : "TEMP",
                        detail);
    }
}

void health_TakeReport(const MandolinMsg* message)
{
    for (uint32_t at = 2; at + health_EntryWords <= message->length; at += health_EntryWords) {
        const uint32_t* entry = message->payload + at;
        HealthChannelRecord* record = health_Record(entry[0] & 0xFF);
        if (!record)
            continue;
        record->tagHigh = uint8_t(entry[0] >> 24);
        record->tagLow = uint8_t(entry[0] >> 16);
        record->status = entry[1];
        record->latchedStatus |= entry[1];
        const int32_t low = health_Byte(entry[2], 0);
        const int32_t high = health_Byte(entry[2], 8);
        const int32_t now = health_Byte(entry[2], 16);
        record->valueANow = now;
        health_Raise(&record->valueAHigh, std::max(high, now));
        health_Lower(&record->valueALow, std::min(now, low));
        health_Raise(&record->valueALogHigh, std::max(high, now));
        HEALTH_UpdateValueB(record->channel, health_Byte(entry[3], 16), health_Byte(entry[3], 8),
                            health_Byte(entry[3], 0));
    }
    DORNET_HEALTH_CollectErrorRecord();
}

// Each channel's entry carries what happened since the last reply, which
// then starts anew from the present values.
uint32_t health_PutEntry(uint32_t* words, HealthChannelRecord* record)
{
    words[0] = uint32_t(record->channel) | uint32_t(record->tagLow) << 16 | uint32_t(record->tagHigh) << 24;
    words[1] = record->latchedStatus;
    words[2] = health_Bytes(record->valueALow, record->valueAHigh, record->valueANow);
    words[3] = health_Bytes(record->valueBLow, record->valueBHigh, record->valueBNow);
    record->latchedStatus = record->status;
    record->valueAHigh = record->valueALow = record->valueANow;
    record->valueBLow = record->valueBHigh = record->valueBNow;
    return health_EntryWords;
}

int health_Answer(MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    const uint32_t channel = message->length > 2 ? message->payload[2] & 0xFF : 0;
    if (channel > DORNET_HEALTH_CHANNELS) {
        MANDOLIN_SendNack(context, MANDOLIN_ERROR_INVALID_DATA);
        return 1;
    }
    const uint32_t first = channel == 0 ? 1 : channel;
    const uint32_t last = channel == 0 ? uint32_t(DORNET_HEALTH_CHANNELS) : channel;
    uint32_t* words = MANDOLIN_ReplyPayload;
    words[0] = MANDOLIN_CUSTOM_DIAGNOSTIC;
    words[1] = health_Report;
    uint32_t count = 2;
    for (uint32_t number = first; number <= last; ++number)
        count += health_PutEntry(words + count, health_Record(number));
    MANDOLIN_SendReplyBuffer(context, count);
    return 1;
}

bool health_IsDiagnostic(const MandolinMsg* message)
{
    return message->id == MANDOLIN_MSG_CUSTOM && message->payload && message->length >= 2
           && message->payload[0] == MANDOLIN_CUSTOM_DIAGNOSTIC && message->payload[1] == health_Report;
}

} // namespace

const HealthChannelRecord* DORNET_HealthRecord(uint32_t channel)
{
    return health_Record(channel);
}

const uint8_t* DORNET_HealthDspChannels(uint32_t dsp)
{
    return dsp >= 1 && dsp <= health_Dsps ? health_dspChannels[dsp - 1] : nullptr;
}

void DORNET_HEALTH_Init(void)
{
    health_state = HealthState{};
    for (uint32_t i = 0; i < DORNET_HEALTH_CHANNELS; ++i) {
        HealthChannelRecord& record = health_state.records[i];
        record.channel = uint8_t(i + 1);
        record.valueANow = record.valueAHigh = record.valueALow = record.valueALogHigh = DORNET_HEALTH_NO_VALUE;
        record.valueBNow = record.valueBLow = record.valueBHigh = DORNET_HEALTH_NO_VALUE;
        record.valueBLogLow = record.valueBLogHigh = DORNET_HEALTH_NO_VALUE;
    }
    HealthTimers& timers = health_state.timers;
    timers.temperatureLog = health_TemperatureLogFirstMs;
    timers.errorCheck = health_ErrorCheckMs;
    timers.loggedReset = health_LoggedResetMs;
    std::copy(std::begin(health_requestFirst), std::end(health_requestFirst), timers.request);
    timers.faultOutput = health_FaultOutputFirstMs;
}

void DORNET_HEALTH_ProcessMSec(int elapsedMs)
{
    HealthTimers& timers = health_state.timers;
    if (health_Expired(&timers.temperatureLog, elapsedMs, health_TemperatureLogMs))
        health_WriteTemperatureLog();
    timers.errorCheck -= elapsedMs;
    if (timers.errorCheck <= 0)
        DORNET_HEALTH_CollectErrorRecord();
    if (health_Expired(&timers.loggedReset, elapsedMs, health_LoggedResetMs)) {
        for (HealthChannelRecord& record : health_state.records)
            record.loggedStatus = 0;
    }
    for (uint32_t dsp = 0; dsp < health_Dsps; ++dsp) {
        if (UPSM_Running(PORTDESC_DspPort(dsp))) {
            timers.request[dsp] = health_requestFirst[dsp];
            continue;
        }
        if (!health_Expired(&timers.request[dsp], elapsedMs, health_RequestMs))
            continue;
        health_RequestReport(dsp);
        if (dsp == 0) {
            health_TakeBoardTemperature(DORNET_HEALTH_BOARD_CHANNEL, MAIN_BoardTemperature());
            health_TakeBoardTemperature(DORNET_HEALTH_PROCESSOR_CHANNEL, MAIN_ProcessorTemperature());
        }
    }
    if (health_Expired(&timers.faultOutput, elapsedMs, health_FaultOutputMs))
        GPIO_SetFaultStatus(health_AllStatus());
}

int DORNET_HEALTH_NextDueMs(void)
{
    const HealthTimers& timers = health_state.timers;
    int64_t earliest = std::min({timers.temperatureLog, timers.errorCheck, timers.loggedReset, timers.faultOutput});
    for (uint32_t dsp = 0; dsp < health_Dsps; ++dsp) {
        // An upgrade holds the request back on every pass.
        const int64_t remaining = UPSM_Running(PORTDESC_DspPort(dsp)) ? 0 : timers.request[dsp];
        earliest = std::min(earliest, remaining);
    }
    return MAIN_DueAfter(earliest);
}

void DORNET_HEALTH_CollectErrorRecord(void)
{
    health_state.faultSummary = 0;
    health_state.warningSummary = 0;
    health_state.timers.errorCheck = health_ErrorCheckMs;
    for (uint32_t dsp = 0; dsp < health_Dsps; ++dsp) {
        if (DORNET_LinkSilence(health_Link(dsp)) <= health_SilentMarkMs)
            continue;
        for (uint8_t channel : health_dspChannels[dsp]) {
            HealthChannelRecord* record = health_Record(channel);
            record->status |= DORNET_HEALTH_DSP_SILENT;
            record->latchedStatus |= DORNET_HEALTH_DSP_SILENT;
        }
    }
    bool logNeeded = false;
    for (HealthChannelRecord& record : health_state.records) {
        health_state.faultSummary |= record.status & DORNET_HEALTH_FAULT_MASK;
        health_state.warningSummary |= record.status & DORNET_HEALTH_WARNING_MASK;
        if ((record.status & DORNET_HEALTH_FAULT_MASK) & ~(record.loggedStatus & DORNET_HEALTH_FAULT_MASK))
            logNeeded = true;
        record.loggedStatus = record.status;
    }
    if (logNeeded)
        health_WriteErrorLog();
    health_SendSummaries();
    health_ReportItems();
}

int HEALTH_HandleDiagnostic(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (message->id == MANDOLIN_MSG_NESTED || !health_IsDiagnostic(message))
        return 0;
    if (message->flags & MANDOLIN_FLAG_REPLY) {
        if ((message->flags & MANDOLIN_FLAG_NACK) || PORTDESC_DspIndex(port) < 0)
            return 0;
        health_TakeReport(message);
        return 1;
    }
    if (port != &g_PortBrooklyn)
        return 0;
    return health_Answer(context);
}

void HEALTH_UpdateValueB(uint32_t channel, int32_t now, int32_t high, int32_t low)
{
    HealthChannelRecord* record = health_Record(channel);
    if (!record)
        return;
    record->valueBNow = now;
    const int32_t hi = health_Missing(high) ? now : health_Missing(now) ? high : std::max(high, now);
    const int32_t lo = health_Missing(low) ? now : health_Missing(now) ? low : std::min(low, now);
    if (!health_Missing(hi)) {
        health_Raise(&record->valueBHigh, hi);
        health_Raise(&record->valueBLogHigh, hi);
    }
    if (!health_Missing(lo)) {
        health_Lower(&record->valueBLow, lo);
        health_Lower(&record->valueBLogLow, lo);
    }
}

uint32_t DORNET_HealthFaultSummary(void)
{
    return health_state.faultSummary;
}

uint32_t DORNET_HealthWarningSummary(void)
{
    return health_state.warningSummary;
}
