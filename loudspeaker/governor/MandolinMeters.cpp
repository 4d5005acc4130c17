#include "governor/MandolinMeters.h"

#include "governor/GovernorVariant.h"
#include "governor/MainLoop.h"
#include "governor/MainTemperature.h"
#include "governor/MandolinSend.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinTick.h"

#include <climits>
#include <cstdio>

namespace {

enum {
    meters_RecordWords = 4,
    meters_Records = 5,
    meters_ReportFlags = 0x100,
    meters_ListMode = 1,
    meters_PollId = MANDOLIN_MSG_GET_APPLICATION_PARAMETER | PORTDESC_COMPLETE_AT_SENDING,
    meters_ValueNumbers = PORTDESC_METER_NUMBERS_MAX + 1,
    // One word each between the meters and the frame end.
    meters_ExtraWordsMax = 8,
    // The per-DSP tables: two values of each DSP, then three.
    meters_PairValues = 2,
    meters_TripleValues = 3,
    meters_RateStampAtStart = -100
};

const float meters_NoDefinitionStart = -40.0f;
const float meters_DecayPerMs = 0.04f;

struct MeterPoll {
    int32_t period;
    int32_t countdown;
    // What the DSP ports served in the pass that the countdown ran out in
    // ask it to restart from: the least of them.
    int32_t next;
    bool enabled;
    // One per DSP port: each DSP's poll leaves on its own port.
    bool inFlight[GOVERNOR_DSP_MAX];
    uint32_t sentAt;
};

// What the DSPs reported last, for every port alike.
struct MetersState {
    uint32_t current[meters_ValueNumbers];
    uint32_t records[meters_Records][meters_RecordWords];
    uint32_t shortWord;
    uint32_t twoBytes[2];
    uint32_t words[meters_ExtraWordsMax];
    uint32_t pairs[GOVERNOR_DSP_MAX * meters_PairValues];
    uint32_t triples[GOVERNOR_DSP_MAX * meters_TripleValues];
    uint32_t batchEnd;
    int32_t rate;
    // The rate at each DSP's last frame end.
    int32_t rateStamp[GOVERNOR_DSP_MAX];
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
    float minimum = 0.0f;
    float maximum = 0.0f;
    float fallback = 0.0f;
    if (!MANDOLIN_GetMeterDefinition(number, &minimum, &maximum, &fallback))
        return value;
    float real = prm_WordToFloat(value);
    if (real > maximum)
        real = maximum;
    if (real < minimum)
        real = minimum;
    return prm_FloatToWord(real);
}

// The reference's values between the meters and the frame end.
void meters_TakeReferenceExtra(uint32_t number, uint32_t value)
{
    int record = meters_RecordOf(number);
    if (record >= 0) {
        for (int byte = 0; byte < meters_RecordWords; ++byte)
            meters_state.records[record][byte] = (value >> (8 * byte)) & 0xFF;
        return;
    }
    if (number == MANDOLIN_DSP_SHORT) {
        meters_state.shortWord = value & 0xFFFF;
    } else if (number == MANDOLIN_DSP_TWO_BYTES) {
        meters_state.twoBytes[0] = value & 0xFF;
        meters_state.twoBytes[1] = (value >> 8) & 0xFF;
    }
}

// The platform's: each DSP's values go into its own part of the two tables.
// With the status tables the DSPs after the first share the second part, so
// the one that reported last is kept.
void meters_TakePerDspExtra(uint32_t dsp, uint32_t number, uint32_t value)
{
    const GovernorMeterLayout* layout = GOVERNOR_Meters();
    const uint32_t pairFirst = layout->lastDefined + 1;
    const uint32_t tripleFirst = pairFirst + meters_PairValues;
    const uint32_t part = layout->extras == GOVERNOR_METER_EXTRAS_STATUS && dsp > 0 ? 1 : dsp;
    if (number >= pairFirst && number < tripleFirst)
        meters_state.pairs[part * meters_PairValues + number - pairFirst] = value;
    else if (number >= tripleFirst && number < tripleFirst + meters_TripleValues)
        meters_state.triples[part * meters_TripleValues + number - tripleFirst] = value;
}

// A frame of the first DSP ends with a meter message to every open
// subscriber; the other DSPs' frames only stamp their rate.
void meters_FrameEnd(PortDesc* dsp, uint32_t value)
{
    int index = PORTDESC_DspIndex(dsp);
    dsp->meters.batchEnd = value;
    meters_state.batchEnd = value;
    meters_state.rateStamp[index] = meters_state.rate;
    if (index != 0)
        return;
    PortMetering* brooklyn = &g_PortBrooklyn.meters;
    brooklyn->countdown = brooklyn->rate + MANDOLIN_METER_TIMEOUT_SLACK_MS;
    for (PortDesc* port : meters_reportingPorts)
        MANDOLIN_SendDspParameterSetIfOpen(port);
    if (GOVERNOR_Meters()->timing == GOVERNOR_METER_TIMING_PERIOD)
        brooklyn->countdown = brooklyn->rate + MANDOLIN_METER_TIMEOUT_SLACK_MS;
}

// The words of the message between the meters and the temperature word.
uint32_t* meters_PutExtras(uint32_t* word)
{
    const GovernorMeterLayout* layout = GOVERNOR_Meters();
    switch (layout->extras) {
    case GOVERNOR_METER_EXTRAS_REFERENCE:
        for (const uint32_t* record : meters_state.records)
            for (int byte = 0; byte < meters_RecordWords; ++byte)
                *word++ = record[byte];
        *word++ = meters_state.twoBytes[0];
        *word++ = meters_state.twoBytes[1];
        break;
    case GOVERNOR_METER_EXTRAS_WORDS:
        for (uint32_t number = layout->lastDefined + 1; number < layout->frameEnd; ++number)
            *word++ = meters_state.words[number - layout->lastDefined - 1];
        break;
    case GOVERNOR_METER_EXTRAS_PER_DSP:
        for (uint32_t i = 0; i < layout->dspPorts * meters_PairValues; ++i)
            *word++ = meters_state.pairs[i];
        for (uint32_t i = 0; i < layout->dspPorts * meters_TripleValues; ++i)
            *word++ = meters_state.triples[i];
        break;
    case GOVERNOR_METER_EXTRAS_STATUS:
        break;
    }
    return word;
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
    // The last frame end outlives a restart of the relay.
    const uint32_t batchEnd = meters_state.batchEnd;
    meters_state = MetersState{};
    meters_state.batchEnd = batchEnd;
    for (uint32_t number = 0; number < meters_ValueNumbers; ++number)
        meters_state.current[number] = meters_StartValue(number);
    meters_state.rate = MANDOLIN_METER_RATE_MS;
    for (int32_t& stamp : meters_state.rateStamp)
        stamp = meters_RateStampAtStart;
    meters_state.poll.period = MANDOLIN_METER_POLL_MS;
    meters_state.poll.countdown = MANDOLIN_METER_POLL_MS;
    meters_state.poll.enabled = true;
}

int MANDOLIN_GetMeterDefinition(uint32_t number, float* minimum, float* maximum, float* fallback)
{
    const ParameterDefinition* row =
        number <= GOVERNOR_Meters()->lastDefined ? prm_Definition(PRM_TARGET_METERS, number) : nullptr;
    if (!row) {
        *minimum = *maximum = *fallback = 0.0f;
        return 0;
    }
    *minimum = prm_WordToFloat(row->min);
    *maximum = prm_WordToFloat(row->max);
    *fallback = prm_WordToFloat(row->def);
    return 1;
}

void MANDOLIN_SetDspParameter(PortDesc* port, uint32_t number, uint32_t value)
{
    const GovernorMeterLayout* layout = GOVERNOR_Meters();
    int dsp = PORTDESC_DspIndex(port);
    // Number 0 names no value.
    if (dsp < 0 || uint32_t(dsp) >= layout->dspPorts || value == 0xFFFFFFFFu || number == 0)
        return;
    // The meter numbers are shared: the DSP that spoke last sets a meter.
    if (number <= layout->lastDefined) {
        uint32_t clamped = meters_Clamp(number, value);
        for (PortDesc* reporting : meters_reportingPorts)
            reporting->meters.current[number] = clamped;
        meters_state.current[number] = clamped;
        if (layout->meterTaken)
            layout->meterTaken(number, clamped);
        return;
    }
    if (number == layout->frameEnd) {
        meters_FrameEnd(port, value);
        return;
    }
    if (number > layout->frameEnd)
        return;
    switch (layout->extras) {
    case GOVERNOR_METER_EXTRAS_REFERENCE:
        meters_TakeReferenceExtra(number, value);
        break;
    case GOVERNOR_METER_EXTRAS_WORDS:
        meters_state.words[number - layout->lastDefined - 1] = value;
        break;
    case GOVERNOR_METER_EXTRAS_PER_DSP:
    case GOVERNOR_METER_EXTRAS_STATUS:
        meters_TakePerDspExtra(uint32_t(dsp), number, value);
        break;
    }
}

uint32_t MANDOLIN_GetDspParameter(uint32_t number)
{
    const GovernorMeterLayout* layout = GOVERNOR_Meters();
    if (number <= layout->lastDefined)
        return meters_state.current[number];
    if (layout->extras == GOVERNOR_METER_EXTRAS_STATUS && number < layout->frameEnd) {
        // The first DSP's part of each table.
        uint32_t at = number - layout->lastDefined - 1;
        return at < meters_PairValues ? meters_state.pairs[at] : meters_state.triples[at - meters_PairValues];
    }
    if (layout->extras == GOVERNOR_METER_EXTRAS_PER_DSP) {
        // The store reads the first table whole and the second one's first
        // two words after it.
        uint32_t at = number - layout->lastDefined - 1;
        const uint32_t pairs = layout->dspPorts * meters_PairValues;
        if (at < pairs)
            return meters_state.pairs[at];
        if (at < pairs + meters_PairValues)
            return meters_state.triples[at - pairs];
        return 0;
    }
    if (number == layout->frameEnd)
        return meters_state.batchEnd;
    if (number > layout->frameEnd)
        return 0;
    if (layout->extras == GOVERNOR_METER_EXTRAS_WORDS)
        return meters_state.words[number - layout->lastDefined - 1];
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
    default:
        return 0;
    }
}

