/*
 * Shows the panel's menus from constant tables and moves through them with the encoder. A menu is
 * a list of item numbers; each number picks a text, and 0 leaves a blank row that the encoder
 * steps over. SetMenu opens a menu at row 0 and, on the way back to a parent, goes on to the row
 * remembered for it. SelectRow then moves the selection, the scroll window first_ and the focus
 * together, and redraws the rows and marks only when the window moves or the menu is rebuilt.
 */
#include "governor-builds/dornet/panel/PanelScreens.h"

#include "governor-builds/dornet/panel/StatusIconPictures.h"

namespace {

enum : int {
    UIM_MAIN = 0,
    UIM_NO_PARENT = -1
};

// Item texts by number; the numbers no menu lists have none.
const char* const uim_itemTexts[MenuScreen::ITEMS] = {
    "Input",         "Level",      "",          "",            "Delay",     "Output Check", "",
    "",              "Health",     "Settings",  "Brightness",  "",          "LCD Idle Time", "LCD Off Time",
    "Units",         "Metric",     "Imperial",  "LCD Color",   "RGB",       "BGR",          "",
    "",              "",           "Recall Preset", "Preset 1", "Preset 2", "Preset 3",     "Preset 4",
    "Factory",       "Velmaric",   "",          "",            "About",     "Back",         "",
    "Clear",         "Set Coverage", "Presets", "",            "Status",    "",             "",
    "None",          "Analog",     "Analog Aux", "AES L",      "AES R",     "Dante",        "",
    "",              "Dry Contact", "Override En", "Override Src", "Preset Sel En", "Fault Enable", "Enabled",
    "Disabled",
};

// The lists hold item numbers counted from 1, so 34 is "Back". Inserting a text in uim_itemTexts
// shifts the numbers after it, and the lists and titles that use them must follow.
const int uim_main[] = {1, 2, 5, 38, 30, 9, 6, 10, 33, 34};
const int uim_inputs[] = {43, 44, 45, 46, 47, 48, 34};
const int uim_velmaric[] = {37, 36, 40, 0, 34};
const int uim_presets[] = {25, 26, 27, 28, 29, 34};
const int uim_settings[] = {11, 18, 13, 14, 15, 51, 34};
const int uim_units[] = {16, 17, 0, 0, 34};
const int uim_colour[] = {20, 19, 0, 0, 34};
const int uim_contacts[] = {52, 53, 54, 55, 34};
const int uim_onOff[] = {56, 57, 0, 0, 34};

// The row count comes from the array itself, blanks included: uim_units gives 5.
#define UIM_MENU(id, title, parent, rows) {id, title, int(sizeof rows / sizeof rows[0]), parent, rows}
// An entry reads id, title item, row count, parent id, rows. Title 0 means no title row, and
// parent -1 ends the way back. Menus 1 and 12 share one list, so the rows alone do not tell which
// menu is open.
const MenuDef uim_menus[] = {
    UIM_MENU(0, 0, -1, uim_main),      UIM_MENU(1, 1, 0, uim_inputs),     UIM_MENU(3, 30, 0, uim_velmaric),
    UIM_MENU(4, 24, 0, uim_presets),   UIM_MENU(7, 10, 0, uim_settings),  UIM_MENU(8, 15, 7, uim_units),
    UIM_MENU(9, 18, 7, uim_colour),    UIM_MENU(10, 51, 7, uim_contacts), UIM_MENU(11, 52, 10, uim_onOff),
    UIM_MENU(12, 53, 10, uim_inputs),  UIM_MENU(13, 54, 10, uim_onOff),   UIM_MENU(14, 55, 10, uim_onOff),
};
#undef UIM_MENU

const uint8_t uim_font = 6;
const uint8_t uim_centred = GUI_ALIGN_HCENTRE | GUI_ALIGN_VCENTRE;
const uint8_t uim_leftMiddle = GUI_ALIGN_LEFT | GUI_ALIGN_VCENTRE;
// Texts up to 15 characters and the terminator; the filler holds none.
const uint32_t uim_rowBytes = 16, uim_fillerBytes = 1;
const uint16_t uim_rowY = 25, uim_rowHeight = 22, uim_markX = 113;
// A title takes the first of the six screen rows, which leaves five for items.
const int uim_titledRows = 5, uim_mainRows = 6;

const uint16_t uim_markPalette[2] = {0x07E0, 0x0000};
const uint16_t uim_blankPalette[2] = {0x0000, 0x0000};
const GuiBitmap uim_upBitmap{UI_IconPicture(UI_PICTURE_MENU_UP), {uim_markPalette}};
const GuiBitmap uim_downBitmap{UI_IconPicture(UI_PICTURE_MENU_DOWN), {uim_markPalette}};
// Both palette entries are black, so showing this paints over a mark of the same size.
const GuiBitmap uim_blankBitmap{UI_IconPicture(UI_PICTURE_MENU_UP), {uim_blankPalette}};

} // namespace

