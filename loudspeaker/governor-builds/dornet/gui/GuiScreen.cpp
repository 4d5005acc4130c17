/*
 * Keeps a stack of screens whose top entry is the active one, and turns redraw flags into draw
 * messages. Activating a screen greys the frame of the previous one and marks the new one for
 * redraw. The drawing itself waits for Gui_Poll, which takes the pending flags, draws the frame
 * and then walks the object tree between two driver flushes. Gui_Init has to succeed first,
 * because Gui_Poll calls the driver without checking it.
 */
#include "governor-builds/dornet/gui/GuiObject.h"

#include "governor-builds/dornet/gui/GuiBitmap.h"
#include "governor-builds/dornet/gui/GuiObjectTree.h"

// The screen history, activation, screen initialisation, the poll's redraw
// and the drawing of a screen's frame.

namespace {

// Entries below count are in use; the last of them is the active screen, and a count of 0 means
// there is none.
struct GuiHistory {
    GuiScreen* screens[GUI_HISTORY_SCREENS];
    uint8_t count;
};
GuiHistory gui_history = {{}, 0};

const uint16_t gui_exitBoxSide = 7;
const uint16_t gui_exitBoxSmallest = 6;
const uint16_t gui_headerPadding = 2;

void gui_SendToScreen(GuiScreen* screen, uint32_t id, uint8_t parameter)
{
    GuiMessage message = {nullptr, screen, id, parameter};
    GuiObject_SendMessage(&message);
}

// Child lists end at a null pointer. An object without state is passed over, but its children are
// still bound.
void gui_Bind(GuiObject* object, GuiScreen* screen)
{
    if (object->state)
        object->state->screen = screen;
    for (GuiObject* const* child = gui_Children(object); child && *child; ++child)
        gui_Bind(*child, screen);
}

void gui_SendInit(GuiObject* object)
{
    if (gui_ObjectFlags(object) & GUI_OBJ_NEEDS_INIT)
        GuiObject_Notify(object, GUI_MSG_INIT, 0);
    for (GuiObject* const* child = gui_Children(object); child && *child; ++child)
        gui_SendInit(*child);
}

void gui_DrawObject(GuiObject* object, GuiScreen* screen, bool complete)
{
    // An object without state, or one that is not visible, takes its whole subtree out of the
    // pass.
    if (!object->state)
        return;
    const uint32_t flags = object->state->flags;
    // Cleared before the messages go out, so a redraw requested by a draw handler stays set for a
    // later pass.
    object->state->flags &= ~uint32_t(GUI_OBJ_REDRAW_BITS);
    if (!(flags & GUI_OBJ_VISIBLE))
        return;
    uint8_t drawFlags = 0;
    if (complete || (flags & GUI_OBJ_REDRAW_COMPLETE))
        drawFlags |= GUI_DRAW_COMPLETE;
    if (flags & GUI_OBJ_REDRAW_FOCUS)
        drawFlags |= GUI_DRAW_FOCUS_CHANGED;
    if (screen->state->focused == object && (flags & GUI_OBJ_FOCUSABLE)) {
        drawFlags |= GUI_DRAW_FOCUSED;
        if (Gui_CapturedObject() == object)
            drawFlags |= GUI_DRAW_CAPTURED;
    }
    if (complete || (flags & GUI_OBJ_REDRAW_BITS)) {
        GuiMessage draw = {object, screen, GUI_MSG_DRAW, drawFlags};
        GuiObject_SendMessage(&draw);
        GuiMessage done = {object, screen, GUI_MSG_DRAW_DONE, drawFlags};
        GuiObject_SendMessage(&done);
    }
    // Children are visited even if their parent had nothing to redraw. They get the screen's
    // complete, not the parent's own GUI_OBJ_REDRAW_COMPLETE.
    for (GuiObject* const* child = gui_Children(object); child && *child; ++child)
        gui_DrawObject(*child, screen, complete);
}

// The reserved entries must be set too, or Gui_Init refuses the driver.
bool gui_DriverComplete(const GuiDisplayDriver* driver)
{
    return driver && driver->init && driver->setWindow && driver->setOrientation && driver->sendPixel &&
           driver->readPixel && driver->flush && driver->reserved1 && driver->reserved2;
}

GuiColor gui_Look(GuiColor colour, bool active)
{
    return active ? colour : Gui_GreyColor(colour);
}

} // namespace

