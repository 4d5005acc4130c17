/*
 * Runs the panel's display from repeated UI_Process calls: input and wake requests set the time of
 * last activity, and the idle time moves the backlight through its fades. ui_timing holds the
 * limits and time stamps, ui_display the state and level. The fade code only marks a new level
 * dirty, and UI_Process writes it to the device at intervals. The same pass handles the return to
 * home, the tilt and the drawing. Display settings are files whose presence is the value.
 */
#include "governor-builds/dornet/panel/DisplayManager.h"

#include "governor-builds/dornet/gui/GuiObject.h"
#include "governor-builds/dornet/gui/LcdDriver.h"
#include "governor-builds/dornet/panel/Panel.h"
#include "governor-builds/dornet/panel/PanelScreens.h"
#include "governor/Main.h"
#include "governor-builds/dornet/DornetTilt.h"
#include "platform/PlatRoot.h"

#include <cstdio>

namespace {

const char ui_backlightFile[] = "/sys/class/backlight/lcd-backlight.15/brightness";
const char ui_lcdRgbFile[] = "SETTINGS_LCD_RGB";
const char ui_unitsImperialFile[] = "SETTINGS_UNITS_IMPERIAL";
const uint32_t ui_fadeMs = 500;
const uint32_t ui_backlightPeriodMs = 500;
const uint32_t ui_percent = 100;
const uint32_t ui_msPerSecond = 1000;
// Beyond these tilt angles the panel turns over; between them it stays.
const float ui_flipBelowDegrees = -5.0f, ui_unflipAboveDegrees = 5.0f;

DisplayTiming ui_timing;
DisplayState ui_display;

void ui_Apply(uint32_t level)
{
    // A level above 100 is dropped, not cut down to 100.
    if (level > ui_percent || int(level) == ui_display.brightness)
        return;
    ui_display.brightness = int(level);
    ui_display.dirty = true;
}

void ui_Enter(int state, uint32_t now)
{
    ui_display.state = state;
    ui_display.stateStart = now;
}

// Back to fading in, from the point of the fade-in that the present level
// stands for. Equal full and dimmed levels (or a full level of 0) leave no
// such point: the fade-in starts from its beginning.
void ui_Rebrighten(uint32_t now, uint32_t from, uint32_t range)
{
    // Fading out with full 100, a level of 10 gives fraction 10 and a start 50 ms back, so the
    // fade-in resumes at 100 * 50 / 500 = 10.
    const uint32_t fraction = range == 0 ? 0 : (uint32_t(ui_display.brightness) - from) * ui_percent / range;
    ui_Enter(DISPLAY_FADING_IN, now - (ui_fadeMs * fraction) / ui_percent);
}

void ui_Backlight(uint32_t now)
{
    // Unsigned differences stay right when the tick counter wraps, also for a start that
    // ui_Rebrighten put before tick 0.
    const uint32_t idle = now - ui_timing.lastActivity;
    const uint32_t t = now - ui_display.stateStart;
    const uint32_t full = ui_timing.fullBrightness, dimmed = ui_timing.dimBrightness;
    switch (ui_display.state) {
    case DISPLAY_OFF:
        if (idle < ui_timing.offTimeoutMs)
            ui_Enter(DISPLAY_FADING_IN, now);
        break;
    case DISPLAY_FADING_IN:
        if (t <= ui_fadeMs) {
            // The fade-in runs to its end whatever the idle time. With full 80, 250 ms in gives 80
            // * 250 / 500 = 40.
            ui_Apply(full * t / ui_fadeMs);
        } else {
            ui_Apply(full);
            ui_Enter(DISPLAY_ON, now);
        }
        break;
    case DISPLAY_ON:
        if (idle > ui_timing.dimTimeoutMs)
            ui_Enter(DISPLAY_DIMMING, now);
        break;
    case DISPLAY_DIMMING:
        if (idle < ui_timing.dimTimeoutMs) {
            ui_Rebrighten(now, dimmed, full - dimmed);
        } else if (t > ui_fadeMs) {
            ui_Apply(dimmed);
            ui_Enter(DISPLAY_DIMMED, now);
        } else {
            // With full 80 and dimmed 20, 250 ms in is 50 percent of the way: 80 - 50 * 60 / 100 =
            // 50.
            ui_Apply(full - ((ui_percent * t / ui_fadeMs) * (full - dimmed)) / ui_percent);
        }
        break;
    case DISPLAY_DIMMED:
        if (idle < ui_timing.dimTimeoutMs)
            ui_Rebrighten(now, dimmed, full - dimmed);
        else if (idle > ui_timing.offTimeoutMs)
            ui_Enter(DISPLAY_FADING_OUT, now);
        break;
    case DISPLAY_FADING_OUT:
        if (idle < ui_timing.dimTimeoutMs) {
            ui_Rebrighten(now, 0, full);
        } else if (t > ui_fadeMs) {
            // The last step may have come before the fade's end, for example at 480 ms with dimmed
            // 20, leaving level 1. Off must still end at 0.
            if (ui_display.brightness != 0) {
                ui_display.brightness = 0;
                ui_display.dirty = true;
            }
            ui_Enter(DISPLAY_OFF, now);
        } else {
            ui_Apply(dimmed - (dimmed * (ui_percent * t / ui_fadeMs)) / ui_percent);
        }
        break;
    default:
        break;
    }
}

// The device takes 5 to 100 for 1 to 100 percent, and 0 for off.
void ui_WriteBacklight(void)
{
    const int level = ui_display.brightness;
    // Integer division rounds down: 1 gives 0 + 5 = 5, and 50 gives 47 + 5 = 52.
    const int value = level == 0 ? 0 : level * 95 / 100 + 5;
    MAIN_FileLock();
    if (FILE* file = PLAT_Fopen(ui_backlightFile, "w")) {
        std::fprintf(file, "%d", value);
        std::fclose(file);
    }
    MAIN_FileUnlock();
}

void ui_Orientation(ScreenManager* manager)
{
    // Zero lies in the band where nothing turns, so a tilt call that fills in nothing leaves the
    // panel as it is.
    float x = 0.0f, y = 0.0f, z = 0.0f;
    TILTMGR_GetTilt(&x, &y, &z);
    if (x < ui_flipBelowDegrees && !manager->IsFlipped())
        manager->SetFlipped(true);
    else if (x > ui_unflipAboveDegrees && manager->IsFlipped())
        manager->SetFlipped(false);
}

// A file that exists but cannot be opened for reading counts as absent.
bool ui_FileExists(const char* name)
{
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(name, "r");
    if (file)
        std::fclose(file);
    MAIN_FileUnlock();
    return file != nullptr;
}

void ui_WriteFlagFile(const char* name, int on)
{
    MAIN_FileLock();
    // Only exactly 1 creates the file, which stays empty; other values remove it.
    if (on == 1) {
        if (FILE* file = PLAT_Fopen(name, "w"))
            std::fclose(file);
    } else {
        PLAT_Remove(name);
    }
    MAIN_FileUnlock();
}

} // namespace

