/*
 * Implements the per-object half of the panel's object framework: message delivery, capture,
 * geometry, flags, text and colours. Changes follow one path: a setter alters the writable state
 * record, raises redraw bits through GuiObject_SetFlags, and that also marks the screen's state so
 * that the pending work can be found without visiting the objects. Messages go out through
 * GuiObject_Notify and GuiObject_SendMessage, which offers them to the screen, the object and its
 * kind in turn. Position, enabled state and colour scheme are worked out by walking up the parents
 * at each call, so a change to a parent takes effect below it at once.
 */
#include "governor-builds/dornet/gui/GuiObject.h"

#include "governor-builds/dornet/gui/GuiObjectTree.h"

#include <cstring>

namespace {

// Taken from each side, so GuiObject_ClientRect asks for at least twice the inset (4 and 2) before
// applying it; change the two together.
const uint16_t gui_bevelInset = 2;
const uint16_t gui_borderInset = 1;

// Returns a reference so that callers can assign through it. There is one captured object for the
// whole panel, not one per screen.
GuiObject*& gui_Captured()
{
    static GuiObject* captured = nullptr;
    return captured;
}

} // namespace

// The object must not be null. Without a state record the flags are those it would have started
// with: initFlags 0x3 reads as 0x80003, the needs-init bit included.
uint32_t gui_ObjectFlags(const GuiObject* object)
{
    return object->state ? object->state->flags : Gui_InitialState(object->initFlags);
}

GuiObject* const* gui_Children(const GuiObject* object)
{
    // Entry 0 of relations is the parent, so the children start one further on.
    return object && object->relations ? object->relations + 1 : nullptr;
}

GuiScreen* gui_ObjectScreen(const GuiObject* object)
{
    return object && object->state ? object->state->screen : nullptr;
}

GuiObject* Gui_CapturedObject(void)
{
    return gui_Captured();
}

void gui_ReleaseCapture(void)
{
    GuiObject* captured = gui_Captured();
    if (!captured)
        return;
    // Cleared before the message goes out, so a handler that asks for the captured object gets
    // null and a nested release returns at once.
    gui_Captured() = nullptr;
    GuiObject_Notify(captured, GUI_MSG_CAPTURE_LOST, 0);
}

// Offers the message to the screen's hook, then to the object's own handler; a nonzero answer from
// either ends delivery. A kind with a handler takes the place of the default one, so it must call
// GuiObject_DefaultHandler itself if the needs-init bit is to be cleared there.
uint8_t GuiObject_SendMessage(GuiMessage* message)
{
    if (!message)
        return 0;
    if (message->screen && message->screen->onObjectMsg && message->screen->onObjectMsg(message))
        return 1;
    GuiObject* object = message->object;
    if (!object)
        return 0;
    if (object->userHandler && object->userHandler(message))
        return 1;
    if (object->kind && object->kind->onMessage)
        return object->kind->onMessage(message);
    return GuiObject_DefaultHandler(message);
}

uint8_t GuiObject_Notify(GuiObject* object, uint32_t id, uint8_t parameter)
{
    if (!object)
        return 0;
    GuiMessage message = {object, gui_ObjectScreen(object), id, parameter};
    return GuiObject_SendMessage(&message);
}

uint8_t GuiObject_DefaultHandler(GuiMessage* message)
{
    if (message && message->id == GUI_MSG_INIT && message->object && message->object->state)
        message->object->state->flags &= ~uint32_t(GUI_OBJ_NEEDS_INIT);
    return 0;
}

GuiObject* GuiObject_GetParent(const GuiObject* object)
{
    return object && object->relations ? object->relations[0] : nullptr;
}

// An object counts as enabled only if it and every ancestor have the bit, so disabling a parent
// disables its children without touching their flags.
bool GuiObject_IsEnabled(const GuiObject* object)
{
    if (!object)
        return false;
    for (; object; object = GuiObject_GetParent(object))
        if (!(gui_ObjectFlags(object) & GUI_OBJ_ENABLED))
            return false;
    return true;
}

// Adds up the object's offset, the screen's origin with its frame and header, and the offset and
// margin of each ancestor. An object at x 10 in a parent at x 20 with left margin 3, on a
// 3D-framed screen at x 0, lands at 10 + 2 + 20 + 3 = 35. The object's own margin is left to
// GuiObject_ClientRect. Either output pointer may be null.
void GuiObject_ScreenPosition(const GuiObject* object, uint16_t* x, uint16_t* y)
{
    uint16_t px = 0, py = 0;
    if (object) {
        px = object->x;
        py = object->y;
        const GuiScreen* screen = gui_ObjectScreen(object);
        if (screen) {
            px = uint16_t(px + screen->x);
            if (screen->flags & GUI_SCREEN_FRAME_3D)
                px = uint16_t(px + 2);
            else if (screen->flags & GUI_SCREEN_OUTLINE)
                px = uint16_t(px + 1);
            py = uint16_t(py + screen->y + GuiScreen_HeaderHeight(screen));
        }
        for (const GuiObject* parent = GuiObject_GetParent(object); parent; parent = GuiObject_GetParent(parent)) {
            px = uint16_t(px + parent->x);
            py = uint16_t(py + parent->y);
            if (parent->margin) {
                px = uint16_t(px + parent->margin[0]);
                py = uint16_t(py + parent->margin[1]);
            }
        }
    }
    if (x)
        *x = px;
    if (y)
        *y = py;
}

