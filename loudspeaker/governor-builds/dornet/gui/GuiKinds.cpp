/*
 * Implements the label, button, picture and progress bar as message handlers gathered in
 * GuiObjectKind tables. Labels, buttons and pictures answer a draw message themselves and leave
 * the rest to GuiObject_DefaultHandler; the progress bar also passes its draw message on after
 * painting. The draw flags travel in the message's parameter and decide colours and whether the
 * border is repainted. A progress bar keeps its value, direction, colour and last direction of
 * change in a separate state, which the setters update before they invalidate the object and which
 * the next draw reads.
 */
#include "governor-builds/dornet/gui/GuiKinds.h"

namespace {

GuiText* gui_LabelText(GuiObject* object)
{
    return object && object->parameter ? &static_cast<GuiLabel*>(object->parameter)->text : nullptr;
}

GuiText* gui_ButtonText(GuiObject* object)
{
    return object && object->parameter ? &static_cast<GuiButton*>(object->parameter)->caption : nullptr;
}

// True only when both the object and its parameter block exist, so a handler that gets past this
// test can dereference them without further checks.
bool gui_Draws(const GuiMessage* message)
{
    return message->id == GUI_MSG_DRAW && message->object && message->object->parameter;
}

// The border is repainted only for a complete draw or a change of focus; other redraws leave it as
// it stands on the panel.
bool gui_BorderDue(uint8_t drawFlags)
{
    return drawFlags & (GUI_DRAW_COMPLETE | GUI_DRAW_FOCUS_CHANGED);
}

uint8_t gui_LabelMessage(GuiMessage* message)
{
    if (!gui_Draws(message))
        return GuiObject_DefaultHandler(message);
    GuiObject* object = message->object;
    const GuiText& text = static_cast<GuiLabel*>(object->parameter)->text;
    const GuiColor fore = GuiObject_ForeColor(object, message->parameter);
    const GuiColor back = GuiObject_BackColor(object, message->parameter);
    if (gui_BorderDue(message->parameter))
        GuiObject_DrawBorder(object, fore, back);
    if (text.text) {
        const GuiRect rect = GuiObject_ClientRect(object);
        Gui_DrawTextRect(rect.x, rect.y, rect.width, rect.height, &text, fore, back);
    }
    return 0;
}

uint8_t gui_PictureMessage(GuiMessage* message)
{
    if (!gui_Draws(message))
        return GuiObject_DefaultHandler(message);
    GuiObject* object = message->object;
    const GuiBitmap* bitmap = static_cast<GuiPicture*>(object->parameter)->bitmap;
    const GuiColor fore = GuiObject_ForeColor(object, message->parameter);
    const GuiColor back = GuiObject_PlainBackColor(object);
    if (gui_BorderDue(message->parameter))
        GuiObject_DrawBorder(object, fore, back);
    // A picture object without a bitmap still gets its border, but its client area is not touched.
    if (bitmap) {
        const GuiRect rect = GuiObject_ClientRect(object);
        Gui_DrawBitmapRect(rect.x, rect.y, rect.width, rect.height, bitmap, GUI_PICTURE_ALIGNMENT, back,
                           !GuiObject_IsEnabled(object));
    }
    return 0;
}

// The flag lives in the text's properties and outlasts the draw, so a drawing that depends on it
// has to set or clear it first. A text without properties is left alone.
void gui_SetTransparent(GuiText& text, bool transparent)
{
    if (!text.props)
        return;
    if (transparent)
        text.props->fontProperties |= GUI_TEXT_TRANSPARENT;
    else
        text.props->fontProperties &= uint8_t(~GUI_TEXT_TRANSPARENT);
}

uint8_t gui_ButtonMessage(GuiMessage* message)
{
    if (!gui_Draws(message))
        return GuiObject_DefaultHandler(message);
    GuiObject* object = message->object;
    GuiButton& button = *static_cast<GuiButton*>(object->parameter);
    const uint8_t drawFlags = message->parameter;
    const GuiColor fore = GuiObject_ForeColor(object, drawFlags);
    const GuiColor back = GuiObject_BackColor(object, drawFlags);
    // A focused button without a focus image of its own falls back to the normal one.
    const GuiBitmap* picture =
        (drawFlags & GUI_DRAW_FOCUSED) && button.focusImage ? button.focusImage : button.image;
    const GuiRect client = GuiObject_ClientRect(object);
    GuiRect content = client;
    // The shadowed form gives up its last column and last row: a client area of 100 by 40 leaves
    // 99 by 39 for the content, and the strip is filled with the back colour. A size of zero is
    // not reduced further. The border is redrawn on every draw here, whatever the flags say.
    if (object->initFlags & GUI_BUTTON_SHADOWED) {
        if (content.width)
            --content.width;
        if (content.height)
            --content.height;
        GuiObject_DrawBorder(object, fore, back);
        Gui_FillAt(client.x, uint16_t(client.y + client.height - 1), client.width, 1, back);
        Gui_FillAt(uint16_t(client.x + client.width - 1), client.y, 1, client.height, back);
    } else if (gui_BorderDue(drawFlags)) {
        GuiObject_DrawBorder(object, fore, back);
    }
    // Cleared on each draw because an earlier one with a picture may have left it set; it is set
    // again only once a picture has been drawn.
    gui_SetTransparent(button.caption, false);
    const bool greyed = !GuiObject_IsEnabled(object);
    if (picture) {
        Gui_DrawBitmapRect(content.x, content.y, content.width, content.height, picture, GUI_BUTTON_IMAGE_ALIGNMENT,
                           back, greyed);
        gui_SetTransparent(button.caption, true);
    }
    if (button.caption.text)
        Gui_DrawTextRect(content.x, content.y, content.width, content.height, &button.caption, fore, back);
    else if (!picture)
        Gui_FillAt(content.x, content.y, content.width, content.height, back);
    // Drawn last so that neither picture nor caption covers the frame. The pen argument 0 gives a
    // line one pixel wide.
    if (object->initFlags & GUI_BUTTON_FRAMED)
        Gui_DrawRectAt(content.x, content.y, content.width, content.height, 0, fore);
    return 0;
}

// The setters accept any object, so the kind is compared before the parameter is cast; any other
// kind gives null.
GuiProgressBarState* gui_BarState(GuiObject* object)
{
    if (!object || object->kind != &GuiKind_ProgressBar || !object->parameter)
        return nullptr;
    return static_cast<GuiProgressBar*>(object->parameter)->state;
}

// Scales the value from 0..GUI_PROGRESS_FULL to a blend ratio of 0..255 between the scheme's base
// and full colours.
GuiColor gui_ValueColour(const GuiObject* object, uint8_t value)
{
    const GuiColor* colours = GuiObject_GetColorScheme(object)->colours;
    return Gui_BlendColor(colours[GUI_SCHEME_PROGRESS_BASE], colours[GUI_SCHEME_PROGRESS_FULL],
                          uint8_t(Gui_Q8(value, 255, GUI_PROGRESS_FULL)));
}

bool gui_ColourFollowsValue(const GuiObject* object)
{
    return object->initFlags & (GUI_PROGRESS_VALUE_COLOUR | GUI_PROGRESS_GRADIENT);
}

void gui_BarDraw(GuiObject* object, GuiProgressBarState& bar)
{
    const GuiRect rect = GuiObject_ClientRect(object);
    const GuiColor* colours = GuiObject_GetColorScheme(object)->colours;
    const uint16_t x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    const uint16_t right = uint16_t(x + w - 1), bottom = uint16_t(y + h - 1);
    // By shape, a bar at least as wide as high runs horizontally, a square one included. Any
    // direction other than by-shape and vertical also counts as horizontal.
    const bool horizontal = (bar.direction == GUI_PROGRESS_BY_SHAPE && w >= h) ||
                            (bar.direction != GUI_PROGRESS_BY_SHAPE && bar.direction != GUI_PROGRESS_VERTICAL);
    // The split is the outermost line of the filled part. Half full with x = 10 and w = 100 it is
    // 10 + 50 - 1 = 59, so columns 10 to 59 are filled; upright with y = 20 and h = 40 it is 20 +
    // 40 - 20 = 40, filling rows 40 to 59.
    const uint16_t split = horizontal ? uint16_t(x + Gui_Q16(bar.value, w, GUI_PROGRESS_FULL) - 1)
                                      : uint16_t(y + h - Gui_Q16(bar.value, h, GUI_PROGRESS_FULL));
    const bool enabled = GuiObject_IsEnabled(object);
    GuiColor fill = bar.colour, back = colours[GUI_SCHEME_PROGRESS_BACK];
    if (!enabled) {
        fill = Gui_GreyColor(fill);
        back = Gui_GreyColor(back);
    }
    // A growing bar simply paints over more of the old background, whereas a shrinking one must
    // repaint what it gave up. The background includes the split line, so it has to come before
    // the fill, which then covers that line.
    if (!bar.rising) {
        if (horizontal)
            Gui_FillBox(split, y, right, bottom, back);
        else
            Gui_FillBox(x, y, right, split, back);
    }
    const uint16_t barRight = horizontal ? split : right;
    const uint16_t barTop = horizontal ? y : split;
    // The gradient runs from the base colour at the bar's starting edge to its current colour at
    // the moving end. A disabled bar is filled with plain grey instead.
    if ((object->initFlags & GUI_PROGRESS_GRADIENT) && enabled)
        Gui_GradientBox(x, barTop, barRight, bottom, colours[GUI_SCHEME_PROGRESS_BASE], fill,
                        horizontal ? GUI_GRADIENT_ACROSS_FROM_FIRST : GUI_GRADIENT_DOWN_FROM_SECOND);
    else
        Gui_FillBox(x, barTop, barRight, bottom, fill);
}

uint8_t gui_ProgressMessage(GuiMessage* message)
{
    GuiObject* object = message->object;
    GuiProgressBarState* bar = gui_BarState(object);
    if (!bar)
        return GuiObject_DefaultHandler(message);
    if (message->id == GUI_MSG_INIT) {
        GuiObject_DefaultHandler(message);
        // The colour is stored in the state and not worked out while drawing, so it must be set up
        // here before the first draw.
        bar->colour = gui_ColourFollowsValue(object)
                          ? gui_ValueColour(object, bar->value)
                          : GuiObject_GetColorScheme(object)->colours[GUI_SCHEME_PROGRESS_BASE];
        return 0;
    }
    if (message->id == GUI_MSG_DRAW)
        gui_BarDraw(object, *bar);
    return GuiObject_DefaultHandler(message);
}

} // namespace