uint32_t MANDOLIN_GetDspStatus(uint32_t number, uint32_t dspIndex)
{
    const GovernorMeterLayout* layout = GOVERNOR_Meters();
    if (layout->extras != GOVERNOR_METER_EXTRAS_PER_DSP && layout->extras != GOVERNOR_METER_EXTRAS_STATUS)
        return 0;
    if (number <= layout->lastDefined || dspIndex >= layout->dspPorts)
        return 0;
    const uint32_t part = layout->extras == GOVERNOR_METER_EXTRAS_STATUS && dspIndex > 0 ? 1 : dspIndex;
    const uint32_t at = number - layout->lastDefined - 1;
    if (at < meters_PairValues)
        return meters_state.pairs[part * meters_PairValues + at];
    if (at < meters_PairValues + meters_TripleValues)
        return meters_state.triples[part * meters_TripleValues + at - meters_PairValues];
    return 0;
}

void MANDOLIN_SetMeterTrigger(PortDesc* port, uint32_t value)
{
    if (!port)
        return;
    port->meters.batchEnd = value;
    if (PORTDESC_DspIndex(port) == 0)
        meters_FrameEnd(port, value);
}

int MANDOLIN_SendDspParameterSet(PortDesc* port)
{
    PortMetering* meters = &port->meters;
    meters->lastPollTick = meters_state.poll.sentAt;
    meters->lastReportTick = MANDOLIN_Tick();
    meters->flags = meters_ReportFlags;

    const GovernorMeterLayout* layout = GOVERNOR_Meters();
    // The framing puts its check in the word after the payload.
    uint32_t payload[MANDOLIN_METER_REPORT_WORDS_MAX + 1];
    payload[0] = 1;
    payload[1] = uint32_t(PRM_TARGET_METERS) << 8;
    // A report carries what was current at the previous report.
    for (uint32_t number = 1; number <= layout->lastDefined; ++number) {
        payload[number + 1] = meters->reported[number];
        meters->reported[number] = meters->current[number];
    }
    uint32_t* word = meters_PutExtras(payload + layout->lastDefined + 2);
    if (layout->extras != GOVERNOR_METER_EXTRAS_STATUS)
        *word++ = meters_TemperatureWord();
    *word = meters_state.batchEnd;

    MandolinMsg report{};
    report.id = MANDOLIN_MSG_SET_APPLICATION_PARAMETER;
    report.flags = MANDOLIN_FLAG_NO_REPLY;
    report.length = uint16_t(layout->messageWords);
    report.payload = payload;
    MandolinContext context{};
    context.portType = port->portType;
    context.portIndex = port->portIndex;
    context.message = &report;
    int sent = MANDOLIN_ForwardMsg(&context, 0, 1);
    // A report that found no room comes sooner than the next period.
    if (layout->timing == GOVERNOR_METER_TIMING_PERIOD)
        meters->countdown += sent ? meters->rate : meters->rate / 2;
    else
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
    const uint32_t ports = GOVERNOR_Meters()->dspPorts;
    int index = PORTDESC_DspIndex(dsp);
    if (!poll->enabled || index < 0 || uint32_t(index) >= ports)
        return;
    // One countdown serves every DSP port: the first port's step counts the
    // pass's time, so that each DSP is asked once a period, and every port's
    // step in the pass that it runs out in polls that port.
    if (index == 0) {
        poll->countdown -= elapsedMs;
        poll->next = INT32_MAX;
    }
    if (poll->countdown > 0)
        return;
    int32_t next = poll->period;
    if (poll->inFlight[index]) {
        next = MANDOLIN_METER_POLL_RECHECK_MS;
    } else {
        uint32_t payload[3] = {1, uint32_t(PRM_TARGET_METERS) << 8, 0};
        MandolinMsg request{};
        request.id = meters_PollId;
        request.length = 2;
        request.payload = payload;
        if (MANDOLIN_SendMsgToPort(dsp, &request)) {
            poll->inFlight[index] = true;
            poll->sentAt = MANDOLIN_Tick();
        } else {
            next = poll->period / 2;
        }
    }
    if (next < poll->next)
        poll->next = next;
    if (uint32_t(index) + 1 == ports)
        poll->countdown = poll->next;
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

int MANDOLIN_SubscriptionNextDueMs(PortDesc* port)
{
    if (!port || !port->active || port->keepAlive == 0 || port->transmitFailed)
        return MAIN_DUE_NEVER;
    const PortMetering* meters = &port->meters;
    if (meters->rate <= 0 || meters->listId < 0)
        return MAIN_DUE_NEVER;
    return MAIN_DueAfter(meters->countdown);
}
