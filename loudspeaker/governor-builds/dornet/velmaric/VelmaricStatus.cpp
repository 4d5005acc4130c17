/*
 * Carries the panel's requests into the shared VelmaricArrayState and turns that state back into
 * text, colours and plain floats. The setters share one path, which offers the set to
 * IRDAMGR_SetVelmaricSettingsInternal and starts a sync only when it is taken. Drawing and reading
 * back sort the held settings with the same two tests, preset alone or input alone, and treat the
 * rest as a full set. Only the count of screen refreshes is kept here; everything else is read
 * from the array and port states at each call.
 */
#include "governor-builds/dornet/velmaric/IrdaDisplay.h"
#include "governor-builds/dornet/velmaric/VelmaricManager.h"

#include "governor-builds/dornet/panel/Panel.h"

#include <cstdio>

// What the front panel asks of the array function: its phase, the settings
// it holds, settings to take and spread, and its status as the Velmaric
// status screen shows it.

namespace {

// Wraps to 0 after 4294967295, so compare two readings for difference, not for order.
uint32_t velmaricStatus_refreshes = 0;

// Voicing, lengths and ear height are not looked at. A cleared set, with preset 0 and no input,
// fails both this test and velmaricStatus_InputOnly, so it is handled as a full set.
bool velmaricStatus_PresetOnly(const VelmaricSettings& settings)
{
    return settings.input == VELMARIC_NO_INPUT && settings.preset != 0;
}

bool velmaricStatus_InputOnly(const VelmaricSettings& settings)
{
    // The lengths are held as half floats and decoded before comparing, so a negative zero counts
    // as 0 too. Input 2 with preset 0 and start 4.0 is a full set.
    return settings.input != VELMARIC_NO_INPUT && settings.preset == 0
           && Velmaric_HalfToFloat(settings.start) == 0.0f && Velmaric_HalfToFloat(settings.end) == 0.0f;
}

const char* velmaricStatus_Line1(const VelmaricArrayState* array)
{
    switch (array->phase) {
    case VELMARIC_PHASE_NEIGHBOURS:
        return "Neighbor Discovery...";
    case VELMARIC_PHASE_ARRAY_DISCOVERY:
    case VELMARIC_PHASE_ARRAY_COUNTING:
        return "Array Discovery...";
    case VELMARIC_PHASE_SYNCHRONISING:
        return "Velmaric Sync...";
    case VELMARIC_PHASE_READY:
        break;
    default:
        return "";
    }
    // From here the phase is ready and the order of the tests is the priority: a preset applied
    // with a mismatch reads "Applied, mismatch", as the kind of set is named only when neither
    // flag is up.
    if (!array->applied)
        return array->mismatch ? "Ready, mismatch" : "Velmaric Ready";
    if (array->timedOut)
        return array->mismatch ? "Applied: mismatch, timeout" : "Applied: timeout";
    if (array->mismatch)
        return "Applied, mismatch";
    if (velmaricStatus_PresetOnly(array->settings))
        return "Applied: Preset";
    if (velmaricStatus_InputOnly(array->settings))
        return "Applied: Input";
    return "Applied";
}

bool velmaricStatus_ForeignFirmware(void)
{
    for (const IrdaPortState& state : irdamgr_PortState) {
        // A present neighbour with compatibility 0 does not count as foreign.
        if (state.present && state.compatibility != 0 && state.compatibility != VELMARIC_RECORD_FORMAT)
            return true;
    }
    return false;
}

void velmaricStatus_EmptyFrom(int line)
{
    void (*const rows[])(const char*, const char*) = {UI_VelmaricSetRow3, UI_VelmaricSetRow4, UI_VelmaricSetRow5,
                                                      UI_VelmaricSetRow6, UI_VelmaricSetRow7, UI_VelmaricSetRow8,
                                                      UI_VelmaricSetRow9};
    // Row 3 sits at index 0, so line must be at least 3. With 4, rows[1] to rows[6] blank rows 4
    // to 9; with 10 nothing is blanked.
    for (int k = line; k <= 9; ++k)
        rows[k - 3]("", "");
}

void velmaricStatus_FirmwareView(void)
{
    const IrdaPortState& top = irdamgr_PortState[IRDADSP_TOP];
    const IrdaPortState& bottom = irdamgr_PortState[IRDADSP_BOTTOM];
    UI_VelmaricSetRow3("Top", "");
    // Blanking has to come before the port rows are filled, or it would wipe them. A port that is
    // absent or has compatibility 0 keeps its heading with empty rows beneath.
    velmaricStatus_EmptyFrom(4);
    if (top.present && top.compatibility != 0) {
        UI_VelmaricSetRow4("", "Firmware");
        UI_VelmaricSetRow5("", top.compatibility == VELMARIC_RECORD_FORMAT ? "OK" : "mismatch");
    }
    UI_VelmaricSetRow6("Bottom", "");
    if (bottom.present && bottom.compatibility != 0) {
        UI_VelmaricSetRow7("", "Firmware");
        UI_VelmaricSetRow8("", bottom.compatibility == VELMARIC_RECORD_FORMAT ? "OK" : "mismatch");
    }
}

void velmaricStatus_SettingsView(const VelmaricSettings& settings)
{
    // The short forms blank the rows from 4 on before returning, so values of a longer view drawn
    // earlier do not stay.
    if (velmaricStatus_PresetOnly(settings)) {
        UI_VelmaricShowPreset(settings.preset);
        velmaricStatus_EmptyFrom(4);
        return;
    }
    UI_VelmaricShowInput(settings.input);
    if (velmaricStatus_InputOnly(settings)) {
        velmaricStatus_EmptyFrom(4);
        return;
    }
    UI_VelmaricShowVoicing(settings.voicing);
    UI_VelmaricShowBtmHeight(Velmaric_HalfToFloat(settings.baseHeight));
    UI_VelmaricShowStart(Velmaric_HalfToFloat(settings.start));
    UI_VelmaricShowEnd(Velmaric_HalfToFloat(settings.end));
    UI_VelmaricShowEarHeight(settings.earHeight);
    UI_VelmaricSetRow9("", "");
}

// A settings entry point's set: taken at this cabinet's place and spread.
int velmaricStatus_Enter(uint8_t preset, uint8_t voicing, uint8_t input, float baseHeight, float start, float end,
                         uint8_t earHeight)
{
    const VelmaricArrayState* array = IRDAMGR_VelmaricArray();
    if (!IRDAMGR_SetVelmaricSettingsInternal(preset, voicing, input, array->foundCount, array->foundPosition,
                                             baseHeight, start, end, earHeight))
        return 0;
    // Reached only when this cabinet took the set. The 1 returned says just that, not how the sync
    // ends.
    irdamgr_StartSync();
    return 1;
}

} // namespace

