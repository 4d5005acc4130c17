/*
 * Walks a screen's object tree depth first, each parent before its children, and moves the focus
 * along that order. GuiObject_Next and GuiObject_Previous take single steps and wrap round at the
 * ends; the GuiScreen functions repeat them until they meet a fitting object, come back to their
 * start or use up the step limit. The focus is one pointer in the screen's state. When a walk
 * succeeds, the old and the new object are both marked for a focus redraw and notified.
 */
#include "governor-builds/dornet/gui/GuiObject.h"

#include "governor-builds/dornet/gui/GuiObjectTree.h"

// The depth-first order of a screen's objects and the focus walks over it.

namespace {

GuiObject* const* gui_Siblings(const GuiObject* object)
{
    const GuiObject* parent = GuiObject_GetParent(object);
    if (parent)
        return gui_Children(parent);
    const GuiScreen* screen = gui_ObjectScreen(object);
    return screen ? screen->objects : nullptr;
}

// The entry of the object in its sibling list, or null.
GuiObject* const* gui_Find(GuiObject* const* list, const GuiObject* object)
{
    // Lists end with a null entry. The position is returned rather than the object, so that
    // callers can reach the neighbours as entry[1] and entry[-1].
    for (; list && *list; ++list)
        if (*list == object)
            return list;
    return nullptr;
}

// Follows the last child of each level down to an object without children, which is the last one
// of the subtree in depth-first order.
GuiObject* gui_LastDescendant(GuiObject* object)
{
    for (;;) {
        GuiObject* const* children = gui_Children(object);
        if (!children || !*children)
            return object;
        while (children[1])
            ++children;
        object = *children;
    }
}

bool gui_Usable(const GuiObject* object)
{
    const uint32_t flags = gui_ObjectFlags(object);
    return (flags & GUI_OBJ_VISIBLE) && (flags & GUI_OBJ_ENABLED);
}

bool gui_Focusable(const GuiObject* object)
{
    return gui_Usable(object) && (gui_ObjectFlags(object) & GUI_OBJ_FOCUSABLE);
}

// Needed when walking backwards: GuiObject_Previous enters every subtree, so it can land on a
// usable object inside a hidden or disabled parent.
bool gui_ParentsUsable(const GuiObject* object)
{
    for (const GuiObject* parent = GuiObject_GetParent(object); parent; parent = GuiObject_GetParent(parent))
        if (!gui_Usable(parent))
            return false;
    return true;
}

size_t gui_CountTree(GuiObject* const* list)
{
    size_t count = 0;
    for (; list && *list; ++list)
        count += 1 + gui_CountTree(gui_Children(*list));
    return count;
}

// A walk that never finds its start again (an object bound to another
// screen) stops after one round of the screen.
size_t gui_WalkLimit(const GuiScreen* screen)
{
    return gui_CountTree(screen->objects) + 1;
}

bool gui_HasObjects(const GuiScreen* screen)
{
    return screen && screen->state && screen->objects && screen->objects[0];
}

// Moves the focus from the screen's focused object to another one.
void gui_MoveFocus(GuiScreen* screen, GuiObject* to)
{
    GuiObject* from = screen->state->focused;
    GuiObject_SetFlags(from, GUI_OBJ_REDRAW_FOCUS, false);
    // Issued while the state still names the old object; the new one is notified only after the
    // switch.
    GuiObject_Notify(from, GUI_MSG_KILL_FOCUS, 0);
    GuiObject_SetFlags(to, GUI_OBJ_REDRAW_FOCUS, false);
    screen->state->focused = to;
    GuiObject_Notify(to, GUI_MSG_SET_FOCUS, 0);
}

} // namespace

GuiObject* GuiObject_Next(GuiObject* object, bool descend)
{
    if (!object)
        return nullptr;
    GuiObject* const* children = gui_Children(object);
    if (descend && children && *children)
        return *children;
    // Climbs until the object or one of its parents has a next sibling. With A holding B and C,
    // and D after A, the step from C finds no sibling, climbs to A and gives D; from D it wraps to
    // A.
    for (GuiObject* at = object; at;) {
        GuiObject* const* entry = gui_Find(gui_Siblings(at), at);
        if (entry && entry[1])
            return entry[1];
        GuiObject* parent = GuiObject_GetParent(at);
        if (!parent) {
            const GuiScreen* screen = gui_ObjectScreen(at);
            return screen && screen->objects && screen->objects[0] ? screen->objects[0] : object;
        }
        at = parent;
    }
    return object;
}

