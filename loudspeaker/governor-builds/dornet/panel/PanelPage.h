#pragma once

#include "governor-builds/dornet/gui/GuiKinds.h"

#include <cstdint>

// The pages of the panel's screens: records at fixed addresses inside the
// screen that owns them, built once in its constructor, and the six colour
// schemes every page draws with.

extern const GuiColorScheme UI_SchemeNormal;
extern const GuiColorScheme UI_SchemeGreen;
extern const GuiColorScheme UI_SchemeOrange;
extern const GuiColorScheme UI_SchemeRed;
extern const GuiColorScheme UI_SchemeTitle;
extern const GuiColorScheme UI_SchemeAlert;

enum : uint32_t {
    UI_INIT_SHOWN = GUI_OBJ_VISIBLE | GUI_OBJ_ENABLED,
    UI_INIT_TITLE = GUI_OBJ_VISIBLE,
    UI_INIT_ITEM = GUI_OBJ_VISIBLE | GUI_OBJ_ENABLED | GUI_OBJ_FOCUSABLE,
    UI_INIT_BAR = GUI_PROGRESS_GRADIENT | GUI_PROGRESS_VALUE_COLOUR | GUI_OBJ_VISIBLE | GUI_OBJ_ENABLED
};

// The status-bar label at (49, 0) and the mute picture at (113, 0) that
// every page with the status bar shows.
GuiObject* UI_StatusBarLabel(void);
GuiObject* UI_StatusBarMute(void);

class UIPage {
public:
    enum { OBJECTS = 40, LIST = OBJECTS + 32, TEXT_BYTES = 32 };

    UIPage();
    UIPage(const UIPage&) = delete;
    UIPage& operator=(const UIPage&) = delete;

    // A label whose buffer holds `bytes` (its capacity and the terminator).
    GuiObject* Label(uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint8_t font, uint8_t alignment,
                     const char* text, uint32_t bytes = TEXT_BYTES, uint32_t init = UI_INIT_SHOWN,
                     const GuiColorScheme* scheme = nullptr);
    // A title bar: black text on white, visible and disabled.
    GuiObject* Title(const char* text, uint16_t x = 4, uint16_t w = 120);
    GuiObject* Bar(uint16_t x, uint16_t y, uint16_t w, uint16_t h, const GuiColorScheme* scheme = nullptr);
    GuiObject* Picture(uint16_t x, uint16_t y, uint16_t w, uint16_t h, const GuiBitmap* bitmap);
    // An object of another page (or the shared ones) in this page's list.
    void Add(GuiObject* object);
    // The 25 shared objects of the status bar along the top edge.
    void AddStatusBar();
    // The page over the objects added, in their order.
    GuiScreen* Bind(void (*onInit)(void) = nullptr, void (*onActivate)(void) = nullptr,
                    void (*onDeactivate)(void) = nullptr);
    GuiScreen* Screen() { return &screen_; }

private:
    struct Record {
        GuiObjectState state;
        GuiTextProps props;
        GuiLabel label;
        GuiPicture picture;
        GuiProgressBarState barState;
        GuiProgressBar bar;
        char text[TEXT_BYTES];
    };
    GuiObject* Make(uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint32_t init, const GuiObjectKind* kind,
                    const GuiColorScheme* scheme, Record** record);

    Record records_[OBJECTS];
    GuiObject objects_[OBJECTS];
    GuiObject* list_[LIST + 1];
    int made_ = 0;
    int listed_ = 0;
    GuiScreenState state_;
    GuiScreen screen_;
};

// The text a label shows now; empty for anything else.
const char* UI_LabelText(const GuiObject* object);
// A progress bar's value; 0 for anything else.
uint8_t UI_BarValue(const GuiObject* object);