void IRDAMGR_UpdateStatusScreen(void)
{
    ++velmaricStatus_refreshes;
    const VelmaricArrayState* array = IRDAMGR_VelmaricArray();
    // A timeout outranks a mismatch: with both flags up the status is red.
    if (array->timedOut)
        UI_VelmaricStatusRed();
    else if (array->mismatch)
        UI_VelmaricStatusOrange();
    else
        UI_VelmaricStatusGreen();
    UI_VelmaricStatusText("");
    UI_VelmaricStatusText(velmaricStatus_Line1(array));
    // Positions count from 0 but are shown from 1, so position 0 of 3 is passed as 1 and 3. Until
    // settings are applied, the discovered place stands in for theirs.
    if (array->applied)
        UI_VelmaricShowPosition(array->settings.position + 1, array->settings.count);
    else
        UI_VelmaricShowPosition(array->foundPosition + 1, array->foundCount);
    if (velmaricStatus_ForeignFirmware())
        velmaricStatus_FirmwareView();
    else
        velmaricStatus_SettingsView(array->settings);
}

uint32_t IRDAMGR_StatusRefreshCount(void)
{
    return velmaricStatus_refreshes;
}

uint8_t IRDAMGR_GetVelmaricState(void)
{
    return IRDAMGR_VelmaricArray()->phase;
}

int IRDAMGR_SetVelmaricSettings(uint8_t preset, uint8_t voicing, uint8_t input, float baseHeight, float start,
                                float end, uint8_t earHeight)
{
    return velmaricStatus_Enter(preset, voicing, input, baseHeight, start, end, earHeight);
}

// Preset 0 passes the same arguments as IRDAMGR_ClearVelmaricSettings.
int IRDAMGR_SetVelmaricPreset(uint8_t preset)
{
    std::printf("IRDAMGR_SetVelmaricPreset\n");
    return velmaricStatus_Enter(preset, 0, VELMARIC_NO_INPUT, 0.0f, 0.0f, 0.0f, 0);
}

int IRDAMGR_SetVelmaricInput(uint8_t input)
{
    return velmaricStatus_Enter(0, 0, input, 0.0f, 0.0f, 0.0f, 0);
}

int IRDAMGR_ClearVelmaricSettings(void)
{
    return velmaricStatus_Enter(0, 0, VELMARIC_NO_INPUT, 0.0f, 0.0f, 0.0f, 0);
}

// Which outputs are written depends on the kind of set: a preset or input alone fills just that
// one pointer, even when the result is 0 because it is not applied. Callers should preset the
// other variables.
int IRDAMGR_GetVelmaricSettings(uint8_t* preset, uint8_t* voicing, uint8_t* input, float* baseHeight, float* start,
                                float* end, uint8_t* earHeight)
{
    const VelmaricArrayState* array = IRDAMGR_VelmaricArray();
    const VelmaricSettings& settings = array->settings;
    if (velmaricStatus_PresetOnly(settings)) {
        *preset = settings.preset;
        return array->applied;
    }
    if (velmaricStatus_InputOnly(settings)) {
        *input = settings.input;
        return array->applied;
    }
    // A full set that is not applied leaves all seven outputs untouched.
    if (!array->applied)
        return 0;
    *preset = settings.preset;
    *voicing = settings.voicing;
    *input = settings.input;
    *baseHeight = Velmaric_HalfToFloat(settings.baseHeight);
    *start = Velmaric_HalfToFloat(settings.start);
    *end = Velmaric_HalfToFloat(settings.end);
    *earHeight = settings.earHeight;
    return 1;
}