namespace {

// Takes the inset from both sides of one dimension when it leaves room.
void gui_Inset(uint16_t& position, uint16_t& size, uint16_t before, uint16_t after, uint32_t minimum)
{
    // A size equal to the minimum shrinks to zero; a smaller one is left whole, because the
    // unsigned subtraction would wrap.
    if (uint32_t(size) >= minimum) {
        position = uint16_t(position + before);
        size = uint16_t(size - before - after);
    }
}

} // namespace

// The area inside the object's edge, in panel coordinates. An explicit margin (left, top, right,
// bottom) replaces the bevel or border inset instead of adding to it. Width 50 with margins 3 and
// 5 leaves 42, starting 3 further right. Each dimension is judged alone, so one may shrink while
// the other stays.
GuiRect GuiObject_ClientRect(const GuiObject* object)
{
    GuiRect rect = {0, 0, 0, 0};
    if (!object)
        return rect;
    GuiObject_ScreenPosition(object, &rect.x, &rect.y);
    rect.width = object->width;
    rect.height = object->height;
    const uint32_t flags = gui_ObjectFlags(object);
    if (object->margin) {
        const uint16_t* m = object->margin;
        gui_Inset(rect.x, rect.width, m[0], m[2], uint32_t(m[0]) + m[2]);
        gui_Inset(rect.y, rect.height, m[1], m[3], uint32_t(m[1]) + m[3]);
    } else if (flags & (GUI_OBJ_RAISED | GUI_OBJ_SUNKEN)) {
        gui_Inset(rect.x, rect.width, gui_bevelInset, gui_bevelInset, 4);
        gui_Inset(rect.y, rect.height, gui_bevelInset, gui_bevelInset, 4);
    } else if (flags & GUI_OBJ_BORDER) {
        gui_Inset(rect.x, rect.width, gui_borderInset, gui_borderInset, 2);
        gui_Inset(rect.y, rect.height, gui_borderInset, gui_borderInset, 2);
    }
    return rect;
}

// Sets the bits here and, on request, down the tree. The walk ends at an object without a state
// record, so its children are not reached.
void GuiObject_SetFlags(GuiObject* object, uint32_t bits, bool withChildren)
{
    if (!object || !object->state)
        return;
    object->state->flags |= bits;
    GuiScreen* screen = object->state->screen;
    // The screen gets its own mark so that a poll can tell from one flag that some object is
    // waiting to be drawn.
    if ((bits & GUI_OBJ_REDRAW_BITS) && screen && screen->state)
        screen->state->flags |= GUI_SCREEN_STATE_OBJECT_REDRAW;
    if (withChildren)
        for (GuiObject* const* child = gui_Children(object); child && *child; ++child)
            GuiObject_SetFlags(*child, bits, true);
}

// Leaves the screen's redraw mark as it is, since other objects may still be waiting.
void GuiObject_ClearFlags(GuiObject* object, uint32_t bits, bool withChildren)
{
    if (!object || !object->state)
        return;
    object->state->flags &= ~bits;
    if (withChildren)
        for (GuiObject* const* child = gui_Children(object); child && *child; ++child)
            GuiObject_ClearFlags(*child, bits, true);
}

void GuiObject_Invalidate(GuiObject* object, bool full)
{
    GuiObject_SetFlags(object, full ? GUI_OBJ_REDRAW | GUI_OBJ_REDRAW_COMPLETE : GUI_OBJ_REDRAW, true);
}

namespace {

bool gui_IsFocused(const GuiObject* object)
{
    const GuiScreen* screen = gui_ObjectScreen(object);
    return screen && screen->state && screen->state->focused == object;
}

} // namespace

void GuiObject_Show(GuiObject* object, bool visible)
{
    if (!object || !object->state)
        return;
    // Children are marked as well, because they are drawn over the parent's area.
    if (visible) {
        object->state->flags |= GUI_OBJ_VISIBLE;
        GuiObject_SetFlags(object, GUI_OBJ_REDRAW, true);
        return;
    }
    // The bit goes first, so that whatever runs during the capture release and the focus move
    // already sees the object as hidden.
    object->state->flags &= ~uint32_t(GUI_OBJ_VISIBLE);
    if (gui_Captured() == object)
        gui_ReleaseCapture();
    if (gui_IsFocused(object))
        GuiScreen_FocusNext(object->state->screen, false);
}

void GuiObject_Enable(GuiObject* object, bool enabled)
{
    if (!object || !object->state)
        return;
    // Setting the state it already has costs no redraw and sends no messages.
    if (bool(object->state->flags & GUI_OBJ_ENABLED) == enabled)
        return;
    if (enabled) {
        object->state->flags |= GUI_OBJ_ENABLED;
    } else {
        object->state->flags &= ~uint32_t(GUI_OBJ_ENABLED);
        if (gui_Captured() == object)
            gui_ReleaseCapture();
        if (gui_IsFocused(object))
            GuiScreen_FocusNext(object->state->screen, false);
    }
    // The children take their enabled state from this object, so their colours change too and the
    // whole subtree is redrawn.
    GuiObject_SetFlags(object, GUI_OBJ_REDRAW | GUI_OBJ_REDRAW_COMPLETE, true);
}

