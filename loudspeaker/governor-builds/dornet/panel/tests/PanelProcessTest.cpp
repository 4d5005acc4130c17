#include "governor-builds/dornet/panel/StatusIconPictures.h"
#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimDisplayLoudspeaker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// DornetGovernorApp's front panel as a process beside the display line's
// hardware, each run in a fresh root: what the panel shows after the start,
// the backlight it writes, and the tilt that turns it over.

namespace {

const char started[] = "main - starting main loop\n";
const uint16_t darkGrey = 0x2104;
const int waitMs = 15000;
const size_t frameHeaderBytes = 12;

struct Icon {
    UiIconPicture picture;
    int x, y;
};
const Icon idleIcons[] = {{UI_PICTURE_TRIANGLE_UP, 0, 0},    {UI_PICTURE_TRIANGLE_DOWN, 0, 149},
                          {UI_PICTURE_PORT_P1, 23, 45},      {UI_PICTURE_PORT_S1, 49, 45},
                          {UI_PICTURE_PORT_P2, 75, 45},      {UI_PICTURE_PORT_S2, 101, 45}};

bool waitUntil(const std::function<bool()>& done, int timeoutMs = waitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class PanelProcess : public testing::Test {
protected:
    void start()
    {
        hardware_ = std::make_unique<sim::SimDisplayLoudspeaker>(root_.path());
        ASSERT_TRUE(hardware_->ready());
        governor_ = std::make_unique<sim::DaemonProcess>(DORNET_GOVERNOR_APP, root_.path(), std::vector<std::string>{});
        ASSERT_TRUE(governor_->waitFor(started)) << governor_->printed();
    }
    void TearDown() override { governor_.reset(); }

    // The frame file's pixels as the panel shows them, row by row.
    std::vector<uint16_t> frame() const
    {
        hardware_->lcd().writeFrame();
        std::ifstream in(root_.path() + "/lcd.frame", std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<uint16_t> pixels;
        for (size_t at = frameHeaderBytes; at + 1 < bytes.size(); at += 2)
            pixels.push_back(uint16_t(bytes[at] | bytes[at + 1] << 8));
        return pixels;
    }
    // A copy of the panel as a PNG for a person, where SONOPLEXIS_SCREENSHOTS
    // names a folder, else in the root.
    std::string savePng(const std::string& name) const
    {
        const char* folder = std::getenv("SONOPLEXIS_SCREENSHOTS");
        const std::string into = folder && *folder ? folder : root_.path();
        std::filesystem::create_directories(into);
        const std::string png = into + "/" + name + ".png";
        std::string error;
        EXPECT_TRUE(sim::SimPictureToPng(root_.path() + "/lcd.frame", png, &error)) << error;
        return png;
    }

    // Until the idle page's last icon, the lower triangle, is drawn and the
    // panel takes no more pixels.
    bool waitForIdlePage()
    {
        return waitUntil([&] { return hardware_->lcd().visibleAt(7, 158) == darkGrey; }) && waitForQuietPanel();
    }
    bool waitForQuietPanel()
    {
        sim::SimLcdPanel& lcd = hardware_->lcd();
        unsigned long written = lcd.pixelsWritten();
        return waitUntil([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const unsigned long now = lcd.pixelsWritten();
            const bool still = now == written;
            written = now;
            return still;
        });
    }

    TempRoot root_;
    std::unique_ptr<sim::SimDisplayLoudspeaker> hardware_;
    std::unique_ptr<sim::DaemonProcess> governor_;
};

// Whether the icon's clear bits show dark grey and its set bits black.
testing::AssertionResult showsIcon(const std::vector<uint16_t>& pixels, const Icon& icon, std::vector<bool>* covered)
{
    const uint8_t* image = UI_IconPicture(icon.picture);
    const int width = image[0] | image[1] << 8, height = image[2] | image[3] << 8;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const int bit = row * width + column;
            const bool set = (image[6 + bit / 8] >> (7 - bit % 8)) & 1;
            const size_t at = size_t(icon.y + row) * 128 + size_t(icon.x + column);
            (*covered)[at] = true;
            if (pixels[at] != (set ? 0x0000 : darkGrey))
                return testing::AssertionFailure() << "icon " << icon.picture << " at (" << icon.x + column << ", "
                                                   << icon.y + row << "): " << std::hex << pixels[at];
        }
    return testing::AssertionSuccess();
}

// The pixels of a rectangle of the frame that have the colour.
size_t countIn(const std::vector<uint16_t>& pixels, int x, int y, int w, int h, uint16_t colour)
{
    size_t count = 0;
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            count += pixels[size_t(row) * 128 + size_t(column)] == colour;
    return count;
}

// A label's rectangle holds text of the colour and nothing else but black.
testing::AssertionResult showsText(const std::vector<uint16_t>& pixels, int x, int y, int w, int h, uint16_t colour)
{
    const size_t inked = countIn(pixels, x, y, w, h, colour);
    const size_t black = countIn(pixels, x, y, w, h, 0x0000);
    if (inked == 0 || inked + black != size_t(w * h))
        return testing::AssertionFailure() << inked << " pixels of " << std::hex << colour << std::dec << " and "
                                           << size_t(w * h) - inked - black << " of other colours at (" << x << ", "
                                           << y << ")";
    return testing::AssertionSuccess();
}

TEST_F(PanelProcess, TheStartShowsTheIdlePageAndFadesTheBacklightIn)
{
    start();
    EXPECT_NE(governor_->printed().find("PIN STATES: O=0, P0=0, P1=0\n"), std::string::npos) << governor_->printed();
    ASSERT_TRUE(waitForIdlePage());
    EXPECT_EQ(hardware_->lcd().accessControl(), 0xC8);
    EXPECT_TRUE(hardware_->lcd().displayOn());
    const std::vector<uint16_t> pixels = frame();
    ASSERT_EQ(pixels.size(), size_t(128 * 160));
    std::vector<bool> covered(pixels.size(), false);
    for (const Icon& icon : idleIcons)
        EXPECT_TRUE(showsIcon(pixels, icon, &covered));
    // The empty level meter and clip bar; the clip bar's left columns lie
    // clear of the lamps.
    const uint16_t barBackground = 0x18C3, white = 0xFFFF, orange = 0xFB62;
    EXPECT_EQ(countIn(pixels, 0, 18, 16, 129, barBackground), size_t(16 * 129));
    EXPECT_EQ(countIn(pixels, 0, 11, 4, 4, barBackground), size_t(4 * 4));
    EXPECT_TRUE(showsText(pixels, 20, 28, 107, 13, white)) << "Network Ports";
    EXPECT_TRUE(showsText(pixels, 20, 80, 32, 13, white)) << "Input:";
    EXPECT_TRUE(showsText(pixels, 52, 80, 58, 13, orange)) << "the input name";
    EXPECT_TRUE(showsText(pixels, 20, 93, 107, 13, white)) << "Primary";
    EXPECT_TRUE(showsText(pixels, 20, 106, 107, 13, orange)) << "0.0.0.0";
    EXPECT_TRUE(showsText(pixels, 49, 0, 59, 14, white)) << "the status label";
    savePng("panel-after-start-bgr-order");

    ASSERT_TRUE(waitUntil([&] { return hardware_->frontPanel().backlight() == "71"; }))
        << hardware_->frontPanel().backlight();
}

TEST_F(PanelProcess, HangingUpsideDownTurnsThePicture)
{
    start();
    ASSERT_TRUE(waitForIdlePage());
    hardware_->frontPanel().setTilt(-6.0);
    // The tilt manager first takes the angles 5 s after its start.
    ASSERT_TRUE(waitUntil([&] { return hardware_->lcd().accessControl() == 0x08; }));
    ASSERT_TRUE(waitUntil([&] { return hardware_->lcd().visibleAt(127 - 7, 159 - 158) == darkGrey; }));
    ASSERT_TRUE(waitForQuietPanel());
    EXPECT_EQ(hardware_->lcd().visibleAt(127 - 23 - 2, 159 - 45 - 12), darkGrey);
    EXPECT_EQ(hardware_->lcd().visibleAt(23 + 2, 45 + 12), 0x0000);
    savePng("panel-upside-down");
}

TEST_F(PanelProcess, TheColourOrderFileSetsRgbOrder)
{
    {
        std::ofstream(root_.path() + "/SETTINGS_LCD_RGB").close();
    }
    start();
    ASSERT_TRUE(waitUntil([&] { return hardware_->lcd().accessControl() == 0xC0; }));
    ASSERT_TRUE(waitForIdlePage());
    // The simulated panel is wired blue-green-red: in RGB order its red and
    // blue swap, and colours whose red equals their blue stay.
    const std::vector<uint16_t> pixels = frame();
    ASSERT_EQ(pixels.size(), size_t(128 * 160));
    const uint16_t barBackground = 0x18C3, white = 0xFFFF, orangeSwapped = 0x137F;
    EXPECT_EQ(countIn(pixels, 0, 18, 16, 129, barBackground), size_t(16 * 129));
    EXPECT_TRUE(showsText(pixels, 20, 80, 32, 13, white)) << "Input:";
    EXPECT_TRUE(showsText(pixels, 52, 80, 58, 13, orangeSwapped)) << "the input name";
    EXPECT_TRUE(showsText(pixels, 20, 106, 107, 13, orangeSwapped)) << "0.0.0.0";
    savePng("panel-rgb-order");
}

TEST_F(PanelProcess, TheMenuDrivenByTheEncoderSwitchesToImperialUnits)
{
    start();
    ASSERT_TRUE(waitForIdlePage());
    sim::SimFrontPanel& front = hardware_->frontPanel();
    // Steps reach the screens once the display is on.
    ASSERT_TRUE(waitUntil([&] { return front.backlight() == "71"; })) << front.backlight();
    const auto step = [&](int32_t steps) {
        ASSERT_TRUE(front.turn(steps));
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    };
    // A short click, then past the double-click window.
    const auto click = [&] {
        ASSERT_TRUE(front.press(true));
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        ASSERT_TRUE(front.press(false));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    };
    step(1);
    for (int i = 0; i < 7; ++i)
        step(1);
    click();
    for (int i = 0; i < 4; ++i)
        step(1);
    click();
    step(1);
    click();
    const std::string units = root_.path() + "/SETTINGS_UNITS_IMPERIAL";
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(units); })) << governor_->printed();
    ASSERT_TRUE(waitForQuietPanel());
    const std::vector<uint16_t> pixels = frame();
    ASSERT_EQ(pixels.size(), size_t(128 * 160));
    const uint16_t white = 0xFFFF, red = 0xF800;
    EXPECT_TRUE(showsText(pixels, 1, 47, 99, 22, white)) << "Brightness";
    EXPECT_TRUE(showsText(pixels, 1, 135, 99, 22, red)) << "Units, highlighted again";
    EXPECT_GT(countIn(pixels, 1, 25, 126, 22, white), size_t(126 * 22 / 2)) << "the Settings title bar";
    savePng("panel-menu-settings-after-imperial");
}

} // namespace
