/*
 * Builds the panel's alert pages and its three dialogs, and turns encoder events into focus moves,
 * value steps and an answer. Each constructor adds its labels and pictures to the page records,
 * calls BindPage and only then touches page_, an order to keep. The confirmation and the list
 * dialog store their answer in accepted and then go back through the owner. The list dialog edits
 * several fields in a scrolling window of rows, while the single one shows one field and reports
 * each change at once. The stepping itself is left to InputDialogField.
 */
#include "governor-builds/dornet/panel/PanelScreens.h"

#include "governor-builds/dornet/panel/Panel.h"
#include "governor-builds/dornet/panel/StatusIconPictures.h"

namespace {

const uint8_t uid_buttonFont = 6, uid_lineFont = 6, uid_nameFont = 3, uid_valueFont = 1;
const uint8_t uid_bigFont = 14, uid_alertFont = 34;
const uint8_t uid_centred = GUI_ALIGN_HCENTRE | GUI_ALIGN_VCENTRE;
const uint8_t uid_centreBottom = GUI_ALIGN_HCENTRE | GUI_ALIGN_BOTTOM;
const uint8_t uid_centreTop = GUI_ALIGN_HCENTRE | GUI_ALIGN_TOP;
const uint8_t uid_leftMiddle = GUI_ALIGN_LEFT | GUI_ALIGN_VCENTRE;
const uint8_t uid_rightMiddle = GUI_ALIGN_RIGHT | GUI_ALIGN_VCENTRE;
// Capacity 15, 19 and 4 and the terminator.
const uint32_t uid_bytes15 = 16, uid_bytes19 = 20, uid_bytes4 = 5;
const uint16_t uid_rowY = 48, uid_rowPitch = 16;
const uint16_t uid_separatorFrom = 1, uid_separatorTo = 113;
// Each line lies one pixel above the next row: 48 + 16 - 1 = 63, then 16 further each time. These
// numbers don't follow uid_rowY and uid_rowPitch by themselves, so a change there needs one here.
const uint16_t uid_separatorYs[] = {63, 79, 95, 111};
const GuiColor uid_separatorGrey = 0x8410;
const uint8_t uid_thinPen = 0;
const double uid_percent = 100.0;

// The indicators' pictures: the menu's marks, and a black one of the same
// size for "off".
const uint16_t uid_markPalette[2] = {0x07E0, 0x0000};
const uint16_t uid_offPalette[2] = {0x0000, 0x0000};
const GuiBitmap uid_upBitmap{UI_IconPicture(UI_PICTURE_MENU_UP), {uid_markPalette}};
const GuiBitmap uid_downBitmap{UI_IconPicture(UI_PICTURE_MENU_DOWN), {uid_markPalette}};
const GuiBitmap uid_offBitmap{UI_IconPicture(UI_PICTURE_MENU_UP), {uid_offPalette}};

// The rows' separators go over every redraw, so they are never lost under
// a label drawn again.
uint8_t uid_DrawSeparators(GuiMessage* message)
{
    if (message->id != GUI_MSG_DRAW)
        return 0;
    for (uint16_t y : uid_separatorYs) {
        Gui_MoveTo(uid_separatorFrom, y);
        Gui_LineTo(uid_separatorTo, y, uid_thinPen, uid_separatorGrey);
    }
    return 0;
}

// The texts form two pairs, each with the upper one aligned to the bottom of its box and the lower
// one to the top, so they meet at y 69 and y 135. A null fourth text leaves its label out.
void uid_AlertPage(UIPage& page, const char* first, const char* second, const char* third, const char* fourth,
                   uint8_t lowerFont)
{
    page.Label(4, 3, 120, 66, uid_bigFont, uid_centreBottom, first);
    page.Label(4, 69, 120, 22, uid_alertFont, uid_centreTop, second);
    page.Label(4, 113, 120, 22, lowerFont, uid_centreBottom, third);
    if (fourth)
        page.Label(4, 135, 120, 22, lowerFont, uid_centreTop, fourth);
}

} // namespace

