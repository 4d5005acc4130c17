/*
 * Checks the font table, the width calculations, and how text is aligned, cut and painted into
 * rectangles. Tests that draw on the panel derive from GuiTextTest, which attaches a simulated
 * panel, builds GuiText values over its own string and compares pictures of the whole panel; a
 * solid block font makes positions easy to work out. The glyph test needs no panel: it installs a
 * driver that records windows and pixels and compares them with expectedCell, a separate statement
 * of the bit rules. Font table and driver are global settings, reset after use.
 */
#include "governor-builds/dornet/gui/GuiFont.h"
#include "governor-builds/dornet/gui/tests/GuiPanelHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const GuiColor fore = GUI_WHITE;
const GuiColor back = 0x001F;

class GuiTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        guiBusAttach(panel_);
        clear();
    }
    void TearDown() override
    {
        guiBusDetach();
        // Takes away a table set by useBlockFont, so that the next test sees the panel's fonts.
        Gui_SetFontTable(nullptr);
        // Together with the next line this makes a bad stream or a panel fault fail whichever test
        // caused it.
        EXPECT_EQ(guiBus().badStreams, 0u);
        EXPECT_EQ(panel_.faults().total(), 0u);
    }
    void clear() { Gui_FillRect(0, 0, 127, 159, GUI_BLACK); }
    // The result points into buffer_ and props_, so fill buffer_ first and call again after
    // changing it. Alignment is shared too: a second call alters the texts returned earlier. The
    // size counts the closing zero, and the length of 1000 is longer than the strings used here.
    GuiText text(uint8_t font, uint8_t alignment = 0)
    {
        props_ = GuiTextProps{0, alignment};
        return GuiText{&buffer_[0], uint32_t(buffer_.size() + 1), font, &props_, 1000, 0};
    }
    std::vector<uint16_t> picture() const { return panel_.visible(); }
    // The column range of the panel's row that is not black.
    std::pair<int, int> paintedColumns(int y) const
    {
        // An all-black row gives {-1, -1}. The text background is blue and counts as painted, and
        // black pixels between the two ends are not noticed.
        int first = -1, last = -1;
        for (int x = 0; x < 128; ++x)
            if (panel_.visibleAt(x, y) != GUI_BLACK) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return {first, last};
    }

    sim::SimLcdPanel panel_;
    std::string buffer_;
    GuiTextProps props_ = {0, 0};
};

TEST(GuiFontTableTest, HoldsSixtyFontsAndTheUsedOnesMetrics)
{
    // The ids in table order, which is not ascending: 32 and 33 follow 2.
    const uint8_t order[] = {0,  1,  2,  32, 33, 3,  4,  5,  6,  7,  9,  34, 10, 11, 12, 13, 14, 15, 16, 17,
                             18, 20, 22, 23, 24, 29, 31, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
                             48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67};
    size_t count = 0;
    // The table ends at an entry without a font. The assertion on count keeps order[count] inside
    // the array should the table grow.
    for (const GuiFontEntry* entry = Gui_PanelFonts; entry->font; ++entry, ++count) {
        ASSERT_LT(count, sizeof order);
        EXPECT_EQ(entry->id, order[count]);
        EXPECT_EQ(entry->xScale, 1);
        EXPECT_EQ(entry->yScale, 1);
        EXPECT_EQ(Gui_FindFont(entry->id), entry);
    }
    EXPECT_EQ(count, 60u);
    EXPECT_EQ(Gui_FindFont(8), nullptr);

    struct Metrics {
        uint8_t id, size, baseline, width, height;
    };
    const Metrics metrics[] = {{0, 7, 9, 9, 12},     {1, 8, 8, 11, 10},    {2, 9, 9, 12, 12},
                               {3, 8, 10, 10, 12},   {4, 9, 10, 11, 12},   {5, 10, 11, 12, 14},
                               {6, 11, 12, 14, 15},  {10, 16, 17, 19, 21}, {12, 20, 20, 24, 25},
                               {14, 24, 25, 29, 31}, {34, 15, 16, 18, 20}, {54, 8, 12, 11, 13}};
    for (const Metrics& m : metrics) {
        const GuiFont* font = Gui_FindFont(m.id)->font;
        EXPECT_EQ(font->size, m.size) << int(m.id);
        EXPECT_EQ(font->baseline, m.baseline) << int(m.id);
        EXPECT_EQ(font->width, m.width) << int(m.id);
        EXPECT_EQ(font->height, m.height) << int(m.id);
        EXPECT_EQ(font->flags, GUI_FONT_PROPORTIONAL) << int(m.id);
        EXPECT_EQ(font->packing, GUI_PACK_STREAM) << int(m.id);
        EXPECT_EQ(font->firstChar, 32);
        EXPECT_EQ(font->charCount, 96);
        EXPECT_EQ(*std::max_element(font->widthTable, font->widthTable + 96), m.width) << int(m.id);
        EXPECT_EQ(Gui_FontHeight(m.id), m.height);
    }
    const GuiFont* wide = Gui_FindFont(29)->font;
    EXPECT_EQ(wide->flags, 0x7);
    EXPECT_EQ(wide->charCount, 192);
    EXPECT_EQ(wide->packing, 0);
}