MenuScreen::MenuScreen(ScreenManager* owner) : UIPageScreen(owner), marks_{}
{
    pageRecords_.AddStatusBar();
    title_ = pageRecords_.Label(1, uim_rowY, 126, uim_rowHeight, uim_font, uim_centred, "", uim_rowBytes,
                                UI_INIT_TITLE, &UI_SchemeTitle);
    // Title, filler and rows_[0] share one place; SetMenu shows either the title or the other two.
    marks_.filler = pageRecords_.Label(1, uim_rowY, 126, uim_rowHeight, uim_font, uim_centred, "", uim_fillerBytes,
                                       UI_INIT_TITLE);
    for (int k = 0; k < SCREEN_ROWS; ++k)
        rows_[k] = pageRecords_.Label(1, uint16_t(uim_rowY + uim_rowHeight * k), 99, uim_rowHeight, uim_font,
                                      uim_leftMiddle, "", uim_rowBytes, UI_INIT_ITEM);
    const uint16_t row2 = uim_rowY + uim_rowHeight, row6 = uim_rowY + 5 * uim_rowHeight;
    // A mark and its blank share a place. up1 serves a menu without a title, up2 one whose first
    // row is taken by the title.
    marks_.up1 = pageRecords_.Picture(uim_markX, uim_rowY, 10, uim_rowHeight, &uim_upBitmap);
    marks_.blank1 = pageRecords_.Picture(uim_markX, uim_rowY, 10, uim_rowHeight, &uim_blankBitmap);
    marks_.up2 = pageRecords_.Picture(uim_markX, row2, 10, uim_rowHeight, &uim_upBitmap);
    marks_.blank2 = pageRecords_.Picture(uim_markX, row2, 10, uim_rowHeight, &uim_blankBitmap);
    marks_.down = pageRecords_.Picture(uim_markX, row6, 10, uim_rowHeight, &uim_downBitmap);
    marks_.blank6 = pageRecords_.Picture(uim_markX, row6, 10, uim_rowHeight, &uim_blankBitmap);
    BindPage();
}

const char* MenuScreen::ItemText(int item)
{
    return item >= 1 && item <= ITEMS ? uim_itemTexts[item - 1] : "";
}

const MenuDef* MenuScreen::Find(int id)
{
    for (const MenuDef& menu : uim_menus)
        if (menu.id == id)
            return &menu;
    return nullptr;
}

// 0 covers three cases: no menu, a row out of range and a blank row.
int MenuScreen::ItemAt(int row) const
{
    return menu_ && row >= 0 && row < menu_->count ? menu_->items[row] : 0;
}

int MenuScreen::Visible() const
{
    return menu_ && menu_->title ? uim_titledRows : uim_mainRows;
}

void MenuScreen::SetMenu(int id)
{
    const MenuDef* found = Find(id);
    if (!found)
        return;
    // Only a step to the direct parent restores its row; other ways into a menu start at row 0.
    const bool toParent = menu_ && menu_->parent == id;
    // The row to return to is read before the first row overwrites it.
    const int remembered = rowMemory[id];
    menu_ = found;
    menuId_ = id;
    // Row 0 comes first even when another row follows: it resets the window and draws the texts,
    // while a later row redraws only if it moves the window.
    SelectRow(0, true);
    if (toParent)
        SelectRow(remembered, true);
    const bool titled = found->title != 0;
    GuiObject_Show(title_, titled);
    GuiObject_Show(marks_.filler, !titled);
    GuiObject_Show(rows_[0], !titled);
}

void MenuScreen::SelectRow(int row, bool rebuild)
{
    if (!menu_ || row < 0 || row >= menu_->count)
        return;
    if (row == selected_ && !rebuild)
        return;
    selected_ = row;
    rowMemory[menuId_] = row;
    const int visible = Visible();
    if (rebuild && row == 0) {
        if (menu_->title)
            GuiScreen_SetFocus(page_, rows_[0]);
        first_ = 0;
        DrawRows();
        UpdateScrollMarks(rebuild);
    } else {
        // The window moves just far enough to hold the row. In the main menu, with six rows
        // visible, going from row 5 to row 6 sets first_ to 6 - 5 = 1.
        const int before = first_;
        if (row < first_)
            first_ = row;
        else if (row >= first_ + visible)
            first_ = row - (visible - 1);
        if (first_ != before) {
            DrawRows();
            UpdateScrollMarks(rebuild);
        }
    }
    // Screen rows count from 1, and a title pushes the items down by one: with first_ at 0, row 0
    // of a titled menu is screen row 2, rows_[1].
    const int screenRow = row - first_ + 1 + (menu_->title ? 1 : 0);
    if (screenRow >= 1 && screenRow <= SCREEN_ROWS)
        GuiScreen_SetFocus(page_, rows_[screenRow - 1]);
}

