/*
 * Draws rectangles, lines, gradients and bevels by opening a window on the current display driver
 * and sending it one colour per pixel. The shapes come down to one fill routine that needs sorted,
 * inclusive corners, so the public functions sort or check their corners first. The driver, the
 * pen position and the orientation are shared state without a lock. Some shapes move the pen and
 * others leave it, which matters to a line drawn from the pen afterwards.
 */
#include "governor-builds/dornet/gui/GuiDraw.h"

#include "governor-builds/dornet/gui/LcdDriver.h"

namespace {

// Never null, so the drawing code uses it without a check.
const GuiDisplayDriver* gui_driver = &LCD_DisplayDriver;
uint16_t gui_penX = 0;
uint16_t gui_penY = 0;
uint8_t gui_orientation = 0;

const uint32_t gui_ratioScale = 255;

void gui_Sort(uint16_t& low, uint16_t& high)
{
    if (low > high) {
        const uint16_t swap = low;
        low = high;
        high = swap;
    }
}

// One window over sorted, inclusive corners and its pixels.
void gui_Fill(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, GuiColor colour)
{
    const GuiDisplayDriver* driver = gui_driver;
    driver->setWindow(x1, y1, x2, y2, GUI_WINDOW_WRITE);
    void (*send)(GuiColor) = driver->sendPixel;
    // Both corners belong to the window: (2, 3) to (4, 3) is 3 by 1, so 3 pixels. Unsorted corners
    // would make a difference negative and the count wrong.
    const uint32_t pixels = (uint32_t(x2 - x1) + 1) * (uint32_t(y2 - y1) + 1);
    for (uint32_t pixel = 0; pixel < pixels; ++pixel)
        send(colour);
}

} // namespace

const GuiDisplayDriver* Gui_DisplayDriver(void)
{
    return gui_driver;
}

void Gui_SetDisplayDriver(const GuiDisplayDriver* driver)
{
    gui_driver = driver ? driver : &LCD_DisplayDriver;
}

void Gui_MoveTo(uint16_t x, uint16_t y)
{
    gui_penX = x;
    gui_penY = y;
}

uint16_t Gui_PenX(void)
{
    return gui_penX;
}

uint16_t Gui_PenY(void)
{
    return gui_penY;
}

void Gui_SetOrientation(uint8_t orientation)
{
    gui_orientation = orientation;
    // Reaches only the driver in use now; one selected later needs another call.
    gui_driver->setOrientation(orientation);
}

uint8_t Gui_GetOrientation(void)
{
    return gui_orientation;
}

// Takes the corners in any order and leaves the pen alone.
void Gui_FillRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, GuiColor colour)
{
    gui_Sort(x1, x2);
    gui_Sort(y1, y2);
    gui_Fill(x1, y1, x2, y2, colour);
}

void Gui_FillBox(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, GuiColor colour)
{
    // Corners out of order, and boxes one pixel wide or high, are dropped, and the pen then stays
    // where it was.
    if (x2 <= x1 || y2 <= y1)
        return;
    gui_Fill(x1, y1, x2, y2, colour);
    Gui_MoveTo(x1, y1);
}

void Gui_FillAt(uint16_t x, uint16_t y, uint16_t width, uint16_t height, GuiColor colour)
{
    // With a width of 0 the right edge would be x - 1, which the sorting in Gui_FillRect would
    // turn into a fill two columns wide. The pen moves even when nothing is drawn.
    if (width != 0 && height != 0)
        Gui_FillRect(x, y, uint16_t(x + width - 1), uint16_t(y + height - 1), colour);
    Gui_MoveTo(x, y);
}

