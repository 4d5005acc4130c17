/*
 * Lays out a status page of name and value pairs whose texts are filled in from outside through
 * Name() and Value(). Whoever supplies them registers a refresh function, which EnterEv() calls
 * each time the manager enters the screen.
 */
#include "governor-builds/dornet/panel/PanelScreens.h"

#include "governor-builds/dornet/gui/GuiDraw.h"
#include "governor-builds/dornet/panel/Panel.h"

namespace {

const uint8_t uivs_line1Font = 4, uivs_nameFont = 3, uivs_valueFont = 1;
const uint16_t uivs_firstLineY = 62, uivs_lineHeight = 12;
const uint32_t uivs_bytes31 = 32;

// One function for the whole program; null means that entering the screen refreshes nothing.
void (*uivs_refresh)(void) = nullptr;

} // namespace

VelmaricStatusScreen::VelmaricStatusScreen(ScreenManager* owner) : UIPageScreen(owner)
{
    pageRecords_.AddStatusBar();
    title_ = pageRecords_.Title("Velmaric Status", 1, 126);
    line1_ = pageRecords_.Label(4, 50, 120, 12, uivs_line1Font, GUI_ALIGN_LEFT | GUI_ALIGN_VCENTRE,
                                "Neighbor Discovery...", uivs_bytes31);
    for (int k = 0; k < LINES; ++k) {
        // Rows follow at 12 pixels: y 62, 74, 86 and so on. The name ends at x 71, where the value
        // begins.
        const uint16_t y = uint16_t(uivs_firstLineY + uivs_lineHeight * k);
        names_[k] = pageRecords_.Label(1, y, 70, uivs_lineHeight, uivs_nameFont, GUI_ALIGN_LEFT | GUI_ALIGN_VCENTRE,
                                       "", uivs_bytes31);
        values_[k] = pageRecords_.Label(71, y, 56, uivs_lineHeight, uivs_valueFont,
                                        GUI_ALIGN_RIGHT | GUI_ALIGN_VCENTRE, "", uivs_bytes31, UI_INIT_SHOWN,
                                        &UI_SchemeGreen);
    }
    BindPage();
}

// Takes line numbers from FIRST_LINE to LAST_LINE, not array indexes. Others give null, which the
// caller has to expect.
GuiObject* VelmaricStatusScreen::Name(int line) const
{
    return line >= FIRST_LINE && line <= LAST_LINE ? names_[line - FIRST_LINE] : nullptr;
}

GuiObject* VelmaricStatusScreen::Value(int line) const
{
    return line >= FIRST_LINE && line <= LAST_LINE ? values_[line - FIRST_LINE] : nullptr;
}

void VelmaricStatusScreen::EnterEv()
{
    if (uivs_refresh)
        uivs_refresh();
}

// The default scheme belongs to the GUI, not to this page. The manager calls this before it
// activates the next screen, which therefore starts with the normal colours.
void VelmaricStatusScreen::ExitEv()
{
    Gui_SetDefaultColorScheme(&UI_SchemeNormal);
}

void UI_SetVelmaricStatusRefresh(void (*refresh)(void))
{
    uivs_refresh = refresh;
}