// A step of the encoder: the same as selecting the row without rebuilding.
void MenuScreen::MoveToRow(int row)
{
    SelectRow(row, false);
}

void MenuScreen::DrawRows()
{
    if (!menu_)
        return;
    GuiObject_SetText(title_, menu_->title ? ItemText(menu_->title) : "");
    const int visible = Visible();
    const int offset = menu_->title ? 2 : 1;
    // This is the larger of the two ends, so rows left over below a short menu are cleared. In a
    // long menu the break stops at the last screen row.
    const int end = first_ + visible > menu_->count ? first_ + visible : menu_->count;
    for (int i = first_; i < end; ++i) {
        const int screenRow = i - first_ + offset;
        if (screenRow > SCREEN_ROWS)
            break;
        GuiObject_SetText(rows_[screenRow - 1], i < menu_->count ? ItemText(menu_->items[i]) : "");
    }
}

void MenuScreen::UpdateScrollMarks(bool refresh)
{
    if (!menu_)
        return;
    const int visible = Visible();
    const bool titled = menu_->title != 0;
    // With ten items and six visible, the down mark stays until first_ reaches 4.
    const bool below = menu_->count > first_ + visible;
    GuiObject_Show(marks_.down, below);
    GuiObject_Show(marks_.blank6, !below);
    if (first_ <= 0) {
        GuiObject_Show(marks_.up2, false);
        GuiObject_Show(marks_.blank2, true);
        GuiObject_Show(marks_.up1, false);
        // Under a title blank1 stays hidden, as it would cover the right end of the title bar.
        GuiObject_Show(marks_.blank1, !titled);
        return;
    }
    // The mark the other row's place held is wiped by its blank first.
    GuiObject* const wipe = titled ? marks_.blank1 : marks_.blank2;
    // The poll lets the GUI run while the blank is visible, before the lines below hide it again.
    if (refresh) {
        GuiObject_Show(wipe, true);
        Gui_Poll();
    }
    GuiObject_Show(titled ? marks_.up1 : marks_.up2, false);
    GuiObject_Show(wipe, false);
    GuiObject_Show(titled ? marks_.up2 : marks_.up1, true);
    GuiObject_Show(titled ? marks_.blank2 : marks_.blank1, false);
}

// One step down from row 1 of menu 11, "Disabled", passes the blank rows 2 and 3 and stops on row
// 4, "Back". Each blank is selected on the way, so the window scrolls along. A list has to end in
// a real item, or the selection could rest on a blank.
void MenuScreen::EncoderIncEv()
{
    if (!menu_)
        return;
    while (selected_ < menu_->count - 1) {
        MoveToRow(selected_ + 1);
        if (ItemAt(selected_) != 0)
            break;
    }
}

void MenuScreen::EncoderDecEv()
{
    if (!menu_)
        return;
    while (selected_ > 0) {
        MoveToRow(selected_ - 1);
        if (ItemAt(selected_) != 0)
            break;
    }
}

void MenuScreen::GoToMenu(int id)
{
    if (id != menuId_)
        SetMenu(id);
}

void MenuScreen::GoBackMenu()
{
    const int parent = menu_ ? menu_->parent : UIM_NO_PARENT;
    if (parent == UIM_NO_PARENT)
        owner_->GoHome();
    else
        GoToMenu(parent);
}

void MenuScreen::EnterEv()
{
    // GoToMenu does nothing when the main menu is already open, so MoveToRow is what brings the
    // selection back to the top then.
    if (reset_) {
        GoToMenu(UIM_MAIN);
        MoveToRow(0);
        reset_ = false;
    }
    const UIScreen* previous = owner_->Previous();
    // An input dialog that was not accepted is ignored, while the confirm dialog goes to
    // TakeConfirmation without a check here.
    if (previous == &owner_->inputDialog && owner_->inputDialog.accepted)
        TakeCoverage();
    else if (previous == &owner_->confirmDialog)
        TakeConfirmation();
}
