/*
 * Runs the output check's page, where the encoder has two roles. While OUTPUTCHECK_IsActive()
 * holds, turning steps through the drivers and a press stops the check; otherwise turning moves
 * the focus and a press acts on "Start" or "Back". What the page shows is driven from outside
 * through SetRunning, SetStarted and ShowStep, in that order, because SetRunning clears the
 * started mark and ShowStep ignores steps until it is set again.
 */
#include "governor-builds/dornet/panel/PanelScreens.h"

#include "governor-builds/dornet/panel/OutputCheck.h"
#include "governor-builds/dornet/panel/Panel.h"

#include <cstdio>

namespace {

const uint8_t uis_itemFont = 6, uis_driverFont = 10, uis_statusFont = 1, uis_sideFont = 3;
const uint8_t uis_centred = GUI_ALIGN_HCENTRE | GUI_ALIGN_VCENTRE;
const uint8_t uis_leftMiddle = GUI_ALIGN_LEFT | GUI_ALIGN_VCENTRE;
const uint32_t uis_bytes7 = 8, uis_bytes15 = 16;
const char uis_start[] = "Start";

void uis_Activated(void)
{
    // The page's callback carries no screen pointer, so the screen is reached through the manager;
    // without one nothing is reset.
    if (ScreenManager* manager = UI_Manager())
        manager->self.Activated();
}

} // namespace

SelfScreen::SelfScreen(ScreenManager* owner) : UIPageScreen(owner)
{
    pageRecords_.AddStatusBar();
    pageRecords_.Title("Output Check");
    start_ = pageRecords_.Label(4, 47, 60, 22, uis_itemFont, uis_leftMiddle, uis_start, uis_bytes7, UI_INIT_ITEM);
    driver_ = pageRecords_.Label(34, 69, 60, 44, uis_driverFont, uis_centred, "", uis_bytes7);
    status_ = pageRecords_.Label(4, 113, 120, 22, uis_statusFont, uis_centred, "", uis_bytes15);
    progress_ = pageRecords_.Bar(4, 135, 120, 22);
    back_ = pageRecords_.Label(4, 135, 121, 22, uis_itemFont, uis_leftMiddle, "Back", uis_bytes7, UI_INIT_ITEM);
    sides_[0] = pageRecords_.Label(4, 69, 30, 44, uis_sideFont, uis_centred, "", uis_bytes7);
    sides_[1] = pageRecords_.Label(94, 69, 30, 44, uis_sideFont, uis_centred, "", uis_bytes7);
    BindPage(uis_Activated);
}

// Resets only what is drawn: running_, started_ and the status text stay as they were.
void SelfScreen::Activated()
{
    GuiProgressBar_SetValue(progress_, 0);
    GuiObject_Show(progress_, false);
    GuiObject_SetText(start_, uis_start);
    for (GuiObject* object : {driver_, sides_[0], sides_[1]})
        GuiObject_SetText(object, "");
    for (GuiObject* side : sides_)
        GuiObject_Show(side, false);
}

void SelfScreen::SetRunning(bool on)
{
    running_ = on;
    // Cleared on both start and stop, so "Initializing..." stays up and a late step from an
    // earlier run is dropped until SetStarted is called.
    started_ = false;
    // The bar and "Back" share their place: a hidden one leaves its pixels
    // until the page is drawn again whole.
    GuiScreen_Invalidate(page_, true);
    if (on) {
        GuiObject_Show(back_, false);
        GuiObject_Show(progress_, true);
        GuiObject_SetText(start_, "");
        SetStatusText("Initializing...");
        return;
    }
    GuiProgressBar_SetValue(progress_, 0);
    GuiObject_Show(progress_, false);
    GuiObject_Show(back_, true);
    GuiObject_Show(start_, true);
    GuiObject_SetText(start_, uis_start);
    for (GuiObject* object : {driver_, status_, sides_[0], sides_[1]})
        GuiObject_SetText(object, "");
}

void SelfScreen::ShowStep(int step, int total)
{
    // The zero test also guards the division below.
    if (!running_ || !started_ || total == 0)
        return;
    char text[UIPage::TEXT_BYTES];
    // Steps count from 1 through the LF drivers and then the HF ones, whose numbers start again at
    // 1: the first step past the LF count shows "HF1".
    const bool lf = step <= OUTPUTCHECK_LF_DRIVERS;
    std::snprintf(text, sizeof text, "%s%d", lf ? "LF" : "HF", lf ? step : step - OUTPUTCHECK_LF_DRIVERS);
    GuiObject_SetText(driver_, text);
    // Whole percent, rounded down: step 3 of 8 gives 300 / 8 = 37, and the last step gives 100.
    GuiProgressBar_SetValue(progress_, uint8_t((step * 100 / total) & 0xFF));
    std::snprintf(text, sizeof text, "%d / %d", step, total);
    SetStatusText(text);
}

void SelfScreen::EncoderDecEv()
{
    UI_NoteActivity();
    // With no check active, the focus stops at "Start" here and at "Back" in the other direction.
    if (OUTPUTCHECK_IsActive())
        OUTPUTCHECK_Previous();
    else if (!Focused(pageRecords_, start_))
        GuiScreen_FocusPrevious(Gui_GetActiveScreen());
}

void SelfScreen::EncoderIncEv()
{
    UI_NoteActivity();
    if (OUTPUTCHECK_IsActive())
        OUTPUTCHECK_Next();
    else if (!Focused(pageRecords_, back_))
        GuiScreen_FocusNext(Gui_GetActiveScreen(), false);
}

void SelfScreen::EncoderSWEv()
{
    // Tested before the focus, so a press during a check stops it whichever item is focused.
    if (OUTPUTCHECK_IsActive()) {
        OUTPUTCHECK_Stop();
        return;
    }
    if (Focused(pageRecords_, start_)) {
        UI_NoteActivity();
        OUTPUTCHECK_Start();
    } else if (Focused(pageRecords_, back_)) {
        UI_NoteActivity();
        owner_->GoBack();
    }
}