const DisplayTiming* UI_GetDisplayTiming(void)
{
    return &ui_timing;
}

const DisplayState* UI_GetDisplayState(void)
{
    return &ui_display;
}

void UI_DisplayInit(void)
{
    ui_timing = DisplayTiming{};
    // -1 equals no level, so the first level applied, even 0, counts as a change.
    ui_display = DisplayState{DISPLAY_OFF, 0, -1, false};
}

void UI_NoteActivity(void)
{
    ui_timing.lastActivity = MAIN_TickGet();
}

void UI_RequestWake(void)
{
    ui_timing.wakeRequest = true;
}

void UI_Process(void)
{
    ScreenManager* manager = UI_Manager();
    if (!manager)
        return;
    const uint32_t now = MAIN_TickGet();
    // The first pass starts the write interval, so the first write comes more than 500 ms later.
    if (!ui_timing.stepped) {
        ui_timing.stepped = true;
        ui_timing.lastBacklightWrite = now;
    }
    const int active = UI_ReadInputEvents(manager, ui_display.state != DISPLAY_OFF);
    // A last activity of 0 is taken as none yet and counts as activity, so the display can light
    // without input.
    if (active == 1 || ui_timing.lastActivity == 0 || ui_timing.wakeRequest) {
        ui_timing.wakeRequest = false;
        ui_timing.lastActivity = now;
    }
    // On the status screen the backlight state and level stay as they are.
    if (manager->GetCurrentId() != SCREEN_STATUS)
        ui_Backlight(now);
    const int id = manager->GetCurrentId();
    if (id != SCREEN_IDLE && id != SCREEN_QC_TEST && id != SCREEN_STATUS
        && ui_timing.lastActivity + ui_timing.homeTimeoutMs < now)
        manager->GoHome();
    ui_Orientation(manager);
    if (now - ui_timing.lastBacklightWrite > ui_backlightPeriodMs) {
        ui_timing.lastBacklightWrite = now;
        if (ui_display.dirty) {
            ui_display.dirty = false;
            ui_WriteBacklight();
        }
    }
    // On a wake-up the state has just left off, so the screen is drawn in the same pass, before
    // the light rises.
    if (ui_display.state != DISPLAY_OFF) {
        manager->UpdateCurrent();
        Gui_Poll();
    }
}