AlertScreen::AlertScreen(ScreenManager* owner) : UIPageScreen(owner)
{
    // The two lower lines are too wide for the large font: they take the
    // dialogs' font, in which they are whole.
    uid_AlertPage(pageRecords_, "AMP", "PROTECT", "Speaker Fail", "99*C | 999*F", uid_lineFont);
    BindPage();
    page_->scheme = &UI_SchemeAlert;
}

HWErrorScreen::HWErrorScreen(ScreenManager* owner) : UIPageScreen(owner)
{
    uid_AlertPage(pageRecords_, "HW", "ERROR", "DSP", nullptr, uid_alertFont);
    BindPage();
    page_->scheme = &UI_SchemeAlert;
}

ConfirmDialogScreen::ConfirmDialogScreen(ScreenManager* owner) : UIPageScreen(owner)
{
    pageRecords_.AddStatusBar();
    // Room for "Restore Defaults", one more than the other labels hold.
    title_ = pageRecords_.Label(4, 25, 120, 22, uid_lineFont, uid_centred, "Confirmation", uid_bytes19,
                                UI_INIT_TITLE, &UI_SchemeTitle);
    const char* const starts[LINES] = {"QUETION LINE 1", "QUETION LINE 2", "QUETION LINE 3"};
    for (int line = 0; line < LINES; ++line)
        lines_[line] = pageRecords_.Label(4, uint16_t(47 + 22 * line), 120, 22, uid_lineFont, uid_centred,
                                          starts[line], uid_bytes15);
    ok_ = pageRecords_.Label(4, 135, 48, 22, uid_buttonFont, uid_centred, "OK", uid_bytes15, UI_INIT_ITEM);
    cancel_ = pageRecords_.Label(52, 135, 72, 22, uid_buttonFont, uid_centred, "CANCEL", uid_bytes15, UI_INIT_ITEM);
    BindPage();
}

void ConfirmDialogScreen::SetLine(int line, const char* text)
{
    GuiObject_SetText(Line(line), text);
}

void ConfirmDialogScreen::Clear()
{
    // The texts are emptied as well, so a next use that sets fewer lines does not show old ones.
    requestId = 0;
    okOnly = false;
    SetTitle("");
    for (GuiObject* line : lines_)
        GuiObject_SetText(line, "");
}

void ConfirmDialogScreen::EncoderDecEv()
{
    // With okOnly the focus must stay on "OK", since "CANCEL" is hidden then.
    if (!okOnly && Focused() == cancel_)
        GuiScreen_SetFocus(page_, ok_);
}

void ConfirmDialogScreen::EncoderIncEv()
{
    if (!okOnly && Focused() == ok_)
        GuiScreen_SetFocus(page_, cancel_);
}

void ConfirmDialogScreen::EncoderSWEv()
{
    GuiObject* focused = Focused();
    if (focused != ok_ && focused != cancel_)
        return;
    // Stored before going back, so the answer already stands when the dialog is left.
    accepted = focused == ok_;
    owner_->GoBack();
}

void ConfirmDialogScreen::UpdateEv()
{
    if (!onUpdate)
        return;
    // The callback may leave the dialog, which drops it: it runs from a
    // copy so that it outlives its own call.
    const std::function<void()> running = onUpdate;
    running();
}

void ConfirmDialogScreen::EnterEv()
{
    // okOnly must be set before the dialog is entered, as visibility and focus are worked out
    // here. With both buttons the focus starts on "CANCEL", so a press without a turn declines.
    GuiObject_Show(cancel_, !okOnly);
    GuiScreen_SetFocus(page_, okOnly ? ok_ : cancel_);
    // A hidden "CANCEL" leaves its pixels until the page is drawn again.
    GuiScreen_Invalidate(page_, true);
}