GuiObject* GuiObject_Previous(GuiObject* object)
{
    if (!object)
        return nullptr;
    GuiObject* const* siblings = gui_Siblings(object);
    GuiObject* const* entry = gui_Find(siblings, object);
    // The object before a later sibling is the deepest last one under the sibling in front of it;
    // a first child is preceded by its parent, and the very first object by the end of the whole
    // tree.
    if (entry && entry != siblings)
        return gui_LastDescendant(entry[-1]);
    GuiObject* parent = GuiObject_GetParent(object);
    if (parent)
        return parent;
    const GuiScreen* screen = gui_ObjectScreen(object);
    if (!screen || !screen->objects || !screen->objects[0])
        return object;
    GuiObject* const* last = screen->objects;
    while (last[1])
        ++last;
    return gui_LastDescendant(*last);
}

GuiObject* GuiScreen_GetFocused(GuiScreen* screen)
{
    return screen && screen->state ? screen->state->focused : nullptr;
}

void GuiScreen_FocusNext(GuiScreen* screen, bool fromStart)
{
    if (!gui_HasObjects(screen))
        return;
    GuiScreenState* state = screen->state;
    if (fromStart || !state->focused) {
        // The first object becomes the start without any focus message. If it is not enabled and
        // focusable, the walk below goes on from it.
        state->focused = screen->objects[0];
        const uint32_t flags = gui_ObjectFlags(state->focused);
        if ((flags & GUI_OBJ_ENABLED) && (flags & GUI_OBJ_FOCUSABLE))
            return;
    }
    GuiObject* start = state->focused;
    GuiObject* at = start;
    for (size_t step = gui_WalkLimit(screen); step > 0; --step) {
        // Descending only from usable objects skips everything below a hidden or disabled one.
        at = GuiObject_Next(at, gui_Usable(at));
        if (at == start)
            return;
        if (gui_Focusable(at)) {
            gui_MoveFocus(screen, at);
            return;
        }
    }
}

void GuiScreen_FocusPrevious(GuiScreen* screen)
{
    if (!gui_HasObjects(screen) || !screen->state->focused)
        return;
    GuiObject* start = screen->state->focused;
    GuiObject* at = start;
    for (size_t step = gui_WalkLimit(screen); step > 0; --step) {
        at = GuiObject_Previous(at);
        if (at == start)
            return;
        if (gui_Focusable(at) && gui_ParentsUsable(at)) {
            gui_MoveFocus(screen, at);
            return;
        }
    }
}

void GuiScreen_SetFocus(GuiScreen* screen, GuiObject* object)
{
    if (!gui_HasObjects(screen) || !object)
        return;
    GuiObject* start = screen->state->focused;
    if (object == start)
        return;
    const uint32_t flags = gui_ObjectFlags(object);
    if (!(flags & GUI_OBJ_FOCUSABLE) || !GuiObject_IsEnabled(object))
        return;
    // The walk only proves that the object belongs to this screen. It descends everywhere, so an
    // object that is never met leaves the focus unchanged.
    GuiObject* at = start ? start : screen->objects[0];
    bool found = at == object;
    for (size_t step = gui_WalkLimit(screen); step > 0 && !found; --step) {
        at = GuiObject_Next(at, true);
        if (at == start)
            return;
        found = at == object;
    }
    if (!found)
        return;
    GuiObject_SetFlags(start, GUI_OBJ_REDRAW_FOCUS, false);
    GuiObject_SetFlags(object, GUI_OBJ_REDRAW_FOCUS, false);
    // Unlike in gui_MoveFocus, the state is switched before either notification, so it already
    // names the new object when the old one is told.
    screen->state->focused = object;
    GuiObject_Notify(start, GUI_MSG_KILL_FOCUS, 0);
    GuiObject_Notify(object, GUI_MSG_SET_FOCUS, 0);
}
