/*
 * Draws fixed cards with the drawing and text functions onto a simulated panel and compares the
 * resulting PNG files with stored golden pictures. checkCard owns one panel per card, attaches it
 * to the bus only while drawing, and also demands that neither bus nor panel has counted a fault.
 * The remaining tests check the converter that turns frame files and BMP screenshots into PNG, by
 * comparing its output with PNGs written directly and by giving it input it must refuse.
 */
#include "governor-builds/dornet/gui/GuiFont.h"
#include "governor-builds/dornet/gui/tests/GuiPanelHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A file that cannot be opened reads as an empty string, so a missing golden picture fails the
// comparison.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Puts one line per font below the last, moving y down by each font's height. The lines buffer has
// eight rows, so count must not exceed eight; the small card uses all of them.
void drawFontLines(const uint8_t* fonts, size_t count, uint16_t y, const char* format)
{
    static char lines[8][24];
    static GuiTextProps props = {0, GUI_ALIGN_LEFT};
    for (size_t at = 0; at < count; ++at) {
        std::snprintf(lines[at], sizeof lines[at], format, fonts[at]);
        GuiText text = {lines[at], sizeof lines[at], fonts[at], &props, 1000, 0};
        const uint8_t height = Gui_FontHeight(fonts[at]);
        Gui_DrawTextRect(2, y, 124, height, &text, at % 2 ? 0xFFFF : 0xFFE0, 0x0000);
        y = uint16_t(y + height);
    }
}

// Every primitive and a line of each smaller font the panel's texts use.
void drawTestCard()
{
    Gui_FillRect(0, 0, 127, 159, 0x0000);
    Gui_GradientBox(0, 0, 127, 9, 0x0400, 0xFFE0, 2);
    Gui_GradientBox(0, 10, 15, 40, 0xF800, 0x001F, 0);
    Gui_Bevel(18, 12, 24, 14, 0x7BCF, GUI_BEVEL_RAISED);
    Gui_Bevel(44, 12, 24, 14, 0x7BCF, GUI_BEVEL_SUNKEN);
    Gui_FilledBox(70, 12, 90, 26, 0, 0xFFFF, 0xFCCC);
    Gui_FilledBoxAt(94, 12, 14, 14, GUI_THICK, 0xF800, 0x18C3);
    Gui_DrawRect(110, 12, 125, 26, 0, 0x07E0);
    Gui_DrawRectAt(18, 28, 20, 12, GUI_THICK, 0xFFE0);
    Gui_FillBox(40, 28, 50, 39, 0x9800);
    Gui_FillAt(52, 28, 6, 12, 0x3186);
    // Gui_LineTo takes only an end point, so the start has to be set first.
    Gui_MoveTo(60, 28);
    Gui_LineTo(80, 39, 0, 0xFFFF);
    Gui_LineTo(100, 28, GUI_THICK, 0xF8E3);
    Gui_Line(125, 28, 104, 39, 0, 0x07E0);
    Gui_Line(104, 28, 104, 39, 0, 0xFFFF);
    for (int x = 0; x < 8; ++x)
        Gui_PutPixel(uint16_t(110 + 2 * x), 36, x % 2 ? GUI_THICK : 0, 0xFFFF);

    const uint8_t small[] = {0, 1, 2, 3, 4, 5, 6, 54};
    // The heights add up to 100, so the lines end at 42 + 100 = 142 of 160 rows; the large fonts'
    // 97 more would not fit.
    drawFontLines(small, sizeof small, 42, "%d Ag dB 1.5m");
}

// The large fonts, which need a card of their own.
void drawLargeFontCard()
{
    Gui_FillRect(0, 0, 127, 159, 0x0000);
    const uint8_t large[] = {10, 34, 12, 14};
    drawFontLines(large, sizeof large, 4, "%d Ag 9");
}

void checkCard(void (*draw)(), const std::string& name);

TEST(GuiTestCardTest, DrawsEveryWindowExactlyAndMatchesTheGoldenPictures)
{
    struct Card {
        void (*draw)();
        const char* name;
    };
    for (const Card& card : {Card{drawTestCard, "test-card"}, Card{drawLargeFontCard, "test-card-large"}}) {
        SCOPED_TRACE(card.name);
        checkCard(card.draw, card.name);
    }
}

