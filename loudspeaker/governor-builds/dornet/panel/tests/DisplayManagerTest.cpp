/*
 * Tests the panel's display as a whole on the harness: fading, dimming and switching off of the
 * backlight, the return to the idle screen, the brightness and time settings, turning over by
 * tilt, and the colour order. The tests advance the harness tick by tick and then look at the
 * backlight file, the display's state, the current screen or single pixels. Times are ticks of the
 * harness clock, so the order of the runTo calls within a test matters.
 */
#include "governor-builds/dornet/panel/tests/PanelHarness.h"

#include "governor-builds/dornet/DornetTilt.h"
#include "governor/TiltManager.h"
#include "platform/PlatRoot.h"

#include <filesystem>
#include <fstream>

namespace {

class DisplayManagerTest : public PanelHarness {
protected:
    // Runs to the tick, noting each tick at which the backlight file was
    // written (it is taken away after each write).
    std::vector<uint32_t> writesUntil(uint32_t until)
    {
        std::vector<uint32_t> writes;
        // The file must be gone at the start, as its presence after a tick is what counts as a
        // write.
        front().removeBacklight();
        while (tick() < until) {
            run(1);
            if (std::filesystem::exists(root_.path() + sim::SimFrontPanel::BACKLIGHT_FILE)) {
                writes.push_back(tick());
                // Read before the file is removed, since the value cannot be had from the file
                // afterwards.
                last_ = front().backlight();
                front().removeBacklight();
            }
        }
        return writes;
    }
    // Does nothing when the tick has already passed, so targets have to rise within a test.
    void runTo(uint32_t until)
    {
        while (tick() < until)
            run(1);
    }
    void tilt(double degrees)
    {
        front().setTilt(degrees);
        // The samples are taken before the clock runs, so the new angle is there when the tilt
        // manager next asks for it.
        for (int i = 0; i < 40; ++i)
            tsaccelerometer_Sample();
        // The tilt manager takes the angles every 2 s, first 5 s after its start.
        run(5100);
    }
    std::string last_;
};

TEST_F(DisplayManagerTest, TheBacklightFadesInDimsAndGoesOffWritingAtMostTwiceASecond)
{
    const std::vector<uint32_t> writes = writesUntil(62000);
    // Without any write the loop below would check nothing and pass.
    ASSERT_FALSE(writes.empty());
    for (size_t i = 1; i < writes.size(); ++i)
        EXPECT_GT(writes[i] - writes[i - 1], 500u) << i;
    EXPECT_EQ(last_, "0");
    EXPECT_EQ(display().state, DISPLAY_OFF);
    EXPECT_EQ(manager().GetCurrentId(), SCREEN_IDLE);
}

TEST_F(DisplayManagerTest, TheLevelsReachTheFileAsTheTimeOutsPass)
{
    // One row to each side of the changes: still on at 4900 and dimmed by 6200, still dimmed at
    // 59000 and off by 61200.
    const struct {
        uint32_t at;
        const char* value;
        int state;
    } table[] = {{1200, "71", DISPLAY_ON}, {4900, "71", DISPLAY_ON}, {6200, "24", DISPLAY_DIMMED},
                 {59000, "24", DISPLAY_DIMMED}, {61200, "0", DISPLAY_OFF}};
    for (const auto& row : table) {
        runTo(row.at);
        EXPECT_EQ(front().backlight(), row.value) << row.at;
        EXPECT_EQ(display().state, row.state) << row.at;
    }
    // A step wakes the display without reaching the screen: the idle screen
    // would have opened the menu.
    ASSERT_TRUE(front().turn(1));
    run(2);
    EXPECT_EQ(manager().GetCurrentId(), SCREEN_IDLE);
    EXPECT_EQ(display().state, DISPLAY_FADING_IN);
    // Leaves time for the fade and for the last write, which may have to wait for the gap of 500
    // after the one before.
    runTo(tick() + 1100);
    EXPECT_EQ(front().backlight(), "71");
}

TEST_F(DisplayManagerTest, TheStatusScreenFreezesTheBacklightAndOtherScreensReturnHome)
{
    runTo(1200);
    manager().SwitchTo(SCREEN_STATUS);
    // Well past 61200, at which the idle screen has already gone dark in the test of the
    // time-outs.
    runTo(70000);
    EXPECT_EQ(display().state, DISPLAY_ON);
    EXPECT_EQ(front().backlight(), "71");
    EXPECT_EQ(manager().GetCurrentId(), SCREEN_STATUS);

    manager().SwitchTo(SCREEN_LEVEL);
    // The return home is measured from the switch: there has been no input since the start, yet
    // the level screen stays for its full 5 s.
    const uint32_t switched = tick();
    runTo(switched + 5000);
    EXPECT_EQ(manager().GetCurrentId(), SCREEN_LEVEL);
    runTo(switched + 5003);
    EXPECT_EQ(manager().GetCurrentId(), SCREEN_IDLE);
}

TEST_F(DisplayManagerTest, ANewFullLevelShowsWhileOnAndNotWhileDimmed)
{
    runTo(1200);
    UI_SetFullBrightness(50);
    EXPECT_EQ(display().brightness, 50);
    const uint32_t set = tick();
    // The brightness changes at once, but the file may lag by the 500 between writes. Its number
    // is on another scale: a brightness of 50 is written as 52.
    runTo(set + 502);
    EXPECT_EQ(front().backlight(), "52");
    runTo(6500);
    ASSERT_EQ(display().state, DISPLAY_DIMMED);
    UI_SetFullBrightness(80);
    // 700 ticks after the new setting, longer than the gap between writes, so a write caused by it
    // would have shown by now.
    runTo(7200);
    EXPECT_EQ(front().backlight(), "24");
    EXPECT_EQ(UI_GetDisplayTiming()->fullBrightness, 80u);
}

TEST_F(DisplayManagerTest, EqualFullAndDimmedLevelsRestartTheFadeInFromItsBeginning)
{
    // With both levels at 50 the brightness while dimmed gives no hint of how far a fade has come,
    // so the wake-up has to start it afresh.
    UI_SetFullBrightness(50);
    UI_SetDimBrightness(50);
    runTo(6500);
    ASSERT_EQ(display().state, DISPLAY_DIMMED);
    ASSERT_EQ(display().brightness, 50);
    ASSERT_TRUE(front().turn(1));
    run(1);
    const uint32_t woken = tick();
    EXPECT_EQ(display().state, DISPLAY_FADING_IN);
    EXPECT_EQ(display().stateStart, woken);
    run(100);
    // Below 50 although the display stood at 50 when it was woken, which shows that the fade began
    // anew.
    EXPECT_LT(display().brightness, 50);
    runTo(woken + 600);
    EXPECT_EQ(display().brightness, 50);
    EXPECT_EQ(display().state, DISPLAY_ON);
}

TEST_F(DisplayManagerTest, TheSettersStoreTheirTimings)
{
    // The setters take seconds and the timings hold milliseconds.
    UI_SetHomeTimeout(7);
    UI_SetDimTimeout(8);
    UI_SetOffTimeout(9);
    EXPECT_EQ(UI_GetDisplayTiming()->homeTimeoutMs, 7000u);
    EXPECT_EQ(UI_GetDisplayTiming()->dimTimeoutMs, 8000u);
    EXPECT_EQ(UI_GetDisplayTiming()->offTimeoutMs, 9000u);
    // The store hands GLOBAL values 15 to 19 over.
    EXPECT_EQ(PRM_SetTargetParameter(PRM_TARGET_GLOBAL, 17, 30, 0), 1);
    // Value 17 is the home time-out in seconds, replacing the 7000 set above with 30000; value 16
    // is the dimmed brightness.
    EXPECT_EQ(PRM_SetTargetParameter(PRM_TARGET_GLOBAL, 16, 10, 0), 1);
    EXPECT_EQ(UI_GetDisplayTiming()->homeTimeoutMs, 30000u);
    EXPECT_EQ(UI_GetDisplayTiming()->dimBrightness, 10u);
}

TEST_F(DisplayManagerTest, TiltBeyondFiveDegreesTurnsThePanelOverAndBack)
{
    printedBy([] { TILTMGR_Init(); });
    // Level: the idle page's upper triangle has its tip at the top left.
    run(2);
    EXPECT_EQ(pixel(7, 0), 0x2104);
    tilt(-6.0);
    EXPECT_TRUE(manager().IsFlipped());
    EXPECT_EQ(accessControl(), 0x08);
    // Turned over, the pixel at (7, 0) lands at (120, 159), the opposite corner of a panel of 128
    // × 160.
    EXPECT_EQ(pixel(127 - 7, 159), 0x2104);
    EXPECT_EQ(pixel(7, 0), 0x0000);
    // Back within five degrees is not enough to turn the panel again; it keeps its side until the
    // tilt passes five degrees the other way.
    tilt(-4.0);
    EXPECT_TRUE(manager().IsFlipped());
    tilt(6.0);
    EXPECT_FALSE(manager().IsFlipped());
    EXPECT_EQ(accessControl(), 0xC8);
    EXPECT_EQ(pixel(7, 0), 0x2104);
}

TEST_F(DisplayManagerTest, TheColourOrderFileSwapsRedAndBlue)
{
    DisplaySettings* settings = UI_GetDisplaySettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->ReadLcdRgb(), 0);
    EXPECT_EQ(accessControl(), 0xC8);
    // A yellow triangle shows the order.
    UI_ShowNeighbourLinks(1, 2);
    run(2);
    EXPECT_EQ(pixel(7, 0), 0xFF27);

    char path[PLAT_PATH_MAX];
    ASSERT_EQ(PLAT_Path("SETTINGS_LCD_RGB", path, sizeof path), 1);
    // The stream does not create missing directories, and without them the file would silently not
    // come into being.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // An empty file is enough, as its presence is the setting.
    std::ofstream(path).close();
    EXPECT_EQ(settings->ReadLcdRgb(), 1);
    EXPECT_EQ(accessControl(), 0xC0);
    // 0xFF27 has red 31, green 57 and blue 7; with red and blue exchanged that is 0x3F3F.
    EXPECT_EQ(pixel(7, 0), 0x3F3F);

    // Writing 0 removes the file and restores the order at once, without another read.
    settings->WriteLcdRgb(0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(accessControl(), 0xC8);
    settings->WriteUnitsImperial(1);
    EXPECT_EQ(settings->ReadUnitsImperial(), 1);
    settings->WriteUnitsImperial(0);
    EXPECT_EQ(settings->ReadUnitsImperial(), 0);
}

} // namespace
