/*
 * Holds the common base of the simple panel pages and the level, delay, status, debug and idle
 * screens built on it. The constructors lay out labels and bars, and BindPage() then yields the
 * page that the manager activates. On the level and delay screens a turn of the encoder changes a
 * snapshot parameter in the store and leaves the label alone, while a press goes back through the
 * manager. The idle screen answers turns and presses alike by opening the menu, and gets its
 * secondary address and meter level through setters.
 */
#include "governor-builds/dornet/panel/PanelScreens.h"

#include "governor-builds/dornet/DornetParams.h"
#include "governor-builds/dornet/panel/Panel.h"
#include "governor-builds/dornet/panel/StatusIconPictures.h"
#include "governor-builds/dornet/panel/StatusIcons.h"
#include "governor/ParamStore.h"

#include <cstring>

namespace {

const uint8_t uiv_centred = GUI_ALIGN_HCENTRE | GUI_ALIGN_VCENTRE;
const uint8_t uiv_centredBottom = GUI_ALIGN_HCENTRE | GUI_ALIGN_BOTTOM;
const uint8_t uiv_leftMiddle = GUI_ALIGN_LEFT | GUI_ALIGN_VCENTRE;
const uint8_t uiv_rightMiddle = GUI_ALIGN_RIGHT | GUI_ALIGN_VCENTRE;
const uint8_t uiv_leftTop = GUI_ALIGN_LEFT | GUI_ALIGN_TOP;
// Seven characters and the terminator; fifteen; thirty-one.
const uint32_t uiv_bytes7 = 8, uiv_bytes15 = 16, uiv_bytes31 = 32;

const uint8_t uiv_unitFont = 6, uiv_valueFont = 14, uiv_idleFont = 2, uiv_addressLineFont = 54;
const uint32_t uiv_levelParameter = 4, uiv_delayParameter = 6;
// Level moves by 0.5 for each encoder event; the delay step depends on which side of 10 ms the
// delay lies.
const float uiv_levelStep = 0.5f, uiv_shortDelayStep = 0.1f, uiv_longDelayStep = 1.0f, uiv_longDelayMs = 10.0f;

// Debug page lines: room for the longest address text ("D. MAC: " and six
// bytes, "Dante IP: " and four numbers of three digits), which a buffer of
// 24 would cut; the level line holds 14 characters.
const uint32_t uiv_debugBytes = 26, uiv_levelLineBytes = 15;
const uint8_t uiv_debugFont = 0;
const uint16_t uiv_lineX = 4, uiv_lineWidth = 120, uiv_lineHeight = 15;

const float uiv_meterFloorDb = 40.0f;
const uint8_t uiv_full = GUI_PROGRESS_FULL;
const char uiv_noAddress[] = "0.0.0.0";

// Writes one snapshot parameter stepped within its range and announces it.
void uiv_StepSnapshot(uint32_t number, float step)
{
    // The store works in words, so the float step is converted first. The call returns the new
    // value, and nothing is stored until the line after it.
    const uint32_t value = PRM_StepTargetParameter(PRM_TARGET_SNAPSHOT, number, prm_FloatToWord(step));
    PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, number, value, 1);
}

// This hook and the next are handed to BindPage() by the idle screen. They follow the activation
// of the page itself and are separate from EnterEv(), which the manager calls.
void uiv_IdleActivated(void)
{
    UI_SetPageMode(0);
}

void uiv_IdleDeactivated(void)
{
    UI_SetPageMode(1);
}

} // namespace

// The default for a press: leave for the screen shown before. A screen that wants something else
// overrides it, as the idle screen does.
void UIPageScreen::EncoderSWEv()
{
    owner_->GoBack();
}

// Called by the constructors here once the page has its objects. It fills page_, so it has to run
// before the manager switches to the screen. Pages without hooks call it with no arguments.
void UIPageScreen::BindPage(void (*onActivate)(void), void (*onDeactivate)(void))
{
    page_ = pageRecords_.Bind(nullptr, onActivate, onDeactivate);
}

bool UIPageScreen::Focused(const UIPage& page, const GuiObject* object)
{
    // The cast is needed because Screen() is not const; the page is merely asked for its focus.
    return GuiScreen_GetFocused(const_cast<UIPage&>(page).Screen()) == object;
}