// The last entry finds the text inside an object's parameter block; null there means that the kind
// offers no text.
const GuiObjectKind GuiKind_Label = {"Label", gui_LabelMessage, nullptr, gui_LabelText};
const GuiObjectKind GuiKind_Button = {"Button", gui_ButtonMessage, nullptr, gui_ButtonText};
const GuiObjectKind GuiKind_Picture = {"Picture", gui_PictureMessage, nullptr, nullptr};
const GuiObjectKind GuiKind_ProgressBar = {"Progress Bar", gui_ProgressMessage, nullptr, nullptr};

void GuiProgressBar_SetValue(GuiObject* object, uint8_t value)
{
    GuiProgressBarState* bar = gui_BarState(object);
    if (!bar)
        return;
    // Beyond full the bar would reach past its object.
    if (value > GUI_PROGRESS_FULL)
        value = GUI_PROGRESS_FULL;
    if (value == bar->value)
        return;
    // Has to be compared before the old value is overwritten; gui_BarDraw uses the result to
    // decide whether the background needs repainting.
    bar->rising = value > bar->value;
    bar->value = value;
    if (gui_ColourFollowsValue(object))
        bar->colour = gui_ValueColour(object, value);
    GuiObject_Invalidate(object, false);
}

void GuiProgressBar_SetDirection(GuiObject* object, uint32_t direction)
{
    GuiProgressBarState* bar = gui_BarState(object);
    if (!bar || bar->direction == direction)
        return;
    bar->direction = direction;
    GuiObject_Invalidate(object, false);
}
