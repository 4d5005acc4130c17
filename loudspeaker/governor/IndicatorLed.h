#pragma once

#include <cstdint>

// The indicator LED's events in priority order. The driver chip behind the
// LED is not reached here; the events only keep their state, so that the
// callers' requests can be seen.

enum IlmEventType {
    ILM_EVENT_POWERON = 0,
    ILM_EVENT_IDENTIFY = 1,
    ILM_EVENT_FAULT = 2,
    ILM_EVENT_LIMIT = 3,
    ILM_EVENT_FURTHER = 4,
    ILM_EVENT_COUNT = 5
};

enum IlmEventState {
    ILM_STATE_IDLE = 0,
    ILM_STATE_ON = 1,
    ILM_STATE_OFF = 2
};

struct IlmEvent {
    uint32_t state;
    uint32_t output;
    uint32_t blinkPhase;
    int32_t timeoutMs;
};

// Kind 1 turns the event on, 2 off, anything else leaves it idle; a
// time-out of -1 means none.
void ILM_SetLEDEvent(uint32_t type, uint32_t kind, int32_t timeoutMs);
// The event of a type, or none.
const IlmEvent* ILM_Event(uint32_t type);