void Gui_DrawRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t thick, GuiColor colour)
{
    gui_Sort(x1, x2);
    gui_Sort(y1, y2);
    // Thick edges are two pixels wide and grow right and down: corners (10, 10) and (20, 20) cover
    // 10 to 21 in both directions.
    if (thick == GUI_THICK) {
        const uint16_t right = uint16_t(x2 + 1);
        const uint16_t bottom = uint16_t(y2 + 1);
        Gui_FillRect(x1, y1, right, uint16_t(y1 + 1), colour);
        Gui_FillRect(x2, y1, right, bottom, colour);
        Gui_FillRect(x1, y2, right, bottom, colour);
        Gui_FillRect(x1, y1, uint16_t(x1 + 1), bottom, colour);
        return;
    }
    gui_Fill(x1, y1, x2, y1, colour);
    gui_Fill(x2, y1, x2, y2, colour);
    gui_Fill(x1, y2, x2, y2, colour);
    gui_Fill(x1, y1, x1, y2, colour);
}

void Gui_DrawRectAt(uint16_t x, uint16_t y, uint16_t width, uint16_t height, uint8_t thick, GuiColor colour)
{
    if (width != 0 && height != 0)
        Gui_DrawRect(x, y, uint16_t(x + width - 1), uint16_t(y + height - 1), thick, colour);
    Gui_MoveTo(x, y);
}

void Gui_FilledBox(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t thick, GuiColor outline,
                   GuiColor fill)
{
    // The fill covers the edge pixels too, so the outline has to come second.
    Gui_FillRect(x1, y1, x2, y2, fill);
    Gui_DrawRect(x1, y1, x2, y2, thick, outline);
    Gui_MoveTo(x1, y1);
}

void Gui_FilledBoxAt(uint16_t x, uint16_t y, uint16_t width, uint16_t height, uint8_t thick, GuiColor outline,
                     GuiColor fill)
{
    // An empty box leaves the pen unmoved, unlike in Gui_DrawRectAt.
    if (width == 0 || height == 0)
        return;
    Gui_FilledBox(x, y, uint16_t(x + width - 1), uint16_t(y + height - 1), thick, outline, fill);
}

void Gui_PutPixel(uint16_t x, uint16_t y, uint8_t thick, GuiColor colour)
{
    if (thick == GUI_THICK)
        gui_Fill(x, y, uint16_t(x + 1), uint16_t(y + 1), colour);
    else
        gui_Fill(x, y, x, y, colour);
}

void Gui_Line(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t thick, GuiColor colour)
{
    // A horizontal or vertical line, or a single point, is one window; a sloping line needs a
    // window for every pixel.
    if (x1 == x2 || y1 == y2) {
        gui_Sort(x1, x2);
        gui_Sort(y1, y2);
        if (thick == GUI_THICK)
            Gui_FillRect(x1, y1, uint16_t(x2 + 1), uint16_t(y2 + 1), colour);
        else
            gui_Fill(x1, y1, x2, y2, colour);
        return;
    }
    const int32_t dx = x2 > x1 ? x2 - x1 : x1 - x2;
    const int32_t dy = y2 > y1 ? y2 - y1 : y1 - y2;
    const int sx = x2 > x1 ? 1 : -1;
    const int sy = y2 > y1 ? 1 : -1;
    uint16_t x = x1;
    uint16_t y = y1;
    Gui_PutPixel(x, y, thick, colour);
    // Steps along the longer axis, so the line has no gaps. The error is kept doubled to stay in
    // whole numbers, and the shorter axis moves once it is no longer negative. An exact diagonal
    // goes to the second loop.
    if (dx < dy) {
        int32_t error = 2 * dx - dy;
        while (y != y2) {
            y = uint16_t(y + sy);
            if (error >= 0) {
                // Moving up on an exact tie keeps the column, so that a line
                // and its reverse light the same pixels.
                if (sy == 1 || error != 0) {
                    x = uint16_t(x + sx);
                    error -= 2 * dy;
                } else {
                    error = 0;
                }
            }
            error += 2 * dx;
            Gui_PutPixel(x, y, thick, colour);
        }
        return;
    }
    int32_t error = 2 * dy - dx;
    while (x != x2) {
        x = uint16_t(x + sx);
        if (error >= 0) {
            // The same tie rule, for moving left. From (0, 0) to (4, 2) the line lights (1, 1),
            // (2, 1) and (3, 2) in between; on the way back the tie at x 3 keeps row 2, so the
            // same pixels are lit.
            if (sx == 1 || error != 0) {
                y = uint16_t(y + sy);
                error -= 2 * dx;
            } else {
                error = 0;
            }
        }
        error += 2 * dy;
        Gui_PutPixel(x, y, thick, colour);
    }
}

