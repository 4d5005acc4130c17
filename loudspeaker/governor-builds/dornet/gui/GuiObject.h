/*
 * Declares the records and calls that the panel's screens are built from. A GuiScreen lists its
 * top-level GuiObjects, each object points to its kind for behaviour and to a state record for
 * what changes, and that state points back to the screen. Messages carry events to the handlers,
 * while the flag words carry redraw requests from the setters to the drawing code.
 */
#pragma once

#include "governor-builds/dornet/gui/GuiFont.h"

#include <cstdint>

// The retained-mode object framework of the front panel: static object and
// screen records whose changing state lives in writable records they point
// to, messages delivered to the objects' kinds, focus, and the incremental
// redraw that the UI loop's poll performs straight onto the panel. Nothing
// is allocated; every operation accepts null and then does nothing.

struct GuiObject;
struct GuiScreen;
struct GuiBitmap;

// The low 16 bits can be given in initFlags and are copied to the state. The bits above are either
// run-time marks kept in the state or drawing options, which Gui_InitialState masks off and which
// must therefore be read from initFlags.
enum : uint32_t {
    GUI_OBJ_VISIBLE = 0x1,
    GUI_OBJ_ENABLED = 0x2,
    GUI_OBJ_FOCUSABLE = 0x4,
    GUI_OBJ_BORDER = 0x20,
    GUI_OBJ_RAISED = 0x100,
    GUI_OBJ_SUNKEN = 0x200,
    GUI_OBJ_REDRAW = 0x10000,
    GUI_OBJ_REDRAW_COMPLETE = 0x20000,
    GUI_OBJ_REDRAW_FOCUS = 0x40000,
    GUI_OBJ_NEEDS_INIT = 0x80000,
    GUI_OBJ_REDRAW_BITS = GUI_OBJ_REDRAW | GUI_OBJ_REDRAW_COMPLETE | GUI_OBJ_REDRAW_FOCUS,
    GUI_OBJ_INIT_STATE_BITS = 0xFFFF,
    GUI_BUTTON_SHADOWED = 0x100000,
    GUI_BUTTON_FRAMED = 0x200000,
    GUI_PROGRESS_VALUE_COLOUR = 0x10000000,
    GUI_PROGRESS_GRADIENT = 0x40000000
};

// Two sets that share values: the first five belong in GuiScreen::flags, the STATE ones in
// GuiScreenState::flags. 0x8 is the exit box in one and a pending object redraw in the other, so
// never test one word with the other's names.
enum : uint8_t {
    GUI_SCREEN_OUTLINE = 0x1,
    GUI_SCREEN_FRAME_3D = 0x2,
    GUI_SCREEN_HEADER = 0x4,
    GUI_SCREEN_EXIT_BOX = 0x8,
    GUI_SCREEN_BACKGROUND = 0x10,
    GUI_SCREEN_STATE_INITIALISED = 0x1,
    GUI_SCREEN_STATE_EXIT_ENABLED = 0x2,
    GUI_SCREEN_STATE_FULL_REDRAW = 0x4,
    GUI_SCREEN_STATE_OBJECT_REDRAW = 0x8
};

enum : uint32_t {
    GUI_MSG_INIT = 1,
    GUI_MSG_DRAW = 2,
    GUI_MSG_DRAW_DONE = 3,
    GUI_MSG_SET_FOCUS = 4,
    GUI_MSG_KILL_FOCUS = 5,
    GUI_MSG_CAPTURE = 6,
    GUI_MSG_CAPTURE_LOST = 7,
    GUI_MSG_KEY_UP = 8,
    GUI_MSG_KEY_DOWN = 9
};

// Bits that may be combined; the colour functions look at captured before focused.
enum : uint8_t {
    GUI_DRAW_COMPLETE = 0x1,
    GUI_DRAW_FOCUSED = 0x2,
    GUI_DRAW_CAPTURED = 0x4,
    GUI_DRAW_FOCUS_CHANGED = 0x8
};

enum {
    GUI_HISTORY_SCREENS = 5,
    GUI_HEADER_MIN_HEIGHT = 13,
    GUI_FLUSH_BEGIN = 1,
    GUI_FLUSH_END = 2
};

// GuiObject_Notify builds this on its stack, so a handler must not keep the pointer after it
// returns.
struct GuiMessage {
    GuiObject* object;
    GuiScreen* screen;
    uint32_t id;
    uint8_t parameter;
};

// Nonzero means handled. From the screen's hook or the object's userHandler it keeps the message
// from going further.
typedef uint8_t (*GuiMessageHandler)(GuiMessage* message);

struct GuiObjectKind {
    const char* name;
    GuiMessageHandler onMessage;
    uint8_t (*checkCoordinates)(GuiObject* object, uint16_t x, uint16_t y);
    // May be null for a kind without text; GuiObject_SetText then does nothing.
    GuiText* (*textBuffer)(GuiObject* object);
};

