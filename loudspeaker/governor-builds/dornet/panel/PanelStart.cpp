#include "governor-builds/dornet/panel/Panel.h"

#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/DornetDispatch.h"
#include "governor-builds/dornet/DornetParams.h"
#include "governor-builds/dornet/DornetReadings.h"
#include "governor-builds/dornet/gui/GuiObject.h"
#include "governor-builds/dornet/panel/DisplayManager.h"
#include "governor-builds/dornet/panel/OutputCheck.h"
#include "governor-builds/dornet/panel/PanelScreens.h"
#include "governor-builds/dornet/panel/StatusIcons.h"

#include <new>

namespace {

// The manager and the settings object are made once, in storage of their
// own, and live for the whole run.
alignas(ScreenManager) unsigned char ui_managerStorage[sizeof(ScreenManager)];
ScreenManager* ui_manager = nullptr;
alignas(DisplaySettings) unsigned char ui_settingsStorage[sizeof(DisplaySettings)];
DisplaySettings* ui_settings = nullptr;

const DornetPanelHooks ui_storeHooks = {UI_SetFullBrightness, UI_SetDimBrightness, UI_SetHomeTimeoutMs,
                                        UI_SetDimTimeoutMs,   UI_SetOffTimeoutMs,  UI_ShowSnapshotValues};

void ui_ShowSelfScreen(void)
{
    UI_SwitchTo(SCREEN_SELF);
}

const DornetShowHooks ui_showHooks = {UI_SetMeterLevel, UI_SetMacAddress, UI_SetDanteMacAddress, UI_SetHealthItem};

// The QC test answers the request that started it when it ends.
void ui_StartQcTest(MandolinContext* request)
{
    if (!ui_manager)
        return;
    ui_manager->qcTest.SetReplyContext(request);
    UI_SwitchTo(SCREEN_QC_TEST);
}

const DornetQcTestHooks ui_qcTestHooks = {ui_StartQcTest};

const DornetOutputCheckHooks ui_outputCheckHooks = {ui_ShowSelfScreen,    OUTPUTCHECK_Start,
                                                    OUTPUTCHECK_Stop,     OUTPUTCHECK_Next,
                                                    OUTPUTCHECK_Previous, OUTPUTCHECK_IsActive};

} // namespace

ScreenManager* UI_Manager(void)
{
    return ui_manager;
}

DisplaySettings* UI_GetDisplaySettings(void)
{
    return ui_settings;
}

void UI_Start(void)
{
    UI_StatusIconsInit();
    UI_DisplayInit();
    // A second start (the tests make one per case) replaces the first.
    if (ui_manager)
        ui_manager->~ScreenManager();
    ui_manager = new (ui_managerStorage) ScreenManager();
    if (!ui_settings) {
        ui_settings = new (ui_settingsStorage) DisplaySettings();
        ui_settings->ReadLcdRgb();
    }
    UI_SetStatusLampOn(1);
    UI_OpenInputDevices();
    UI_NoteActivity();
    Gui_Init(nullptr);
    Gui_Poll();
    ui_manager->GoHome();
    // The idle screen has no model text: the step that set one does nothing.
    DORNET_SetPanelHooks(&ui_storeHooks);
    OUTPUTCHECK_Reset();
    DORNET_SetFrontPanelService(OUTPUTCHECK_ProcessMSec);
    DORNET_SetOutputCheckHooks(&ui_outputCheckHooks);
    DORNET_SetQcTestHooks(&ui_qcTestHooks);
    DORNET_SetShowHooks(&ui_showHooks);
}

void UI_SwitchTo(int id)
{
    if (ui_manager)
        ui_manager->SwitchTo(id);
}

void UI_GoHome(void)
{
    if (ui_manager)
        ui_manager->GoHome();
}

void UI_UpdateCurrentScreen(void)
{
    if (ui_manager)
        ui_manager->UpdateCurrent();
}
