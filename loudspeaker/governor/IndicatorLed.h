#pragma once

#include <cstdint>

// The indicator LED manager: one LED behind the LED driver on the I2C bus,
// lit by five prioritised events. The first enabled event that is on decides
// what the LED shows; nothing shows until the event flags enable the LED as
// a whole. It runs on the main loop only.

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

enum {
    ILM_DRIVER_ADDRESS = 0x49,
    ILM_REG_OUTPUT = 0x58
};

// One slot of the priority list; slot n holds event type n.
struct IlmEvent {
    uint32_t type;
    bool enabled;
    uint32_t state;
    uint32_t output;
    bool blink;
    uint32_t blinkPhase;
    int32_t blinkCountdownMs;
    int32_t blinkHalfPeriodMs;
    int32_t timeoutMs;
};

// Returns the events to their start (power-on on for its first minute, the
// others idle, every flag off) and prepares the LED driver.
void ILM_Init(void);
// The value's integer part: bit 0 enables the LED, bits 1 to 5 the events.
// The build's entry point logs it as it logs it.
void ILM_SetLEDEventFlags(float value);
// Sets the flags and prints them.
void ILM_ApplyEventFlags(float value);
// Kind 1 turns the event on, 2 off, anything else leaves it idle; a
// time-out of -1 means none. The build's entry point logs it as it logs it.
void ILM_SetLEDEvent(uint32_t type, uint32_t kind, int32_t timeoutMs);
void ILM_ApplyEvent(uint32_t type, uint32_t kind, int32_t timeoutMs);
// "On", "Off" or "idle", as the event lines name a kind.
const char* ILM_KindName(uint32_t kind);
void ILM_ProcessMSec(int elapsedMs);
int ILM_NextDueMs(void);
// The event of a type, or none.
const IlmEvent* ILM_Event(uint32_t type);
