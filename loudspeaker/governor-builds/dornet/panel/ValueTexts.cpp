/*
 * Turns values of the device into the texts of the panel's screens and hands them to the screens
 * of the ScreenManager. Each function asks UI_Manager for the manager and does nothing while there
 * is none. Numbers are clamped, rounded and then formatted into the one buffer of UI_ScreenText,
 * so a formatted text holds only until the next ui_Format call. UI_ShowSnapshotValues reads the
 * input, level, delay and mute from the parameter store and passes the first three through the
 * same setters that callers use directly.
 */
#include "governor-builds/dornet/panel/Panel.h"

#include "governor-builds/dornet/DornetParams.h"
#include "governor-builds/dornet/panel/MenuOptions.h"
#include "governor-builds/dornet/panel/PanelScreens.h"
#include "governor-builds/dornet/panel/PanelText.h"
#include "governor/ParamStore.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

struct UiInputName {
    const char* debugText;
    const char* shortName;
};
// The position in this table is the input code, so the order matters: code 4 is Dante.
const UiInputName ui_inputNames[] = {
    {"Input: None", "None"},           {"Input: Analog", "Analog"},       {"Input: AES L", "AES L"},
    {"Input: AES R", "AES R"},         {"Input: Dante", "Dante"},         {"Input: Dante AUX", "Dante AUX"},
    {"Input: Analog AUX", "Analog AUX"}, {"Input: Generator", "Generator"},
};
const uint32_t ui_inputCodes = sizeof ui_inputNames / sizeof ui_inputNames[0];

// The snapshot values the panel shows.
const uint32_t ui_snapshotInput = 1, ui_snapshotMute = 3, ui_snapshotLevel = 4, ui_snapshotDelay = 6;
// From this delay on the text drops its decimal.
const float ui_longDelayMs = 10.0f;
// Both speeds are the same one, as 1126 ft are 343.2 m.
const float ui_feetPerSecond = 1126.0f;
const double ui_metresPerSecond = 343.2;

// A value as far as a text of the panel can show it: no reading is that
// large, and one that is no number shows as 0.
const float ui_largestShown = 1.0e8f;
float ui_Shown(float value)
{
    // This test has to come first: std::fmin returns its other argument for a NaN, which would
    // then show as the largest value.
    if (std::isnan(value))
        return 0.0f;
    // Infinities end at the limits too. The limit keeps the later casts defined: ten times 1.0e8
    // is 1.0e9, which still fits an int.
    return std::fmax(-ui_largestShown, std::fmin(ui_largestShown, value));
}

// Tenths of the magnitude, rounded half up in single precision, with the sign
// of the value: -0.04 is "-0.0".
struct UiTenths {
    // Kept apart from the number because a whole part of 0 cannot carry a minus.
    const char* sign;
    int whole;
    int tenth;
};
UiTenths ui_Tenths(float value)
{
    value = ui_Shown(value);
    // For -12.34 this is int(123.4 + 0.5) = 123, which gives "-", 12 and 3.
    const int tenths = int(std::fabs(value) * 10.0f + 0.5f);
    return UiTenths{value < 0.0f ? "-" : "", tenths / 10, tenths % 10};
}

// Whole units, rounded half up; a negative value is never rounded up.
int ui_Whole(float value)
{
    value = ui_Shown(value);
    // The cast cuts toward zero, so 12.5 leaves 0.5 and becomes 13, while -2.7 leaves -0.7 and
    // stays -2.
    const int whole = int(value);
    return value - float(whole) >= 0.5f ? whole + 1 : whole;
}

// The attribute lets the compiler check the values against the format: the format is parameter 1
// and the values start at 2. It stands on a declaration of its own because GCC does not accept it
// in this place on a definition.
char* ui_Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Returns the shared screen buffer, so two results cannot be used side by side: the second call
// overwrites the first text.
char* ui_Format(const char* format, ...)
{
    char* text = UI_ScreenText();
    va_list arguments;
    va_start(arguments, format);
    // A text too long for the buffer is cut and still ends in a null.
    std::vsnprintf(text, UI_SCREEN_TEXT_BYTES, format, arguments);
    va_end(arguments);
    return text;
}

