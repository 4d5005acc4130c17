#include "governor/MandolinMeters.h"

#include "governor/GovernorVariant.h"
#include "governor/MainTemperature.h"
#include "governor/MandolinSend.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinTick.h"

#include <cstdio>

namespace {

enum {
    meters_RecordWords = 4,
    meters_Records = 5,
    meters_ReportFlags = 0x100,
    meters_ListMode = 1,
    meters_PollId = MANDOLIN_MSG_GET_APPLICATION_PARAMETER | PORTDESC_COMPLETE_AT_SENDING
};

const float meters_NoDefinitionStart = -40.0f;
const float meters_DecayPerMs = 0.04f;

struct MeterPoll {
    int32_t period;
    int32_t countdown;
    bool enabled;
    // One per DSP port: each DSP's poll leaves on its own port.
    bool inFlight[GOVERNOR_DSP_MAX];
    uint32_t sentAt;
};

// What the DSP reported last, for every port alike.
struct MetersState {
    uint32_t current[PORTDESC_DSP_VALUE_NUMBERS];
    uint32_t records[meters_Records][meters_RecordWords];
    uint32_t shortWord;
    uint32_t twoBytes[2];
    uint32_t batchEnd;
    int32_t rate;
    MeterPoll poll;
};

MetersState meters_state;

PortDesc* const meters_reportingPorts[] = {&g_PortBrooklyn, &g_PortSocket0, &g_PortSocket1};

uint32_t meters_StartValue(uint32_t number)
{
    const ParameterDefinition* row = prm_Definition(PRM_TARGET_METERS, number);
    return row ? row->min : prm_FloatToWord(meters_NoDefinitionStart);
}

// The record that a packed-word number fills, or -1.
int meters_RecordOf(uint32_t number)
{
    switch (number) {
    case MANDOLIN_DSP_RECORD_A:
        return 0;
    case MANDOLIN_DSP_RECORD_B:
        return 1;
    case MANDOLIN_DSP_RECORD_C:
        return 2;
    case MANDOLIN_DSP_RECORD_D:
        return 3;
    case MANDOLIN_DSP_RECORD_E:
        return 4;
    default:
        return -1;
    }
}

uint32_t meters_Clamp(uint32_t number, uint32_t value)
{
    const ParameterDefinition* row = prm_Definition(PRM_TARGET_METERS, number);
    if (!row)
        return value;
    float real = prm_WordToFloat(value);
    if (real > prm_WordToFloat(row->max))
        real = prm_WordToFloat(row->max);
    if (real < prm_WordToFloat(row->min))
        real = prm_WordToFloat(row->min);
    return prm_FloatToWord(real);
}

void meters_BatchEnd(uint32_t value)
{
    g_PortSharc1.meters.batchEnd = value;
    meters_state.batchEnd = value;
    g_PortSharc1.meters.rate = meters_state.rate;
    g_PortBrooklyn.meters.countdown = g_PortBrooklyn.meters.rate + MANDOLIN_METER_TIMEOUT_SLACK_MS;
    for (PortDesc* port : meters_reportingPorts)
        MANDOLIN_SendDspParameterSetIfOpen(port);
}

uint32_t meters_TemperatureWord(void)
{
    uint32_t processor = uint32_t(MAIN_ProcessorTemperature()) & 0xFF;
    uint32_t board = uint32_t(MAIN_BoardTemperature()) & 0xFF;
    return processor | board << 8;
}

} // namespace

void MANDOLIN_PortMeteringInit(PortDesc* port)
{
    PortMetering* meters = &port->meters;
    *meters = PortMetering{};
    uint32_t count = governor_variant->meterCount;
    if (count > PORTDESC_METER_NUMBERS_MAX)
        count = PORTDESC_METER_NUMBERS_MAX;
    for (uint32_t number = 0; number <= count; ++number) {
        meters->current[number] = meters_StartValue(number);
        meters->reported[number] = meters->current[number];
    }
    meters->listId = -1;
}

void MANDOLIN_MeterPollInit(void)
{
    meters_state = MetersState{};
    for (uint32_t number = 0; number < PORTDESC_DSP_VALUE_NUMBERS; ++number)
        meters_state.current[number] = meters_StartValue(number);
    meters_state.rate = MANDOLIN_METER_RATE_MS;
    meters_state.poll.period = MANDOLIN_METER_POLL_MS;
    meters_state.poll.countdown = MANDOLIN_METER_POLL_MS;
    meters_state.poll.enabled = true;
}

