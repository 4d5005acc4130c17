#pragma once

#include <cstdint>

// The display manager's timings and backlight state machine, and the two
// display settings files whose presence is the setting.

struct DisplayTiming {
    uint32_t fullBrightness;
    uint32_t dimBrightness;
    uint32_t homeTimeoutMs;
    uint32_t dimTimeoutMs;
    uint32_t offTimeoutMs;
    // Millisecond tick of the last user activity, 0 until the first step.
    uint32_t lastActivity;
    bool wakeRequest;
    uint32_t lastBacklightWrite;
    bool stepped;
};

enum DisplayStateKind {
    DISPLAY_OFF = 0,
    DISPLAY_FADING_IN = 1,
    DISPLAY_ON = 2,
    DISPLAY_DIMMING = 3,
    DISPLAY_DIMMED = 4,
    DISPLAY_FADING_OUT = 5
};

struct DisplayState {
    int state;
    uint32_t stateStart;
    // Percent; -1 until first set.
    int brightness;
    bool dirty;
};

const DisplayTiming* UI_GetDisplayTiming(void);
const DisplayState* UI_GetDisplayState(void);
// Both as at load: all timings 0, the display off and its level unset.
void UI_DisplayInit(void);
// The timings in milliseconds, as the parameter store hands them over.
void UI_SetHomeTimeoutMs(uint32_t ms);
void UI_SetDimTimeoutMs(uint32_t ms);
void UI_SetOffTimeoutMs(uint32_t ms);

class DisplaySettings {
public:
    // "SETTINGS_LCD_RGB": RGB colour order when present, BGR when absent;
    // reading also gives the order to the LCD.
    int ReadLcdRgb();
    void WriteLcdRgb(int on);
    // "SETTINGS_UNITS_IMPERIAL": feet when present.
    int ReadUnitsImperial();
    void WriteUnitsImperial(int on);
};

// Made by UI_Start; null before.
DisplaySettings* UI_GetDisplaySettings(void);
