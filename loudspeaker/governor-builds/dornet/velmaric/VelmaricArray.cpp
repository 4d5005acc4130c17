#include "governor-builds/dornet/velmaric/VelmaricManager.h"

#include "governor/Main.h"

namespace {

const uint32_t velmaricArray_discoveryWindowMs = 15000;

VelmaricArrayState velmaricArray_state;
uint32_t velmaricArray_statusRefreshes = 0;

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
    IRDAMGR_UpdateStatusScreen();
}

void IRDAMGR_UpdateStatusScreen(void)
{
    ++velmaricArray_statusRefreshes;
}

uint32_t IRDAMGR_StatusRefreshCount(void)
{
    return velmaricArray_statusRefreshes;
}