void Gui_LineTo(uint16_t x, uint16_t y, uint8_t thick, GuiColor colour)
{
    Gui_Line(gui_penX, gui_penY, x, y, thick, colour);
    Gui_MoveTo(x, y);
}

void Gui_GradientBox(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, GuiColor colour1, GuiColor colour2,
                     uint8_t type)
{
    // Also keeps the step counts below at 1 or more, so the ratio always runs from 0 to 255.
    if (x2 <= x1 || y2 <= y1)
        return;
    Gui_MoveTo(x1, y1);
    GuiColor start = colour1;
    GuiColor end = colour2;
    // Swapping the colours here lets each direction use one loop.
    if (type == GUI_GRADIENT_DOWN_FROM_SECOND || type == GUI_GRADIENT_ACROSS_FROM_SECOND) {
        start = colour2;
        end = colour1;
    }
    if (type == GUI_GRADIENT_DOWN_FROM_SECOND || type == GUI_GRADIENT_DOWN_FROM_FIRST) {
        const uint32_t steps = uint32_t(y2 - y1);
        for (uint32_t row = 0; row <= steps; ++row) {
            // Rows 10 to 14 make 4 steps with ratios 0, 64, 128, 191 and 255, so the first row is
            // exactly the start colour and the last exactly the end colour.
            const uint8_t ratio = uint8_t(Gui_Q16(gui_ratioScale, row, steps) % 256);
            const uint16_t y = uint16_t(y1 + row);
            gui_Fill(x1, y, x2, y, Gui_BlendColor(start, end, ratio));
        }
    } else if (type == GUI_GRADIENT_ACROSS_FROM_FIRST || type == GUI_GRADIENT_ACROSS_FROM_SECOND) {
        const uint32_t steps = uint32_t(x2 - x1);
        for (uint32_t column = 0; column <= steps; ++column) {
            const uint8_t ratio = uint8_t(Gui_Q16(gui_ratioScale, column, steps) % 256);
            const uint16_t x = uint16_t(x1 + column);
            gui_Fill(x, y1, x, y2, Gui_BlendColor(start, end, ratio));
        }
    }
}

void Gui_Bevel(uint16_t x, uint16_t y, uint16_t width, uint16_t height, GuiColor colour, uint8_t kind)
{
    // Each edge is two pixels wide, so below 4 the opposite edges would overlap.
    if (width < 4 || height < 4 || (kind != GUI_BEVEL_RAISED && kind != GUI_BEVEL_SUNKEN))
        return;
    GuiColor light = Gui_BrightenColor(colour, GUI_BEVEL_SHADE_PERCENT);
    GuiColor dark = Gui_BrightenColor(colour, -GUI_BEVEL_SHADE_PERCENT);
    // A sunken bevel is the raised one with its shades exchanged.
    if (kind == GUI_BEVEL_SUNKEN) {
        const GuiColor swap = light;
        light = dark;
        dark = swap;
    }
    const uint16_t right = uint16_t(x + width - 1);
    const uint16_t bottom = uint16_t(y + height - 1);
    // The order decides the shared corners: the left strip is drawn over the bottom one and the
    // right strip over the top one. The inside is not painted and the pen does not move.
    Gui_FillRect(x, y, right, uint16_t(y + 1), light);
    Gui_FillRect(x, uint16_t(bottom - 1), right, bottom, dark);
    Gui_FillRect(x, y, uint16_t(x + 1), bottom, light);
    Gui_FillRect(uint16_t(right - 1), y, right, bottom, dark);
}
