/*
 * Saves screenshots of a simulated panel and checks the BMP files byte by byte: header fields,
 * bottom-up pixel rows, the sizes of the single writes, and the result when a write falls short.
 * Writes are observed by installing recordingOps, which passes calls on to the standard file layer
 * but notes each write's size in writeRecord. That record is shared by the whole file, so a test
 * resets it before a screenshot it measures.
 */
#include "governor-builds/dornet/gui/GuiBitmap.h"
#include "governor-builds/dornet/gui/tests/GuiPageHarness.h"
#include "governor-builds/dornet/gui/tests/GuiPictureFileHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uint32_t le(const std::string& bytes, size_t at, int count)
{
    uint32_t value = 0;
    // Runs from the highest byte down; the cast to uint8_t keeps bytes of 0x80 and above from
    // being sign-extended.
    for (int byte = count - 1; byte >= 0; --byte)
        value = value << 8 | uint8_t(bytes[at + size_t(byte)]);
    return value;
}

// The standard file layer, with every write's size recorded and the write
// of a chosen number cut short.
struct WriteRecord {
    std::vector<size_t> writes;
    size_t failAt = SIZE_MAX;
};
// GuiFileOps holds plain function pointers with no place for a test's own data, so recordingWrite
// has to reach its state through a static object.
WriteRecord& writeRecord()
{
    static WriteRecord record;
    return record;
}
size_t recordingWrite(void* handle, const void* buffer, size_t count)
{
    WriteRecord& record = writeRecord();
    record.writes.push_back(count);
    // The size is recorded first, so failAt counts from 1 and 1 hits the header. Nothing is
    // written in that case.
    if (record.writes.size() == record.failAt)
        return count - 1;
    return Gui_StandardFileOps.write(handle, buffer, count);
}
const GuiFileOps recordingOps = {Gui_StandardFileOps.open, Gui_StandardFileOps.close, Gui_StandardFileOps.read,
                                 recordingWrite,           Gui_StandardFileOps.seek,  Gui_StandardFileOps.tell};

class GuiScreenshotTest : public GuiPageTest {
protected:
    void TearDown() override
    {
        // Both settings are made through free functions and would carry over into the next test.
        Gui_SetFileOps(nullptr);
        Gui_SetOrientation(0);
        GuiPageTest::TearDown();
    }
    // Something on every edge and in every channel.
    void drawSomething()
    {
        Gui_FillRect(0, 0, 127, 159, 0x18C3);
        Gui_GradientBox(0, 0, 127, 20, 0xF800, 0x001F, 2);
        Gui_FillRect(0, 159, 127, 159, 0x07E0);
        Gui_FillRect(127, 0, 127, 159, 0xFFE0);
        Gui_Line(0, 30, 127, 150, 0, 0xFFFF);
    }
};

TEST_F(GuiScreenshotTest, HeaderAndPixelsMatchThePanel)
{
    drawSomething();
    const std::string path = testing::TempDir() + "gui-shot-0.bmp";
    ASSERT_EQ(Gui_SaveScreenshot(path.c_str()), 1);
    const std::string file = guiReadFile(path);
    // 128 × 160 × 3 + 54; a row of 384 bytes is a multiple of four and needs no padding.
    ASSERT_EQ(file.size(), 61494u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    const struct {
        size_t at;
        int bytes;
        uint32_t value;
    } fields[] = {{2, 4, 61494}, {6, 4, 0},     {10, 4, 54},    {14, 4, 40},   {18, 4, 128},
                  {22, 4, 160},  {26, 2, 1},    {28, 2, 24},    {30, 4, 0},    {34, 4, 61440},
                  {38, 4, 2835}, {42, 4, 2835}, {46, 4, 0},     {50, 4, 0}};
    for (const auto& field : fields)
        EXPECT_EQ(le(file, field.at, field.bytes), field.value) << "offset " << field.at;
    // Bottom row first; blue, green, red as the panel reads them back.
    size_t mismatches = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 128; ++x) {
            const uint16_t pixel = panel_.visibleAt(x, y);
            const size_t at = 54 + (size_t(159 - y) * 128 + size_t(x)) * 3;
            // Channels are shifted up with zeros below, not stretched to 255: full green is 63 <<
            // 2 = 0xFC.
            const uint8_t red = uint8_t((pixel >> 11) << 3), green = uint8_t(((pixel >> 5) & 0x3F) << 2),
                          blue = uint8_t((pixel & 0x1F) << 3);
            if (uint8_t(file[at]) != blue || uint8_t(file[at + 1]) != green || uint8_t(file[at + 2]) != red)
                ++mismatches;
        }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(uint8_t(file[54 + 1]), 0xFC) << "the bottom row is green";
}

TEST_F(GuiScreenshotTest, WritesTheHeaderThenPiecesOfSixtyThreeBytes)
{
    drawSomething();
    writeRecord() = WriteRecord();
    Gui_SetFileOps(&recordingOps);
    const std::string path = testing::TempDir() + "gui-shot-pieces.bmp";
    ASSERT_EQ(Gui_SaveScreenshot(path.c_str()), 1);
    const std::vector<size_t>& writes = writeRecord().writes;
    // 61440 = 975 × 63 + 15. A piece holds 21 pixels, and 384 is no multiple of 63, so pieces run
    // across row ends.
    ASSERT_EQ(writes.size(), 1u + 975u + 1u);
    EXPECT_EQ(writes.front(), 54u);
    for (size_t at = 1; at <= 975; ++at)
        ASSERT_EQ(writes[at], 63u) << at;
    EXPECT_EQ(writes.back(), 15u);

    // A short write, of the header or later, fails the screenshot.
    for (size_t failAt : {size_t(1), size_t(500), size_t(977)}) {
        // The header, a piece in the middle and the last piece; the count equals failAt only if no
        // write follows the failed one.
        writeRecord() = WriteRecord();
        writeRecord().failAt = failAt;
        EXPECT_EQ(Gui_SaveScreenshot(path.c_str()), 0) << failAt;
        EXPECT_EQ(writeRecord().writes.size(), failAt);
    }
    EXPECT_EQ(Gui_SaveScreenshot((testing::TempDir() + "missing/dir/shot.bmp").c_str()), 0);
    EXPECT_EQ(Gui_SaveScreenshot(nullptr), 0);
}

TEST_F(GuiScreenshotTest, LandscapeSwapsTheSidesAndKeepsTheSize)
{
    for (uint8_t orientation : {uint8_t(2), uint8_t(3), uint8_t(1)}) {
        SCOPED_TRACE(int(orientation));
        Gui_SetOrientation(orientation);
        const std::string path = testing::TempDir() + "gui-shot-turned.bmp";
        ASSERT_EQ(Gui_SaveScreenshot(path.c_str()), 1);
        const std::string file = guiReadFile(path);
        EXPECT_EQ(file.size(), 61494u);
        // 160 × 3 = 480 is also a multiple of four, so the size stays the same.
        const bool landscape = orientation >= 2;
        EXPECT_EQ(le(file, 18, 4), landscape ? 160u : 128u);
        EXPECT_EQ(le(file, 22, 4), landscape ? 128u : 160u);
        EXPECT_EQ(le(file, 2, 4), 61494u);
    }
}

} // namespace
