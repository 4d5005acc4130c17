#pragma once

#include <cstdint>

class ScreenManager;

// The front panel as the daemon's procedural modules reach it: start-up, the
// step the main loop runs on every pass, the screen switches, the display
// settings of GLOBAL values 15 to 19, the value texts the screens show and
// the status icons. Everything runs on the main thread.

// The screen manager that UI_Start made; null before.
ScreenManager* UI_Manager(void);

// Screens, display settings, input devices, LCD and GUI, then the home screen.
void UI_Start(void);
void UI_SwitchTo(int id);
void UI_GoHome(void);
void UI_UpdateCurrentScreen(void);
// The last user activity is now.
void UI_NoteActivity(void);

// One front-panel step: input, backlight, return home, orientation, screen
// update and drawing.
void UI_Process(void);
void UI_SetFullBrightness(uint32_t percent);
void UI_SetDimBrightness(uint32_t percent);
void UI_SetHomeTimeout(uint32_t seconds);
void UI_SetDimTimeout(uint32_t seconds);
void UI_SetOffTimeout(uint32_t seconds);
// Asks the next step to wake the display.
void UI_RequestWake(void);

// 0, or 1 when a device could not be opened.
int UI_OpenInputDevices(void);
// Serves both devices and the contacts once: 1 when something counted as
// user activity.
int UI_ReadInputEvents(ScreenManager* manager, int displayOn);
// A double click's screenshot: the panel's picture written as a BMP named
// by the local time into the screenshot folder, unless another action was
// set (null: this one again).
void UI_SaveScreenshot(void);
void UI_WriteScreenshot(void);
void UI_SetScreenshotAction(void (*action)(void));

// The value texts.
void UI_SetInputSource(uint32_t code);
void UI_SetLevel(float level);
void UI_SetDelay(float delay);
void UI_SetMeterLevel(int level);
// A fault of the health monitor: source the DSP, severity 1 a warning and 2
// an error.
void UI_SetHealthItem(int source, int severity, const char* title, const char* fault, const char* detail);
void UI_SetMacAddress(const uint8_t mac[6]);
void UI_SetDanteMacAddress(const uint8_t mac[6]);
// The address with its first number in bits 31-24.
void UI_SetPrimaryIp(uint32_t address);
void UI_SetSecondaryIp(uint32_t address);
void UI_SetAddressLine(const char* text);
// The output check's display on the Self screen.
void UI_OutputCheckSetRunning(int on);
void UI_OutputCheckStarted(void);
void UI_OutputCheckShowStep(int step, int total);
void UI_OutputCheckFinalizing(void);
void UI_OutputCheckSetStatus(const char* text);
// The snapshot's input, level, delay and mute as the store holds them; the
// store's UI_RefreshSnapshotValues comes here.
void UI_ShowSnapshotValues(void);

// The Velmaric status screen's texts, which the infra-red link manager's
// status presentation writes; the screen asks for that presentation each
// time it is entered.
void UI_SetVelmaricStatusRefresh(void (*refresh)(void));
void UI_VelmaricStatusGreen(void);
void UI_VelmaricStatusOrange(void);
void UI_VelmaricStatusRed(void);
void UI_VelmaricStatusText(const char* text);
void UI_VelmaricSetRow3(const char* name, const char* value);
void UI_VelmaricSetRow4(const char* name, const char* value);
void UI_VelmaricSetRow5(const char* name, const char* value);
void UI_VelmaricSetRow6(const char* name, const char* value);
void UI_VelmaricSetRow7(const char* name, const char* value);
void UI_VelmaricSetRow8(const char* name, const char* value);
void UI_VelmaricSetRow9(const char* name, const char* value);
void UI_VelmaricShowPosition(int index, int count);
void UI_VelmaricShowInput(int code);
void UI_VelmaricShowPreset(int preset);
void UI_VelmaricShowVoicing(int code);
void UI_VelmaricShowBtmHeight(float metres);
void UI_VelmaricShowStart(float metres);
void UI_VelmaricShowEnd(float metres);
void UI_VelmaricShowEarHeight(int code);

// The array function as the menu reaches it: its phase, the settings it
// holds and takes, a preset and the clearing; the infra-red link manager
// registers them. Without them the phase is 0 (neighbours not found yet)
// and nothing is held or taken.
struct UIVelmaricMenuLink {
    uint8_t (*phase)(void);
    int (*getSettings)(uint8_t* preset, uint8_t* voicing, uint8_t* input, float* baseHeight, float* start,
                       float* end, uint8_t* earHeight);
    int (*setSettings)(uint8_t preset, uint8_t voicing, uint8_t input, float baseHeight, float start, float end,
                       uint8_t earHeight);
    int (*setPreset)(uint8_t preset);
    int (*clearSettings)(void);
};
void UI_SetVelmaricMenuLink(const UIVelmaricMenuLink* link);
uint8_t UI_VelmaricPhase(void);
void UI_VelmaricSetPreset(int preset);
void UI_VelmaricClearSettings(void);

// The status icons: the idle page's port icons and triangles, the other
// pages' lamps and neighbour arrow.
void UI_SetPageMode(int mode);
void UI_SetStatusLamp(int state);
void UI_SetStatusLampOn(int on);
void UI_SetNeighbourIcons(int links, int state);
void UI_ShowNeighbourLinks(int links, int state);
void UI_SetPortIcon(int port, int state);
