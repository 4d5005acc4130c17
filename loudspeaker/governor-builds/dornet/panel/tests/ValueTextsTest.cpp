/*
 * Feeds values into the panel through its UI setters and compares the exact texts on the screens
 * that show them. One setter can reach several labels, each with its own format, so a row or a
 * call is followed by checks on more than one screen. The last test goes through the parameter
 * store instead: values are written there and reach the labels by a refresh.
 */
#include "governor-builds/dornet/panel/tests/PanelHarness.h"

#include <cmath>

namespace {

class ValueTextsTest : public PanelHarness {};

TEST_F(ValueTextsTest, LevelsAndDelaysAreRoundedAsThePanelShowsThem)
{
    ScreenManager& screens = manager();
    // The debug line drops the fraction, so 9.96 reads 9, while the other two round to one decimal
    // and read 10.0. A half rounds away from zero, -3.25 to -3.3, and a small negative level keeps
    // its sign as -0.0.
    const struct {
        float level;
        const char* debug;
        const char* levelScreen;
        const char* idle;
    } levels[] = {{-3.25f, "Level: -3 dB", "-3.3", "-3.3 dB"},
                  {0.04f, "Level: 0 dB", "0.0", "0.0 dB"},
                  {-0.04f, "Level: 0 dB", "-0.0", "-0.0 dB"},
                  {9.96f, "Level: 9 dB", "10.0", "10.0 dB"},
                  // A word that is no number shows as 0.
                  {std::nanf(""), "Level: 0 dB", "0.0", "0.0 dB"}};
    for (const auto& row : levels) {
        UI_SetLevel(row.level);
        EXPECT_STREQ(screens.debug.Text(DebugScreen::LEVEL_LINE), row.debug) << row.level;
        EXPECT_STREQ(UI_LabelText(screens.level.Value()), row.levelScreen) << row.level;
        EXPECT_STREQ(UI_LabelText(UI_StatusBarLabel()), row.idle) << row.level;
    }
    // From 10 ms up the delay is shown whole, below that with one decimal. The distances fit sound
    // travelling about 0.343 m per ms: 12.5 ms gives 4.29 m, shown as 4.3 m, or 14.07 ft, shown as
    // 14 ft.
    const struct {
        float delay;
        const char* ms;
        const char* feet;
        const char* metres;
    } delays[] = {{12.5f, "13", "14 ft", "4.3 m"}, {3.14f, "3.1", "4 ft", "1.1 m"}, {10.0f, "10", "11 ft", "3.4 m"}};
    for (const auto& row : delays) {
        UI_SetDelay(row.delay);
        EXPECT_STREQ(UI_LabelText(screens.delay.Value()), row.ms) << row.delay;
        EXPECT_STREQ(UI_LabelText(screens.delay.Feet()), row.feet) << row.delay;
        EXPECT_STREQ(UI_LabelText(screens.delay.Metres()), row.metres) << row.delay;
    }
}

TEST_F(ValueTextsTest, InputsAndAddressesGoToEveryScreenThatShowsThem)
{
    ScreenManager& screens = manager();
    UI_SetInputSource(4);
    // Source 9 is not taken, so the name set by 4 stays.
    UI_SetInputSource(9);
    EXPECT_STREQ(screens.debug.Text(DebugScreen::AUDIO_SOURCE_LINE), "Input: Dante");
    EXPECT_STREQ(UI_LabelText(screens.idle.InputName()), "Dante");

    UI_SetPrimaryIp(192u << 24 | 168u << 16 | 1u << 8 | 2u);
    EXPECT_STREQ(screens.debug.Text(DebugScreen::IP_LINE), "Dante IP: 192.168.1.2");
    for (const char* text : {UI_LabelText(screens.settings.Ip()), UI_LabelText(screens.settings.DanteIp()),
                             UI_LabelText(screens.idle.Primary())})
        EXPECT_STREQ(text, "192.168.1.2");
    // The address holds its first part in the top byte. The debug screen has one IP line for both
    // addresses, and it shows the one set last.
    UI_SetSecondaryIp(10u << 24 | 1u);
    EXPECT_STREQ(screens.debug.Text(DebugScreen::IP_LINE), "Dante IP: 10.0.0.1");
    EXPECT_STREQ(UI_LabelText(screens.idle.Secondary()), "10.0.0.1");

    const uint8_t mac[6] = {0x00, 0x1D, 0xC1, 0x0A, 0xB2, 0xFF};
    UI_SetMacAddress(mac);
    EXPECT_STREQ(screens.debug.Text(DebugScreen::MAC_LINE), "MAC: 00:1D:C1:0A:B2:FF");
    // This setter also overwrites the debug screen's only MAC line; the prefix tells the two
    // apart.
    UI_SetDanteMacAddress(mac);
    EXPECT_STREQ(screens.debug.Text(DebugScreen::MAC_LINE), "D. MAC: 00:1D:C1:0A:B2:FF");
    EXPECT_STREQ(UI_LabelText(screens.settings.Mac()), "00:1D:C1:0A:B2:FF");
    EXPECT_STREQ(UI_LabelText(screens.settings.DanteMac()), "00:1D:C1:0A:B2:FF");
    UI_SetAddressLine("A line far longer than any buffer of the panel holds");
    // A longer line is cut to leave room for the terminating zero.
    EXPECT_EQ(std::string(UI_LabelText(screens.idle.AddressLine())).size(), size_t(UIText::CAPACITY - 1));
}

TEST_F(ValueTextsTest, TheStoredSnapshotIsShownWhenTheStoreRefreshesIt)
{
    ScreenManager& screens = manager();
    // Numbers 4 and 6 take the bit pattern of a float, 3 and 1 a plain integer. The labels are
    // read only after the refresh.
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 4, floatBits(-6.5f)), 1);
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 6, floatBits(2.0f)), 1);
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 3, 1), 1);
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 1, 2), 1);
    UI_RefreshSnapshotValues();
    EXPECT_STREQ(UI_LabelText(screens.level.Value()), "-6.5");
    EXPECT_STREQ(UI_LabelText(screens.delay.Value()), "2.0");
    EXPECT_STREQ(UI_LabelText(screens.idle.InputName()), "AES L");
    EXPECT_FALSE(GuiObject_IsEnabled(screens.idle.Meter()));
    // The bar takes a value even though the meter was just found disabled.
    UI_SetMeterLevel(-12);
    EXPECT_EQ(UI_BarValue(screens.idle.Meter()), 70);
}

} // namespace