TEST(GuiFontTableTest, MissingCharactersTakeTheDefault)
{
    // Font 0 has no default to fall back on, so the width of a missing character is 0, while the
    // fonts below take their own, such as '_' for font 31.
    EXPECT_EQ(Gui_CharWidth(0, 200), 0);
    EXPECT_EQ(Gui_CharWidth(31, 200), Gui_CharWidth(31, '_'));
    EXPECT_EQ(Gui_CharWidth(34, 200), Gui_CharWidth(34, 'N'));
    for (uint8_t id : {1, 2, 6, 10, 40})
        EXPECT_EQ(Gui_CharWidth(id, 200), Gui_CharWidth(id, ' ')) << int(id);
    EXPECT_GT(Gui_CharWidth(29, 200), 0);
    EXPECT_NE(Gui_CharWidth(29, 0xC8), 0);
    // Codes below 32 get no default, although font 6 has one for code 200.
    for (uint8_t code : {0, 9, 31})
        EXPECT_EQ(Gui_CharWidth(6, code), 0) << int(code);
    EXPECT_EQ(Gui_CharWidth(8, 'A'), 0);
}

TEST_F(GuiTextTest, MissingCharactersDrawAsTheDefault)
{
    struct Case {
        uint8_t font;
        uint8_t drawnAs;
    };
    for (const Case& c : {Case{31, '_'}, Case{34, 'N'}, Case{1, ' '}, Case{6, ' '}}) {
        // The same run is drawn twice, so the pictures agree only if Gui_DrawChar leaves its
        // position unchanged.
        GuiTextRun run = {0, 0, nullptr, Gui_FindFont(c.font), nullptr, fore, back, 0, 1000, 0, 0};
        clear();
        const uint8_t advance = Gui_DrawChar(200, &run);
        const std::vector<uint16_t> missing = picture();
        clear();
        EXPECT_EQ(Gui_DrawChar(c.drawnAs, &run), advance);
        EXPECT_EQ(picture(), missing) << int(c.font);
    }
    GuiTextRun run = {0, 0, nullptr, Gui_FindFont(0), nullptr, fore, back, 0, 1000, 0, 0};
    // Without a default neither character may open a window or advance.
    const unsigned long windows = guiBus().windows;
    EXPECT_EQ(Gui_DrawChar(200, &run), 0);
    EXPECT_EQ(Gui_DrawChar('\t', &run), 0);
    EXPECT_EQ(guiBus().windows, windows);
}

TEST_F(GuiTextTest, TooWideTextIsCutWithTheMark)
{
    buffer_ = "Loudspeaker level";
    GuiText label = text(6);
    ASSERT_GT(Gui_TextWidth(&label), 50);
    const int markWidth = 3 * Gui_CharWidth(6, '.');
    Gui_DrawTextRect(10, 20, 40, 15, &label, fore, back);
    const std::vector<uint16_t> cut = picture();

    // The same by hand: the leading characters whose advances stay below
    // the room, the mark, and the background up to the last column.
    clear();
    // The mark's width comes off first. A character is kept only if at least one pixel of room is
    // left after it, so an exact fit already ends the text.
    int room = 40 - markWidth;
    std::string shown;
    for (char c : buffer_) {
        room -= Gui_CharWidth(6, uint8_t(c));
        if (room < 1)
            break;
        shown += c;
    }
    ASSERT_FALSE(shown.empty());
    std::string expected = shown + "...";
    GuiText plain = GuiText{&expected[0], uint32_t(expected.size() + 1), 6, nullptr, 1000, 0};
    Gui_DrawString(10, 20, &plain, fore, back);
    const uint16_t end = uint16_t(10 + Gui_TextWidth(&plain));
    // The rectangle spans columns 10 to 49 and, at the font's height of 15, rows 20 to 34.
    Gui_FillBox(end, 20, 49, 34, back);
    EXPECT_EQ(cut, picture());
    EXPECT_EQ(paintedColumns(20).first, 10);
    EXPECT_LE(paintedColumns(20).second, 49);
    EXPECT_GE(paintedColumns(20).second, 48);
}

