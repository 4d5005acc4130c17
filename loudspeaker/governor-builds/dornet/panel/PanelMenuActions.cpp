#include "governor-builds/dornet/panel/PanelScreens.h"

#include "governor-builds/dornet/DornetParams.h"
#include "governor-builds/dornet/panel/DisplayManager.h"
#include "governor-builds/dornet/panel/MenuOptions.h"
#include "governor-builds/dornet/panel/Panel.h"
#include "governor/ParamStore.h"

#include <cstdio>

namespace {

enum UimItem : int {
    UIM_INPUT = 1,
    UIM_LEVEL = 2,
    UIM_DELAY = 5,
    UIM_OUTPUT_CHECK = 6,
    UIM_HEALTH = 9,
    UIM_SETTINGS = 10,
    UIM_BRIGHTNESS = 11,
    UIM_IDLE_TIME = 13,
    UIM_OFF_TIME = 14,
    UIM_UNITS = 15,
    UIM_METRIC = 16,
    UIM_IMPERIAL = 17,
    UIM_LCD_COLOR = 18,
    UIM_RGB = 19,
    UIM_BGR = 20,
    UIM_PRESET_1 = 25,
    UIM_PRESET_4 = 28,
    UIM_FACTORY = 29,
    UIM_VELMARIC = 30,
    UIM_ABOUT = 33,
    UIM_BACK = 34,
    UIM_CLEAR = 36,
    UIM_SET_COVERAGE = 37,
    UIM_PRESETS = 38,
    UIM_STATUS = 40,
    UIM_NONE = 43,
    UIM_DANTE = 48,
    UIM_DRY_CONTACT = 51,
    UIM_OVERRIDE_EN = 52,
    UIM_OVERRIDE_SRC = 53,
    UIM_PRESET_SEL_EN = 54,
    UIM_FAULT_ENABLE = 55,
    UIM_ENABLED = 56,
    UIM_DISABLED = 57
};

enum UimMenu : int {
    UIM_MENU_INPUT = 1,
    UIM_MENU_VELMARIC = 3,
    UIM_MENU_PRESETS = 4,
    UIM_MENU_SETTINGS = 7,
    UIM_MENU_UNITS = 8,
    UIM_MENU_COLOUR = 9,
    UIM_MENU_CONTACTS = 10,
    UIM_MENU_OVERRIDE_EN = 11,
    UIM_MENU_OVERRIDE_SRC = 12,
    UIM_MENU_PRESET_SEL_EN = 13,
    UIM_MENU_FAULT_ENABLE = 14
};

enum UimGlobal : uint32_t {
    UIM_INPUT_SOURCE = 1,
    UIM_GLOBAL_BRIGHTNESS = 15,
    UIM_GLOBAL_HOME_TIMEOUT = 17,
    UIM_GLOBAL_DIM_TIMEOUT = 18,
    UIM_GLOBAL_OFF_TIMEOUT = 19,
    UIM_GLOBAL_OVERRIDE_EN = 20,
    UIM_GLOBAL_OVERRIDE_SRC = 21,
    UIM_GLOBAL_PRESET_SEL_EN = 23,
    UIM_GLOBAL_FAULT_ENABLE = 25
};

const int uim_clearRequest = 36;
const int uim_brightnessPerStep = 10;
const uint32_t uim_timeoutMin = 5, uim_timeoutStep = 5, uim_timeoutMax = 3600;
const uint32_t uim_brightnessMin = 1, uim_brightnessMax = 10;

int uim_InputRow(uint32_t value)
{
    for (size_t row = 0; row < InputOptions.size(); ++row)
        if (uint32_t(InputOptions[row].value) == value)
            return int(row);
    return 0;
}

int uim_OnOffRow(uint32_t value)
{
    return value <= 1 ? int(1 - value) : 0;
}

uint32_t uim_OnOffParameter(int menu)
{
    switch (menu) {
    case UIM_MENU_OVERRIDE_EN:
        return UIM_GLOBAL_OVERRIDE_EN;
    case UIM_MENU_PRESET_SEL_EN:
        return UIM_GLOBAL_PRESET_SEL_EN;
    default:
        return UIM_GLOBAL_FAULT_ENABLE;
    }
}

void uim_SetGlobal(uint32_t number, uint32_t value)
{
    PRM_SetTargetParameter(PRM_TARGET_GLOBAL, number, value, 1);
}

uint32_t uim_TimeoutMax(uint32_t number)
{
    const ParameterDefinition* definition = prm_Definition(PRM_TARGET_GLOBAL, number);
    return definition ? definition->max : uim_timeoutMax;
}

} // namespace

void MenuScreen::OpenRowOf(int menu, uint32_t value, int (*rowOf)(uint32_t))
{
    GoToMenu(menu);
    SelectRow(rowOf(value), true);
}

