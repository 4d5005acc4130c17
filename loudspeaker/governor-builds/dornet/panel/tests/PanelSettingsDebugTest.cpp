/*
 * Checks the settings pages, the about and debug pages, and the screenshot taken on a double
 * click. The page tests drive the screen manager directly and follow the focused item and the
 * active page; the debug tests compare texts and their drawn width with the labels. The screenshot
 * tests go through the front switch instead, because a double click depends on timing, and they
 * fix the clock so that the file name is known beforehand. They then read the printed lines and
 * the saved file, and compare its pixels with the panel's.
 */
#include "governor-builds/dornet/panel/tests/PanelHarness.h"

#include "governor-builds/dornet/panel/Panel.h"
#include "governor-builds/dornet/panel/PanelPage.h"
#include "platform/PlatClock.h"

#include <sys/stat.h>

#include <ctime>

namespace {

class PanelSettingsDebugTest : public PanelHarness {
protected:
    void turn(int steps)
    {
        ASSERT_TRUE(front().turn(steps));
        ASSERT_EQ(UI_ReadInputEvents(&manager(), 1), 1);
    }
    // Calls the manager's switch handler itself, so no time passes and no double-click window has
    // to run out. doubleClick() below takes the longer way through the front switch.
    void click() { manager().EncoderSW(); }
    SettingsScreen& settings() { return manager().settings; }
    GuiObject* focused() { return settings().Focused(); }
    const SettingsScreen::Items& items() { return settings().FocusItems(); }
};

TEST_F(PanelSettingsDebugTest, TheSettingsPagesMoveWithoutWrappingAndTheConfirmationsOpenOnNo)
{
    manager().SwitchTo(SCREEN_MENU);
    manager().SwitchTo(SCREEN_SETTINGS);
    ASSERT_EQ(settings().ActivePage(), SettingsScreen::MAIN);
    EXPECT_EQ(focused(), items().restore);
    turn(-1);
    EXPECT_EQ(focused(), items().restore);
    // Two steps reach Back, so one item lies between it and Restore.
    turn(1);
    turn(1);
    EXPECT_EQ(focused(), items().back);
    turn(1);
    EXPECT_EQ(focused(), items().back);
    turn(-1);
    turn(-1);
    click();
    ASSERT_EQ(settings().ActivePage(), SettingsScreen::RESTORE);
    EXPECT_EQ(focused(), items().defaults);

    // Both confirmations open on "No"; down is "Yes", up "No" again.
    for (int page : {SettingsScreen::CONFIRM_DEFAULTS, SettingsScreen::CONFIRM_ADDRESSES}) {
        SCOPED_TRACE(page);
        if (page == SettingsScreen::CONFIRM_ADDRESSES)
            turn(1);
        click();
        ASSERT_EQ(settings().ActivePage(), page);
        EXPECT_EQ(focused(), items().no);
        turn(-1);
        EXPECT_EQ(focused(), items().yes);
        turn(-1);
        EXPECT_EQ(focused(), items().yes);
        turn(1);
        EXPECT_EQ(focused(), items().no);
        turn(1);
        EXPECT_EQ(focused(), items().no);
        // "No" returns to the restore page.
        click();
        EXPECT_EQ(settings().ActivePage(), SettingsScreen::RESTORE);
    }
    // "Yes" on page 6 stays; on page 5 it goes back to the menu.
    click();
    turn(-1);
    click();
    EXPECT_EQ(settings().ActivePage(), SettingsScreen::CONFIRM_ADDRESSES);
    // Selected directly, without the way through the restore page; the focus must start on No in
    // this case too.
    settings().SelectPage(SettingsScreen::CONFIRM_DEFAULTS);
    EXPECT_EQ(focused(), items().no);
    turn(-1);
    click();
    EXPECT_EQ(manager().GetCurrentId(), SCREEN_MENU);

    manager().SwitchTo(SCREEN_SETTINGS);
    settings().SelectPage(SettingsScreen::WOOFER);
    // This page opens on its lower item, so the first step down has nowhere to go and the step up
    // reaches revA.
    EXPECT_EQ(focused(), items().revB);
    turn(1);
    EXPECT_EQ(focused(), items().revB);
    turn(-1);
    EXPECT_EQ(focused(), items().revA);
    click();
    EXPECT_EQ(settings().ActivePage(), SettingsScreen::WOOFER);
}

TEST_F(PanelSettingsDebugTest, TheAboutPageShowsTheVersionAndABlankHardwareLineAndAPressGoesBack)
{
    manager().SwitchTo(SCREEN_MENU);
    manager().ShowSettingsPage();
    ASSERT_EQ(settings().ActivePage(), SettingsScreen::DEVICE);
    EXPECT_STREQ(UI_LabelText(settings().Firmware()), "1.0.43");
    EXPECT_STREQ(UI_LabelText(settings().HwCaption()), "");
    EXPECT_STREQ(UI_LabelText(settings().HwRev()), "");
    // The page has nothing to move between, so a step must neither change the page nor leave the
    // screen.
    turn(1);
    EXPECT_EQ(settings().ActivePage(), SettingsScreen::DEVICE);
    click();
    EXPECT_EQ(manager().GetCurrentId(), SCREEN_MENU);
}

TEST_F(PanelSettingsDebugTest, TheDebugPageCutsItsLinesIgnoresTheEncoderAndAClickGoesBack)
{
    manager().SwitchTo(SCREEN_MENU);
    manager().SwitchTo(SCREEN_DEBUG);
    DebugScreen& debug = manager().debug;
    EXPECT_STREQ(debug.Text(DebugScreen::FIRMWARE_LINE), "FW Version UNDEFINED   ");
    debug.SetLevelLine("Level: 12345678901234");
    // 14 characters remain, counting the caption: "Level: " takes 7 of them and leaves room for 7
    // digits.
    EXPECT_STREQ(debug.Text(DebugScreen::LEVEL_LINE), "Level: 1234567");
    turn(1);
    turn(-1);
    EXPECT_EQ(manager().GetCurrentId(), SCREEN_DEBUG);
    click();
    EXPECT_EQ(manager().GetCurrentId(), SCREEN_MENU);
}

TEST_F(PanelSettingsDebugTest, TheDebugPagesLongestLinesFitTheirLabelsUncut)
{
    DebugScreen& debug = manager().debug;
    const int labelWidth = 120;
    auto debugLineWidth = [](const char* text) { return textWidth(text, 0); };
    // Covers the texts the page starts with, before a setter has been called. The loop counts on
    // the line constants being consecutive from FIRMWARE_LINE to LEVEL_LINE.
    for (int line = DebugScreen::FIRMWARE_LINE; line <= DebugScreen::LEVEL_LINE; ++line)
        EXPECT_LE(debugLineWidth(debug.Text(line)), labelWidth) << debug.Text(line);
    // C and D are the widest digits: ten of the twelve would still be cut.
    const uint8_t wide[6] = {0x0C, 0xDC, 0xD0, 0xDB, 0xCD, 0xDE};
    UI_SetDanteMacAddress(wide);
    EXPECT_LE(debugLineWidth(debug.Text(DebugScreen::MAC_LINE)), labelWidth) << debug.Text(DebugScreen::MAC_LINE);
    // Both address setters write to the same line, so its width is measured after each of them.
    UI_SetMacAddress(wide);
    EXPECT_LE(debugLineWidth(debug.Text(DebugScreen::MAC_LINE)), labelWidth) << debug.Text(DebugScreen::MAC_LINE);
    // With all bits set the result is the longest address and does not depend on byte order.
    UI_SetPrimaryIp(0xFFFFFFFFu);
    EXPECT_STREQ(debug.Text(DebugScreen::IP_LINE), "Dante IP: 255.255.255.255");
    EXPECT_LE(debugLineWidth(debug.Text(DebugScreen::IP_LINE)), labelWidth);
    UI_SetInputSource(5);
    EXPECT_LE(debugLineWidth(debug.Text(DebugScreen::AUDIO_SOURCE_LINE)), labelWidth);
    UI_SetLevel(-100.0f);
    EXPECT_LE(debugLineWidth(debug.Text(DebugScreen::LEVEL_LINE)), labelWidth);
}

class PanelScreenshotTest : public PanelSettingsDebugTest {
protected:
    void SetUp() override
    {
        PanelSettingsDebugTest::SetUp();
        UI_SetScreenshotAction(nullptr);
        struct tm local = {};
        // struct tm counts years from 1900 and months from 0, so 124 and 9 stand for October 2024.
        local.tm_year = 2024 - 1900;
        local.tm_mon = 9;
        local.tm_mday = 4;
        local.tm_hour = 13;
        local.tm_min = 5;
        local.tm_sec = 9;
        // -1 leaves it to mktime() to find out whether daylight saving time applies, so the local
        // hour is 13 in any time zone the test runs in.
        local.tm_isdst = -1;
        // Starting 0.2 s into the second leaves 800 ms before the next one. doubleClick() runs 640
        // ms of passes, so the file name keeps its 09.
        const struct timeval at = {mktime(&local), 200000};
        PLAT_ClockSet(&at);
    }
    void TearDown() override
    {
        // The set clock is global state, so it is released before the harness is taken down and
        // does not reach later tests.
        PLAT_ClockUnset();
        PanelSettingsDebugTest::TearDown();
    }
    // A double click on the switch, and what the panel step printed.
    std::string doubleClick()
    {
        std::string printed;
        // Two presses with 60 ms between the edges put the second press 120 ms after the first.
        // The output of each stretch is collected, since the saving may print during any of them.
        for (bool down : {true, false, true, false}) {
            EXPECT_TRUE(front().press(down));
            printed += run(60);
        }
        return printed + run(400);
    }
};

TEST_F(PanelScreenshotTest, ADoubleClickSavesThePanelAsABmpNamedByTheLocalTime)
{
    const char folder[] = "/home/user/DornetGovernorApp/Screenshots";
    ASSERT_FALSE(root_.exists(folder));
    const std::string printed = doubleClick();
    const std::string name = std::string(folder) + "/2024-10-04_13.05.09.bmp";
    EXPECT_NE(printed.find("Saving BMP: " + name + "\nSuccess\n"), std::string::npos) << printed;
    struct stat info;
    // stat() works on the host's file system, so the panel's path is first mapped into the test's
    // root.
    ASSERT_EQ(stat(root_.at(folder).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);

    const std::string file = root_.read(name);
    // A 54-byte header and 128 * 160 * 3 = 61440 bytes of pixels. A row has 384 bytes, already a
    // multiple of four, so the format needs no padding between rows.
    ASSERT_EQ(file.size(), 54u + 128 * 160 * 3);
    size_t mismatches = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 128; ++x) {
            const uint16_t colour = pixel(x, y);
            // Rows are stored from the bottom up: the panel's row 159 begins at byte 54, and its
            // top left pixel is at 54 + 159 * 384 = 61110.
            const size_t at = 54 + (size_t(159 - y) * 128 + size_t(x)) * 3;
            // The 5, 6 and 5 bits are moved to the top of their bytes and the low bits stay 0, so
            // white 0xFFFF becomes 248, 252, 248. In the file blue comes first and red last.
            const uint8_t red = uint8_t((colour >> 11) << 3), green = uint8_t(((colour >> 5) & 0x3F) << 2),
                          blue = uint8_t((colour & 0x1F) << 3);
            if (uint8_t(file[at]) != blue || uint8_t(file[at + 1]) != green || uint8_t(file[at + 2]) != red)
                ++mismatches;
        }
    EXPECT_EQ(mismatches, 0u);
}

TEST_F(PanelScreenshotTest, APlainFileInThePlaceOfTheFolderPrintsFailureAndNothingElseChanges)
{
    // With a file under this name the folder cannot be created, so the saving has to fail. The
    // path is still printed before the result, and the file must keep its content.
    root_.write("/home/user/DornetGovernorApp/Screenshots", "not a folder");
    const int screen = manager().GetCurrentId();
    const std::string printed = doubleClick();
    EXPECT_NE(printed.find("Saving BMP: /home/user/DornetGovernorApp/Screenshots/2024-10-04_13.05.09.bmp\nFailure\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(root_.read("/home/user/DornetGovernorApp/Screenshots"), "not a folder");
    EXPECT_EQ(manager().GetCurrentId(), screen);
}

} // namespace
