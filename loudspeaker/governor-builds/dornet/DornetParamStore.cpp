/*
 * Sets parameters for this build and carries their changes outwards. Both setters go through
 * dornet_Set, which validates, stores and, if asked, announces the change to the DSPs and
 * Brooklyn; values of the current state and snapshots also refresh the panel.
 * PRM_ApplyGlobalParameter turns a GLOBAL value into its effect on indicator events, panel or
 * GPIO. The panel is reached through a table of hooks that may be absent, wholly or in part.
 */
#include "governor-builds/dornet/DornetBoard.h"
#include "governor-builds/dornet/DornetParams.h"

#include "governor/IndicatorLed.h"
#include "governor/Main.h"
#include "governor/MandolinSend.h"
#include "governor/ParamSnapshots.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinBuild.h"
#include "platform/PlatRoot.h"

#include <cstdio>
#include <initializer_list>

namespace {

const uint32_t dornet_msPerSecond = 1000;
// The GLOBAL values whose effects the start applies from the state.
const uint32_t dornet_firstAppliedGlobal = DORNET_GLOBAL_FAULT_SUMMARY;
const uint32_t dornet_lastAppliedGlobal = DORNET_GLOBAL_FAULT_OUTPUT_MASK;

// Kept as a pointer, so the table must stay valid while it is set. Null stands for no panel, and a
// null hook for an effect that is skipped.
const DornetPanelHooks* dornet_panel = nullptr;

// A change goes to the three DSPs and the Dante module in one message each,
// no reply wanted.
void dornet_Announce(uint32_t target, uint32_t number, uint32_t value)
{
    // Message and payload are built afresh for each port and last for one turn of the loop. A
    // message that cannot be built is not sent to that port, and the others still get theirs.
    for (PortDesc* port : {&g_PortSharc1, &g_PortSharc2, &g_PortSharc3, &g_PortBrooklyn}) {
        uint32_t payload[4];
        MandolinMsg message{};
        message.payload = payload;
        if (MANDOLIN_BuildSetParameters(&message, 0, target, &number, &value, 1, true))
            MANDOLIN_SendMsgToPort(port, &message);
    }
}

// Every nonzero value switches the event on, not just 1.
void dornet_LedEvent(uint32_t type, uint32_t value)
{
    if (value != 0)
        ILM_SetLEDEvent(type, ILM_STATE_ON, -1);
    else
        ILM_SetLEDEvent(type, ILM_STATE_OFF, 0);
}

// Takes a pointer to a member of the hook table, so a single null test covers all the uint32_t
// hooks.
void dornet_Panel(void (*const DornetPanelHooks::*hook)(uint32_t), uint32_t value)
{
    if (dornet_panel && dornet_panel->*hook)
        (dornet_panel->*hook)(value);
}

int dornet_Set(uint32_t target, uint32_t number, uint32_t value, bool announce)
{
    uint32_t checked = value;
    if (!PRM_ValidateTargetParameter(target, number, &checked))
        return 0;
    switch (target) {
    case PRM_TARGET_GLOBAL:
        // The reference store keeps the value and runs its effect.
        if (!PRM_SetTargetParameter(target, number, value))
            return 0;
        if (announce)
            dornet_Announce(target, number, value);
        return 1;
    case PRM_TARGET_CURRENT_STATE:
    case PRM_TARGET_SNAPSHOT:
        // Entry 0 cannot be set; with 10 entries, numbers 1 to 9 are accepted.
        if (number < 1 || number >= prm_SnapshotEntries())
            return 0;
        // An unchanged value counts as success, but causes neither an announcement nor a panel
        // refresh. GLOBAL values have no such shortcut and are stored and announced each time.
        if (PRM_GetTargetParameter(target, number) == value)
            return 1;
        PRM_SetTargetParameter(target, number, value);
        if (announce)
            dornet_Announce(target, number, value);
        // Runs for quiet changes as well: quiet suppresses only the messages to the ports.
        UI_RefreshSnapshotValues();
        return 1;
    default:
        return 0;
    }
}

} // namespace

int PRM_SetTargetParameter(uint32_t target, uint32_t number, uint32_t value, int announce)
{
    return dornet_Set(target, number, value, announce != 0);
}