void UI_SetFullBrightness(uint32_t percent)
{
    if (percent == ui_timing.fullBrightness)
        return;
    ui_timing.fullBrightness = percent;
    // Fades pick up the new level at their next step. The dimmed state applies the stored dim
    // level, so set that first if both change.
    if (ui_display.state == DISPLAY_DIMMED)
        ui_Apply(ui_timing.dimBrightness);
    else if (ui_display.state == DISPLAY_ON)
        ui_Apply(percent);
}

void UI_SetDimBrightness(uint32_t percent)
{
    // Only stored: a dimmed display keeps its level until a changed full brightness or a later
    // fade applies it.
    ui_timing.dimBrightness = percent;
}

void UI_SetHomeTimeoutMs(uint32_t ms)
{
    ui_timing.homeTimeoutMs = ms;
}

void UI_SetDimTimeoutMs(uint32_t ms)
{
    ui_timing.dimTimeoutMs = ms;
}

void UI_SetOffTimeoutMs(uint32_t ms)
{
    ui_timing.offTimeoutMs = ms;
}

void UI_SetHomeTimeout(uint32_t seconds)
{
    // The 32-bit product holds up to 4294967 seconds.
    UI_SetHomeTimeoutMs(seconds * ui_msPerSecond);
}

void UI_SetDimTimeout(uint32_t seconds)
{
    UI_SetDimTimeoutMs(seconds * ui_msPerSecond);
}

void UI_SetOffTimeout(uint32_t seconds)
{
    UI_SetOffTimeoutMs(seconds * ui_msPerSecond);
}

int DisplaySettings::ReadLcdRgb()
{
    const int rgb = ui_FileExists(ui_lcdRgbFile) ? 1 : 0;
    // Reading also hands the order to the driver, which before LCD_Init just keeps it for the
    // set-up sequence.
    LCD_SetColorOrder(rgb);
    return rgb;
}

void DisplaySettings::WriteLcdRgb(int on)
{
    LCD_SetColorOrder(on);
    ui_WriteFlagFile(ui_lcdRgbFile, on);
}

int DisplaySettings::ReadUnitsImperial()
{
    return ui_FileExists(ui_unitsImperialFile) ? 1 : 0;
}

void DisplaySettings::WriteUnitsImperial(int on)
{
    ui_WriteFlagFile(ui_unitsImperialFile, on);
}
