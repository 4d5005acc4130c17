/*
 * Walks through the drivers by time, driven by the millisecond service. Starting only marks the
 * check active; the next service call saves the settings and loads the test preset, and later
 * calls select driver after driver once the dwell time has passed. The step after the last driver
 * loads the saved settings back, and one more dwell ends the check. Manual steps share the same
 * selection path and may be held as pending, and all of it works on one state object.
 */
#include "governor-builds/dornet/panel/OutputCheck.h"

#include "governor-builds/dornet/DornetDispatch.h"
#include "governor-builds/dornet/DornetParams.h"
#include "governor-builds/dornet/panel/Panel.h"
#include "governor/Main.h"
#include "governor/ParamSnapshots.h"
#include "governor/ParamStore.h"

namespace {

const uint32_t oc_autoDwellMs = 500, oc_manualDwellMs = 5000, oc_pendingWindowMs = 500;
const uint32_t oc_driverOn = 1, oc_driverSelected = 0;
const uint32_t oc_walkEnded = uint32_t(-1);

struct OutputCheckState {
    bool active;
    bool started;
    int current;
    int pending;
    bool pendingManual;
    // The tick of the last applied selection; 0: the walk has not begun.
    uint32_t lastSelection;
    uint32_t dwellMs;
    bool presetLoaded;
};
OutputCheckState oc_state = {};

void oc_SetDriver(int driver, uint32_t value)
{
    // Numbers outside the drivers are ignored, so callers may pass current as it is, be it 0 for
    // none or the finishing step.
    if (driver >= 1 && driver <= OUTPUTCHECK_DRIVERS)
        PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, OUTPUTCHECK_DriverParameter(driver), value, 1);
}

void oc_ShowAndAnnounce(int driver)
{
    UI_OutputCheckShowStep(driver, OUTPUTCHECK_DRIVERS);
    MANDOLIN_SendTestReport(uint32_t(driver));
}

void oc_End(void)
{
    oc_state.active = false;
    oc_state.started = false;
    // A zero here makes the next start begin with saving and loading again.
    oc_state.lastSelection = 0;
    oc_state.current = 0;
    UI_OutputCheckSetRunning(0);
    MANDOLIN_SendTestReport(oc_walkEnded);
}

// The first step: the settings saved, every driver on, the test preset.
void oc_Begin(uint32_t now)
{
    oc_state.started = false;
    oc_state.current = 0;
    // A tick of 0 would read as "not begun" on the next call.
    oc_state.lastSelection = now ? now : 1;
    // The save must come first, because the lines below overwrite the very snapshot it keeps.
    prm_SnapshotStoreWrite(PRM_TARGET_SNAPSHOT, OUTPUTCHECK_SAVED_SETTINGS);
    for (int driver = 1; driver <= OUTPUTCHECK_DRIVERS; ++driver)
        oc_SetDriver(driver, oc_driverOn);
    oc_state.presetLoaded = PRM_SnapshotLoad(PRM_TARGET_SNAPSHOT, OUTPUTCHECK_TEST_PRESET) != 0;
    // A failed load is not ended here: the status stays up for the dwell time, then the service
    // ends the check.
    if (!oc_state.presetLoaded)
        UI_OutputCheckSetStatus("Failed");
    oc_state.dwellMs = oc_manualDwellMs;
}

void oc_Step(int delta)
{
    if (!oc_state.active || !oc_state.started)
        return;
    // Counts from a step still pending, so two quick turns from driver 5 lead to 7 and not twice
    // to 6.
    const int from = oc_state.pending ? oc_state.pending : oc_state.current;
    const int to = from + delta;
    if (to < 1)
        return;
    OUTPUTCHECK_SelectDriver(to, 1);
}

} // namespace

uint32_t OUTPUTCHECK_DriverParameter(int driver)
{
    // Driver 1 gives 1328, driver 2 gives 1412 and driver 36 gives 1328 + 84 * 35 = 4268.
    return OUTPUTCHECK_FIRST_PARAMETER + OUTPUTCHECK_PARAMETER_STRIDE * uint32_t(driver - 1);
}