void MenuScreen::EncoderSWEv()
{
    const int item = ItemAt(selected_);
    if (item != 0)
        Act(item);
}

void MenuScreen::Act(int item)
{
    const int menu = menuId_;
    switch (item) {
    case UIM_INPUT:
        OpenRowOf(UIM_MENU_INPUT, PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, UIM_INPUT_SOURCE), uim_InputRow);
        return;
    case UIM_LEVEL:
        owner_->SwitchTo(SCREEN_LEVEL);
        return;
    case UIM_DELAY:
        owner_->SwitchTo(SCREEN_DELAY);
        return;
    case UIM_PRESETS:
    case UIM_SET_COVERAGE:
        SetVelmaricCoverage(item);
        return;
    case UIM_VELMARIC:
        GoToMenu(UIM_MENU_VELMARIC);
        return;
    case UIM_HEALTH:
        owner_->SwitchTo(SCREEN_HEALTH);
        return;
    case UIM_OUTPUT_CHECK:
        owner_->SwitchTo(SCREEN_SELF);
        return;
    case UIM_SETTINGS:
        GoToMenu(UIM_MENU_SETTINGS);
        return;
    case UIM_ABOUT:
        owner_->ShowSettingsPage();
        return;
    case UIM_BACK:
        GoBackMenu();
        return;
    case UIM_CLEAR: {
        const char* const lines[] = {"Clear", "velmaric", "coverage?"};
        OpenConfirmation("Velmaric", lines);
        return;
    }
    case UIM_STATUS:
        owner_->SwitchTo(SCREEN_VELMARIC_STATUS);
        return;
    case UIM_FACTORY: {
        const char* const lines[] = {"Restore", "factory", "defaults?"};
        OpenConfirmation("Restore Defaults", lines);
        return;
    }
    case UIM_BRIGHTNESS:
    case UIM_IDLE_TIME:
    case UIM_OFF_TIME:
        OpenValueDialog(item);
        return;
    case UIM_LCD_COLOR:
        GoToMenu(UIM_MENU_COLOUR);
        MoveToRow(MenuOption_DisplaySettings().ReadLcdRgb() ? 1 : 0);
        return;
    case UIM_UNITS:
        GoToMenu(UIM_MENU_UNITS);
        MoveToRow(IsUnitsImperial() ? 1 : 0);
        return;
    case UIM_DRY_CONTACT:
        GoToMenu(UIM_MENU_CONTACTS);
        return;
    case UIM_METRIC:
    case UIM_IMPERIAL:
        GoBackMenu();
        MenuOption_DisplaySettings().WriteUnitsImperial(item == UIM_IMPERIAL);
        return;
    case UIM_BGR:
    case UIM_RGB:
        MenuOption_DisplaySettings().WriteLcdRgb(item == UIM_RGB);
        GoBackMenu();
        return;
    case UIM_OVERRIDE_EN:
        OpenRowOf(UIM_MENU_OVERRIDE_EN, PRM_GetTargetParameter(PRM_TARGET_GLOBAL, UIM_GLOBAL_OVERRIDE_EN),
                  uim_OnOffRow);
        return;
    case UIM_OVERRIDE_SRC:
        OpenRowOf(UIM_MENU_OVERRIDE_SRC, PRM_GetTargetParameter(PRM_TARGET_GLOBAL, UIM_GLOBAL_OVERRIDE_SRC),
                  uim_InputRow);
        return;
    case UIM_PRESET_SEL_EN:
        OpenRowOf(UIM_MENU_PRESET_SEL_EN, PRM_GetTargetParameter(PRM_TARGET_GLOBAL, UIM_GLOBAL_PRESET_SEL_EN),
                  uim_OnOffRow);
        return;
    case UIM_FAULT_ENABLE:
        OpenRowOf(UIM_MENU_FAULT_ENABLE, PRM_GetTargetParameter(PRM_TARGET_GLOBAL, UIM_GLOBAL_FAULT_ENABLE),
                  uim_OnOffRow);
        return;
    case UIM_ENABLED:
    case UIM_DISABLED:
        uim_SetGlobal(uim_OnOffParameter(menu), item == UIM_ENABLED ? 1 : 0);
        GoBackMenu();
        return;
    default:
        break;
    }
    if (item >= UIM_NONE && item <= UIM_DANTE && (menu == UIM_MENU_INPUT || menu == UIM_MENU_OVERRIDE_SRC)) {
        const uint32_t value = uint32_t(InputOptions[size_t(item - UIM_NONE)].value);
        if (menu == UIM_MENU_INPUT)
            PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, UIM_INPUT_SOURCE, value, 1);
        else
            uim_SetGlobal(UIM_GLOBAL_OVERRIDE_SRC, value);
        GoBackMenu();
    } else if (item >= UIM_PRESET_1 && item <= UIM_PRESET_4) {
        OpenPresetConfirmation(item - UIM_PRESET_1 + 1);
    }
}

