#include "governor-builds/dornet/velmaric/VelmaricManager.h"

#include "governor-builds/dornet/panel/Panel.h"
#include "governor/Main.h"

namespace {

const uint32_t velmaricArray_discoveryWindowMs = 15000;
const uint32_t velmaricArray_readyPeriodMs = 5000;
const uint32_t velmaricArray_syncHopMs = 4000;

VelmaricArrayState velmaricArray_state;

} // namespace

VelmaricArrayState* IRDAMGR_VelmaricArray(void)
{
    return &velmaricArray_state;
}

void IRDAMGR_VelmaricInit(void)
{
    const uint32_t now = MAIN_TickGet();
    velmaricArray_state = VelmaricArrayState{};
    velmaricArray_state.phase = VELMARIC_PHASE_NEIGHBOURS;
    velmaricArray_state.phaseStart = now;
    velmaricArray_state.periodStart = now;
    velmaricArray_state.discoveryWindow = velmaricArray_discoveryWindowMs;
    velmaricArray_state.foundCount = 1;
    velmaricArray_state.settings.input = VELMARIC_NO_INPUT;
}

void irdamgr_SetPhase(uint8_t phase)
{
    VelmaricArrayState* array = &velmaricArray_state;
    if (array->phase == phase)
        return;
    const uint32_t now = MAIN_TickGet();
    array->phaseStart = now;
    array->periodStart = now;
    array->phase = phase;
    array->periodCount = 0;
    array->period = 0;
    if (phase == VELMARIC_PHASE_READY) {
        UI_UpdateCurrentScreen();
        array->period = velmaricArray_readyPeriodMs;
        array->awaitUpper = array->awaitLower = 0;
    }
    if (phase == VELMARIC_PHASE_SYNCHRONISING) {
        UI_UpdateCurrentScreen();
        // Each cabinet a record passes adds its hop both ways.
        const uint32_t count = array->settings.count;
        array->period = count > 1 ? (count - 1) * velmaricArray_syncHopMs : 0;
        array->timedOut = 0;
        if (array->mismatch) {
            array->mismatch = 0;
            IRDAMGR_UpdateStatusScreen();
        }
    }
    IRDAMGR_UpdateStatusScreen();
}