InputDialogScreen::InputDialogScreen(ScreenManager* owner) : UIPageScreen(owner)
{
    pageRecords_.AddStatusBar();
    title_ = pageRecords_.Label(4, 25, 120, 22, uid_lineFont, uid_centred, "", uid_bytes15, UI_INIT_TITLE,
                                &UI_SchemeTitle);
    for (int row = 0; row < ROWS; ++row) {
        const uint16_t y = uint16_t(uid_rowY + uid_rowPitch * row);
        names_[row] = pageRecords_.Label(1, y, 70, 14, uid_nameFont, uid_leftMiddle, "", uid_bytes15, UI_INIT_ITEM);
        values_[row] = pageRecords_.Label(57, y, 56, 14, uid_valueFont, uid_rightMiddle, "", uid_bytes15,
                                          UI_INIT_ITEM);
    }
    // Each mark has a lit and a black picture at the same place, and UpdateIndicators shows one of
    // the two. Hiding the lit one alone would leave its pixels, so the black one paints over them.
    indicators_.up = pageRecords_.Picture(115, 48, 10, 10, &uid_upBitmap);
    indicators_.upOff = pageRecords_.Picture(115, 48, 10, 10, &uid_offBitmap);
    indicators_.down = pageRecords_.Picture(115, 112, 10, 10, &uid_downBitmap);
    indicators_.downOff = pageRecords_.Picture(115, 112, 10, 10, &uid_offBitmap);
    ok_ = pageRecords_.Label(4, 135, 48, 22, uid_buttonFont, uid_centred, "OK", uid_bytes15, UI_INIT_ITEM);
    cancel_ = pageRecords_.Label(52, 135, 72, 22, uid_buttonFont, uid_centred, "CANCEL", uid_bytes15, UI_INIT_ITEM);
    BindPage();
    page_->onObjectMsg = uid_DrawSeparators;
    // An enabled name marks the row being edited, so all start disabled.
    for (GuiObject* name : names_)
        GuiObject_Enable(name, false);
    UpdateIndicators();
}

void InputDialogScreen::Clear()
{
    fields.clear();
    selected = 0;
    top = 0;
    requestId = 0;
    editing = false;
    accepted = false;
    SetTitle("");
    // Drawn after the fields and top are reset, because both calls read them.
    ShowRows();
    UpdateIndicators();
}

// Fills the visible window, where row 0 shows the field at top. Rows past the last field get empty
// texts, or they would keep those of an earlier scroll position or dialog.
void InputDialogScreen::ShowRows()
{
    for (int row = 0; row < ROWS; ++row) {
        const size_t i = size_t(top + row);
        const bool shown = top >= 0 && i < fields.size();
        GuiObject_SetText(names_[row], shown ? fields[i].name.c_str() : "");
        GuiObject_SetText(values_[row], shown ? FieldText(fields[i], true).c_str() : "");
    }
}

void InputDialogScreen::UpdateIndicators()
{
    // With ROWS + 1 fields and top 0 the lower mark is lit; after scrolling to top 1 only the
    // upper one is.
    const bool below = int(fields.size()) > top + ROWS;
    const bool above = top > 0;
    GuiObject_Show(indicators_.down, below);
    GuiObject_Show(indicators_.downOff, !below);
    GuiObject_Show(indicators_.up, above);
    GuiObject_Show(indicators_.upOff, !above);
}

void InputDialogScreen::FocusRow(int index)
{
    const int row = index - top;
    // A field outside the window has no row, so the focus stays where it was.
    if (row >= 0 && row < ROWS)
        GuiScreen_SetFocus(page_, values_[row]);
}

// Makes a field the selected one and scrolls just far enough to show it: a field above the window
// becomes the top row, one below it the bottom row. With index top + ROWS the window thus moves by
// one. reset matters only for index 0, where it rewinds and redraws even if top was 0 already.
void InputDialogScreen::SelectField(int index, bool reset)
{
    selected = index;
    if (index == 0 && reset) {
        GuiScreen_SetFocus(page_, values_[0]);
        top = 0;
        ShowRows();
        UpdateIndicators();
    } else {
        const int before = top;
        if (index < top)
            top = index;
        else if (index >= top + ROWS)
            top = index - (ROWS - 1);
        if (top != before) {
            ShowRows();
            UpdateIndicators();
        }
    }
    // Comes after the scrolling, since the row is counted from the new top.
    FocusRow(index);
}