int PRM_SetTargetParameterQuiet(uint32_t target, uint32_t number, uint32_t value)
{
    return dornet_Set(target, number, value, false);
}

void PRM_ApplyGlobalParameter(uint32_t target, uint32_t number, uint32_t value)
{
    if (target != PRM_TARGET_GLOBAL)
        return;
    switch (number) {
    case DORNET_GLOBAL_FAULT_SUMMARY:
        dornet_LedEvent(ILM_EVENT_FAULT, value);
        break;
    case DORNET_GLOBAL_WARNING_SUMMARY:
        dornet_LedEvent(ILM_EVENT_LIMIT, value);
        break;
    case DORNET_GLOBAL_FULL_BRIGHTNESS:
        dornet_Panel(&DornetPanelHooks::fullBrightness, value);
        break;
    case DORNET_GLOBAL_DIM_BRIGHTNESS:
        dornet_Panel(&DornetPanelHooks::dimBrightness, value);
        break;
    case DORNET_GLOBAL_HOME_TIMEOUT:
        // The parameter is in seconds and the hook takes milliseconds, so 30 becomes 30000. The
        // product fits in 32 bits up to 4294967 seconds.
        dornet_Panel(&DornetPanelHooks::homeTimeoutMs, value * dornet_msPerSecond);
        break;
    case DORNET_GLOBAL_DIM_TIMEOUT:
        dornet_Panel(&DornetPanelHooks::dimTimeoutMs, value * dornet_msPerSecond);
        break;
    case DORNET_GLOBAL_OFF_TIMEOUT:
        dornet_Panel(&DornetPanelHooks::offTimeoutMs, value * dornet_msPerSecond);
        break;
    case DORNET_GLOBAL_OVERRIDE_ENABLE:
        GPIO_SetOverrideEnable(value);
        break;
    case DORNET_GLOBAL_OVERRIDE_VALUE:
        GPIO_SetOverrideValue(value);
        break;
    case DORNET_GLOBAL_PRESET_ENABLE:
        GPIO_SetPresetEnable(value);
        break;
    case DORNET_GLOBAL_FAULT_OUTPUT_ENABLE:
        GPIO_SetFaultOutputEnable(value);
        break;
    case DORNET_GLOBAL_FAULT_OUTPUT_MASK:
        GPIO_SetFaultOutputMask(value);
        break;
    default:
        break;
    }
}

void PRM_ApplyAllGlobalParameters(void)
{
    // Walks the numbers without gaps, both ends included, so an effect added outside this range is
    // not applied here. Numbers without a case fall to the default and do nothing. Nothing is
    // stored or announced.
    for (uint32_t number = dornet_firstAppliedGlobal; number <= dornet_lastAppliedGlobal; ++number)
        PRM_ApplyGlobalParameter(PRM_TARGET_GLOBAL, number, PRM_GetTargetParameter(PRM_TARGET_GLOBAL, number));
}

int PRM_CurrentStateWriterStart(void)
{
    return PRM_StartCurrentStateWriter();
}

int prm_SnapshotStoreWrite(uint32_t target, uint32_t snapshot)
{
    return PRM_SnapshotStore(target, snapshot);
}

int PRM_SnapshotExists(uint32_t target, uint32_t snapshot)
{
    if (target != PRM_TARGET_SNAPSHOT)
        return 0;
    char path[PLAT_PATH_MAX];
    prm_SnapshotPath(snapshot, path, sizeof path);
    // The path is formed first, and the lock covers just the open and close, so the test does not
    // overlap file work done under the same lock.
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(path, "rb");
    if (file)
        std::fclose(file);
    MAIN_FileUnlock();
    // The result rests on the open alone: a snapshot file that cannot be opened for reading counts
    // as missing, and its contents are not checked.
    return file ? 1 : 0;
}

int PRM_FactorySnapshotSave(void)
{
    return PRM_MakeFactorySnapshot();
}

void DORNET_SetPanelHooks(const DornetPanelHooks* hooks)
{
    dornet_panel = hooks;
}

void UI_RefreshSnapshotValues(void)
{
    if (dornet_panel && dornet_panel->refreshSnapshotValues)
        dornet_panel->refreshSnapshotValues();
}
