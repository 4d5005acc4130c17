/*
 * Draws pictures on a simulated panel and compares the pixels shown and the address windows opened
 * with values worked out by hand. Pictures come as tagged images, as plain bytes with a small
 * header, or as BMP and D4L files that guiBmp and guiD4l build and guiWriteTemp stores. A test
 * clears the panel, which also empties the window log, draws, and then reads back through row,
 * shows, windows or visibleAt. The last test feeds malformed files and checks that nothing is
 * painted beyond the picture's own area.
 */
#include "governor-builds/dornet/gui/GuiBitmap.h"
#include "governor-builds/dornet/gui/tests/GuiPageHarness.h"
#include "governor-builds/dornet/gui/tests/GuiPictureFileHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// Index 0, a clear bit, is blue and index 1, a set bit, is red.
const uint16_t twoColours[] = {0x001F, 0xF800};

// A 24 × 24 monochrome icon: a filled square in the top-left quarter.
const uint8_t* iconBits()
{
    // Three bytes a row; static storage starts at zero, so only the set bits are written: 0xFF and
    // 0xF0 give 12 pixels in each of the first 12 rows.
    static uint8_t bits[24 * 3];
    for (int row = 0; row < 12; ++row) {
        bits[row * 3] = 0xFF;
        bits[row * 3 + 1] = 0xF0;
    }
    return bits;
}
const GuiTaggedImage icon24 = {{'R', 'T', 'E', 'P'}, 24, 24, 0x870C, iconBits()};
const GuiBitmap iconBitmap = {&icon24, {twoColours}};

class GuiPictureTest : public GuiPageTest {
protected:
    void clear(GuiColor colour = GUI_WHITE)
    {
        Gui_FillRect(0, 0, 127, 159, colour);
        // The fill itself opens a window, so the log is emptied after it; the tests then count
        // only the windows of their own drawing.
        guiLog().clear();
    }
    std::vector<uint16_t> row(int y, int from, int count) const
    {
        std::vector<uint16_t> pixels;
        for (int x = from; x < from + count; ++x)
            pixels.push_back(panel_.visibleAt(x, y));
        return pixels;
    }
    GuiBitmap file(const std::string& path)
    {
        names_.push_back(path);
        GuiBitmap bitmap{};
        bitmap.image = nullptr;
        bitmap.fileName = names_.back().c_str();
        return bitmap;
    }
    // GuiBitmap holds a bare pointer into a name. A deque leaves its elements in place on
    // push_back, whereas a growing vector would move them and leave earlier bitmaps with dangling
    // pointers.
    std::deque<std::string> names_;
};

TEST_F(GuiPictureTest, PlacingInARectanglePaintsOnlyTheStripsAround)
{
    clear();
    Gui_DrawBitmapRect(10, 10, 24, 24, &iconBitmap, GUI_ALIGN_LEFT | GUI_ALIGN_VCENTRE, GUI_BLACK, false);
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(windows()[0].pixels, 24u * 24u);
    EXPECT_EQ(panel_.visibleAt(10, 10), 0xF800);
    EXPECT_EQ(panel_.visibleAt(33, 33), 0x001F);

    clear();
    Gui_DrawBitmapRect(10, 10, 30, 24, &iconBitmap, GUI_ALIGN_LEFT | GUI_ALIGN_VCENTRE, GUI_BLACK, false);
    ASSERT_EQ(windows().size(), 2u);
    // The strip begins at column 33, the icon's last, not at 34. The icon has to be drawn after
    // it, which the blue pixel at (33, 20) shows.
    EXPECT_EQ(windows()[0].x1, 10 + 23);
    EXPECT_EQ(windows()[0].x2, 10 + 29);
    EXPECT_EQ(windows()[0].y1, 10);
    EXPECT_EQ(windows()[0].y2, 10 + 23);
    EXPECT_TRUE(shows(34, 10, 39, 33, GUI_BLACK));
    EXPECT_EQ(panel_.visibleAt(33, 20), 0x001F);

    // Centred in a larger rectangle: strips on every side.
    clear();
    Gui_DrawBitmapRect(0, 0, 40, 40, &iconBitmap, GUI_ALIGN_HCENTRE | GUI_ALIGN_VCENTRE, GUI_BLACK, false);
    // (40 − 24) / 2 = 8, so the icon covers 8 to 31 and the strips 0 to 7 and 32 to 39.
    EXPECT_TRUE(shows(0, 0, 39, 7, GUI_BLACK));
    EXPECT_TRUE(shows(0, 32, 39, 39, GUI_BLACK));
    EXPECT_TRUE(shows(0, 0, 7, 39, GUI_BLACK));
    EXPECT_TRUE(shows(32, 0, 39, 39, GUI_BLACK));
    EXPECT_EQ(panel_.visibleAt(8, 8), 0xF800);

    clear();
    // A rectangle smaller than the icon gets only its background, in one window; the picture is
    // left out, not clipped.
    Gui_DrawBitmapRect(10, 10, 20, 20, &iconBitmap, GUI_ALIGN_LEFT, 0x07E0, false);
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_TRUE(shows(10, 10, 29, 29, 0x07E0));
    EXPECT_EQ(panel_.visibleAt(30, 30), GUI_WHITE);
}

