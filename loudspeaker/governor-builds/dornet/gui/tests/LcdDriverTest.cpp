/*
 * Checks the LCD driver by what reaches a simulated panel: commands with their data bytes, pauses,
 * and pixels on the glass. Driver calls become stores to a simulated pin controller, and the
 * helpers read a pin back before they look at the panel. The driver's settings outlast a test
 * while the simulated hardware is new for each, so tests that change colour order or orientation
 * put them back to 0. The last two tests draw the same thing over the pins and into a panel in
 * memory, then compare.
 */
#include "governor-builds/dornet/gui/GuiFont.h"
#include "governor-builds/dornet/gui/GuiKinds.h"
#include "governor-builds/dornet/gui/LcdDriver.h"
#include "governor-builds/dornet/gui/tests/GuiPanelHarness.h"
#include "governor/Gpio.h"
#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/SimDisplayLoudspeaker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Command = sim::SimLcdPanel::Command;

// A pause the driver took: how many commands the panel had seen by then,
// whether the reset line was high, and how long.
struct Pause {
    size_t commands;
    bool resetHigh;
    unsigned us;
    bool operator==(const Pause& other) const
    {
        return commands == other.commands && resetHigh == other.resetHigh && us == other.us;
    }
};

// The LCD driver in the test process, clocking the real bank operations into
// the display line's simulated pin controller, with the panel on its pins.
class LcdBusTest : public testing::Test {
protected:
    void SetUp() override
    {
        hardware_ = std::make_unique<sim::SimDisplayLoudspeaker>(root_.path());
        ASSERT_TRUE(hardware_->ready());
        // The pause hook is a lambda without captures and finds the running test through
        // current(), so the pointer must be set before the hook can fire.
        current() = this;
        LCD_SetPause([](unsigned us) { current()->recordPause(us); });
    }
    void TearDown() override
    {
        // The hook goes first because it dereferences current(), and the banks are released while
        // the simulated hardware still exists.
        LCD_SetPause(nullptr);
        GPIO_BanksRelease();
        current() = nullptr;
        hardware_.reset();
    }

    static LcdBusTest*& current()
    {
        static LcdBusTest* test = nullptr;
        return test;
    }
    // A load returns once the pin controller has taken every store before it.
    void sync() { GPIO_BankPinRead(0, 0); }
    void recordPause(unsigned us)
    {
        // Without this the panel could lag behind the driver, and the pause would be logged with
        // too few commands or the old reset level.
        sync();
        const bool high = (hardware_->pins().output(sim::SimLcdPanel::RESET_BANK) >> sim::SimLcdPanel::RESET_PIN) & 1;
        pauses_.push_back(Pause{panel().commands().size(), high, us});
    }
    sim::SimLcdPanel& panel() { return hardware_->lcd(); }
    // Hands over the commands since the last call and empties the panel's list, so a call whose
    // result is ignored discards what came before.
    std::vector<Command> sent()
    {
        sync();
        std::vector<Command> commands = panel().commands();
        panel().clearCommands();
        return commands;
    }
    // Start for tests that are not about set-up. It does not set the orientation, so a test that
    // turns the panel has to turn it back.
    void initUpright()
    {
        LCD_SetColorOrder(0);
        LCD_Init();
        sent();
        pauses_.clear();
    }

    TempRoot root_;
    std::unique_ptr<sim::SimDisplayLoudspeaker> hardware_;
    std::vector<Pause> pauses_;
};

// Only the data byte of 0x36 varies. The 0x2A and 0x2B entries open the whole panel, high byte
// first: 0x007F is column 127 and 0x009F is row 159.
const std::vector<Command> initRecord(uint8_t accessControl)
{
    return {{0x01, {}},
            {0x11, {}},
            {0x26, {0x04}},
            {0xF2, {0x00}},
            {0xB1, {0x0A, 0x14}},
            {0xC0, {0x0A, 0x00}},
            {0xC1, {0x00, 0x02}},
            {0xC5, {0x2F, 0x3E}},
            {0xC7, {0x40}},
            {0x2A, {0x00, 0x00, 0x00, 0x7F}},
            {0x2B, {0x00, 0x00, 0x00, 0x9F}},
            {0x36, {accessControl}},
            {0x3A, {0x05}},
            {0x29, {}},
            {0x2C, {}}};
}