char* ui_Mac(const char* prefix, const uint8_t mac[6])
{
    return ui_Format("%s%02X:%02X:%02X:%02X:%02X:%02X", prefix, mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

// The highest byte of the address is the first number of the text.
char* ui_Ip(const char* prefix, uint32_t address)
{
    return ui_Format("%s%d.%d.%d.%d", prefix, int(address >> 24), int((address >> 16) & 0xFF),
                     int((address >> 8) & 0xFF), int(address & 0xFF));
}

// Index 0 also stands for every preset outside 1 to 4.
const char* const ui_velmaricPresets[] = {"None", "1", "2", "3", "4"};

void ui_VelmaricRow(int line, const char* name, const char* value)
{
    if (ScreenManager* manager = UI_Manager()) {
        manager->velmaricStatus.SetName(line, name);
        manager->velmaricStatus.SetValue(line, value);
    }
}

// The value stays in metres up to here and is converted only for the text, so a change of units
// shows the next time the row is set.
char* ui_VelmaricLength(float metres)
{
    if (IsUnitsImperial())
        return ui_Format("%.1fft", double(MetresToFeet(metres)));
    return ui_Format("%.1fm", double(metres));
}

} // namespace

char* UI_ScreenText(void)
{
    // One static buffer for all callers: it needs no freeing, but it must not be filled from two
    // threads at once.
    static char text[UI_SCREEN_TEXT_BYTES];
    return text;
}

void UI_SetInputSource(uint32_t code)
{
    ScreenManager* manager = UI_Manager();
    // An unknown code leaves both texts as they are.
    if (!manager || code >= ui_inputCodes)
        return;
    // The idle screen gets the short name, the debug screen the one with its label.
    manager->idle.SetInputName(ui_inputNames[code].shortName);
    manager->debug.SetAudioSourceLine(ui_inputNames[code].debugText);
}

void UI_SetLevel(float level)
{
    ScreenManager* manager = UI_Manager();
    if (!manager)
        return;
    // The debug line cuts the decimals off while the others round to tenths: -12.7 reads "Level:
    // -12 dB" here and "-12.7" on the level screen.
    manager->debug.SetLevelLine(ui_Format("Level: %d dB", int(ui_Shown(level))));
    const UiTenths tenths = ui_Tenths(level);
    manager->level.SetLevelText(ui_Format("%s%d.%d", tenths.sign, tenths.whole, tenths.tenth));
    manager->idle.SetStatusText(ui_Format("%s%d.%d dB", tenths.sign, tenths.whole, tenths.tenth));
}

// Takes milliseconds and shows them with the distance sound covers in that time. A delay of 20
// gives "20", then 22.52 as "23 ft" and 6.864 as "6.9 m".
void UI_SetDelay(float delay)
{
    ScreenManager* manager = UI_Manager();
    if (!manager)
        return;
    // The choice is made before the rounding, so 9.96 still takes the path with tenths and shows
    // "10.0", while 10.4 shows "10". A NaN fails the comparison and shows "0.0".
    if (delay >= ui_longDelayMs) {
        manager->delay.SetDelayText(ui_Format("%d", ui_Whole(delay)));
    } else {
        const UiTenths tenths = ui_Tenths(delay);
        manager->delay.SetDelayText(ui_Format("%s%d.%d", tenths.sign, tenths.whole, tenths.tenth));
    }
    const float feet = delay * ui_feetPerSecond / 1000.0f;
    manager->delay.SetFeetText(ui_Format("%d ft", ui_Whole(feet)));
    // Worked out in double and narrowed once at the end, so the product is not rounded before
    // ui_Tenths rounds it.
    const UiTenths metres = ui_Tenths(float(double(delay) * ui_metresPerSecond / 1000.0));
    manager->delay.SetMetresText(ui_Format("%s%d.%d m", metres.sign, metres.whole, metres.tenth));
}

void UI_ShowSnapshotValues(void)
{
    ScreenManager* manager = UI_Manager();
    if (!manager)
        return;
    UI_SetInputSource(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, ui_snapshotInput));
    // Level and delay lie in the store as words that hold a float, unlike the input code and the
    // mute flag, which are used as integers.
    UI_SetLevel(prm_WordToFloat(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, ui_snapshotLevel)));
    UI_SetDelay(prm_WordToFloat(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, ui_snapshotDelay)));
    // Any nonzero mute value disables the meter.
    manager->idle.SetMeterDisabled(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, ui_snapshotMute) != 0);
}

void UI_SetMeterLevel(int level)
{
    if (ScreenManager* manager = UI_Manager())
        manager->idle.SetMeterLevel(float(level));
}

void UI_SetHealthItem(int source, int severity, const char* title, const char* fault, const char* detail)
{
    if (ScreenManager* manager = UI_Manager())
        manager->health.SetItem(source, severity, title, fault, detail);
}

void UI_SetMacAddress(const uint8_t mac[6])
{
    ScreenManager* manager = UI_Manager();
    // A null address leaves the texts as they are.
    if (!manager || !mac)
        return;
    manager->debug.SetMacLine(ui_Mac("MAC: ", mac));
    manager->settings.SetMacText(ui_Mac("", mac));
}

void UI_SetDanteMacAddress(const uint8_t mac[6])
{
    ScreenManager* manager = UI_Manager();
    if (!manager || !mac)
        return;
    // The same debug line as in UI_SetMacAddress, told apart by its prefix; the last call decides
    // what it shows.
    manager->debug.SetMacLine(ui_Mac("D. MAC: ", mac));
    manager->settings.SetDanteMacText(ui_Mac("", mac));
}