// An object without this record keeps its initial flags, and the setters for flags, visibility and
// enabling pass it by.
struct GuiObjectState {
    uint32_t flags;
    GuiScreen* screen;
};

struct GuiObject {
    uint16_t x, y;
    uint16_t width, height;
    uint16_t corner;
    // Left, top, right, bottom, or null for none. It also shifts the children, whose positions
    // count from inside it.
    const uint16_t* margin;
    void* parameter;
    const GuiObjectKind* kind;
    GuiMessageHandler userHandler;
    void* userData;
    // Null-terminated: the parent (null for a top-level object), then the
    // children in order.
    GuiObject* const* relations;
    uint32_t initFlags;
    // Null inherits from the parents, then the screen, then the default.
    const GuiColorScheme* scheme;
    GuiObjectState* state;
};

struct GuiScreenState {
    GuiObject* focused;
    uint8_t flags;
};

struct GuiScreen {
    GuiObject* const* objects;
    void (*onInit)(void);
    void (*onMain)(void);
    void (*onActivate)(void);
    void (*onDeactivate)(void);
    GuiMessageHandler onObjectMsg;
    uint16_t x, y;
    uint16_t width, height;
    uint16_t corner;
    GuiText title;
    const GuiBitmap* icon;
    uint32_t flags;
    const GuiColorScheme* scheme;
    GuiScreenState* state;
};

// Holds sizes, whereas the drawing calls take inclusive far corners: right is x + width - 1.
struct GuiRect {
    uint16_t x, y, width, height;
};

// An object's initial state flags, for its state record.
constexpr uint32_t Gui_InitialState(uint32_t initFlags)
{
    // initFlags 0x200003 gives 0x80003: the framed bit lies above the mask and is dropped, and
    // needs-init is added.
    return (initFlags & GUI_OBJ_INIT_STATE_BITS) | GUI_OBJ_NEEDS_INIT;
}

uint8_t Gui_Init(GuiScreen* first);
void Gui_Poll(void);
void Gui_ActivateScreen(GuiScreen* screen, bool replaceTop);
GuiScreen* Gui_GetActiveScreen(void);
GuiObject* Gui_CapturedObject(void);

void GuiScreen_Init(GuiScreen* screen);
void GuiScreen_Invalidate(GuiScreen* screen, bool full);
GuiObject* GuiScreen_GetFocused(GuiScreen* screen);
void GuiScreen_FocusNext(GuiScreen* screen, bool fromStart);
void GuiScreen_FocusPrevious(GuiScreen* screen);
void GuiScreen_SetFocus(GuiScreen* screen, GuiObject* object);
uint16_t GuiScreen_HeaderHeight(const GuiScreen* screen);
const GuiColorScheme* GuiScreen_GetColorScheme(const GuiScreen* screen);
void GuiScreen_Draw(GuiScreen* screen, bool active);

void GuiObject_Show(GuiObject* object, bool visible);
void GuiObject_Enable(GuiObject* object, bool enabled);
void GuiObject_SetText(GuiObject* object, const char* text);
void GuiObject_SetColorScheme(GuiObject* object, const GuiColorScheme* scheme);
void GuiObject_Invalidate(GuiObject* object, bool full);
uint8_t GuiObject_SendMessage(GuiMessage* message);
// Sends one message of the id and parameter to the object on its screen.
uint8_t GuiObject_Notify(GuiObject* object, uint32_t id, uint8_t parameter);
// The kinds' fallback: clears the needs-init bit on init.
uint8_t GuiObject_DefaultHandler(GuiMessage* message);

GuiObject* GuiObject_GetParent(const GuiObject* object);
bool GuiObject_IsEnabled(const GuiObject* object);
void GuiObject_ScreenPosition(const GuiObject* object, uint16_t* x, uint16_t* y);
GuiRect GuiObject_ClientRect(const GuiObject* object);
GuiObject* GuiObject_Next(GuiObject* object, bool descend);
GuiObject* GuiObject_Previous(GuiObject* object);
void GuiObject_SetFlags(GuiObject* object, uint32_t bits, bool withChildren);
void GuiObject_ClearFlags(GuiObject* object, uint32_t bits, bool withChildren);

const GuiColorScheme* GuiObject_GetColorScheme(const GuiObject* object);
GuiColor GuiObject_ForeColor(const GuiObject* object, uint8_t drawFlags);
GuiColor GuiObject_BackColor(const GuiObject* object, uint8_t drawFlags);
GuiColor GuiObject_PlainBackColor(const GuiObject* object);
void GuiObject_DrawBorder(const GuiObject* object, GuiColor foreground, GuiColor background);