// First in the program: it needs the driver as loaded, before any set-up.
TEST_F(LcdBusTest, ColourOrderBeforeSetUpOnlyChangesTheByteInitSends)
{
    ASSERT_EQ(LCD_Initialised(), 0);
    LCD_SetColorOrder(1);
    // No store may reach the pins yet, but the value kept for 0x36 already has bit 0x08 clear.
    EXPECT_TRUE(hardware_->pins().stores().empty());
    EXPECT_EQ(LCD_AccessControl(), 0xC0);

    LCD_Init();
    EXPECT_EQ(sent(), initRecord(0xC0));

    // Each order is set twice and one command is expected, so repeating the present order sends
    // nothing. Order 0 sets bit 0x08 (0xC0 becomes 0xC8), order 1 clears it.
    LCD_SetColorOrder(0);
    LCD_SetColorOrder(0);
    EXPECT_EQ(sent(), (std::vector<Command>{{0x36, {0xC8}}}));
    LCD_SetColorOrder(1);
    LCD_SetColorOrder(1);
    EXPECT_EQ(sent(), (std::vector<Command>{{0x36, {0xC0}}}));
    LCD_SetColorOrder(0);
}

TEST_F(LcdBusTest, InitSendsTheFifteenCommandsWithTheirPauses)
{
    LCD_SetColorOrder(0);
    sent();
    EXPECT_EQ(LCD_DriverInit(), 1);
    EXPECT_EQ(LCD_Initialised(), 1);
    EXPECT_EQ(sent(), initRecord(0xC8));

    // Reset is low for the first pause and high from the second on, both before any command. The
    // counts start at 0 because sent() above emptied the list.
    std::vector<Pause> expected = {{0, false, 15000}, {0, true, 100000}, {1, true, 20000}, {2, true, 20000}};
    for (size_t commands = 3; commands <= 13; ++commands)
        expected.push_back(Pause{commands, true, 1000});
    // None after display on (14); the memory write (15) waits again.
    expected.push_back(Pause{15, true, 1000});
    EXPECT_EQ(pauses_, expected);
    EXPECT_EQ(panel().accessControl(), 0xC8);
    EXPECT_EQ(panel().pixelFormat(), 0x05);
    EXPECT_TRUE(panel().displayOn());
    EXPECT_EQ(panel().faults().total(), 0u);
}

TEST_F(LcdBusTest, WindowsAreClippedToThePanel)
{
    initUpright();
    struct Case {
        uint16_t x1, y1, x2, y2;
        std::vector<Command> sent;
    };
    // In order: ends past the edge are pulled in (200 to 127, 300 to 159); a start at column 130
    // sends nothing; an end before its start is raised to it, so rows 10 to 3 become 10 to 10; row
    // 160, one past the last, sends nothing; rows 150 to 170 end at 159.
    const Case cases[] = {
        {0, 0, 200, 300, {{0x2A, {0, 0, 0, 0x7F}}, {0x2B, {0, 0, 0, 0x9F}}, {0x2C, {}}}},
        {130, 0, 140, 10, {}},
        {0, 10, 5, 3, {{0x2A, {0, 0, 0, 5}}, {0x2B, {0, 10, 0, 10}}, {0x2C, {}}}},
        {3, 160, 4, 170, {}},
        {3, 150, 4, 170, {{0x2A, {0, 3, 0, 4}}, {0x2B, {0, 150, 0, 0x9F}}, {0x2C, {}}}},
    };
    for (const Case& c : cases) {
        LCD_SetWindow(c.x1, c.y1, c.x2, c.y2, 0);
        EXPECT_EQ(sent(), c.sent) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    }
}

TEST_F(LcdBusTest, OrientationSetsTheRotationAndKeepsTheColourOrder)
{
    initUpright();
    struct Case {
        int rgb;
        uint8_t orientation;
        uint8_t access;
    };
    // The byte is the rotation bits, 0xC0, 0x00, 0xA0 and 0x60 for orientations 0 to 3, plus 0x08
    // when the colour order is 0: orientation 2 gives 0xA0 + 0x08 = 0xA8.
    const Case cases[] = {{0, 1, 0x08}, {0, 0, 0xC8}, {1, 1, 0x00}, {1, 0, 0xC0}, {0, 2, 0xA8}, {0, 3, 0x68}};
    for (const Case& c : cases) {
        LCD_SetColorOrder(c.rgb);
        // A changed colour order sends its own 0x36, which must not be mixed with the one from the
        // orientation.
        sent();
        LCD_SetOrientation(c.orientation);
        EXPECT_EQ(sent(), (std::vector<Command>{{0x36, {c.access}}})) << int(c.orientation) << " rgb " << c.rgb;
        EXPECT_EQ(LCD_AccessControl(), c.access);
    }
    LCD_SetOrientation(4);
    EXPECT_TRUE(sent().empty());
    LCD_SetColorOrder(0);
    LCD_SetOrientation(0);
}