LevelScreen::LevelScreen(ScreenManager* owner) : UIPageScreen(owner)
{
    pageRecords_.AddStatusBar();
    pageRecords_.Title("Level");
    GuiObject* unit = pageRecords_.Label(96, 91, 28, 22, uiv_unitFont, uiv_centred, "dB");
    // The value is 88 wide from x 8 and so ends at 96, where the unit begins.
    value_ = pageRecords_.Label(8, 70, 88, 44, uiv_valueFont, uiv_centredBottom, "", uiv_bytes7);
    BindPage();
    // The value and its unit draw in the disabled colour.
    GuiObject_Enable(value_, false);
    GuiObject_Enable(unit, false);
}

void LevelScreen::EncoderDecEv()
{
    uiv_StepSnapshot(uiv_levelParameter, -uiv_levelStep);
}

void LevelScreen::EncoderIncEv()
{
    uiv_StepSnapshot(uiv_levelParameter, uiv_levelStep);
}

DelayScreen::DelayScreen(ScreenManager* owner) : UIPageScreen(owner)
{
    pageRecords_.AddStatusBar();
    pageRecords_.Title("Delay");
    GuiObject* unit = pageRecords_.Label(96, 91, 28, 22, uiv_unitFont, uiv_centred, "ms");
    value_ = pageRecords_.Label(8, 70, 88, 44, uiv_valueFont, uiv_centredBottom, "", uiv_bytes7);
    feet_ = pageRecords_.Label(64, 135, 60, 22, uiv_unitFont, uiv_rightMiddle, "", uiv_bytes7);
    metres_ = pageRecords_.Label(4, 135, 72, 22, uiv_unitFont, uiv_leftMiddle, "", uiv_bytes7);
    BindPage();
    for (GuiObject* object : {value_, unit, feet_, metres_})
        GuiObject_Enable(object, false);
}

// The step follows the delay before it: 0.1 ms below 10 ms, else 1 ms.
void DelayScreen::Step(float sign)
{
    // The delay is read before the step, so the way down differs from the way up: from 10.0 ms one
    // step down gives 9.0, and from 9.0 one step up gives 9.1.
    const float delay = prm_WordToFloat(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, uiv_delayParameter));
    uiv_StepSnapshot(uiv_delayParameter, sign * (delay < uiv_longDelayMs ? uiv_shortDelayStep : uiv_longDelayStep));
}

void DelayScreen::EncoderDecEv()
{
    Step(-1.0f);
}

void DelayScreen::EncoderIncEv()
{
    Step(1.0f);
}

StatusScreen::StatusScreen(ScreenManager* owner) : UIPageScreen(owner)
{
    pageRecords_.AddStatusBar();
    for (int i = 0; i < LINES; ++i)
        pageRecords_.Label(4, uint16_t(26 + 12 * i), 120, 12, 0, uiv_leftMiddle, "", uiv_bytes31);
    BindPage();
}

DebugScreen::DebugScreen(ScreenManager* owner) : UIPageScreen(owner)
{
    // Palette and bitmap are static so that they outlive the constructor: the bitmap points to the
    // palette, and the page is given the address of the bitmap.
    static const uint16_t logoPalette[2] = {0x0000, 0xFFFF};
    static const GuiBitmap logo = {UI_IconPicture(UI_PICTURE_LOGO), {logoPalette}};
    pageRecords_.Picture(32, 10, 64, 64, &logo);
    // The five lines share everything but position, text and size. Their y values lie 15 apart,
    // which is the line height, so they touch without overlapping.
    const auto line = [this](uint16_t y, const char* text, uint32_t bytes) {
        return pageRecords_.Label(uiv_lineX, y, uiv_lineWidth, uiv_lineHeight, uiv_debugFont, uiv_centred, text,
                                  bytes);
    };
    firmwareLine_ = line(82, "FW Version UNDEFINED   ", uiv_debugBytes);
    macLine_ = line(97, "MAC Address UNDEFINED  ", uiv_debugBytes);
    ipLine_ = line(112, "IP Address UNDEFINED   ", uiv_debugBytes);
    audioSourceLine_ = line(127, "Audio Source UNDEFINED ", uiv_debugBytes);
    levelLine_ = line(142, "Level: +XXX dB", uiv_levelLineBytes);
    BindPage();
}

const char* DebugScreen::Text(int line) const
{
    // The order has to match the line numbers, with the level line last, since LEVEL_LINE is the
    // upper bound of the check. A number out of range gives an empty text instead of reading past
    // the array.
    const GuiObject* const lines[] = {firmwareLine_, macLine_, ipLine_, audioSourceLine_, levelLine_};
    return line >= 0 && line <= LEVEL_LINE ? UI_LabelText(lines[line]) : "";
}