TEST_F(GuiTextTest, TextAsWideAsItsRectangleIsDrawnWhole)
{
    buffer_ = "Delay";
    GuiText label = text(6);
    // Cutting sets in only when the text is wider than the rectangle; at equal width no mark may
    // appear.
    const uint16_t width = Gui_TextWidth(&label);
    Gui_DrawTextRect(5, 5, width, 15, &label, fore, back);
    const std::vector<uint16_t> drawn = picture();
    clear();
    Gui_DrawString(5, 5, &label, fore, back);
    EXPECT_EQ(drawn, picture());
}

TEST_F(GuiTextTest, RectangleLowerThanTheFontPaintsNothing)
{
    buffer_ = "Delay";
    GuiText label = text(6, GUI_ALIGN_HCENTRE);
    const unsigned long windows = guiBus().windows;
    Gui_DrawTextRect(5, 5, 60, 14, &label, fore, back);
    Gui_DrawTextRect(5, 5, 0, 40, &label, fore, back);
    Gui_DrawTextRect(5, 5, 60, 0, &label, fore, back);
    EXPECT_EQ(guiBus().windows, windows);
}

// A table of one monospaced font, id 200, of solid 5 × 8 cells, so that the
// text block shows.
void useBlockFont()
{
    // 5 × 8 = 40 bits, packed without gaps into five bytes. The characters share this one glyph,
    // so the mark's points come out as solid as the letters.
    static const uint8_t solid[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    static const GuiFont block = {0, 0, 32, 96, ' ', 8, 0, 8, 5, 8, GUI_PACK_STREAM, nullptr, nullptr, nullptr,
                                  solid};
    static const GuiFontEntry table[] = {{200, &block, 1, 1, 0, 0}, {0, nullptr, 0, 0, 0, 0}};
    Gui_SetFontTable(table);
}

// 60 pixels in 40: the mark is 15 wide, so four characters fit in the 25
// left (the fifth would leave no room), then the mark, then background.
TEST_F(GuiTextTest, SixtyPixelsInFortyKeepFourCharactersAndTheMark)
{
    useBlockFont();
    buffer_ = "AAAAAAAAAAAA";
    GuiText label = text(200);
    ASSERT_EQ(Gui_TextWidth(&label), 60);
    Gui_DrawTextRect(10, 20, 40, 8, &label, fore, back);
    // (4 + 3) × 5 = 35 columns of glyphs, 10 to 44.
    for (int x = 10; x < 45; ++x)
        EXPECT_EQ(panel_.visibleAt(x, 24), fore) << x;
    for (int x = 45; x < 50; ++x)
        EXPECT_EQ(panel_.visibleAt(x, 24), back) << x;
    EXPECT_EQ(panel_.visibleAt(50, 24), GUI_BLACK);
    // One window for the fill in SetUp, one for each of the four characters and three points, and
    // one for the background strip.
    EXPECT_EQ(guiBus().windows, 1u + 4u + 3u + 1u);
}

TEST_F(GuiTextTest, AlignmentPlacesTheTextAndPaintsTheStrips)
{
    useBlockFont();

    buffer_ = "AAAAAA";
    GuiText label = text(200, GUI_ALIGN_HCENTRE | GUI_ALIGN_VCENTRE);
    ASSERT_EQ(Gui_TextWidth(&label), 30);
    Gui_DrawTextRect(20, 30, 51, 20, &label, fore, back);
    // (51 − 30) / 2 = 10; (20 − 8) / 2 = 6.
    EXPECT_EQ(panel_.visibleAt(29, 36), back);
    // Columns 20 + 10 = 30 to 59 and rows 30 + 6 = 36 to 43 hold the glyphs; the pixels tested lie
    // on both sides of these borders.
    EXPECT_EQ(panel_.visibleAt(30, 36), fore);
    EXPECT_EQ(panel_.visibleAt(59, 43), fore);
    EXPECT_EQ(panel_.visibleAt(60, 43), back);
    EXPECT_EQ(panel_.visibleAt(30, 35), back);
    EXPECT_EQ(panel_.visibleAt(30, 44), back);
    EXPECT_EQ(paintedColumns(30), std::make_pair(20, 70));
    EXPECT_EQ(paintedColumns(49), std::make_pair(20, 70));

    clear();
    label = text(200, GUI_ALIGN_RIGHT | GUI_ALIGN_BOTTOM);
    Gui_DrawTextRect(20, 30, 51, 20, &label, fore, back);
    // The rectangle ends at (70, 49), so 30 × 8 pixels of text begin at column 41 and row 42.
    EXPECT_EQ(panel_.visibleAt(41, 42), fore);
    EXPECT_EQ(panel_.visibleAt(40, 42), back);
    EXPECT_EQ(panel_.visibleAt(70, 49), fore);

    // An empty text, right-aligned: its left strip reaches one column past.
    clear();
    buffer_.clear();
    label = text(200, GUI_ALIGN_RIGHT);
    Gui_DrawTextRect(20, 30, 51, 20, &label, fore, back);
    for (int y : {30, 40, 49})
        EXPECT_EQ(paintedColumns(y), std::make_pair(20, 71)) << y;
    EXPECT_EQ(paintedColumns(29).first, -1);
    EXPECT_EQ(paintedColumns(50).first, -1);

    // A transparent text paints no strip and shows green behind its glyphs.
    clear();
    buffer_ = "AA";
    label = text(200, GUI_ALIGN_HCENTRE);
    // Works after the call to text because the label points to props_.
    props_.fontProperties = GUI_TEXT_TRANSPARENT;
    Gui_DrawTextRect(20, 30, 51, 20, &label, fore, back);
    // (51 − 10) / 2 = 20, so the text starts at column 40. It ends at row 37, and row 40 stays
    // black.
    EXPECT_EQ(paintedColumns(30), std::make_pair(40, 49));
    EXPECT_EQ(paintedColumns(40).first, -1);
}

// Every window and pixel a glyph sends, as the driver sees them.
struct GlyphRecord {
    std::vector<uint16_t> window;
    std::vector<GuiColor> pixels;
};
// Global because the driver's functions are plain pointers that carry no data of their own.
GlyphRecord glyphRecord;
uint8_t glyphInit()
{
    return 1;
}
void glyphWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t)
{
    // Only the last window is kept, while the pixels add up, so the record is emptied before each
    // glyph.
    glyphRecord.window = {x1, y1, x2, y2};
}
void glyphOrientation(uint8_t) {}
void glyphPixel(GuiColor colour)
{
    glyphRecord.pixels.push_back(colour);
}
uint32_t glyphRead()
{
    return 0;
}
void glyphFlush(uint8_t) {}
void glyphNothing() {}