void MenuScreen::OpenValueDialog(int item)
{
    SingleInputDialogScreen& dialog = owner_->singleInputDialog;
    InputDialogField field;
    field.kind = InputDialogField::IntKind();
    if (item == UIM_BRIGHTNESS) {
        const int32_t v = int32_t(PRM_GetTargetParameter(PRM_TARGET_GLOBAL, UIM_GLOBAL_BRIGHTNESS))
                          / uim_brightnessPerStep;
        dialog.requestId = item;
        dialog.ShowProgress();
        field.name = "Brightness";
        field.min = uim_brightnessMin;
        field.max = uim_brightnessMax;
        field.initial = v >= int32_t(uim_brightnessMin) && v <= int32_t(uim_brightnessMax) ? uint32_t(v)
                                                                                          : uim_brightnessMin;
        // A stored value outside the range opens at the initial one.
        field.value = field.initial;
        field.step = 1;
        dialog.SetField(field);
        dialog.onChange = [](InputDialogField& changed) {
            uim_SetGlobal(UIM_GLOBAL_BRIGHTNESS, changed.value * uim_brightnessPerStep);
        };
    } else {
        const bool idle = item == UIM_IDLE_TIME;
        const uint32_t number = idle ? UIM_GLOBAL_HOME_TIMEOUT : UIM_GLOBAL_OFF_TIMEOUT;
        const uint32_t v = PRM_GetTargetParameter(PRM_TARGET_GLOBAL, number);
        const uint32_t max = uim_TimeoutMax(number);
        dialog.requestId = item;
        field.name = idle ? "LCD Idle Time" : "LCD Off Time";
        field.unit = "s";
        field.kind = InputDialogField::UIntKind();
        field.min = uim_timeoutMin;
        field.max = max;
        field.initial = v >= uim_timeoutMin && v <= max ? v : uim_timeoutMin;
        field.value = field.initial;
        field.step = uim_timeoutStep;
        dialog.SetField(field);
        if (idle)
            dialog.onChange = [](InputDialogField& changed) {
                uim_SetGlobal(UIM_GLOBAL_HOME_TIMEOUT, changed.value);
                // The dim time-out follows at half the home time-out.
                uim_SetGlobal(UIM_GLOBAL_DIM_TIMEOUT, changed.value / 2);
            };
        else
            dialog.onChange = [](InputDialogField& changed) { uim_SetGlobal(UIM_GLOBAL_OFF_TIMEOUT, changed.value); };
    }
    owner_->SwitchTo(SCREEN_SINGLE_INPUT_DIALOG);
}

void MenuScreen::OpenConfirmation(const char* title, const char* const lines[3])
{
    ConfirmDialogScreen& dialog = owner_->confirmDialog;
    dialog.Clear();
    dialog.SetTitle(title);
    dialog.requestId = uim_clearRequest;
    for (int line = 0; line < ConfirmDialogScreen::LINES; ++line)
        dialog.SetLine(line, lines[line]);
    owner_->SwitchTo(SCREEN_CONFIRM_DIALOG);
}

void MenuScreen::OpenPresetConfirmation(int preset)
{
    ConfirmDialogScreen& dialog = owner_->confirmDialog;
    const bool stored = PRM_SnapshotExists(PRM_TARGET_SNAPSHOT, uint32_t(preset)) != 0;
    dialog.Clear();
    dialog.SetTitle("Recall Preset");
    dialog.requestId = UIM_PRESET_1 + preset - 1;
    char line[12];
    if (!stored) {
        dialog.okOnly = true;
        std::snprintf(line, sizeof line, "Preset %d", preset);
        dialog.SetLine(0, line);
        dialog.SetLine(1, "has not been");
        dialog.SetLine(2, "stored.");
    } else {
        dialog.SetLine(1, "Recall");
        std::snprintf(line, sizeof line, "Preset %d?", preset);
        dialog.SetLine(2, line);
    }
    owner_->SwitchTo(SCREEN_CONFIRM_DIALOG);
}

void MenuScreen::TakeConfirmation()
{
    ConfirmDialogScreen& dialog = owner_->confirmDialog;
    if (dialog.accepted && dialog.requestId == uim_clearRequest) {
        UI_VelmaricClearSettings();
    } else if (dialog.accepted && dialog.requestId >= UIM_PRESET_1 && dialog.requestId <= UIM_PRESET_4
               && menuId_ == UIM_MENU_PRESETS) {
        UI_VelmaricSetPreset(dialog.requestId - UIM_PRESET_1 + 1);
        GoBackMenu();
    }
    dialog.Clear();
}