uint8_t Gui_Init(GuiScreen* first)
{
    const GuiDisplayDriver* driver = Gui_DisplayDriver();
    if (!gui_DriverComplete(driver) || !driver->init())
        return 0;
    // Emptied before activation, so the first screen lands in slot 0 and has no previous screen to
    // deactivate.
    gui_history.count = 0;
    Gui_SetOrientation(0);
    if (first)
        Gui_ActivateScreen(first, false);
    return 1;
}

GuiScreen* Gui_GetActiveScreen(void)
{
    return gui_history.count ? gui_history.screens[gui_history.count - 1] : nullptr;
}

void GuiScreen_Init(GuiScreen* screen)
{
    if (!screen || !screen->state)
        return;
    // Binding and init messages run on each call; the steps after the flag test are skipped while
    // the flag stays set.
    for (GuiObject* const* object = screen->objects; object && *object; ++object) {
        gui_Bind(*object, screen);
        gui_SendInit(*object);
    }
    GuiScreenState* state = screen->state;
    if (state->flags & GUI_SCREEN_STATE_INITIALISED)
        return;
    // Set before the focus move and onInit, so a nested call from either returns above instead of
    // repeating them.
    state->flags |= GUI_SCREEN_STATE_INITIALISED;
    GuiScreen_FocusNext(screen, true);
    if (screen->onInit)
        screen->onInit();
    if (screen->flags & GUI_SCREEN_EXIT_BOX)
        state->flags |= GUI_SCREEN_STATE_EXIT_ENABLED;
}

// A full history ignores a new screen but still accepts a replacement of its top.
void Gui_ActivateScreen(GuiScreen* screen, bool replaceTop)
{
    if (!screen || !screen->state || (gui_history.count >= GUI_HISTORY_SCREENS && !replaceTop))
        return;
    gui_ReleaseCapture();
    GuiScreen* previous = Gui_GetActiveScreen();
    // With three screens, replacing uses slot 2 and the count stays 3, while adding uses slot 3
    // and the count becomes 4. Replacing in an empty history falls back to slot 0.
    const uint8_t slot = replaceTop && previous ? uint8_t(gui_history.count - 1) : gui_history.count;
    // The history changes before focus is taken away, so handlers called below already get the new
    // screen from Gui_GetActiveScreen.
    gui_history.screens[slot] = screen;
    gui_history.count = uint8_t(slot + 1);
    if (screen == previous)
        return;
    if (previous && previous->state) {
        GuiObject* focused = previous->state->focused;
        GuiObject_SetFlags(focused, GUI_OBJ_REDRAW_FOCUS, false);
        GuiObject_Notify(focused, GUI_MSG_KILL_FOCUS, 0);
        // Drawn at once, because the poll visits just the active screen and would not reach this
        // one.
        GuiScreen_Draw(previous, false);
        if (previous->onDeactivate)
            previous->onDeactivate();
    }
    screen->state->flags |= GUI_SCREEN_STATE_OBJECT_REDRAW | GUI_SCREEN_STATE_FULL_REDRAW;
    GuiScreen_Init(screen);
    // Read after GuiScreen_Init, whose focus step may have chosen the object on a first
    // activation.
    GuiObject* focused = screen->state->focused;
    if (focused) {
        GuiObject_SetFlags(focused, GUI_OBJ_REDRAW_FOCUS, false);
        GuiObject_Notify(focused, GUI_MSG_SET_FOCUS, 0);
    } else if (!screen->objects || !screen->objects[0]) {
        // A screen without objects receives the message itself; one with objects but no focused
        // one sends none.
        gui_SendToScreen(screen, GUI_MSG_SET_FOCUS, 0);
    }
    if (screen->onActivate)
        screen->onActivate();
}

