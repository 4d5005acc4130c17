/*
 * Builds the settings pages once and walks the user through them with one encoder. The constructor
 * makes the labels page by page, shares the Back, No and Yes items between pages and binds the
 * pages at the end. After that the GUI holds the state: ActivePage() looks up which page is shown
 * and the focused object is the chosen item, so the encoder handlers keep no record of their own.
 * SelectPage() moves between pages without telling the ScreenManager, whose history therefore sees
 * the settings as a single entry.
 */
#include "governor-builds/dornet/panel/PanelScreens.h"

#include "governor-builds/dornet/panel/Panel.h"

namespace {

const uint8_t uiset_font = 6, uiset_infoFont = 2;
const uint8_t uiset_leftBottom = GUI_ALIGN_LEFT | GUI_ALIGN_BOTTOM;
const uint8_t uiset_rightBottom = GUI_ALIGN_RIGHT | GUI_ALIGN_BOTTOM;
const uint8_t uiset_centred = GUI_ALIGN_HCENTRE | GUI_ALIGN_VCENTRE;
// Sizes count the terminator: 17 characters of a MAC, 15 of an IP address, 4 of "0000" and 9 of
// "bXX.XX.XX", plus one.
const uint32_t uiset_macBytes = 18, uiset_ipBytes = 16, uiset_hwBytes = 5, uiset_firmwareBytes = 10;

// The texts in which the two information pages differ. Upper and lower are the rows at y 54 and y
// 71, which hold caption and value side by side.
struct UiSetInfoRows {
    const char* macCaption;
    const char* ipCaption;
    const char* lowerCaption;
    const char* upperCaption;
    const char* lowerValue;
    const char* upperValue;
};

} // namespace

