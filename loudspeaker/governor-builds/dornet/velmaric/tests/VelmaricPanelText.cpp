/*
 * Recovers text from simulated pixels by matching them with glyphs drawn by the same font code.
 * The constructor installs a display driver that writes into one file-wide canvas, has
 * Gui_DrawChar draw the printable characters there one at a time, and keeps their ink as bit
 * masks. read() turns a rectangle of the panel into such a mask and looks for a chain of glyph
 * cells that covers its ink, with fits() judging each placement. Building a reader replaces the
 * current display driver and leaves it null; read() uses neither driver nor canvas.
 */
#include "governor-builds/dornet/velmaric/tests/VelmaricPanelText.h"

#include "governor-builds/dornet/gui/GuiFont.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

// A display in memory that takes one glyph cell at a time.
const int velmaricPanelText_cellRoom = 64;
const GuiColor velmaricPanelText_ink = GUI_WHITE;

// x and y are the cursor for the next pixel, and right is the last column inside the window. The
// constructor must size pixels before anything is drawn, since SendPixel does not look at the
// vector's length.
struct VelmaricPanelTextCanvas {
    uint16_t left, top, right;
    uint16_t x, y;
    std::vector<uint16_t> pixels;
} velmaricPanelText_canvas;

// The bottom edge is ignored: the cursor may run below the window, and the room check in SendPixel
// stops writes below the canvas.
void velmaricPanelText_SetWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t, uint8_t)
{
    VelmaricPanelTextCanvas& canvas = velmaricPanelText_canvas;
    canvas.left = canvas.x = x1;
    canvas.top = canvas.y = y1;
    canvas.right = x2;
}

void velmaricPanelText_SendPixel(GuiColor colour)
{
    VelmaricPanelTextCanvas& canvas = velmaricPanelText_canvas;
    // A pixel outside the 64 by 64 room is dropped but still moves the cursor, so in a cell 70
    // wide columns 64 to 69 vanish and the next row still starts in its place.
    if (canvas.x < velmaricPanelText_cellRoom && canvas.y < velmaricPanelText_cellRoom)
        canvas.pixels[size_t(canvas.y) * velmaricPanelText_cellRoom + canvas.x] = uint16_t(colour);
    if (++canvas.x > canvas.right) {
        canvas.x = canvas.left;
        ++canvas.y;
    }
}

uint8_t velmaricPanelText_Init(void)
{
    return 1;
}

void velmaricPanelText_Nothing(void) {}
void velmaricPanelText_Orientation(uint8_t) {}
void velmaricPanelText_Flush(uint8_t) {}
uint32_t velmaricPanelText_ReadPixel(void)
{
    return 0;
}

const GuiDisplayDriver velmaricPanelText_driver = {
    velmaricPanelText_Init,  velmaricPanelText_SetWindow, velmaricPanelText_Orientation,
    velmaricPanelText_SendPixel, velmaricPanelText_ReadPixel, velmaricPanelText_Flush,
    velmaricPanelText_Nothing, velmaricPanelText_Nothing};

} // namespace

VelmaricPanelText::VelmaricPanelText(uint8_t fontId)
{
    const GuiFontEntry* font = Gui_FindFont(fontId);
    if (!font)
        return;
    // Without a font the height stays 0 and no glyphs are kept, so read() answers "?" for any ink
    // it finds.
    height_ = std::min<int>(Gui_FontHeight(fontId), velmaricPanelText_cellRoom);
    Gui_SetDisplayDriver(&velmaricPanelText_driver);
    // Letters and digits first, so that a glyph two characters share reads
    // as the likelier one.
    std::string order;
    for (int c = GUI_FIRST_PRINTABLE; c < 127; ++c)
        if (std::isalnum(c))
            order += char(c);
    for (int c = GUI_FIRST_PRINTABLE; c < 127; ++c)
        if (!std::isalnum(c))
            order += char(c);
    std::map<std::pair<int, std::vector<bool>>, bool> seen;
    for (char character : order) {
        // Wiped for each character, so that ink of the one before cannot count towards this glyph.
        velmaricPanelText_canvas.pixels.assign(size_t(velmaricPanelText_cellRoom) * velmaricPanelText_cellRoom, 0);
        GuiTextRun run = {0, 0, nullptr, font, nullptr, velmaricPanelText_ink, GUI_BLACK, 0, 1, 0, 0};
        const int width = std::min<int>(Gui_DrawChar(uint8_t(character), &run), velmaricPanelText_cellRoom);
        if (width == 0)
            continue;
        Glyph glyph{character, width, std::vector<bool>(size_t(width) * size_t(height_))};
        for (int row = 0; row < height_; ++row)
            for (int column = 0; column < width; ++column)
                glyph.ink[size_t(row) * size_t(width) + size_t(column)] =
                    velmaricPanelText_canvas.pixels[size_t(row) * velmaricPanelText_cellRoom + size_t(column)]
                    == velmaricPanelText_ink;
        // Of characters with equal width and ink the first drawn is kept, which is why the order
        // above matters.
        if (seen.emplace(std::make_pair(width, glyph.ink), true).second)
            glyphs_.push_back(glyph);
    }
    Gui_SetDisplayDriver(nullptr);
}