void GuiScreen_Invalidate(GuiScreen* screen, bool full)
{
    if (!screen || !screen->state)
        return;
    if (full) {
        // Both bits are needed, since Gui_Poll walks the objects on the object bit alone. The
        // objects need no marks of their own, as a complete pass draws the visible ones
        // regardless.
        screen->state->flags |= GUI_SCREEN_STATE_FULL_REDRAW | GUI_SCREEN_STATE_OBJECT_REDRAW;
        return;
    }
    for (GuiObject* const* object = screen->objects; object && *object; ++object)
        GuiObject_SetFlags(*object, GUI_OBJ_REDRAW, true);
    screen->state->flags |= GUI_SCREEN_STATE_OBJECT_REDRAW;
}

void Gui_Poll(void)
{
    GuiScreen* screen = Gui_GetActiveScreen();
    if (!screen || !screen->state)
        return;
    const uint8_t pending = screen->state->flags & (GUI_SCREEN_STATE_FULL_REDRAW | GUI_SCREEN_STATE_OBJECT_REDRAW);
    // Taken before drawing, so an invalidation made by a handler during this pass is kept for the
    // next poll.
    screen->state->flags &= uint8_t(~pending);
    if (!pending)
        return;
    const GuiDisplayDriver* driver = Gui_DisplayDriver();
    driver->flush(GUI_FLUSH_BEGIN);
    const bool complete = pending & GUI_SCREEN_STATE_FULL_REDRAW;
    // The frame goes first because its background fill covers the whole screen and would wipe out
    // objects drawn earlier.
    if (complete) {
        gui_SendToScreen(screen, GUI_MSG_DRAW, GUI_DRAW_COMPLETE);
        GuiScreen_Draw(screen, true);
    }
    if (pending & GUI_SCREEN_STATE_OBJECT_REDRAW) {
        for (GuiObject* const* object = screen->objects; object && *object; ++object)
            gui_DrawObject(*object, screen, complete);
        gui_SendToScreen(screen, GUI_MSG_DRAW_DONE, complete ? GUI_DRAW_COMPLETE : 0);
    }
    driver->flush(GUI_FLUSH_END);
}

// A title in a font 10 high gives 12. An icon 9 high leaves that alone (11 < 12), while one 10
// high raises it to 13. A title or icon counts even without the header flag; with none of the
// three the height is 0.
uint16_t GuiScreen_HeaderHeight(const GuiScreen* screen)
{
    if (!screen)
        return 0;
    uint16_t height = 0;
    if ((screen->flags & GUI_SCREEN_HEADER) || screen->title.text)
        height = uint16_t(Gui_FontHeight(screen->title.fontId) + gui_headerPadding);
    if (screen->icon) {
        const uint16_t icon = Gui_BitmapHeight(screen->icon);
        if (uint32_t(icon) + 2 >= height)
            height = uint16_t(icon + 3);
    }
    if ((screen->flags & GUI_SCREEN_HEADER) && height < GUI_HEADER_MIN_HEIGHT)
        height = GUI_HEADER_MIN_HEIGHT;
    return height;
}

const GuiColorScheme* GuiScreen_GetColorScheme(const GuiScreen* screen)
{
    return screen && screen->scheme ? screen->scheme : Gui_GetDefaultColorScheme();
}