// The focus runs through the fields, then "OK", then "CANCEL", and stops there. Headings are
// passed over. Without fields the count is 0 and the focus goes straight to "OK".
void InputDialogScreen::SelectNext()
{
    GuiObject* focused = Focused();
    if (focused == cancel_)
        return;
    if (focused == ok_) {
        GuiScreen_SetFocus(page_, cancel_);
        return;
    }
    const int count = int(fields.size());
    if (selected < count - 1) {
        for (int i = selected + 1; i < count; ++i) {
            if (fields[size_t(i)].kind != InputDialogField::Heading) {
                SelectField(i, false);
                return;
            }
        }
        return;
    }
    GuiScreen_SetFocus(page_, ok_);
}

void InputDialogScreen::SelectPrevious()
{
    GuiObject* focused = Focused();
    if (focused == cancel_) {
        GuiScreen_SetFocus(page_, ok_);
        return;
    }
    if (focused == ok_) {
        // selected keeps its value while the buttons have the focus, so turning back returns to
        // the field that was left.
        SelectField(selected, true);
        return;
    }
    for (int i = selected - 1; i >= 0; --i) {
        if (fields[size_t(i)].kind != InputDialogField::Heading) {
            SelectField(i, false);
            return;
        }
    }
}

// Changes a field by one step if its range and its validator allow it; returns false with the
// field's own value untouched otherwise, also for an index outside the list.
bool InputDialogScreen::Step(int index, bool up)
{
    if (index < 0 || size_t(index) >= fields.size())
        return false;
    InputDialogField& field = fields[size_t(index)];
    uint32_t candidate = 0;
    if (!field.Candidate(up, &candidate))
        return false;
    for (InputDialogField& other : fields) {
        // A validator is keyed by the two names joined, changed field first: "Start" and "End" are
        // looked up as "StartEnd". The first key found in field order decides, and later ones are
        // not asked.
        const auto found = validators.find(field.name + other.name);
        if (found == validators.end())
            continue;
        const InputDialogField::Param proposed{candidate, field.min, field.max, field.initial, field.step, field.kind};
        if (found->second && !found->second(field, other, proposed))
            return false;
        break;
    }
    // Written only now, because the validator is to see the field at its old value beside the
    // proposed one.
    field.value = candidate;
    return true;
}

void InputDialogScreen::EncoderDecEv()
{
    // One encoder serves two modes: it moves the focus, or while editing it steps the selected
    // value. After a step all rows are redrawn, as a validator may have changed another field too.
    if (!editing)
        SelectPrevious();
    else if (StepDown(selected))
        ShowRows();
}

void InputDialogScreen::EncoderIncEv()
{
    if (!editing)
        SelectNext();
    else if (StepUp(selected))
        ShowRows();
}

void InputDialogScreen::EncoderSWEv()
{
    GuiObject* focused = Focused();
    if (focused == ok_ || focused == cancel_) {
        accepted = focused == ok_;
        owner_->GoBack();
        return;
    }
    // On a field the press switches between moving and editing, and the row's name is enabled for
    // as long as editing lasts.
    editing = !editing;
    const int row = selected - top;
    if (row >= 0 && row < ROWS)
        GuiObject_Enable(names_[row], editing);
}

void InputDialogScreen::EnterEv()
{
    // The fields may have been filled since the last drawing, so rows and marks are brought up to
    // date before the first field is selected, which also scrolls back to the top.
    ShowRows();
    UpdateIndicators();
    if (!fields.empty())
        SelectField(0, true);
}