struct DecodeCase {
    const char* name;
    uint16_t width;
    uint32_t format;
    std::vector<uint8_t> data;
    const uint16_t* palette;
    std::vector<uint16_t> expected;
};

TEST_F(GuiPictureTest, DecodersTurnElementsIntoColours)
{
    const uint8_t a = 0xE0, b = 0x1C;
    const uint16_t ca = 0xF800, cb = 0x07E0;
    static const uint16_t indexed[] = {0x1111, 0x2222, 0x3333};
    // In a run coding two equal elements are followed by a count of further copies: A A 3 B gives
    // 2 + 3 = 5 times A, then B. After the count the comparison starts afresh, so in A A 0 A B the
    // third A is a single pixel. In 0x8015 the count takes a whole four-byte element. Short
    // channels are widened by repeating their bits: 0x49 is 010 010 01, which becomes 01001 010010
    // 01010, or 0x4A4A. The 24-bit elements start with blue, then green and red: 0x40, 0x80, 0xFF
    // gives 0xFC08.
    const DecodeCase cases[] = {
        {"run A A 3 B", 6, 0x8005, {a, a, 3, b}, nullptr, {ca, ca, ca, ca, ca, cb}},
        {"run restarts after the count", 4, 0x8005, {a, a, 0, a, b}, nullptr, {ca, ca, ca, cb}},
        {"rgb332", 3, 0x8004, {0xFF, 0x49, 0x00}, nullptr, {0xFFFF, 0x4A4A, 0x0000}},
        {"palette", 3, 0x8006, {2, 0, 1}, indexed, {0x3333, 0x1111, 0x2222}},
        {"mono with palette", 8, 0x870C, {0xA5}, twoColours, {0xF800, 0x001F, 0xF800, 0x001F, 0x001F, 0xF800, 0x001F, 0xF800}},
        {"mono without palette", 4, 0x870C, {0xF0}, nullptr, {0, 0, 0, 0}},
        {"rgb24", 2, 0x8014, {0x40, 0x80, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00}, nullptr, {0xFC08, 0xFFFF}},
        {"rgb24 run", 3, 0x8015, {0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0}, nullptr,
         {0xF800, 0xF800, 0x001F}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        const GuiTaggedImage image = {{'R', 'T', 'E', 'P'}, c.width, 1, c.format, c.data.data()};
        const GuiBitmap bitmap = {&image, {c.palette}};
        Gui_DrawBitmap(0, 0, &bitmap, false);
        EXPECT_EQ(row(0, 0, c.width), c.expected);
    }
}

TEST_F(GuiPictureTest, GreyedPicturesAndPlainImagesInEitherByteOrder)
{
    clear();
    Gui_DrawBitmap(0, 0, &iconBitmap, true);
    EXPECT_EQ(panel_.visibleAt(0, 0), Gui_GreyColor(0xF800));
    EXPECT_EQ(panel_.visibleAt(23, 23), Gui_GreyColor(0x001F));

    // Big-endian sizes (bit 15 clear) and little-endian ones (bit 15 set).
    const uint8_t big[] = {0x00, 0x02, 0x00, 0x01, 0x00, 0x04, 0xFF, 0x49};
    // Width, height and format are little-endian here. The two pixel bytes are also listed the
    // other way round than in big, which is why the white pixel is expected on the right.
    const uint8_t little[] = {0x02, 0x00, 0x01, 0x00, 0x04, 0x80, 0x49, 0xFF};
    for (const uint8_t* plain : {big, little}) {
        clear();
        const GuiBitmap bitmap = {plain, {nullptr}};
        EXPECT_EQ(Gui_BitmapWidth(&bitmap), 2);
        EXPECT_EQ(Gui_BitmapHeight(&bitmap), 1);
        Gui_DrawBitmap(0, 0, &bitmap, false);
        EXPECT_EQ(panel_.visibleAt(plain == big ? 0 : 1, 0), 0xFFFF);
        EXPECT_EQ(panel_.visibleAt(plain == big ? 1 : 0, 0), 0x4A4A);
    }
    // Image bytes that end early still fill their window, in black.
    clear();
    const uint8_t shortImage[] = {0x00, 0x03, 0x00, 0x01, 0x00, 0x04, 0xFF};
    // The header promises three pixels and one byte follows: white, then two black ones. Column 3
    // lies outside the window and stays white.
    Gui_DrawImageBytes(0, 0, shortImage, sizeof shortImage, nullptr, 0, false);
    EXPECT_EQ(row(0, 0, 4), (std::vector<uint16_t>{0xFFFF, 0, 0, GUI_WHITE}));
    EXPECT_EQ(Gui_BitmapWidth(nullptr), 0);
    Gui_DrawBitmap(0, 0, nullptr, false);
}

// Monochrome pixels from memory and the same pixels read from a D4L file
// come out alike: bits running on across rows, each size of palette,
// greyed, and data that ends early.
TEST_F(GuiPictureTest, MonochromeFromMemoryDrawsAsFromAFile)
{
    // 11 × 3 = 33 pixels need four bytes and one bit of the fifth. Rows are not padded: row 1
    // starts at bit 11, inside the second byte.
    const std::string bits("\xA5\x3C\x96\x0F\xE1", 5);
    struct Case {
        std::vector<uint16_t> palette;
        bool greyed;
        size_t bytes;
    };
    const std::vector<uint16_t> two = {0x001F, 0xF800};
    for (const Case& c : {Case{two, false, 5}, Case{two, true, 5}, Case{{0x07E0}, false, 5}, Case{{}, true, 5},
                          Case{two, false, 2}}) {
        SCOPED_TRACE(std::to_string(c.palette.size()) + " colours, " + std::to_string(c.bytes) + " bytes");
        const std::string data = bits.substr(0, c.bytes);
        auto picture = [this] {
            std::vector<uint16_t> pixels;
            // Twelve columns are read for a picture 11 wide, so that a pixel painted past the
            // right edge would show.
            for (int y = 0; y < 3; ++y)
                for (uint16_t pixel : row(y, 0, 12))
                    pixels.push_back(pixel);
            return pixels;
        };
        clear();
        GuiBitmap fromFile = file(guiWriteTemp("mono.d4l", guiD4l(1, 11, 3, 0x870C, c.palette, data)));
        Gui_DrawBitmap(0, 0, &fromFile, c.greyed);
        const std::vector<uint16_t> drawnFromFile = picture();
        ASSERT_EQ(Gui_BitmapWidth(&fromFile), 11);
        EXPECT_EQ(drawnFromFile[11], GUI_WHITE);
        clear();
        const std::string image = std::string("\x0B\x00\x03\x00\x0C\x87", 6) + data;
        Gui_DrawImageBytes(0, 0, reinterpret_cast<const uint8_t*>(image.data()), image.size(),
                           c.palette.empty() ? nullptr : c.palette.data(), c.palette.size(), c.greyed);
        EXPECT_EQ(picture(), drawnFromFile);
    }
}

TEST_F(GuiPictureTest, UnsupportedFormatDrawsThePlaceholderBox)
{
    clear(GUI_RED);
    const uint8_t data[100] = {};
    const GuiTaggedImage image = {{'R', 'T', 'E', 'P'}, 10, 10, 0x8100, data};
    const GuiBitmap bitmap = {&image, {nullptr}};
    Gui_DrawBitmap(20, 20, &bitmap, false);
    const GuiColor ink = entry(GUI_SCHEME_FORE_NORMAL), fill = entry(GUI_SCHEME_BACK_NORMAL);
    // The box covers 20 to 29. Seen from its corner, (4, 4) is on one diagonal, (2, 7) on the
    // other as 2 + 7 = 9, and (2, 4) on neither.
    EXPECT_EQ(panel_.visibleAt(20, 20), ink);
    EXPECT_EQ(panel_.visibleAt(29, 25), ink);
    EXPECT_EQ(panel_.visibleAt(24, 24), ink);
    EXPECT_EQ(panel_.visibleAt(22, 27), ink);
    EXPECT_EQ(panel_.visibleAt(22, 24), fill);
    EXPECT_EQ(panel_.visibleAt(30, 30), GUI_RED);
}

TEST_F(GuiPictureTest, BmpFilesAreReadByTheirExtension)
{
    // 2 × 2, 24 bits: bottom row blue, white; top row red, green.
    const std::string pixels("\xFF\x00\x00\xFF\xFF\xFF\0\0\x00\x00\xFF\x00\xFF\x00\0\0", 16);
    const std::string bytes = guiBmp(2, 2, 24, 0, {}, pixels);
    // The same bytes serve all three names, so only the extension decides: its case does not
    // matter, and under .png the file has no size and opens no window.
    for (const char* name : {"x.bmp", "x.BMP", "x.png"}) {
        SCOPED_TRACE(name);
        clear(GUI_BLACK);
        GuiBitmap bitmap = file(guiWriteTemp(name, bytes));
        const bool bmp = std::string(name) != "x.png";
        Gui_DrawBitmap(0, 0, &bitmap, false);
        EXPECT_EQ(Gui_BitmapWidth(&bitmap), bmp ? 2 : 0);
        EXPECT_EQ(Gui_BitmapHeight(&bitmap), bmp ? 2 : 0);
        if (bmp) {
            EXPECT_EQ(row(0, 0, 2), (std::vector<uint16_t>{0xF800, 0x07E0}));
            EXPECT_EQ(row(1, 0, 2), (std::vector<uint16_t>{0x001F, 0xFFFF}));
        } else {
            EXPECT_TRUE(windows().empty());
        }
    }
}

struct BmpCase {
    const char* name;
    int32_t width, height;
    uint16_t bits;
    uint32_t compression;
    std::vector<uint32_t> palette;
    std::string pixels;
    // The panel's row 0 then row 1, from x = 0.
    std::vector<uint16_t> top, bottom;
};

TEST_F(GuiPictureTest, BmpEncodingsAndRunLengthCoding)
{
    const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    const uint16_t k = 0x0000, r = 0xF800, g = 0x07E0, b = 0x001F;
    // File rows run upwards, so the first row of bytes is the panel's lower row. In the first
    // run-length case 3 1 paints three pixels of entry 1, 0 0 ends the row, 0 3 copies the three
    // indices 2 3 1 followed by a padding byte, and 0 1 ends the picture. In the second, a run of
    // nine stops at the three pixels of the row, and 0 2 1 0 moves one pixel right, so blue lands
    // at x = 1. Skipped pixels are black either way, as the cleared panel and entry 0 are both
    // black.
    const BmpCase cases[] = {
        {"1 bit, 12 wide", 12, 1, 1, 0, {0x000000, 0xFFFFFF}, std::string("\xF0\x30\0\0", 4),
         {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, k, k, k, k, k, k, 0xFFFF, 0xFFFF}, {}},
        {"4 bits", 3, 1, 4, 0, palette, std::string("\x12\x30\0\0", 4), {r, g, b}, {}},
        {"8 bits, two rows", 2, 2, 8, 0, palette, std::string("\x01\x02\0\0\x03\x00\0\0", 8), {b, k}, {r, g}},
        {"16 bits 5-5-5", 2, 1, 16, 0, {}, std::string("\x00\x7C\x1F\x00", 4), {r, b}, {}},
        {"32 bits", 1, 1, 32, 0, {}, std::string("\x00\xFF\x00\x00", 4), {g}, {}},
        {"rle8 runs, escapes, end", 5, 2, 8, 1, palette,
         std::string("\x03\x01\x00\x00\x00\x03\x02\x03\x01\x00\x00\x01", 12), {g, b, r, k, k}, {r, r, r, k, k}},
        {"rle8 run past the row and a move", 3, 2, 8, 1, palette,
         std::string("\x09\x02\x00\x00\x00\x02\x01\x00\x01\x03\x00\x01", 12), {k, b, k}, {g, g, g}},
    };
    for (const BmpCase& c : cases) {
        SCOPED_TRACE(c.name);
        clear(GUI_BLACK);
        GuiBitmap bitmap = file(guiWriteTemp("case.bmp", guiBmp(c.width, c.height, c.bits, c.compression, c.palette,
                                                                 c.pixels)));
        Gui_DrawBitmap(0, 0, &bitmap, false);
        EXPECT_EQ(row(0, 0, int(c.top.size())), c.top);
        if (!c.bottom.empty()) {
            EXPECT_EQ(row(1, 0, int(c.bottom.size())), c.bottom);
        }
        // The run of nine has to be cut while decoding; nothing may be left for the bus to clip.
        EXPECT_EQ(guiBus().clipped, 0u);
    }
    // Greyed: palette entries by their channels' mean, direct colours grey.
    clear(GUI_BLACK);
    GuiBitmap greyed = file(guiWriteTemp("grey.bmp", guiBmp(2, 1, 8, 0, palette, std::string("\x01\x02\0\0", 4))));
    Gui_DrawBitmap(0, 0, &greyed, true);
    EXPECT_EQ(panel_.visibleAt(0, 0), Gui_PackColor(85, 85, 85));
    // Another compression: the box without its diagonals.
    clear(GUI_RED);
    GuiBitmap other = file(guiWriteTemp("other.bmp", guiBmp(8, 8, 8, 3, palette, std::string(64, '\1'))));
    Gui_DrawBitmap(0, 0, &other, false);
    EXPECT_EQ(panel_.visibleAt(0, 0), entry(GUI_SCHEME_FORE_NORMAL));
    EXPECT_EQ(panel_.visibleAt(3, 3), entry(GUI_SCHEME_BACK_NORMAL));
}

TEST_F(GuiPictureTest, D4lFilesOfVersionZeroAndOneAndRefusedOnes)
{
    // Palette indices 1 and 0, then 1 1 with a count of 2: six pixels from five bytes.
    const std::string pixels("\x01\x00\x01\x01\x02", 5);
    struct Case {
        uint8_t version;
        bool drawn;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(int(c.version));
        clear(GUI_BLACK);
        GuiBitmap bitmap = file(guiWriteTemp("pic.d4l", guiD4l(c.version, 6, 1, 0x8005, {0x1111, 0x2222}, pixels)));
        Gui_DrawBitmap(0, 0, &bitmap, false);
        EXPECT_EQ(Gui_BitmapWidth(&bitmap), c.drawn ? 6 : 0);
        if (c.drawn) {
            EXPECT_EQ(row(0, 0, 6), (std::vector<uint16_t>{0x2222, 0x1111, 0x2222, 0x2222, 0x2222, 0x2222}));
        } else {
            EXPECT_TRUE(windows().empty());
        }
    }
    // A picture longer than one read of the buffer.
    clear(GUI_BLACK);
    std::string many;
    // Four bytes a pixel make 400 bytes. Even pixels are blue and odd ones red, so a slip of one
    // pixel at a buffer border would swap the colours at the end.
    for (int at = 0; at < 100; ++at)
        guiPut(many, size_t(at) * 4, at % 2 ? 0xFF0000 : 0x0000FF, 4);
    GuiBitmap wide = file(guiWriteTemp("wide.D4L", guiD4l(1, 100, 1, 0x8014, {}, many)));
    Gui_DrawBitmap(0, 10, &wide, false);
    EXPECT_EQ(panel_.visibleAt(0, 10), 0x001F);
    EXPECT_EQ(panel_.visibleAt(98, 10), 0x001F);
    EXPECT_EQ(panel_.visibleAt(99, 10), 0xF800);
}

TEST_F(GuiPictureTest, RelativeNamesStayInsideTheApplicationFolderAndItsLimit)
{
    // The folder is 29 characters: 34 more make 63, 35 make 64.
    const std::string fits(34, 'a'), tooLong(35, 'a');
    // A failed open sets errno, so a value still 0 after a null result shows that the name was
    // refused before the file system was asked.
    errno = 0;
    EXPECT_EQ(Gui_StandardFileOps.open(tooLong.c_str(), "rb"), nullptr);
    EXPECT_EQ(errno, 0) << "a path over the limit must not reach the file system";
    EXPECT_EQ(Gui_StandardFileOps.open("../etc/passwd", "rb"), nullptr);
    EXPECT_EQ(Gui_StandardFileOps.open("shots/../../x", "rb"), nullptr);
    EXPECT_EQ(errno, 0);
    void* opened = Gui_StandardFileOps.open(fits.c_str(), "rb");
    if (opened)
        Gui_StandardFileOps.close(opened);
    else
        EXPECT_NE(errno, 0) << "a path within the limit is tried";
    EXPECT_EQ(Gui_StrCompare("abc", "abc"), 0);
    EXPECT_EQ(Gui_StrCompare("ab", "abc"), -1);
    EXPECT_EQ(Gui_StrCompare("abd", "abc"), 1);
    // Bytes compare as unsigned: 0xE9 is above 'z', although it is negative as a signed char.
    EXPECT_EQ(Gui_StrCompare("\xE9", "z"), 1);
}

// Files that lie about themselves draw nothing outside their window and
// read nothing past their end.
TEST_F(GuiPictureTest, BadFilesDrawNothingBeyondTheirWindow)
{
    const std::string good = guiD4l(1, 4, 4, 0x8004, {}, std::string(16, '\x49'));
    std::string lyingPalette = guiD4l(1, 4, 4, 0x8004, {0x1234}, std::string(16, '\0'));
    guiPut(lyingPalette, 28, 0x7FFFFFFF, 4);
    std::string paletteElsewhere = good;
    guiPut(paletteElsewhere, 24, 0x10000, 4);
    guiPut(paletteElsewhere, 28, 8, 4);
    std::string pixelsElsewhere = good;
    guiPut(pixelsElsewhere, 16, 0x7FFFFFF0, 4);
    // Two equal pixels and a count of 255 ask for 257 pixels in a window of 16.
    std::string hugeRun = guiD4l(1, 4, 4, 0x8005, {}, std::string("\x49\x49\xFF", 3));
    // 65535 × 65535 exceeds a signed 32-bit integer, and only 16 pixel bytes follow.
    std::string huge = guiD4l(1, 65535, 65535, 0x8004, {}, std::string(16, '\x49'));
    const std::string bmpGood = guiBmp(4, 4, 8, 0, {0xFF0000}, std::string(16, '\0'));
    std::string bmpNegative = guiBmp(4, -4, 24, 0, {}, std::string(48, '\0'));
    std::string bmpLyingOffset = bmpGood;
    guiPut(bmpLyingOffset, 10, 0x7FFFFFF0, 4);
    std::string bmpManyColours = bmpGood;
    guiPut(bmpManyColours, 46, 0xFFFFFFFF, 4);
    std::string bmpBadPlanes = bmpGood;
    guiPut(bmpBadPlanes, 26, 2, 2);
    // The escape 0 2 moves by 255 columns and 255 rows, then a run of 255 pixels follows, all
    // outside the picture.
    const std::string bmpRunOff = guiBmp(4, 4, 8, 1, {0xFF0000}, std::string("\x00\x02\xFF\xFF\xFF\x00", 6));
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cut lengths fall in different places: 20 and 30 bytes end inside the header, 40 leaves 8
    // of the 16 pixels of the D4L file, and 60 leaves 2 bytes after the BMP's 54 + 4 of header and
    // palette.
    const Case cases[] = {
        {"short.d4l", good.substr(0, 20)},       {"cut.d4l", good.substr(0, 40)},
        {"palette.d4l", lyingPalette},           {"palette2.d4l", paletteElsewhere},
        {"offset.d4l", pixelsElsewhere},         {"run.d4l", hugeRun},
        {"huge.d4l", huge},                      {"short.bmp", bmpGood.substr(0, 30)},
        {"cut.bmp", bmpGood.substr(0, 60)},      {"negative.bmp", bmpNegative},
        {"offset.bmp", bmpLyingOffset},          {"colours.bmp", bmpManyColours},
        {"planes.bmp", bmpBadPlanes},            {"runoff.bmp", bmpRunOff},
        {"empty.bmp", ""},                       {"empty.d4l", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear(GUI_RED);
        GuiBitmap bitmap = file(guiWriteTemp(c.name, c.bytes));
        Gui_DrawBitmap(40, 40, &bitmap, false);
        // Nothing outside the picture's own 4 × 4 window.
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 128; ++x)
                if (x < 40 || x > 43 || y < 40 || y > 43) {
                    ASSERT_EQ(panel_.visibleAt(x, y), GUI_RED) << x << "," << y;
                }
        for (const GuiWindowLog& window : windows())
            EXPECT_LE(window.pixels, 16u);
    }
}

} // namespace