IdleScreen::IdleScreen(ScreenManager* owner) : UIPageScreen(owner)
{
    // The idle page takes single parts of the status bar, the mute mark here and the label further
    // down, instead of adding the whole bar.
    pageRecords_.Add(UI_StatusBarMute());
    // The icon list ends with a null pointer, which stops the loop.
    for (GuiObject* const* icon = UI_IdlePageIcons; *icon; ++icon)
        pageRecords_.Add(*icon);
    pageRecords_.Label(20, 28, 107, 13, uiv_idleFont, uiv_leftTop, "Network Ports");
    meter_ = pageRecords_.Bar(0, 18, 16, 129);
    clip_ = pageRecords_.Bar(0, 11, 16, 4, &UI_SchemeTitle);
    pageRecords_.Label(20, 80, 32, 13, uiv_idleFont, uiv_leftTop, "Input:");
    inputName_ = pageRecords_.Label(52, 80, 58, 13, uiv_idleFont, uiv_leftTop, "", uiv_bytes15);
    pageRecords_.Label(20, 93, 107, 13, uiv_idleFont, uiv_leftMiddle, "Primary");
    primary_ = pageRecords_.Label(20, 106, 107, 13, uiv_idleFont, uiv_leftMiddle, uiv_noAddress, uiv_bytes15);
    secondaryCaption_ = pageRecords_.Label(20, 119, 107, 13, uiv_idleFont, uiv_leftMiddle, "", uiv_bytes15);
    secondary_ = pageRecords_.Label(20, 132, 107, 13, uiv_idleFont, uiv_leftMiddle, "", uiv_bytes15);
    addressLine_ = pageRecords_.Label(20, 145, 107, 13, uiv_addressLineFont, uiv_leftMiddle, "", uiv_bytes31);
    pageRecords_.Add(UI_StatusBarLabel());
    BindPage(uiv_IdleActivated, uiv_IdleDeactivated);
    for (GuiObject* object : {inputName_, primary_, secondary_, addressLine_})
        GuiObject_Enable(object, false);
    // The clip bar is wider than tall, 16 by 4, so its direction is set explicitly.
    GuiProgressBar_SetDirection(clip_, GUI_PROGRESS_VERTICAL);
}

void IdleScreen::EncoderDecEv()
{
    owner_->SwitchTo(SCREEN_MENU);
}

void IdleScreen::EncoderIncEv()
{
    owner_->SwitchTo(SCREEN_MENU);
}

void IdleScreen::EncoderSWEv()
{
    owner_->SwitchTo(SCREEN_MENU);
}

// Clears both bars, so that the level from an earlier visit does not stay until the next reading
// arrives.
void IdleScreen::EnterEv()
{
    GuiProgressBar_SetValue(meter_, 0);
    GuiProgressBar_SetValue(clip_, 0);
}

void IdleScreen::SetSecondaryAddress(const char* text)
{
    if (!text)
        return;
    const bool none = std::strcmp(text, uiv_noAddress) == 0;
    GuiObject_SetText(secondaryCaption_, none ? "" : "Secondary");
    GuiObject_SetText(secondary_, none ? "" : text);
}

// Maps -40 to 0 dB onto 0 to 100 percent: -20 dB gives 50, and -10.1 dB gives 74.75, cut to 74.
// Below -40 dB both bars stay empty. At exactly 0 dB the meter gets 100 and the clip bar fills;
// above that both get the full value. A NaN fails both comparisons and also shows empty bars.
void IdleScreen::SetMeterLevel(float level)
{
    const float shown = (level + uiv_meterFloorDb) / uiv_meterFloorDb * 100.0f;
    uint8_t meter = 0, clip = 0;
    if (shown > 100.0f) {
        meter = clip = uiv_full;
    } else if (shown >= 0.0f) {
        meter = uint8_t(int(shown) & 0xFF);
        clip = shown == 100.0f ? uiv_full : 0;
    }
    GuiProgressBar_SetValue(meter_, meter);
    GuiProgressBar_SetValue(clip_, clip);
}

// The mute mark is enabled exactly when the bars are disabled, so the three have to change
// together.
void IdleScreen::SetMeterDisabled(bool disabled)
{
    GuiObject_Enable(meter_, !disabled);
    GuiObject_Enable(clip_, !disabled);
    GuiObject_Enable(UI_StatusBarMute(), disabled);
}