// Blank pixels must agree as well as inked ones. The row is not checked here: the caller keeps row
// + height_ within the mask.
bool VelmaricPanelText::fits(const Glyph& glyph, const std::vector<bool>& mask, int maskWidth, int column,
                             int row) const
{
    if (column + glyph.width > maskWidth)
        return false;
    for (int r = 0; r < height_; ++r)
        for (int c = 0; c < glyph.width; ++c)
            if (glyph.ink[size_t(r) * size_t(glyph.width) + size_t(c)]
                != mask[size_t(row + r) * size_t(maskWidth) + size_t(column + c)])
                return false;
    return true;
}

std::string VelmaricPanelText::read(const sim::SimLcdPanel& lcd, int x, int y, int width, int height,
                                    uint16_t ink) const
{
    const std::vector<uint16_t> pixels = lcd.visible();
    std::vector<bool> mask(size_t(width) * size_t(height));
    int firstRow = height, lastRow = -1, firstColumn = width, lastColumn = -1;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const int px = x + column, py = y + row;
            const bool inked = px >= 0 && px < sim::SimLcdPanel::COLUMNS && py >= 0 && py < sim::SimLcdPanel::ROWS
                               && pixels[size_t(py) * sim::SimLcdPanel::COLUMNS + size_t(px)] == ink;
            mask[size_t(row) * size_t(width) + size_t(column)] = inked;
            if (inked) {
                firstRow = std::min(firstRow, row);
                lastRow = std::max(lastRow, row);
                firstColumn = std::min(firstColumn, column);
                lastColumn = std::max(lastColumn, column);
            }
        }
    if (lastRow < 0)
        return std::string();
    // Ink on rows 5 to 25 spans 21 rows and cannot come from one line of a font 20 high.
    if (height_ == 0 || lastRow - firstRow >= height_)
        return "?";
    int widest = 0;
    for (const Glyph& glyph : glyphs_)
        widest = std::max(widest, glyph.width);
    // Every row the cells can stand on that covers the ink; every column a
    // first cell can start in. The reading is the first chain of glyphs
    // that spells the ink up to its last column.
    for (int row = std::max(0, lastRow - height_ + 1); row <= firstRow && row + height_ <= height; ++row) {
        // reached holds the first text found whose last cell ends just before that column. The
        // extra element is for a chain ending exactly at the right edge.
        std::vector<std::string> reached(size_t(width) + 1);
        std::vector<bool> reachable(size_t(width) + 1, false);
        // A glyph may have blank columns on its left: with the first ink in column 10 and a widest
        // glyph of 8, cells may start from column 3 to 10.
        for (int start = std::max(0, firstColumn - widest + 1); start <= firstColumn; ++start)
            reachable[size_t(start)] = true;
        for (int column = 0; column <= lastColumn; ++column) {
            if (!reachable[size_t(column)])
                continue;
            for (const Glyph& glyph : glyphs_) {
                const int next = column + glyph.width;
                // A column keeps the first text that reached it. The min keeps the index inside
                // the vector for a glyph that overhangs the mask, which fits() then rejects.
                if (reachable[size_t(std::min(next, width))] || !fits(glyph, mask, width, column, row))
                    continue;
                reachable[size_t(next)] = true;
                reached[size_t(next)] = reached[size_t(column)] + glyph.character;
                if (next > lastColumn) {
                    std::string text = reached[size_t(next)];
                    // Blank columns before the ink can be matched by space glyphs, so the chain
                    // may begin with spaces.
                    text.erase(0, text.find_first_not_of(' '));
                    text.erase(text.find_last_not_of(' ') + 1);
                    return text;
                }
            }
        }
    }
    return "?";
}
