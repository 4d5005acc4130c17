/*
 * Drives the simulated panel byte by byte, as a display driver would, and checks its fault
 * counters, shown pixels, read-back and frame file. The helpers build on each other: send() puts
 * out a command with its parameters, window() uses it to set an address range and leaves a memory
 * write open, and pixel() feeds that write. Without an open write the same bytes count as faults,
 * which some cases provoke on purpose. Panels are built afresh for each case, so no count carries
 * over.
 */
#include "sim/loudspeaker/SimLcdPanel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using Faults = sim::SimLcdPanel::Faults;

void send(sim::SimLcdPanel& panel, uint8_t command, std::initializer_list<uint8_t> data = {})
{
    panel.command(command);
    for (uint8_t byte : data)
        panel.data(byte);
}

// A window of columns x1-x2 and rows y1-y2, then a memory write.
void window(sim::SimLcdPanel& panel, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2)
{
    // Start and end are 16-bit values, high byte first, and both belong to the window: 0 to 1 is
    // two columns.
    send(panel, 0x2A, {0, x1, 0, x2});
    send(panel, 0x2B, {0, y1, 0, y2});
    panel.command(0x2C);
}

void pixel(sim::SimLcdPanel& panel, uint16_t colour)
{
    panel.data(uint8_t(colour >> 8));
    panel.data(uint8_t(colour));
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SimLcdPanelTest, CountsWhatACorrectDriverNeverDoes)
{
    struct Case {
        const char* what;
        void (*drive)(sim::SimLcdPanel&);
        unsigned long outside, overruns, withoutWrite, partial;
    };
    // The numbers stand in the order outside, overruns, withoutWrite, partial, and their units
    // differ: a third pixel in a two-pixel window is one overrun, but one pixel with no write open
    // is two stray bytes. In the window from column 127 to 128 only the second pixel is off the
    // panel.
    const Case cases[] = {
        {"exact window", [](sim::SimLcdPanel& p) { window(p, 0, 0, 1, 1); for (int i = 0; i < 4; ++i) pixel(p, 1); },
         0, 0, 0, 0},
        {"overrun", [](sim::SimLcdPanel& p) { window(p, 0, 0, 1, 0); for (int i = 0; i < 3; ++i) pixel(p, 1); },
         0, 1, 0, 0},
        {"short window", [](sim::SimLcdPanel& p) { window(p, 0, 0, 1, 1); pixel(p, 1); p.command(0x2A); },
         0, 0, 0, 1},
        {"pixel after a window's parameters",
         [](sim::SimLcdPanel& p) { send(p, 0x2A, {0, 0, 0, 1}); pixel(p, 1); }, 0, 0, 2, 0},
        {"data before any command", [](sim::SimLcdPanel& p) { p.data(0); }, 0, 0, 1, 0},
        {"lone high byte", [](sim::SimLcdPanel& p) { window(p, 0, 0, 0, 0); p.data(0xF8); p.command(0x29); },
         0, 0, 1, 0},
        {"window off the panel", [](sim::SimLcdPanel& p) { window(p, 127, 159, 128, 159); pixel(p, 1); pixel(p, 1); },
         1, 0, 0, 0},
        {"inverted window", [](sim::SimLcdPanel& p) { window(p, 5, 0, 4, 0); pixel(p, 1); }, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        sim::SimLcdPanel panel;
        panel.hardwareReset();
        c.drive(panel);
        const Faults faults = panel.faults();
        EXPECT_EQ(faults.outsideWindow, c.outside) << c.what;
        EXPECT_EQ(faults.overruns, c.overruns) << c.what;
        EXPECT_EQ(faults.withoutWrite, c.withoutWrite) << c.what;
        EXPECT_EQ(faults.partialWindows, c.partial) << c.what;
    }
}

// With 0x40 set, column 0 shows at x 0, without it at x 127; 0x80 does the same for rows. Without
// 0x08 red and blue change places, so 0xF800 shows as 0x001F.
TEST(SimLcdPanelTest, AccessControlTurnsAndColoursThePicture)
{
    struct Case {
        uint8_t access;
        int x, y;
        uint16_t shown;
    };
    // A red pixel at address (0, 0).
    const Case cases[] = {{0xC8, 0, 0, 0xF800}, {0xC0, 0, 0, 0x001F}, {0x08, 127, 159, 0xF800},
                          {0x00, 127, 159, 0x001F}, {0x48, 0, 159, 0xF800}};
    for (const Case& c : cases) {
        sim::SimLcdPanel panel;
        send(panel, 0x36, {c.access});
        window(panel, 0, 0, 0, 0);
        pixel(panel, 0xF800);
        EXPECT_EQ(panel.visibleAt(c.x, c.y), c.shown) << int(c.access);
        EXPECT_EQ(panel.faults().total(), 0u);
    }
}

TEST(SimLcdPanelTest, MemoryReadAnswersADummyThenTheReadFormat)
{
    sim::SimLcdPanel panel;
    send(panel, 0x36, {0xC8});
    window(panel, 0, 0, 1, 0);
    pixel(panel, 0xFFFF);
    pixel(panel, 0x0841);
    send(panel, 0x2A, {0, 0, 0, 1});
    send(panel, 0x2B, {0, 0, 0, 0});
    panel.command(0x2E);
    // The first read is a dummy, then each pixel takes three bytes with its channels in the top
    // bits: 0x0841 is red 1, green 2, blue 1, and 1 << 3, 2 << 2 and 1 << 3 all give 0x08.
    EXPECT_EQ(panel.read(), 0);
    for (uint8_t expected : {0xF8, 0xFC, 0xF8, 0x08, 0x08, 0x08})
        EXPECT_EQ(panel.read(), expected);
    panel.command(0x00);
    EXPECT_EQ(panel.read(), 0);
}

TEST(SimLcdPanelTest, FrameFileMirrorsThePanel)
{
    char folder[] = "/tmp/sim-lcd-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string frame = std::string(folder) + "/lcd.frame";
    {
        sim::SimLcdPanel panel(frame);
        panel.hardwareReset();
        send(panel, 0x36, {0xC8});
        send(panel, 0x29);
        panel.setBacklight(200);
        window(panel, 0, 0, 0, 0);
        pixel(panel, 0x1234);
        // Within a tenth of a second; a loaded machine gets ten times that.
        std::string bytes;
        for (int wait = 0; wait < 100; ++wait) {
            bytes = fileBytes(frame);
            if (bytes.size() == 12 + 128 * 160 * 2 && uint8_t(bytes[12]) == 0x34)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(bytes.size(), 12u + 128 * 160 * 2);
        EXPECT_EQ(bytes.substr(0, 4), "SLCD");
        // The file is low byte first, in its header and its pixels, unlike the bytes sent to the
        // panel.
        EXPECT_EQ(uint8_t(bytes[4]) | uint8_t(bytes[5]) << 8, 128);
        EXPECT_EQ(uint8_t(bytes[6]) | uint8_t(bytes[7]) << 8, 160);
        EXPECT_EQ(uint8_t(bytes[8]), 0xC8);
        EXPECT_EQ(bytes[9], 1);
        EXPECT_EQ(uint8_t(bytes[10]), 200);
        EXPECT_EQ(uint8_t(bytes[12]), 0x34);
        EXPECT_EQ(uint8_t(bytes[13]), 0x12);
        // Nothing waits for the file after this: the panel must have written its last state by the
        // time its destructor returns.
        send(panel, 0x28);
    }
    EXPECT_EQ(fileBytes(frame)[9], 0);
    std::remove(frame.c_str());
    rmdir(folder);
}

} // namespace