SingleInputDialogScreen::SingleInputDialogScreen(ScreenManager* owner) : UIPageScreen(owner)
{
    pageRecords_.AddStatusBar();
    // Both value labels cover the same rectangle and differ in font only; Refresh shows the one
    // largeText picks.
    valueA_ = pageRecords_.Label(8, 70, 88, 44, uid_bigFont, uid_centreBottom, "", uid_bytes19);
    valueB_ = pageRecords_.Label(8, 70, 88, 44, uid_alertFont, uid_centreBottom, "", uid_bytes19);
    unit_ = pageRecords_.Label(96, 91, 28, 22, uid_lineFont, uid_centred, "ms", uid_bytes4);
    GuiObject* left = pageRecords_.Label(4, 135, 72, 22, uid_lineFont, GUI_ALIGN_LEFT | GUI_ALIGN_VCENTRE, "");
    GuiObject* right = pageRecords_.Label(64, 135, 60, 22, uid_lineFont, uid_rightMiddle, "");
    // The bar covers the place of the two lower labels and is shown only once progress is asked
    // for.
    progress_ = pageRecords_.Bar(4, 135, 120, 22);
    title_ = pageRecords_.Label(4, 25, 120, 22, uid_lineFont, uid_centred, "", uid_bytes19, UI_INIT_TITLE,
                                &UI_SchemeTitle);
    BindPage();
    for (GuiObject* object : {valueA_, valueB_, unit_, left, right})
        GuiObject_Enable(object, false);
    GuiObject_Show(valueA_, false);
    GuiObject_Show(valueB_, true);
}

// Keeps a copy, so later changes to the caller's field are not seen here, and steps made here
// reach the outside through onChange. Setting a field does not call onChange.
void SingleInputDialogScreen::SetField(const InputDialogField& next)
{
    field = next;
    Refresh();
}

void SingleInputDialogScreen::ShowProgress()
{
    showProgress = true;
    Refresh();
}

// Brings labels and bar in line with the field, and must run after each change to field, largeText
// or showProgress. The number is taken without its unit because the unit has a label of its own.
void SingleInputDialogScreen::Refresh()
{
    // The label not wanted is hidden too: both at once would draw over each
    // other.
    GuiObject_Show(valueA_, !largeText);
    GuiObject_Show(valueB_, largeText);
    GuiObject_SetText(title_, field.name.c_str());
    const std::string text = field.Text(false);
    GuiObject_SetText(valueA_, text.c_str());
    GuiObject_SetText(valueB_, text.c_str());
    GuiObject_SetText(unit_, field.unit.c_str());
    // A bar over an empty range, or of a heading, keeps what it showed.
    if (field.min != field.max && field.kind != InputDialogField::Heading) {
        double share = 0.0;
        switch (field.kind) {
        case InputDialogField::Int:
            // Subtracting in 64 bits keeps a range wider than the signed 32 bits from overflowing.
            // For -10 to 10 a value of 5 gives 15 / 20, a bar of 75.
            share = double(int64_t(int32_t(field.value)) - int32_t(field.min))
                    / double(int64_t(int32_t(field.max)) - int32_t(field.min));
            break;
        case InputDialogField::UInt:
            share = double(uint32_t(field.value - field.min)) / double(uint32_t(field.max - field.min));
            break;
        default:
            share = double(field.FloatValue() - InputDialogField::ToFloat(field.min))
                    / double(InputDialogField::ToFloat(field.max) - InputDialogField::ToFloat(field.min));
            break;
        }
        const double percent = share * uid_percent;
        // Not-a-number is the one value unequal to itself, and it leaves the bar as it was. Float
        // limits of 0.0 and -0.0 lead here: their bits differ, so they pass the test above, yet
        // they divide by zero. The limits 0 and 255 keep the conversion to a byte defined; they
        // are not a limit to 100.
        if (percent == percent)
            GuiProgressBar_SetValue(progress_, uint8_t(int64_t(percent < 0 ? 0 : percent > 255 ? 255 : percent) & 0xFF));
    }
    GuiObject_Show(progress_, showProgress);
}

void SingleInputDialogScreen::Step(bool up)
{
    uint32_t candidate = 0;
    if (!field.Candidate(up, &candidate))
        return;
    // The value is stored and shown before the callback runs, so onChange gets the new one. A step
    // that changes nothing returns above and reports nothing.
    field.value = candidate;
    Refresh();
    if (onChange)
        onChange(field);
}

// There is no editing mode here: each turn steps the value directly.
void SingleInputDialogScreen::EncoderDecEv()
{
    Step(false);
}

void SingleInputDialogScreen::EncoderIncEv()
{
    Step(true);
}