// A glyph cell by the bit rule of its packing, pixel by pixel in the order
// the cell is streamed.
std::vector<GuiColor> expectedCell(const GuiFontEntry& entry, const uint8_t* bits, GuiColor foreColour,
                                   GuiColor backColour)
{
    const GuiFont& font = *entry.font;
    const unsigned advance = entry.charSpacing + font.width * entry.xScale;
    // The line spacing comes first, as whole rows of background above the glyph.
    std::vector<GuiColor> cell(size_t(entry.lineSpacing) * advance, backColour);
    for (unsigned row = 0; row < font.height; ++row)
        for (unsigned repeat = 0; repeat < entry.yScale; ++repeat) {
            cell.insert(cell.end(), entry.charSpacing, backColour);
            for (unsigned column = 0; column < font.width; ++column) {
                // In stream packing rows follow each other bit by bit; otherwise each begins on a
                // new byte. At 13 columns, row 1 starts at bit 13 in the first case and at bit (12
                // / 8 + 1) × 8 = 16 in the second.
                const unsigned number = (font.packing & GUI_PACK_STREAM)
                                            ? row * font.width + column
                                            : row * ((font.width - 1u) / 8u + 1u) * 8u + column;
                const unsigned bit = number % 8;
                const uint8_t mask = (font.packing & GUI_PACK_LSB_FIRST) ? uint8_t(1u << bit) : uint8_t(0x80u >> bit);
                // An unsupported packing gives a cell of background alone.
                const bool set = !(font.packing & GUI_PACK_UNSUPPORTED) && (bits[number / 8] & mask);
                cell.insert(cell.end(), entry.xScale, set ? foreColour : backColour);
            }
        }
    return cell;
}