void checkCard(void (*draw)(), const std::string& name)
{
    sim::SimLcdPanel panel;
    guiBusAttach(panel);
    draw();
    // The panel is local, so the bus must let go of it before the function returns.
    guiBusDetach();
    EXPECT_EQ(guiBus().badStreams, 0u);
    EXPECT_EQ(guiBus().clipped, 0u);
    const sim::SimLcdPanel::Faults faults = panel.faults();
    EXPECT_EQ(faults.outsideWindow, 0u);
    EXPECT_EQ(faults.overruns, 0u);
    EXPECT_EQ(faults.withoutWrite, 0u);
    EXPECT_EQ(faults.partialWindows, 0u);

    const std::string drawn = testing::TempDir() + "gui-" + name + ".png";
    ASSERT_TRUE(panel.writePng(drawn));
    const std::string golden = std::string(GUI_GOLDEN_DIR) + "/" + name + ".png";
    // With the variable set, the new drawing replaces the golden picture, and the comparison below
    // then passes by itself.
    if (std::getenv("SONOPLEXIS_UPDATE_GOLDEN"))
        std::filesystem::copy_file(drawn, golden, std::filesystem::copy_options::overwrite_existing);
    // EXPECT_TRUE on the comparison keeps the binary contents out of the failure message.
    EXPECT_TRUE(fileBytes(drawn) == fileBytes(golden)) << "drawn: " << drawn << ", golden: " << golden;
}

// The frame file and the PNG made from it show what the glass shows.
TEST(GuiTestCardTest, FrameFileTurnsIntoTheSamePng)
{
    const std::string frame = testing::TempDir() + "gui-test-card.frame";
    sim::SimLcdPanel panel(frame);
    guiBusAttach(panel);
    drawTestCard();
    guiBusDetach();
    ASSERT_TRUE(panel.writeFrame());
    const std::string direct = testing::TempDir() + "gui-direct.png";
    const std::string converted = testing::TempDir() + "gui-converted.png";
    ASSERT_TRUE(panel.writePng(direct));
    std::string error;
    ASSERT_TRUE(sim::SimPictureToPng(frame, converted, &error)) << error;
    EXPECT_EQ(fileBytes(direct), fileBytes(converted));
    // A PNG is no valid source; the refusal must come with a message.
    EXPECT_FALSE(sim::SimPictureToPng(direct, converted, &error));
    EXPECT_FALSE(error.empty());
}

// A screenshot: a 24-bit BMP stored bottom row first, blue, green, red.
TEST(GuiTestCardTest, ScreenshotBmpTurnsIntoAPng)
{
    std::string bmp = std::string("BM") + std::string(52, '\0');
    // Does not grow the string, unlike guiPut, so offsets must stay within the 54 header bytes.
    auto put = [&bmp](size_t at, uint32_t value, int bytes) {
        for (int byte = 0; byte < bytes; ++byte)
            bmp[at + size_t(byte)] = char(value >> (8 * byte));
    };
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 2, 4);
    put(22, 2, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    // Rows of 6 bytes padded to 8: bottom (blue, white), then top (red, green).
    bmp += std::string("\xFF\x00\x00\xFF\xFF\xFF\0\0\x00\x00\xFF\x00\xFF\x00\0\0", 16);
    const std::string path = testing::TempDir() + "gui-shot.bmp";
    std::ofstream(path, std::ios::binary) << bmp;
    const std::string converted = testing::TempDir() + "gui-shot.png";
    const std::string expected = testing::TempDir() + "gui-shot-expected.png";
    std::string error;
    ASSERT_TRUE(sim::SimPictureToPng(path, converted, &error)) << error;
    // Top row first, and red, green, blue within a pixel, the reverse of the file above.
    ASSERT_TRUE(sim::SimWritePng(expected, 2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}));
    EXPECT_TRUE(fileBytes(converted) == fileBytes(expected));
    // 60 bytes leave the header whole and 6 of the 16 pixel bytes.
    std::ofstream(path, std::ios::binary) << bmp.substr(0, 60);
    EXPECT_FALSE(sim::SimPictureToPng(path, converted, &error));
    EXPECT_EQ(error, "BMP pixels end early");
}

} // namespace