void MANDOLIN_SetDspParameter(PortDesc* port, uint32_t number, uint32_t value)
{
    if (port != &g_PortSharc1 || value == 0xFFFFFFFFu)
        return;
    if (number >= 1 && number <= MANDOLIN_DSP_LAST_VALUE) {
        uint32_t clamped = meters_Clamp(number, value);
        for (PortDesc* reporting : meters_reportingPorts)
            reporting->meters.current[number] = clamped;
        meters_state.current[number] = clamped;
        return;
    }
    int record = meters_RecordOf(number);
    if (record >= 0) {
        for (int byte = 0; byte < meters_RecordWords; ++byte)
            meters_state.records[record][byte] = (value >> (8 * byte)) & 0xFF;
        return;
    }
    switch (number) {
    case MANDOLIN_DSP_SHORT:
        meters_state.shortWord = value & 0xFFFF;
        break;
    case MANDOLIN_DSP_TWO_BYTES:
        meters_state.twoBytes[0] = value & 0xFF;
        meters_state.twoBytes[1] = (value >> 8) & 0xFF;
        break;
    case MANDOLIN_DSP_BATCH_END:
        meters_BatchEnd(value);
        break;
    default:
        break;
    }
}

uint32_t MANDOLIN_GetDspParameter(uint32_t number)
{
    if (number <= MANDOLIN_DSP_LAST_VALUE)
        return meters_state.current[number];
    int record = meters_RecordOf(number);
    if (record >= 0) {
        uint32_t packed = 0;
        for (int byte = 0; byte < meters_RecordWords; ++byte)
            packed |= meters_state.records[record][byte] << (8 * byte);
        return packed;
    }
    switch (number) {
    case MANDOLIN_DSP_SHORT:
        return meters_state.shortWord;
    case MANDOLIN_DSP_TWO_BYTES:
        return meters_state.twoBytes[0] | meters_state.twoBytes[1] << 8;
    case MANDOLIN_DSP_BATCH_END:
        return meters_state.batchEnd;
    default:
        return 0;
    }
}

void MANDOLIN_SetMeterTrigger(PortDesc* port, uint32_t value)
{
    if (!port)
        return;
    port->meters.batchEnd = value;
    if (port == &g_PortSharc1)
        meters_BatchEnd(value);
}

int MANDOLIN_SendDspParameterSet(PortDesc* port)
{
    PortMetering* meters = &port->meters;
    meters->lastPollTick = meters_state.poll.sentAt;
    meters->lastReportTick = MANDOLIN_Tick();
    meters->flags = meters_ReportFlags;

    uint32_t payload[MANDOLIN_METER_REPORT_WORDS + 1];
    payload[0] = 1;
    payload[1] = uint32_t(PRM_TARGET_METERS) << 8;
    // A report carries what was current at the previous report.
    for (uint32_t number = 1; number <= MANDOLIN_DSP_LAST_VALUE; ++number) {
        payload[number + 1] = meters->reported[number];
        meters->reported[number] = meters->current[number];
    }
    uint32_t* word = payload + MANDOLIN_DSP_LAST_VALUE + 2;
    for (const uint32_t* record : meters_state.records)
        for (int byte = 0; byte < meters_RecordWords; ++byte)
            *word++ = record[byte];
    *word++ = meters_state.twoBytes[0];
    *word++ = meters_state.twoBytes[1];
    *word++ = meters_TemperatureWord();
    *word = meters_state.batchEnd;

    MandolinMsg report{};
    report.id = MANDOLIN_MSG_SET_APPLICATION_PARAMETER;
    report.flags = MANDOLIN_FLAG_NO_REPLY;
    report.length = MANDOLIN_METER_REPORT_WORDS;
    report.payload = payload;
    MandolinContext context{};
    context.portType = port->portType;
    context.portIndex = port->portIndex;
    context.message = &report;
    int sent = MANDOLIN_ForwardMsg(&context, 0, 1);
    // Half a period of slack after every report, and the period itself only
    // after one that left, so that a report that found no room comes sooner.
    meters->countdown += meters->rate / 2 + (sent ? meters->rate : 0);
    return sent;
}