// What a person sees: upright at 0xC8, turned by 180 degrees at 0x08, red and
// blue swapped in RGB order; and the pixel read back in the read format.
TEST_F(LcdBusTest, PixelsReachTheGlassAndReadBack)
{
    initUpright();
    LCD_SetWindow(0, 0, 1, 0, 0);
    LCD_SendPixel(0xF800);
    LCD_SendPixel(0x07E0);
    sync();
    EXPECT_EQ(panel().visibleAt(0, 0), 0xF800);
    EXPECT_EQ(panel().visibleAt(1, 0), 0x07E0);

    LCD_SetWindow(0, 0, 0, 0, GUI_WINDOW_READ);
    // The low bits come back as zero, not filled: five red bits 0x1F read as 0xF8, six green bits
    // 0x3F as 0xFC.
    EXPECT_EQ(LCD_ReadPixel(), 0xF80000u);
    LCD_SetWindow(1, 0, 1, 0, GUI_WINDOW_READ);
    EXPECT_EQ(LCD_ReadPixel(), 0x00FC00u);

    // No pixel is written again here: the new order alone makes the stored red show as blue.
    LCD_SetColorOrder(1);
    sync();
    EXPECT_EQ(panel().visibleAt(0, 0), 0x001F);
    LCD_SetColorOrder(0);

    LCD_SetOrientation(1);
    // Address 0,0 of the turned panel is the opposite corner of the glass, 127 - 0 and 159 - 0.
    LCD_SetWindow(0, 0, 0, 0, 0);
    LCD_SendPixel(0x001F);
    sync();
    EXPECT_EQ(panel().visibleAt(127, 159), 0x001F);
    LCD_SetOrientation(0);
    EXPECT_EQ(panel().faults().total(), 0u);
}

// The pixels of a rectangle beyond the panel's edge are not sent, so none
// wraps onto the part the panel shows, and an ignored window takes none.
TEST_F(LcdBusTest, PixelsPastTheClippedEdgeAreNotSent)
{
    initUpright();
    // Columns 126 to 129 are clipped to 126 and 127, so only the first two colours may go out. A
    // third would wrap to column 126 and put blue over the red.
    LCD_SetWindow(126, 0, 129, 0, 0);
    for (GuiColor colour : {0xF800u, 0x07E0u, 0x001Fu, 0xFFFFu})
        LCD_SendPixel(colour);
    LCD_SetWindow(130, 0, 131, 0, 0);
    LCD_SendPixel(0xFFFF);
    LCD_SendPixel(0xFFFF);
    sync();
    EXPECT_EQ(panel().visibleAt(126, 0), 0xF800);
    EXPECT_EQ(panel().visibleAt(127, 0), 0x07E0);
    EXPECT_EQ(panel().faults().total(), 0u);
    // The panel is new for this test, so the count covers both windows: two pixels from the first,
    // none from the second.
    EXPECT_EQ(panel().pixelsWritten(), 2u);
}

// The framework on the panel's own driver shows what it shows through the
// in-memory driver the other tests use.
TEST_F(LcdBusTest, TextOnTheBusLooksAsInMemory)
{
    initUpright();
    char label[] = "-3.5 dB";
    GuiTextProps props = {0, GUI_ALIGN_HCENTRE | GUI_ALIGN_VCENTRE};
    GuiText text = {label, sizeof label, 6, &props, 1000, 0};
    auto draw = [&text] {
        Gui_FillRect(0, 0, 127, 40, 0x0000);
        // This box starts at column 120 and is 20 wide, past the edge at 127, so clipped text is
        // compared too.
        Gui_DrawTextRect(120, 10, 20, 20, &text, 0xFFFF, 0x001F);
        Gui_DrawTextRect(4, 4, 60, 20, &text, 0xFFE0, 0xF800);
    };
    draw();
    sync();
    EXPECT_EQ(panel().faults().total(), 0u);

    // While attached, this second panel takes the drawing, and the one on the pins keeps its
    // picture for the comparison.
    sim::SimLcdPanel memory;
    guiBusAttach(memory);
    draw();
    guiBusDetach();
    EXPECT_TRUE(memory.visible() == panel().visible());
}

