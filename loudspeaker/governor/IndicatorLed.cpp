#include "governor/IndicatorLed.h"

#include <cstdio>

namespace {

// The power-on event starts on for its first minute.
IlmEvent ilm_events[ILM_EVENT_COUNT] = {
    {ILM_STATE_ON, 1, 1, 60000},
    {ILM_STATE_IDLE, 0, 0, -1},
    {ILM_STATE_IDLE, 0, 0, -1},
    {ILM_STATE_IDLE, 0, 0, -1},
    {ILM_STATE_IDLE, 0, 0, -1},
};

const char* ilm_KindName(uint32_t kind)
{
    switch (kind) {
    case ILM_STATE_ON:
        return "On";
    case ILM_STATE_OFF:
        return "Off";
    default:
        return "idle";
    }
}

} // namespace

void ILM_SetLEDEvent(uint32_t type, uint32_t kind, int32_t timeoutMs)
{
    std::printf("ILM_SetLEDEvent = type %2.2x, state (%s), timeout=%d\n", type, ilm_KindName(kind), timeoutMs);
    if (type >= ILM_EVENT_COUNT)
        return;
    IlmEvent* event = &ilm_events[type];
    event->state = kind;
    event->timeoutMs = timeoutMs;
    event->output = kind == ILM_STATE_ON ? 1 : 0;
    event->blinkPhase = event->output;
}

const IlmEvent* ILM_Event(uint32_t type)
{
    return type < ILM_EVENT_COUNT ? &ilm_events[type] : nullptr;
}