int MANDOLIN_SendDspParameterSetIfOpen(PortDesc* port)
{
    if (!port || !port->active)
        return 0;
    return MANDOLIN_SendDspParameterSet(port);
}

void MANDOLIN_SubscriptionProcessMSec(PortDesc* port, int elapsedMs)
{
    if (!port || !port->active || port->keepAlive == 0 || port->transmitFailed)
        return;
    PortMetering* meters = &port->meters;
    if (meters->rate <= 0 || meters->listId < 0)
        return;
    meters->countdown -= elapsedMs;
    if (meters->countdown > 0)
        return;
    // More than a period behind (the clock was set forward, or a pass
    // stalled): the reports restart from now. Catching up would send one on
    // every pass until the time was made up, an hour's jump for hours.
    if (meters->countdown < -meters->rate)
        meters->countdown = 0;
    MANDOLIN_SendDspParameterSet(port);
}

int32_t MANDOLIN_MeterRate(void)
{
    return meters_state.rate;
}

void MANDOLIN_MeterPollProcessMSec(PortDesc* dsp, int elapsedMs)
{
    MeterPoll* poll = &meters_state.poll;
    int index = PORTDESC_DspIndex(dsp);
    if (!poll->enabled || index < 0)
        return;
    poll->countdown -= elapsedMs;
    if (poll->countdown > 0)
        return;
    if (poll->inFlight[index]) {
        poll->countdown = MANDOLIN_METER_POLL_RECHECK_MS;
        return;
    }
    uint32_t payload[3] = {1, uint32_t(PRM_TARGET_METERS) << 8, 0};
    MandolinMsg request{};
    request.id = meters_PollId;
    request.length = 2;
    request.payload = payload;
    if (MANDOLIN_SendMsgToPort(dsp, &request)) {
        poll->inFlight[index] = true;
        poll->sentAt = MANDOLIN_Tick();
        poll->countdown = poll->period;
    } else {
        poll->countdown = poll->period / 2;
    }
}

void MANDOLIN_MeterPollSetPeriod(int32_t periodMs)
{
    meters_state.poll.period = periodMs < MANDOLIN_METER_POLL_MIN_MS ? int32_t(MANDOLIN_METER_POLL_MIN_MS) : periodMs;
}

bool MANDOLIN_MeterPollInFlight(const PortDesc* dsp)
{
    int index = PORTDESC_DspIndex(dsp);
    return index >= 0 && meters_state.poll.inFlight[index];
}

void MANDOLIN_MeterPollSent(const PortDesc* dsp)
{
    int index = PORTDESC_DspIndex(dsp);
    if (index >= 0)
        meters_state.poll.inFlight[index] = false;
}

int32_t MANDOLIN_handle_SUBSCRIBE_APPLICATION_PARAMETER(PortDesc* port, MandolinContext* context)
{
    MandolinMsg* message = context->message;
    if (message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->length != 3)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    const uint32_t* words = message->payload;
    if (words[1] >> 28 != meters_ListMode || !port)
        return MANDOLIN_ERROR_INVALID_DATA;

    // Each DSP in turn takes the subscription as it came, as a request of its
    // own port; the requester is answered under its own number.
    for (uint32_t dsp = 0; dsp < PORTDESC_DspCount(); ++dsp)
        MANDOLIN_PassOnAsRequest(context, PORTDESC_DspPort(dsp));

    PortMetering* meters = &port->meters;
    meters->rate = int32_t(words[2] >> 16);
    meters->listId = int32_t(words[0]);
    meters->flags = words[1];
    meters->countdown = meters->rate + MANDOLIN_METER_TIMEOUT_SLACK_MS;
    meters->enable = words[2] & 1;
    meters->decayStep = float(meters->rate) * meters_DecayPerMs;
    std::printf("MANDOLIN_handle_SUBSCRIBE_APPLICATION_PARAMETER: Listid=%x, Flags=%d, Rate=%d\n",
                uint32_t(meters->listId), int(meters->flags), int(meters->rate));
    std::printf("AutoMeterTimeout set to %d\n", int(meters->countdown));
    meters_state.rate = meters->rate;
    return MANDOLIN_NO_ERROR;
}