void OUTPUTCHECK_Start(void)
{
    if (oc_state.active)
        return;
    oc_state.active = true;
    UI_OutputCheckSetRunning(1);
}

void OUTPUTCHECK_Stop(void)
{
    // Goes through the finishing step, so the saved settings are loaded back before the check
    // ends. Before the first driver is due this does nothing.
    if (oc_state.active && oc_state.started)
        OUTPUTCHECK_SelectDriver(OUTPUTCHECK_FINISHING, 1);
}

void OUTPUTCHECK_Next(void)
{
    oc_Step(1);
}

void OUTPUTCHECK_Previous(void)
{
    oc_Step(-1);
}

int OUTPUTCHECK_IsActive(void)
{
    return oc_state.active ? 1 : 0;
}

void OUTPUTCHECK_ProcessMSec(int)
{
    if (!oc_state.active)
        return;
    // The display stays lit while the drivers play.
    UI_NoteActivity();
    const uint32_t now = MAIN_TickGet();
    if (oc_state.lastSelection == 0) {
        oc_Begin(now);
        return;
    }
    // The unsigned difference stays right when the tick wraps: from 0xFFFFFF00 to 0x100 it is 512.
    if (now - oc_state.lastSelection <= oc_state.dwellMs)
        return;
    if (!oc_state.presetLoaded) {
        oc_End();
        return;
    }
    if (!oc_state.started) {
        oc_state.started = true;
        UI_OutputCheckStarted();
    }
    // A pending step goes first; with current at 0 the automatic branch would otherwise restart at
    // driver 1.
    if (oc_state.pending) {
        OUTPUTCHECK_SelectDriver(oc_state.pending, oc_state.pendingManual ? 1 : 0);
    } else if (oc_state.current > OUTPUTCHECK_DRIVERS) {
        oc_End();
    } else {
        OUTPUTCHECK_SelectDriver(oc_state.current + 1, 0);
    }
}

void OUTPUTCHECK_SelectDriver(int driver, int manual)
{
    if (driver == oc_state.current || driver < 1)
        return;
    const uint32_t now = MAIN_TickGet();
    if (driver > OUTPUTCHECK_FINISHING)
        driver = OUTPUTCHECK_FINISHING;
    // The window is as long as the automatic dwell and both compare with <=, so a step the service
    // makes after its dwell is already past the window. lastSelection is left alone here, so
    // further quick steps replace the pending one without pushing its time back.
    if (now - oc_state.lastSelection <= oc_pendingWindowMs) {
        // Too soon after the last one: shown and announced now, played
        // once the window has passed.
        oc_SetDriver(oc_state.current, oc_driverOn);
        oc_state.current = 0;
        oc_state.pending = driver;
        oc_state.pendingManual = manual != 0;
        oc_state.dwellMs = oc_autoDwellMs;
        if (driver <= OUTPUTCHECK_DRIVERS)
            oc_ShowAndAnnounce(driver);
        return;
    }
    oc_state.lastSelection = now ? now : 1;
    oc_state.dwellMs = manual ? oc_manualDwellMs : oc_autoDwellMs;
    // The driver left is set back before current is overwritten, as its number is known only from
    // there.
    oc_SetDriver(oc_state.current, oc_driverOn);
    oc_state.current = driver;
    oc_state.pending = 0;
    if (driver <= OUTPUTCHECK_DRIVERS) {
        oc_SetDriver(driver, oc_driverSelected);
        oc_ShowAndAnnounce(driver);
        return;
    }
    PRM_SnapshotLoad(PRM_TARGET_SNAPSHOT, OUTPUTCHECK_SAVED_SETTINGS);
    // The long dwell holds the finishing display, also when the walk came here by an automatic
    // step.
    oc_state.dwellMs = oc_manualDwellMs;
    UI_OutputCheckFinalizing();
}

void OUTPUTCHECK_Reset(void)
{
    oc_state = OutputCheckState{};
}