SettingsScreen::SettingsScreen(ScreenManager* owner) : UIPageScreen(owner), items_{}
{
    for (UIPage& page : pages_)
        page.AddStatusBar();

    // Page numbers start at 1 and pages_ at 0, hence the minus one wherever a page is looked up.
    UIPage& main = pages_[MAIN - 1];
    main.Title("Settings");
    items_.restore = main.Label(4, 91, 120, 22, uiset_font, uiset_leftBottom, "Restore", UIPage::TEXT_BYTES,
                                UI_INIT_ITEM);
    items_.about = main.Label(4, 113, 60, 22, uiset_font, uiset_leftBottom, "About", UIPage::TEXT_BYTES,
                              UI_INIT_ITEM);
    items_.back = main.Label(4, 135, 60, 22, uiset_font, uiset_leftBottom, "Back", UIPage::TEXT_BYTES,
                             UI_INIT_ITEM);

    // The two information pages: captions left, values right, in the
    // order the page lists them.
    GuiObject** const values[2][4] = {{&mac_, &ip_, &hwRev_, &firmware_}, {&danteMac_, &danteIp_, nullptr, nullptr}};
    const UiSetInfoRows rows[2] = {{"MAC:", "IP:", "HW Rev:", "Firmware:", "0000", "bXX.XX.XX"},
                                   {"Dante MAC:", "Dante IP:", "Dante Cap:", "Dante FW:", "00.00.00.00", "00.00.00.00"}};
    for (int info = 0; info < 2; ++info) {
        // DEVICE and the page number after it: info 0 builds the first information page, info 1
        // the second.
        UIPage& page = pages_[DEVICE - 1 + info];
        const UiSetInfoRows& row = rows[info];
        page.Title("About");
        page.Label(4, 122, 66, 13, uiset_infoFont, uiset_leftBottom, row.macCaption);
        *values[info][0] = page.Label(0, 139, 124, 13, uiset_infoFont, uiset_rightBottom, "XX:XX:XX:XX:XX:XX",
                                      uiset_macBytes);
        page.Label(4, 88, 66, 13, uiset_infoFont, uiset_leftBottom, row.ipCaption);
        *values[info][1] = page.Label(0, 105, 124, 13, uiset_infoFont, uiset_rightBottom, "XXX.XXX.XXX.XXX",
                                      uiset_ipBytes);
        GuiObject* lowerCaption = page.Label(4, 71, 66, 13, uiset_infoFont, uiset_leftBottom, row.lowerCaption);
        GuiObject* lowerValue = page.Label(66, 71, 58, 13, uiset_infoFont, uiset_rightBottom, row.lowerValue,
                                           info ? uint32_t(UIPage::TEXT_BYTES) : uiset_hwBytes);
        page.Label(4, 54, 66, 13, uiset_infoFont, uiset_leftBottom, row.upperCaption);
        GuiObject* upperValue = page.Label(66, 54, 58, 13, uiset_infoFont, uiset_rightBottom, row.upperValue,
                                           info ? uint32_t(UIPage::TEXT_BYTES) : uiset_firmwareBytes);
        // The lower and upper rows are kept in members for the first page alone, so its texts and
        // the hardware caption can be set later.
        if (info == 0) {
            hwCaption_ = lowerCaption;
            hwRev_ = lowerValue;
            firmware_ = upperValue;
        }
    }

    UIPage& restore = pages_[RESTORE - 1];
    restore.Title("Restore");
    items_.defaults = restore.Label(4, 47, 120, 22, uiset_font, uiset_leftBottom, "Defaults", UIPage::TEXT_BYTES,
                                    UI_INIT_ITEM);
    items_.addresses = restore.Label(4, 69, 120, 22, uiset_font, uiset_leftBottom, "IP Addresses",
                                     UIPage::TEXT_BYTES, UI_INIT_ITEM);
    // The same object as on the main page, so it has to exist by now. The press handler tells the
    // two uses apart by page: here Back leads to the main page, there it leaves the settings.
    restore.Add(items_.back);

    const char* const questions[2][3] = {{"Restore", "Factory", "Defaults?"}, {"Restore", "IP Addresses", "and Reboot?"}};
    for (int confirm = 0; confirm < 2; ++confirm) {
        UIPage& page = pages_[CONFIRM_DEFAULTS - 1 + confirm];
        page.Title("Confirmation");
        // The lines start at y 47, 69 and 91, and the last ends at 113, where the buttons begin.
        for (int line = 0; line < 3; ++line)
            page.Label(4, uint16_t(47 + 22 * line), 120, 22, uiset_font, uiset_centred, questions[confirm][line]);
        if (confirm == 0) {
            // No is made before Yes although it stands to the right of it. The encoder handlers
            // rely on this: for them the next item after No is Yes.
            items_.no = page.Label(64, 113, 60, 44, uiset_font, uiset_centred, "No", UIPage::TEXT_BYTES, UI_INIT_ITEM);
            items_.yes = page.Label(4, 113, 60, 44, uiset_font, uiset_centred, "Yes", UIPage::TEXT_BYTES,
                                    UI_INIT_ITEM);
        } else {
            // Same objects in the same order as on the first confirmation page, so one set of
            // handler cases serves both questions.
            page.Add(items_.no);
            page.Add(items_.yes);
        }
    }

    UIPage& woofer = pages_[WOOFER - 1];
    woofer.Title("Woofer Type");
    items_.revA = woofer.Label(4, 47, 120, 22, uiset_font, uiset_leftBottom, "Rev A", UIPage::TEXT_BYTES,
                               UI_INIT_ITEM);
    items_.revB = woofer.Label(4, 69, 60, 22, uiset_font, uiset_leftBottom, "Rev B", UIPage::TEXT_BYTES,
                               UI_INIT_ITEM);

    // The main page is bound last: binding an object shared by two pages
    // ties it to the last one bound until a page with it becomes active.
    for (int page = PAGES; page >= 1; --page)
        pages_[page - 1].Bind();
    // The main page stands for the whole settings object; the other pages are reached through
    // SelectPage().
    page_ = pages_[MAIN - 1].Screen();
}

// Returns the page number from 1 to PAGES, or 0 when the active screen is none of the settings
// pages. The encoder handlers let 0 fall into their default case, so they then do nothing.
int SettingsScreen::ActivePage() const
{
    const GuiScreen* active = Gui_GetActiveScreen();
    for (int page = 1; page <= PAGES; ++page)
        if (const_cast<UIPage&>(pages_[page - 1]).Screen() == active)
            return page;
    return 0;
}