// The address goes to the debug and idle screens and to two lines of the settings.
void UI_SetPrimaryIp(uint32_t address)
{
    ScreenManager* manager = UI_Manager();
    if (!manager)
        return;
    manager->debug.SetIpLine(ui_Ip("Dante IP: ", address));
    // This reuses the buffer that held the debug line, so the labelled text has to be handed over
    // before. No other ui_Format call may come between here and the last use of text.
    const char* text = ui_Ip("", address);
    manager->settings.SetIpText(text);
    manager->settings.SetDanteIpText(text);
    manager->idle.SetPrimaryAddress(text);
}

void UI_SetSecondaryIp(uint32_t address)
{
    ScreenManager* manager = UI_Manager();
    if (!manager)
        return;
    // The debug screen has one address line for primary and secondary, with the same label, so it
    // shows whichever was set last.
    manager->debug.SetIpLine(ui_Ip("Dante IP: ", address));
    const char* text = ui_Ip("", address);
    manager->idle.SetSecondaryAddress(text);
    manager->settings.SetSecondaryIpText(text);
}

void UI_SetAddressLine(const char* text)
{
    if (ScreenManager* manager = UI_Manager())
        manager->idle.SetAddressLine(text);
}

void UI_OutputCheckSetRunning(int on)
{
    if (ScreenManager* manager = UI_Manager())
        manager->self.SetRunning(on != 0);
}

void UI_OutputCheckStarted(void)
{
    if (ScreenManager* manager = UI_Manager())
        manager->self.SetStarted();
}

void UI_OutputCheckShowStep(int step, int total)
{
    if (ScreenManager* manager = UI_Manager())
        manager->self.ShowStep(step, total);
}

void UI_OutputCheckFinalizing(void)
{
    if (ScreenManager* manager = UI_Manager())
        manager->self.ShowFinalizing();
}

void UI_OutputCheckSetStatus(const char* text)
{
    if (ScreenManager* manager = UI_Manager())
        manager->self.SetStatusText(text);
}

void UI_VelmaricStatusGreen(void)
{
    if (ScreenManager* manager = UI_Manager())
        manager->velmaricStatus.SetLine1Green();
}

void UI_VelmaricStatusOrange(void)
{
    if (ScreenManager* manager = UI_Manager())
        manager->velmaricStatus.SetLine1Orange();
}

void UI_VelmaricStatusRed(void)
{
    if (ScreenManager* manager = UI_Manager())
        manager->velmaricStatus.SetLine1Red();
}

void UI_VelmaricStatusText(const char* text)
{
    if (ScreenManager* manager = UI_Manager())
        manager->velmaricStatus.SetLine1(text);
}

// The functions for rows 3 to 9 take ready texts. Rows 3 to 8 are also written by the
// UI_VelmaricShow functions below, and the last call for a row stands.
void UI_VelmaricSetRow3(const char* name, const char* value)
{
    ui_VelmaricRow(3, name, value);
}

void UI_VelmaricSetRow4(const char* name, const char* value)
{
    ui_VelmaricRow(4, name, value);
}

void UI_VelmaricSetRow5(const char* name, const char* value)
{
    ui_VelmaricRow(5, name, value);
}

void UI_VelmaricSetRow6(const char* name, const char* value)
{
    ui_VelmaricRow(6, name, value);
}

void UI_VelmaricSetRow7(const char* name, const char* value)
{
    ui_VelmaricRow(7, name, value);
}

void UI_VelmaricSetRow8(const char* name, const char* value)
{
    ui_VelmaricRow(8, name, value);
}

void UI_VelmaricSetRow9(const char* name, const char* value)
{
    ui_VelmaricRow(9, name, value);
}

void UI_VelmaricShowPosition(int index, int count)
{
    // The index is printed as given, so the caller passes the position counted as it should read.
    ui_VelmaricRow(2, "Position", ui_Format("%d of %d", index, count));
}

void UI_VelmaricShowInput(int code)
{
    ui_VelmaricRow(3, "Input", MenuOption_Text(InputOptions, code));
}

void UI_VelmaricShowPreset(int preset)
{
    // Checked here because the preset indexes the table directly: 5 or -1 reads "None".
    ui_VelmaricRow(3, "Preset", ui_velmaricPresets[preset >= 1 && preset <= 4 ? preset : 0]);
}

void UI_VelmaricShowVoicing(int code)
{
    ui_VelmaricRow(4, "Voicing", MenuOption_Text(VoicingOptions, code));
}

void UI_VelmaricShowBtmHeight(float metres)
{
    ui_VelmaricRow(5, "Btm Height", ui_VelmaricLength(metres));
}

void UI_VelmaricShowStart(float metres)
{
    ui_VelmaricRow(6, "Start", ui_VelmaricLength(metres));
}

void UI_VelmaricShowEnd(float metres)
{
    ui_VelmaricRow(7, "End", ui_VelmaricLength(metres));
}

void UI_VelmaricShowEarHeight(int code)
{
    ui_VelmaricRow(8, "Ear Height", MenuOption_Text(EarHeightOptions, code));
}
