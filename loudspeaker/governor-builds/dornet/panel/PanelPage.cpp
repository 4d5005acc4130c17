/*
 * Builds pages out of fixed arrays inside the page. Make takes the next record and object, and
 * Label, Bar and Picture fill in the part their kind needs and link it to the object. Add appends
 * the page's own or shared objects to a null-terminated list that the screen points to, and Bind
 * sets the callbacks and passes the screen to the GUI. Records, objects and screen hold each
 * other's addresses, so a page has to stay where it was built.
 */
#include "governor-builds/dornet/panel/PanelPage.h"

#include "governor-builds/dornet/panel/StatusIconPictures.h"
#include "governor-builds/dornet/panel/StatusIcons.h"

#include <cstring>

// The normal scheme: white text on black, disabled labels orange, the
// focused item red and green progress. The three status colours differ from
// it only in the title text and the normal foreground.
#define UI_SCHEME_WITH(title, foreground)                                                                          \
    {{0x0000, 0x0000, 0x632C, title,  0xFFFF, 0x0000, 0x0000, 0x0000, 0x0000, 0x1D5A, foreground, 0xFB62, 0xF800, \
      0x2B96, 0xF767, 0xF767, 0xF767, 0xF767, 0xF767, 0xF767, 0x0000, 0xF767, 0x18C3, 0x07E0, 0xE9A4}}

const GuiColorScheme UI_SchemeNormal = UI_SCHEME_WITH(0x4DCD, 0xFFFF);
const GuiColorScheme UI_SchemeGreen = UI_SCHEME_WITH(0x0400, 0x0400);
const GuiColorScheme UI_SchemeOrange = UI_SCHEME_WITH(0xFB62, 0xFB62);
const GuiColorScheme UI_SchemeRed = UI_SCHEME_WITH(0x8000, 0x8000);
const GuiColorScheme UI_SchemeTitle = {{
    0x0000, 0x0000, 0x632C, 0x4DCD, 0xFFFF, 0x0000, 0xFFFF, 0xFFFF, 0x0000, 0x1D5A, 0x0000, 0x0000, 0x07E0,
    0x2B96, 0xF767, 0xF767, 0xF767, 0xF767, 0xF767, 0xF767, 0x0000, 0xF767, 0x18C3, 0xF800, 0xF800,
}};
const GuiColorScheme UI_SchemeAlert = {{
    0x8000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x8000, 0x8000, 0x8000, 0x8000, 0xFFFF, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
}};

#undef UI_SCHEME_WITH

namespace {

const uint16_t ui_pageWidth = 128, ui_pageHeight = 160;
const uint32_t ui_shownWhole = 1000;
const uint16_t ui_titleY = 25, ui_titleHeight = 22;
const uint8_t ui_titleFont = 6;
const uint8_t ui_centred = GUI_ALIGN_HCENTRE | GUI_ALIGN_VCENTRE;

// The status bar's label and mute picture, one pair for all pages.
struct UiStatusBarShared {
    char text[16] = "Undefined";
    GuiTextProps props{0, GUI_ALIGN_RIGHT | GUI_ALIGN_VCENTRE};
    // The members point at one another, so this struct must not be copied or moved.
    GuiLabel label{GuiText{text, sizeof text, 5, &props, ui_shownWhole, 0}};
    GuiObjectState labelState{Gui_InitialState(UI_INIT_SHOWN), nullptr};
    GuiObject labelObject{49,      0,       59,      14,      0, nullptr, &label, &GuiKind_Label,
                          nullptr, nullptr, nullptr, UI_INIT_SHOWN, nullptr, &labelState};
    const uint16_t mutePalette[2] = {0xFFFF, 0x0000};
    GuiBitmap muteBitmap{UI_IconPicture(UI_PICTURE_MUTE), {mutePalette}};
    GuiPicture mute{&muteBitmap};
    GuiObjectState muteState{Gui_InitialState(UI_INIT_SHOWN), nullptr};
    GuiObject muteObject{113,     0,       14,      14,      0, nullptr, &mute, &GuiKind_Picture,
                         nullptr, nullptr, nullptr, UI_INIT_SHOWN, nullptr, &muteState};
};

UiStatusBarShared& ui_StatusBar()
{
    // Built on the first call and kept at one address, so page lists can hold pointers into it
    // whichever static object is constructed first.
    static UiStatusBarShared shared;
    return shared;
}

} // namespace

GuiObject* UI_StatusBarLabel(void)
{
    return &ui_StatusBar().labelObject;
}

GuiObject* UI_StatusBarMute(void)
{
    return &ui_StatusBar().muteObject;
}

const char* UI_LabelText(const GuiObject* object)
{
    // The kind is checked before the cast, because parameter points to a different type for each
    // kind.
    if (!object || object->kind != &GuiKind_Label)
        return "";
    const GuiText& text = static_cast<const GuiLabel*>(object->parameter)->text;
    return text.text ? text.text : "";
}