// Copies into the buffer that the kind names, cutting the text to fit: a bufferSize of 8 keeps 7
// characters and the zero. Unchanged text causes no redraw, but the comparison is with the uncut
// text, so setting an overlong one again redraws each time.
void GuiObject_SetText(GuiObject* object, const char* text)
{
    if (!object || !text || !object->kind || !object->kind->textBuffer)
        return;
    GuiText* buffer = object->kind->textBuffer(object);
    if (!buffer || !buffer->text || std::strcmp(buffer->text, text) == 0)
        return;
    // A buffer without room even for the terminating zero is left alone.
    if (buffer->bufferSize == 0)
        return;
    const size_t room = buffer->bufferSize - 1;
    // Bounded by the room, so a long text is not scanned past what can be copied.
    const size_t length = strnlen(text, room);
    std::memcpy(buffer->text, text, length);
    buffer->text[length] = '\0';
    GuiObject_SetFlags(object, GUI_OBJ_REDRAW, false);
}

// A null scheme returns the object to the one it inherits. The children are redrawn as well, since
// those without a scheme of their own follow this one.
void GuiObject_SetColorScheme(GuiObject* object, const GuiColorScheme* scheme)
{
    if (!object || object->scheme == scheme)
        return;
    object->scheme = scheme;
    GuiObject_SetFlags(object, GUI_OBJ_REDRAW_COMPLETE, true);
}

// The nearest scheme wins: the object's, then its ancestors', then the screen's, then the default.
const GuiColorScheme* GuiObject_GetColorScheme(const GuiObject* object)
{
    for (const GuiObject* at = object; at; at = GuiObject_GetParent(at))
        if (at->scheme)
            return at->scheme;
    const GuiScreen* screen = gui_ObjectScreen(object);
    if (screen && screen->scheme)
        return screen->scheme;
    return Gui_GetDefaultColorScheme();
}

namespace {

// Disabled outranks captured, which outranks focused. The int arguments are indices into the
// scheme's colours.
GuiColor gui_StateColor(const GuiObject* object, uint8_t drawFlags, int normal, int disabled, int focused,
                        int captured)
{
    const GuiColor* colours = GuiObject_GetColorScheme(object)->colours;
    if (!GuiObject_IsEnabled(object))
        return colours[disabled];
    if (drawFlags & GUI_DRAW_CAPTURED)
        return colours[captured];
    if (drawFlags & GUI_DRAW_FOCUSED)
        return colours[focused];
    return colours[normal];
}

} // namespace

GuiColor GuiObject_ForeColor(const GuiObject* object, uint8_t drawFlags)
{
    return gui_StateColor(object, drawFlags, GUI_SCHEME_FORE_NORMAL, GUI_SCHEME_FORE_DISABLED,
                          GUI_SCHEME_FORE_FOCUSED, GUI_SCHEME_FORE_CAPTURED);
}

GuiColor GuiObject_BackColor(const GuiObject* object, uint8_t drawFlags)
{
    return gui_StateColor(object, drawFlags, GUI_SCHEME_BACK_NORMAL, GUI_SCHEME_BACK_DISABLED,
                          GUI_SCHEME_BACK_FOCUSED, GUI_SCHEME_BACK_CAPTURED);
}

// Passes no draw flags, so focus and capture do not change the result; only the disabled state
// does.
GuiColor GuiObject_PlainBackColor(const GuiObject* object)
{
    return gui_StateColor(object, 0, GUI_SCHEME_BACK_NORMAL, GUI_SCHEME_BACK_DISABLED, GUI_SCHEME_BACK_NORMAL,
                          GUI_SCHEME_BACK_NORMAL);
}

void GuiObject_DrawBorder(const GuiObject* object, GuiColor foreground, GuiColor background)
{
    if (!object)
        return;
    uint16_t x = 0, y = 0;
    GuiObject_ScreenPosition(object, &x, &y);
    const uint32_t flags = gui_ObjectFlags(object);
    if (flags & (GUI_OBJ_RAISED | GUI_OBJ_SUNKEN)) {
        // On a bevelled object the border bit draws no outline of its own; like focus, it switches
        // the bevel to the foreground colour.
        const GuiColor colour = (flags & GUI_OBJ_BORDER) || gui_IsFocused(object) ? foreground : background;
        Gui_Bevel(x, y, object->width, object->height, colour,
                  flags & GUI_OBJ_RAISED ? GUI_BEVEL_RAISED : GUI_BEVEL_SUNKEN);
    } else if (flags & GUI_OBJ_BORDER) {
        // The far corner is inclusive: x 10 with width 20 ends at 29.
        Gui_DrawRect(x, y, uint16_t(x + object->width - 1), uint16_t(y + object->height - 1), 0, foreground);
    }
}
