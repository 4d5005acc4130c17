#include "governor-builds/dornet/panel/tests/PanelHarness.h"

#include "governor-builds/dornet/panel/OutputCheck.h"
#include "governor-builds/dornet/panel/PanelPage.h"

#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

const uint16_t picWhite = 0xFFFF, picBlack = 0x0000, picOrange = 0xFB62, picRed = 0xF800;

// The screens as the panel model shows them once the step has drawn them,
// each also written as a PNG for a person (into SONOPLEXIS_SCREENSHOTS when
// it names a folder).
class PanelPicturesTest : public PanelHarness {
protected:
    void show(int screen)
    {
        manager().SwitchTo(SCREEN_MENU);
        manager().SwitchTo(screen);
        run(5);
    }
};

TEST_F(PanelPicturesTest, TheIdleMeterFillsFromGreenAndLightsTheClipBarAtZero)
{
    run(5);
    UI_SetMeterLevel(0);
    run(5);
    EXPECT_EQ(pixel(8, 18 + 128), 0x07E0) << "the bottom of the gradient";
    EXPECT_EQ(colours(0, 11, 4, 4), (std::map<uint16_t, size_t>{{picRed, 16}}));
    EXPECT_EQ(colours(0, 18, 16, 129).count(0x18C3), 0u);
    savePicture("idle-dsp1-at-0-db");
}

TEST_F(PanelPicturesTest, LevelDelayAndStatusShowTheirLabels)
{
    ASSERT_EQ(PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, 4, floatBits(-3.25f), 0), 1);
    ASSERT_EQ(PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, 6, floatBits(12.5f), 0), 1);
    show(SCREEN_LEVEL);
    EXPECT_TRUE(inked(4, 25, 120, 22, picBlack, picWhite)) << "the title bar";
    EXPECT_TRUE(inked(8, 70, 88, 44, picOrange)) << "-3.3";
    EXPECT_TRUE(inked(96, 91, 28, 22, picOrange)) << "dB";
    EXPECT_STREQ(UI_LabelText(manager().level.Value()), "-3.3");
    savePicture("level");

    show(SCREEN_DELAY);
    EXPECT_TRUE(inked(4, 25, 120, 22, picBlack, picWhite)) << "the title bar";
    EXPECT_TRUE(inked(8, 70, 88, 44, picOrange)) << "13";
    EXPECT_TRUE(inked(4, 135, 60, 22, picOrange)) << "4.3 m";
    EXPECT_TRUE(inked(76, 135, 48, 22, picOrange)) << "14 ft";
    savePicture("delay");

    show(SCREEN_STATUS);
    EXPECT_EQ(colours(0, 26, 128, 134), (std::map<uint16_t, size_t>{{picBlack, size_t(128 * 134)}}));
    EXPECT_TRUE(inked(49, 0, 59, 14, picWhite)) << "the status label";
    savePicture("status");
}

TEST_F(PanelPicturesTest, DebugAboutAndSelfPagesDrawWhereTheirObjectsLie)
{
    show(SCREEN_DEBUG);
    // The logo's frame at its corners, black around it.
    EXPECT_EQ(pixel(32, 10), picWhite);
    EXPECT_EQ(pixel(95, 73), picWhite);
    EXPECT_EQ(pixel(31, 10), picBlack);
    EXPECT_TRUE(inked(4, 82, 120, 15, picWhite)) << "the firmware line";
    savePicture("debug");

    manager().ShowSettingsPage();
    run(5);
    EXPECT_TRUE(inked(66, 54, 58, 13, picWhite)) << "1.0.43";
    EXPECT_EQ(colours(4, 71, 120, 13), (std::map<uint16_t, size_t>{{picBlack, size_t(120 * 13)}}));
    savePicture("about");

    show(SCREEN_SELF);
    EXPECT_TRUE(inked(4, 47, 60, 22, picRed)) << "Start, focused";
    EXPECT_TRUE(inked(4, 135, 121, 22, picWhite)) << "Back";
    savePicture("self-before-the-walk");
    manager().self.SetRunning(true);
    manager().self.SetStarted();
    manager().self.ShowStep(3, OUTPUTCHECK_DRIVERS);
    run(5);
    EXPECT_TRUE(inked(34, 69, 60, 44, picWhite)) << "LF3";
    EXPECT_TRUE(inked(4, 113, 120, 22, picWhite)) << "3 / 36";
    // The bar holds 3 of 36 in place of "Back".
    EXPECT_NE(pixel(6, 146), picBlack);
    EXPECT_EQ(pixel(60, 146), picBlack);
    EXPECT_EQ(colours(4, 135, 121, 22).count(picWhite), 0u);
    savePicture("self-during-the-walk");
}

} // namespace