uint8_t UI_BarValue(const GuiObject* object)
{
    if (!object || object->kind != &GuiKind_ProgressBar)
        return 0;
    const GuiProgressBarState* state = static_cast<const GuiProgressBar*>(object->parameter)->state;
    return state ? state->value : 0;
}

// screen_ takes the address of list_ here and so sees objects added later. The null in list_[0]
// makes the empty list valid from the start.
UIPage::UIPage()
    : state_{nullptr, 0},
      screen_{list_,   nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, ui_pageWidth, ui_pageHeight, 0,
              GuiText{}, nullptr, GUI_SCREEN_BACKGROUND, nullptr, &state_}
{
    list_[0] = nullptr;
}

// Takes the next free slot, or returns nullptr with *record untouched once all 40 are used. The
// object's parameter is still null on return; the caller has to set it.
GuiObject* UIPage::Make(uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint32_t init, const GuiObjectKind* kind,
                        const GuiColorScheme* scheme, Record** record)
{
    if (made_ >= OBJECTS)
        return nullptr;
    Record& made = records_[made_];
    made.state = GuiObjectState{Gui_InitialState(init), nullptr};
    objects_[made_] = GuiObject{x, y, w, h, 0, nullptr, nullptr, kind, nullptr, nullptr, nullptr, init, scheme,
                                &made.state};
    *record = &made;
    GuiObject* object = &objects_[made_++];
    Add(object);
    return object;
}

GuiObject* UIPage::Label(uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint8_t font, uint8_t alignment,
                         const char* text, uint32_t bytes, uint32_t init, const GuiColorScheme* scheme)
{
    Record* record = nullptr;
    GuiObject* object = Make(x, y, w, h, init, &GuiKind_Label, scheme, &record);
    if (!object)
        return nullptr;
    // 0 or more than the buffer's 32 bytes falls back to 32. With 16, at most 15 characters are
    // copied and the zeroed buffer supplies the terminator; with 1, none are copied.
    if (bytes > TEXT_BYTES || bytes == 0)
        bytes = TEXT_BYTES;
    std::memset(record->text, 0, sizeof record->text);
    if (text)
        std::strncpy(record->text, text, bytes - 1);
    record->props = GuiTextProps{0, alignment};
    // The text gets its capacity here, not its present length, so a label made empty can take a
    // longer text later.
    record->label.text = GuiText{record->text, bytes, font, &record->props, ui_shownWhole, 0};
    object->parameter = &record->label;
    return object;
}

GuiObject* UIPage::Title(const char* text, uint16_t x, uint16_t w)
{
    return Label(x, ui_titleY, w, ui_titleHeight, ui_titleFont, ui_centred, text, TEXT_BYTES, UI_INIT_TITLE,
                 &UI_SchemeTitle);
}

GuiObject* UIPage::Bar(uint16_t x, uint16_t y, uint16_t w, uint16_t h, const GuiColorScheme* scheme)
{
    Record* record = nullptr;
    GuiObject* object = Make(x, y, w, h, UI_INIT_BAR, &GuiKind_ProgressBar, scheme, &record);
    if (!object)
        return nullptr;
    // The value lives in a state record beside the bar and starts at 0; UI_BarValue reads it
    // through the same pointer.
    record->barState = GuiProgressBarState{0, 0, GUI_PROGRESS_START_COLOUR, GUI_PROGRESS_BY_SHAPE};
    record->bar.state = &record->barState;
    object->parameter = &record->bar;
    return object;
}

GuiObject* UIPage::Picture(uint16_t x, uint16_t y, uint16_t w, uint16_t h, const GuiBitmap* bitmap)
{
    Record* record = nullptr;
    GuiObject* object = Make(x, y, w, h, UI_INIT_SHOWN, &GuiKind_Picture, nullptr, &record);
    if (!object)
        return nullptr;
    // Only the address is kept, so the bitmap has to outlive the page.
    record->picture.bitmap = bitmap;
    object->parameter = &record->picture;
    return object;
}

// A null object, such as one from a page with no free slot, is dropped silently, and so is one
// that finds the list full. The list owns nothing.
void UIPage::Add(GuiObject* object)
{
    if (!object || listed_ >= LIST)
        return;
    list_[listed_++] = object;
    // The array has one entry more than LIST, so the terminator still fits after the last object.
    list_[listed_] = nullptr;
}

// Shared objects use up list entries but none of the page's 40 slots: the 25 here leave 47 of the
// 72 entries.
void UIPage::AddStatusBar()
{
    for (GuiObject* const* icon = UI_StatusBarIcons; *icon; ++icon)
        Add(*icon);
    Add(UI_StatusBarLabel());
    Add(UI_StatusBarMute());
}

// The callbacks and the scheme go in before GuiScreen_Init gets the screen. The returned pointer
// leads into the page and is valid only as long as the page is.
GuiScreen* UIPage::Bind(void (*onInit)(void), void (*onActivate)(void), void (*onDeactivate)(void))
{
    screen_.onInit = onInit;
    screen_.onActivate = onActivate;
    screen_.onDeactivate = onDeactivate;
    screen_.scheme = &UI_SchemeNormal;
    GuiScreen_Init(&screen_);
    return &screen_;
}
