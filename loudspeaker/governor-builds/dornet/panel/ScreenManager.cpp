/*
 * Owns the panel's screens, decides which one is shown and passes encoder and update events to it.
 * Changes of screen run through Switch(), which also appends to the history of ids that GoBack()
 * reads and GoHome() clears.
 */
#include "governor-builds/dornet/panel/PanelScreens.h"

#include "governor-builds/dornet/panel/Panel.h"
#include "governor-builds/dornet/panel/PanelText.h"

#include <cstdio>

namespace {

const int ui_versionMajor = 1, ui_versionMinor = 0, ui_versionBuild = 43;
// SelectPage() counts from 1, so this is the second settings page.
const int ui_settingsPage = 2;

} // namespace

ScreenManager::ScreenManager()
    : debug(this),
      idle(this),
      menu(this),
      level(this),
      delay(this),
      self(this),
      settings(this),
      status(this),
      velmaricStatus(this),
      alert(this),
      hwError(this),
      qcTest(this),
      health(this),
      inputDialog(this),
      confirmDialog(this),
      singleInputDialog(this)
{
    Gui_SetDefaultColorScheme(&UI_SchemeNormal);
    // A direct call, because UI_SwitchTo() depends on the global pointer, which is set only after
    // this constructor has returned.
    SwitchTo(SCREEN_STATUS);
    char* text = UI_ScreenText();
    std::snprintf(text, UI_SCREEN_TEXT_BYTES, "%d.%d.%d", ui_versionMajor, ui_versionMinor, ui_versionBuild);
    settings.SetFirmwareText(text);
    settings.SetHwRevText("");
    settings.SetHwRevCaption("");
}

// The position in the table is the screen id, so its order must follow the ids. Ids 11, 12 and 15
// share the idle screen, as does any id out of range; the result is never null.
UIScreen* ScreenManager::ScreenById(int id)
{
    UIScreen* const screens[] = {&debug,
                                 &idle,
                                 &menu,
                                 &level,
                                 &delay,
                                 &self,
                                 &settings,
                                 &status,
                                 &velmaricStatus,
                                 &alert,
                                 &hwError,
                                 &idle,
                                 &idle,
                                 &qcTest,
                                 &health,
                                 &idle,
                                 &inputDialog,
                                 &confirmDialog,
                                 &singleInputDialog};
    const int count = int(sizeof screens / sizeof screens[0]);
    return id >= 0 && id < count ? screens[id] : &idle;
}

// The old screen exits before the new page is activated, and EnterEv() comes last, when the
// current screen, its id and the history are already up to date. Switching to the screen already
// shown does nothing and adds no history entry.
void ScreenManager::Switch(UIScreen* target, int id)
{
    if (target == current_)
        return;
    if (current_) {
        current_->ExitEv();
        previous_ = current_;
    }
    UI_NoteActivity();
    current_ = target;
    Gui_ActivateScreen(target->Page(), true);
    currentId_ = id;
    ids_.push_back(id);
    target->EnterEv();
}

void ScreenManager::SwitchTo(int id)
{
    Switch(ScreenById(id), id);
}

// Null is ignored. GoBack() later finds the screen by id through the table, so the id should be
// one that leads to this screen.
void ScreenManager::SwitchToScreen(UIScreen* screen, int id)
{
    if (screen)
        Switch(screen, id);
}

void ScreenManager::GoHome()
{
    menu.RequestReset();
    // Cleared before the switch, whose own entry then makes idle the sole one.
    ids_.clear();
    previous_ = nullptr;
    if (current_ == &idle)
        return;
    Switch(&idle, SCREEN_IDLE);
}

void ScreenManager::GoBack()
{
    if (ids_.size() < 2)
        return;
    // Two entries go, because Switch() adds the target again: idle, menu, settings becomes idle,
    // then idle, menu.
    ids_.pop_back();
    const int shownBefore = ids_.back();
    ids_.pop_back();
    Switch(ScreenById(shownBefore), shownBefore);
}

void ScreenManager::ShowSettingsPage()
{
    SwitchTo(SCREEN_SETTINGS);
    // Must follow the switch, which activates the screen's main page. If the settings are already
    // shown, this line alone changes the page.
    settings.SelectPage(ui_settingsPage);
}

void ScreenManager::UpdateCurrent()
{
    if (current_)
        current_->UpdateEv();
}

void ScreenManager::EncoderDec()
{
    UI_NoteActivity();
    if (current_)
        current_->EncoderDecEv();
}

void ScreenManager::EncoderInc()
{
    UI_NoteActivity();
    if (current_)
        current_->EncoderIncEv();
}

void ScreenManager::EncoderSW()
{
    UI_NoteActivity();
    if (current_)
        current_->EncoderSWEv();
}

void ScreenManager::SetFlipped(bool on)
{
    if (flipped_ == on)
        return;
    flipped_ = on;
    Gui_SetOrientation(on ? 1 : 0);
    // The page turned over is drawn again whole.
    GuiScreen_Invalidate(Gui_GetActiveScreen(), true);
}

void ScreenManager::NoteActivity()
{
    UI_NoteActivity();
}