// Glyph 1 of a monospaced font in every packing, scale and spacing, with
// rows narrower and wider than a byte, a cell shorter and one longer than a
// word of bits, opaque and transparent.
TEST(GuiGlyphTest, CellsFollowTheBitRuleOfTheirPacking)
{
    static uint8_t data[64];
    // Glyph 0 is blank and glyph 1, from byte 32, holds a varied pattern, so reading the wrong
    // glyph shows. '!' is code 33, which is glyph 1 of a font starting at 32.
    for (unsigned at = 0; at < sizeof data; ++at)
        data[at] = at < 32 ? 0 : uint8_t(at * 0x9D + 0x3B);
    const GuiDisplayDriver recorder = {glyphInit, glyphWindow, glyphOrientation, glyphPixel,
                                       glyphRead, glyphFlush,  glyphNothing,     glyphNothing};
    struct Scale {
        uint8_t x, y, charSpacing, lineSpacing;
    };
    Gui_SetDisplayDriver(&recorder);
    for (uint8_t width : {5, 13})
        for (uint8_t height : {3, 11})
            for (uint8_t packing : {0x8, 0x9, 0x0, 0x1, 0x2, 0xC})
                for (const Scale& scale :
                     {Scale{1, 1, 0, 0}, Scale{2, 3, 1, 2}, Scale{1, 1, 2, 0}, Scale{1, 2, 0, 1}})
                    for (uint8_t properties : {0, int(GUI_TEXT_TRANSPARENT)}) {
                        const GuiFont font = {0,      0,       32,      2,       ' ',    8,
                                              32,     3,       width,   height,  packing, nullptr,
                                              nullptr, nullptr, data};
                        const GuiFontEntry entry = {0, &font, scale.x, scale.y, scale.charSpacing,
                                                    scale.lineSpacing};
                        GuiTextRun run = {7, 9, nullptr, &entry, nullptr, fore, back, properties, 1000, 0, 0};
                        glyphRecord = GlyphRecord{};
                        // For width 5, height 3 and the scale 2 × 3 with spacings 1 and 2: 1 + 5 ×
                        // 2 = 11 columns and 2 + 3 × 3 = 11 rows, so the window runs from (7, 9)
                        // to (17, 19).
                        const unsigned advance = scale.charSpacing + width * scale.x;
                        const unsigned rows = scale.lineSpacing + height * scale.y;
                        // A transparent glyph still sends each pixel of its cell, but with the
                        // marker colour in place of the background.
                        const GuiColor cellBack = properties ? GUI_TRANSPARENT_BACK : back;
                        const std::string where = "width " + std::to_string(width) + " height " +
                                                  std::to_string(height) + " packing " + std::to_string(packing) +
                                                  " scale " + std::to_string(scale.x) + "x" +
                                                  std::to_string(scale.y) + " properties " +
                                                  std::to_string(properties);
                        EXPECT_EQ(Gui_DrawChar('!', &run), advance) << where;
                        EXPECT_EQ(glyphRecord.window, (std::vector<uint16_t>{7, 9, uint16_t(7 + advance - 1),
                                                                             uint16_t(9 + rows - 1)}))
                            << where;
                        EXPECT_EQ(glyphRecord.pixels, expectedCell(entry, data + 32, fore, cellBack)) << where;
                    }
    // The recorder is a local variable, so the driver must be taken back before it goes out of
    // scope.
    Gui_SetDisplayDriver(nullptr);
}

TEST_F(GuiTextTest, RunsStopAtTheirLengthAndOffset)
{
    buffer_ = "ABCDEF";
    GuiText label = text(6);
    const uint16_t whole = Gui_TextWidth(&label);
    label.printOffset = 2;
    label.printLength = 2;
    EXPECT_EQ(Gui_TextWidth(&label), Gui_CharWidth(6, 'C') + Gui_CharWidth(6, 'D'));
    label.printOffset = 100;
    EXPECT_EQ(Gui_TextWidth(&label), 0);
    // A buffer without its zero ends at its size.
    label = text(6);
    label.bufferSize = 3;
    EXPECT_EQ(Gui_TextWidth(&label), Gui_CharWidth(6, 'A') + Gui_CharWidth(6, 'B') + Gui_CharWidth(6, 'C'));
    label.bufferSize = 0;
    EXPECT_EQ(Gui_TextWidth(&label), 0);
    label = text(6);
    EXPECT_EQ(Gui_TextWidth(&label), whole);
    EXPECT_EQ(Gui_TextWidth(nullptr), 0);
}

} // namespace