// Shows a page and puts the focus where it should start. Numbers outside 1 to PAGES are ignored.
// The activation comes first because the focus is checked and moved on the page now shown.
void SettingsScreen::SelectPage(int page)
{
    if (page < 1 || page > PAGES)
        return;
    GuiScreen* screen = pages_[page - 1].Screen();
    Gui_ActivateScreen(screen, true);
    // With two items, one step back from Yes lands on No. A confirmation thus opens on No, and a
    // second press made by accident returns to the Restore page instead of confirming.
    if ((page == CONFIRM_DEFAULTS || page == CONFIRM_ADDRESSES) && !Is(Focused(), items_.no))
        GuiScreen_FocusPrevious(screen);
    if (page == WOOFER)
        GuiScreen_SetFocus(screen, items_.revB);
}

// Moves the focus toward the first item and stops there, as the end item is tested before each
// move. The information pages have nothing to choose and fall into the default case.
void SettingsScreen::EncoderDecEv()
{
    GuiScreen* screen = Gui_GetActiveScreen();
    const GuiObject* focused = Focused();
    switch (ActivePage()) {
    case MAIN:
        if (!Is(focused, items_.restore))
            GuiScreen_FocusPrevious(screen);
        break;
    case RESTORE:
        if (!Is(focused, items_.defaults))
            GuiScreen_FocusPrevious(screen);
        break;
    case CONFIRM_DEFAULTS:
    case CONFIRM_ADDRESSES:
        // Yes stands on the left but follows No in the focus order, so turning down uses the call
        // for the next item, the reverse of the other pages.
        if (!Is(focused, items_.yes))
            GuiScreen_FocusNext(screen, false);
        break;
    case WOOFER:
        if (!Is(focused, items_.revA))
            GuiScreen_FocusPrevious(screen);
        break;
    default:
        break;
    }
}

// The counterpart of EncoderDecEv(): it stops at Back on the main and Restore pages, at No on the
// confirmations and at Rev B on the woofer page.
void SettingsScreen::EncoderIncEv()
{
    GuiScreen* screen = Gui_GetActiveScreen();
    const GuiObject* focused = Focused();
    switch (ActivePage()) {
    case MAIN:
        UI_NoteActivity();
        if (!Is(focused, items_.back))
            GuiScreen_FocusNext(screen, false);
        break;
    case RESTORE:
        if (!Is(focused, items_.back))
            GuiScreen_FocusNext(screen, false);
        break;
    case CONFIRM_DEFAULTS:
    case CONFIRM_ADDRESSES:
        if (!Is(focused, items_.no))
            GuiScreen_FocusPrevious(screen);
        break;
    case WOOFER:
        if (!Is(focused, items_.revB))
            GuiScreen_FocusNext(screen, false);
        break;
    default:
        break;
    }
}

// Acts on the focused item of the shown page. SelectPage() stays within the settings, while
// GoBack() leaves them for the screen that was shown before.
void SettingsScreen::EncoderSWEv()
{
    const GuiObject* focused = Focused();
    const int page = ActivePage();
    switch (page) {
    case MAIN:
        UI_NoteActivity();
        if (Is(focused, items_.restore))
            SelectPage(RESTORE);
        else if (Is(focused, items_.about))
            SelectPage(DEVICE);
        else if (Is(focused, items_.back))
            owner_->GoBack();
        break;
    case DEVICE:
    case DANTE:
        UI_NoteActivity();
        // The history has no entry for the main page, so a press here leaves the settings
        // altogether rather than returning to the page with About.
        owner_->GoBack();
        break;
    case RESTORE:
        UI_NoteActivity();
        if (Is(focused, items_.defaults))
            SelectPage(CONFIRM_DEFAULTS);
        else if (Is(focused, items_.addresses))
            SelectPage(CONFIRM_ADDRESSES);
        else if (Is(focused, items_.back))
            SelectPage(MAIN);
        break;
    case CONFIRM_DEFAULTS:
    case CONFIRM_ADDRESSES:
        // Whatever is focused other than Yes counts as a refusal, a missing focus included.
        if (!Is(focused, items_.yes)) {
            SelectPage(RESTORE);
            break;
        }
        // The restore itself is the menu's; here it only ends the dialog.
        UI_NoteActivity();
        // After Yes the defaults question leaves the settings, while the address question stays on
        // the display.
        if (page == CONFIRM_DEFAULTS)
            owner_->GoBack();
        break;
    default:
        break;
    }
}