// A page of each kind activated, polled and shot through the panel's own
// driver: the glass and the screenshot match the in-memory driver's.
TEST_F(LcdBusTest, PageAndScreenshotOnTheBusLookAsInMemory)
{
    static const uint16_t colours[] = {0x001F, 0xF800};
    static const uint8_t bits[] = {0xF0, 0x0F, 0xAA, 0x55, 0xFF, 0x00, 0x3C, 0xC3};
    static const GuiTaggedImage image = {{'R', 'T', 'E', 'P'}, 8, 8, 0x870C, bits};
    static const GuiBitmap bitmap = {&image, {colours}};
    char caption[] = "OK", words[] = "Level";
    GuiTextProps centred = {0, GUI_ALIGN_HCENTRE | GUI_ALIGN_VCENTRE}, left = {0, 0};
    GuiLabel label = {GuiText{words, sizeof words, 0, &left, 1000, 0}};
    uint8_t pressed = 0;
    GuiButton button = {GuiText{caption, sizeof caption, 6, &centred, 1000, 0}, nullptr, nullptr, &pressed, nullptr};
    GuiPicture picture = {&bitmap};
    GuiProgressBarState barState = {0, 0, GUI_PROGRESS_START_COLOUR, 0};
    GuiProgressBar bar = {&barState};
    GuiObjectState states[4] = {};
    GuiObject objects[4] = {
        {4, 4, 60, 12, 0, nullptr, &label, &GuiKind_Label, nullptr, nullptr, nullptr, 0x3, nullptr, &states[0]},
        {4, 20, 8, 8, 0, nullptr, &picture, &GuiKind_Picture, nullptr, nullptr, nullptr, 0x3, nullptr, &states[1]},
        {4, 32, 100, 8, 0, nullptr, &bar, &GuiKind_ProgressBar, nullptr, nullptr, nullptr, 0x50000003, nullptr,
         &states[2]},
        {4, 44, 50, 24, 0, nullptr, &button, &GuiKind_Button, nullptr, nullptr, nullptr, 0x10050F, nullptr,
         &states[3]}};
    GuiObject* list[] = {&objects[0], &objects[1], &objects[2], &objects[3], nullptr};
    GuiScreenState screenState = {nullptr, 0};
    GuiScreen screen = {list, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 128, 160, 0,
                        GuiText{nullptr, 0, 0, nullptr, 0, 0}, nullptr, GUI_SCREEN_BACKGROUND, nullptr, &screenState};
    auto show = [&](const std::string& shot) {
        // show runs twice, so the states are set back first and both runs start alike.
        for (int at = 0; at < 4; ++at)
            states[at] = GuiObjectState{Gui_InitialState(objects[at].initFlags), nullptr};
        barState = GuiProgressBarState{0, 0, GUI_PROGRESS_START_COLOUR, 0};
        screenState = GuiScreenState{nullptr, 0};
        // A failed assert leaves only this lambda; the test still goes on to its comparisons.
        ASSERT_EQ(Gui_Init(&screen), 1);
        GuiProgressBar_SetValue(&objects[2], 70);
        Gui_Poll();
        ASSERT_EQ(Gui_SaveScreenshot(shot.c_str()), 1);
    };
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    LCD_SetColorOrder(0);
    const std::string onBus = testing::TempDir() + "gui-bus-shot.bmp";
    show(onBus);
    sync();
    EXPECT_EQ(panel().faults().total(), 0u);

    sim::SimLcdPanel memory;
    guiBusAttach(memory);
    const std::string inMemory = testing::TempDir() + "gui-memory-shot.bmp";
    show(inMemory);
    guiBusDetach();
    EXPECT_TRUE(memory.visible() == panel().visible());
    // 128 x 160 pixels at 3 bytes are 61440 bytes, plus 54 of BMP headers. An unopened file reads
    // as empty, so this also keeps two missing files from passing as equal.
    EXPECT_EQ(bytes(onBus).size(), 61494u);
    EXPECT_TRUE(bytes(onBus) == bytes(inMemory));
}

} // namespace