void GuiScreen_Draw(GuiScreen* screen, bool active)
{
    if (!screen)
        return;
    const GuiColor* colours = GuiScreen_GetColorScheme(screen)->colours;
    const uint32_t flags = screen->flags;
    uint16_t inset = 0;
    if (flags & GUI_SCREEN_FRAME_3D)
        inset = 2;
    else if (flags & GUI_SCREEN_OUTLINE)
        inset = 1;
    const uint16_t innerX = uint16_t(screen->x + inset), innerY = uint16_t(screen->y + inset);
    const uint16_t innerWidth = uint16_t(screen->width - 2 * inset);
    const uint16_t header = GuiScreen_HeaderHeight(screen);

    // An inactive screen skips the fill and border: its objects are not redrawn here, so filling
    // would erase them.
    if (active) {
        if (flags & GUI_SCREEN_BACKGROUND)
            Gui_FillAt(screen->x, screen->y, screen->width, screen->height, colours[GUI_SCHEME_SCREEN_BACK]);
        if (flags & GUI_SCREEN_FRAME_3D)
            Gui_Bevel(screen->x, screen->y, screen->width, screen->height, colours[GUI_SCHEME_SCREEN_FRAME],
                      GUI_BEVEL_RAISED);
        else if (flags & GUI_SCREEN_OUTLINE)
            Gui_DrawRectAt(screen->x, screen->y, screen->width, screen->height, 0,
                           colours[GUI_SCHEME_SCREEN_FRAME]);
    }
    if (flags & GUI_SCREEN_HEADER) {
        const uint16_t barHeight = uint16_t((header > GUI_HEADER_MIN_HEIGHT ? header : uint16_t(GUI_HEADER_MIN_HEIGHT)) - 1);
        Gui_FillAt(innerX, innerY, innerWidth, barHeight, gui_Look(colours[GUI_SCHEME_HEADER], active));
    }
    uint16_t titleX = uint16_t(innerX + 3);
    if (screen->icon) {
        const uint16_t iconHeight = Gui_BitmapHeight(screen->icon);
        // GuiScreen_HeaderHeight leaves at least 3 rows more than the icon, barring 16-bit wrap,
        // so the centring offset is 1 or more.
        Gui_DrawBitmap(uint16_t(innerX + 3), uint16_t(innerY + (header - iconHeight) / 2), screen->icon, !active);
        titleX = uint16_t(innerX + Gui_BitmapWidth(screen->icon) + 6);
    }
    if (screen->title.text) {
        const uint8_t fontHeight = Gui_FontHeight(screen->title.fontId);
        Gui_DrawString(titleX, uint16_t(innerY + (header - fontHeight) / 2), &screen->title,
                       gui_Look(colours[GUI_SCHEME_TITLE], active), GUI_BLACK);
    }
    if (!(flags & GUI_SCREEN_EXIT_BOX))
        return;
    const uint16_t side = (flags & GUI_SCREEN_HEADER) && header < GUI_HEADER_MIN_HEIGHT
                              ? gui_exitBoxSide
                              : uint16_t(header - gui_exitBoxSmallest);
    // The first test asks for a header of at least 12, which gives a side of 6. It also catches
    // the wrap of the subtraction: a header of 4 makes side 65534, which the second test would let
    // through.
    if (header < gui_exitBoxSide + gui_exitBoxSmallest - 1 || side < gui_exitBoxSmallest)
        return;
    const uint16_t boxX = uint16_t(screen->x + screen->width - side - 3);
    const uint16_t boxY = uint16_t(screen->y + 3 + inset);
    const GuiColor fore = gui_Look(colours[GUI_SCHEME_EXIT_FORE], active);
    Gui_FilledBoxAt(boxX, boxY, side, side, 0, fore, colours[GUI_SCHEME_EXIT_BACK]);
    // The two diagonals form a cross, kept 2 pixels in from the box corner where they start.
    Gui_Line(uint16_t(boxX + 2), uint16_t(boxY + 2), uint16_t(boxX + side - 2), uint16_t(boxY + side - 2), 0, fore);
    Gui_Line(uint16_t(boxX + side - 2), uint16_t(boxY + 2), uint16_t(boxX + 2), uint16_t(boxY + side - 2), 0, fore);
}
