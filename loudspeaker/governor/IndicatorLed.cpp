#include "governor/IndicatorLed.h"

#include "governor/I2cInterface.h"
#include "governor/MainLoop.h"

#include <cstdio>

namespace {

const int32_t ilm_noTimeout = -1;
const int32_t ilm_writePeriodMs = 10;
const int32_t ilm_powerOnMs = 60000;
const int ilm_levelNone = -1;
const uint32_t ilm_flagGlobal = 0x01;
const uint8_t ilm_regDriverMode = 0x70;
const uint8_t ilm_regDriverEnable = 0x50;

struct IlmManager {
    IlmEvent events[ILM_EVENT_COUNT];
    bool global;
    int lastLevel;
    int32_t writeCountdownMs;
};

IlmEvent ilm_Slot(uint32_t type, bool blink, int32_t halfPeriodMs)
{
    return IlmEvent{type, false, ILM_STATE_IDLE, 0, blink, 0, halfPeriodMs, halfPeriodMs, ilm_noTimeout};
}

IlmManager ilm_StartState(void)
{
    IlmManager manager = {
        {ilm_Slot(ILM_EVENT_POWERON, false, 0), ilm_Slot(ILM_EVENT_IDENTIFY, false, 0),
         ilm_Slot(ILM_EVENT_FAULT, true, 250), ilm_Slot(ILM_EVENT_LIMIT, true, 50),
         ilm_Slot(ILM_EVENT_FURTHER, true, 50)},
        false,
        ilm_levelNone,
        ilm_writePeriodMs,
    };
    IlmEvent& powerOn = manager.events[ILM_EVENT_POWERON];
    powerOn.state = ILM_STATE_ON;
    powerOn.output = 1;
    powerOn.blinkPhase = 1;
    powerOn.timeoutMs = ilm_powerOnMs;
    return manager;
}

IlmManager ilm = ilm_StartState();

IlmEvent* ilm_Find(uint32_t type)
{
    for (IlmEvent& event : ilm.events) {
        if (event.type == type)
            return &event;
    }
    return nullptr;
}

// One step of an event that is on; such an event ends the walk.
void ilm_StepOn(IlmEvent* event, int elapsedMs)
{
    event->output = 1;
    if (event->timeoutMs != ilm_noTimeout) {
        // Compared before subtracting: a time-out taken from a message may
        // lie anywhere below zero, where subtracting would overflow.
        if (event->timeoutMs <= elapsedMs) {
            event->state = ILM_STATE_OFF;
            event->output = 0;
            event->timeoutMs = 0;
            return;
        }
        event->timeoutMs -= elapsedMs;
    }
    if (event->blink) {
        event->blinkCountdownMs -= elapsedMs;
        if (event->blinkCountdownMs <= 0) {
            event->blinkCountdownMs = event->blinkHalfPeriodMs;
            event->blinkPhase ^= 1;
        }
        event->output &= event->blinkPhase;
    }
}

void ilm_Walk(int elapsedMs)
{
    for (IlmEvent& event : ilm.events) {
        if (!event.enabled)
            continue;
        if (event.state == ILM_STATE_ON) {
            ilm_StepOn(&event, elapsedMs);
            return;
        }
        if (event.state == ILM_STATE_OFF) {
            event.state = ILM_STATE_IDLE;
            event.output = 0;
        }
    }
}

// Events below the one that ended the walk keep their last output, and an
// enabled one still on with its output lit keeps the LED lit.
int ilm_Level(void)
{
    if (!ilm.global)
        return 0;
    for (const IlmEvent& event : ilm.events) {
        if (event.enabled && event.state == ILM_STATE_ON && event.output == 1)
            return 1;
    }
    return 0;
}

} // namespace

void ILM_Init(void)
{
    ilm = ilm_StartState();
    I2CI_set_i2c_register(0, ILM_DRIVER_ADDRESS, ilm_regDriverMode, 0, "ILM_Init");
    I2CI_set_i2c_register(0, ILM_DRIVER_ADDRESS, ilm_regDriverEnable, 1, "ILM_Init");
}

const char* ILM_KindName(uint32_t kind)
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

void ILM_ApplyEventFlags(float value)
{
    // Out-of-range reals have no integer form; they enable nothing.
    uint32_t flags = value >= 0.0f && value < 4294967296.0f ? uint32_t(value) : 0;
    ilm.global = (flags & ilm_flagGlobal) != 0;
    for (uint32_t slot = 0; slot < ILM_EVENT_COUNT; ++slot)
        ilm.events[slot].enabled = (flags & (2u << slot)) != 0;
    std::printf("ILM_SetLEDEventFlags = flags %2.2x  (%s,%s,%s,%s,%s)\n", flags,
                ilm.global ? "global=on" : "global=off",
                ilm.events[ILM_EVENT_POWERON].enabled ? "Poweron=true" : "Poweron=false",
                ilm.events[ILM_EVENT_IDENTIFY].enabled ? "id=true" : "id=false",
                ilm.events[ILM_EVENT_FAULT].enabled ? "fault=true" : "fault=false",
                ilm.events[ILM_EVENT_LIMIT].enabled ? "limit=true" : "limit=false");
}

void ILM_ApplyEvent(uint32_t type, uint32_t kind, int32_t timeoutMs)
{
    IlmEvent* event = ilm_Find(type);
    if (!event)
        return;
    event->state = kind;
    event->timeoutMs = timeoutMs;
    event->output = kind == ILM_STATE_ON ? 1 : 0;
    event->blinkPhase = event->output;
}

void ILM_ProcessMSec(int elapsedMs)
{
    if (ilm.global)
        ilm_Walk(elapsedMs);
    int level = ilm_Level();
    ilm.writeCountdownMs -= elapsedMs;
    if (ilm.writeCountdownMs >= 0)
        return;
    ilm.writeCountdownMs = ilm_writePeriodMs;
    if (level == ilm.lastLevel)
        return;
    ilm.lastLevel = level;
    std::printf("ILM_ProcessMSec, turning LED %s\n", level ? "ON" : "OFF");
    I2CI_set_i2c_register(0, ILM_DRIVER_ADDRESS, ILM_REG_OUTPUT, uint8_t(level), "ILM_ProcessMSec");
}

const IlmEvent* ILM_Event(uint32_t type)
{
    return ilm_Find(type);
}

int ILM_NextDueMs(void)
{
    // The walk steps every millisecond; a changed level is written once the
    // countdown has passed below zero, an unchanged one never.
    if (ilm.global)
        return MAIN_DUE_NOW;
    return ilm_Level() == ilm.lastLevel ? MAIN_DUE_NEVER : MAIN_DueAfter(int64_t(ilm.writeCountdownMs) + 1);
}
