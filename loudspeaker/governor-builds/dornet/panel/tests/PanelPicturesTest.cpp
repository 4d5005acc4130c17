/*
 * Puts the panel's screens up one after another, compares rectangles of the drawn picture with the
 * expected colours and saves the result as an image. A test sets parameters or the link first,
 * enters the screen through the manager, runs the harness so that the drawing happens, and only
 * then reads pixels. Colour checks show where something is drawn, and label texts are compared
 * where the wording matters. The coordinates repeat the layout of the pages, so a moved object has
 * to be moved here too.
 */
#include "governor-builds/dornet/panel/tests/PanelHarness.h"

#include "governor-builds/dornet/panel/OutputCheck.h"
#include "governor-builds/dornet/panel/PanelPage.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// 16-bit colours with five bits of red, six of green and five of blue: 0xF800 sets all the red
// bits and 0x07E0 all the green ones.
const uint16_t picWhite = 0xFFFF, picBlack = 0x0000, picOrange = 0xFB62, picRed = 0xF800;
const uint16_t picGreen = 0x07E0, picGrey = 0x8410;

// The array function once discovery has finished, holding no settings.
const UIVelmaricMenuLink picDiscovered = {[] { return uint8_t(4); }, nullptr, nullptr, nullptr, nullptr};

// The screens as the panel model shows them once the step has drawn them,
// each also written as a PNG for a person (into SONOPLEXIS_SCREENSHOTS when
// it names a folder).
class PanelPicturesTest : public PanelHarness {
protected:
    // Enters the screen from the menu even if it was already the current one, so a second visit
    // begins with a fresh entry. The pixels change only in the run that follows.
    void show(int screen)
    {
        manager().SwitchTo(SCREEN_MENU);
        manager().SwitchTo(screen);
        run(5);
    }
    // From the menu's first row, steps down to an entry, opens it and opens the
    // first entry under it, as the encoder does.
    void openFromMenu(int steps)
    {
        // The first press opens the submenu and the second its first entry. Seven steps lead to
        // "Settings" and "Brightness", four to "Velmaric" and "Set Coverage".
        show(SCREEN_MENU);
        for (int i = 0; i < steps; ++i)
            manager().EncoderInc();
        manager().EncoderSW();
        manager().EncoderSW();
        run(5);
    }
    void TearDown() override
    {
        // Only one test sets the link, but it is cleared after every test so that none inherits
        // it.
        UI_SetVelmaricMenuLink(nullptr);
        PanelHarness::TearDown();
    }
    // The list dialog's four separators, one pixel high from x 1 to 113,
    // nothing beside or below them.
    void expectSeparators(const char* when)
    {
        // Rows start at y 48 and repeat every 16 pixels, which puts the separator of row 0 at 48 +
        // 15 = 63. The fifth row has none below it.
        for (int y : {63, 79, 95, 111}) {
            // A map with a single entry means that the whole line is grey. The two checks after it
            // catch a line that is too long or too thick.
            EXPECT_EQ(colours(1, y, 113, 1), (std::map<uint16_t, size_t>{{picGrey, 113}})) << when << ", y " << y;
            EXPECT_NE(pixel(114, y), picGrey) << when << ", y " << y;
            EXPECT_EQ(colours(1, y + 1, 113, 1).count(picGrey), 0u) << when << ", y " << y;
        }
    }
    // The texts of the dialog's five rows, names and values.
    std::vector<std::string> rowTexts(bool values)
    {
        // Reads the labels and not the fields, so it shows the five rows now in the window. A
        // heading gives an empty value.
        std::vector<std::string> texts;
        const InputDialogScreen& dialog = manager().inputDialog;
        for (int row = 0; row < InputDialogScreen::ROWS; ++row)
            texts.push_back(UI_LabelText(values ? dialog.Value(row) : dialog.Name(row)));
        return texts;
    }
};

// The meter is 129 pixels high from y 18, so its lowest line is y 146. At level 0 nothing of the
// bar's background 0x18C3 may remain, and the 16 pixels of the clip bar must all be red.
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
    // The parameters are 32-bit words, so a float is stored by its bits. -3.25 is shown with one
    // decimal as -3.3.
    ASSERT_EQ(PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, 4, floatBits(-3.25f), 0), 1);
    ASSERT_EQ(PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, 6, floatBits(12.5f), 0), 1);
    show(SCREEN_LEVEL);
    EXPECT_TRUE(inked(4, 25, 120, 22, picBlack, picWhite)) << "the title bar";
    EXPECT_TRUE(inked(8, 70, 88, 44, picOrange)) << "-3.3";
    EXPECT_TRUE(inked(96, 91, 28, 22, picOrange)) << "dB";
    EXPECT_STREQ(UI_LabelText(manager().level.Value()), "-3.3");
    savePicture("level");

    // The stored 12.5 appears rounded to 13, with the same delay as a distance in metres and feet
    // below it.
    show(SCREEN_DELAY);
    EXPECT_TRUE(inked(4, 25, 120, 22, picBlack, picWhite)) << "the title bar";
    EXPECT_TRUE(inked(8, 70, 88, 44, picOrange)) << "13";
    EXPECT_TRUE(inked(4, 135, 60, 22, picOrange)) << "4.3 m";
    EXPECT_TRUE(inked(76, 135, 48, 22, picOrange)) << "14 ft";
    savePicture("delay");

    show(SCREEN_STATUS);
    // This page has nothing to list, so all 134 lines under the status bar must be black.
    EXPECT_EQ(colours(0, 26, 128, 134), (std::map<uint16_t, size_t>{{picBlack, size_t(128 * 134)}}));
    EXPECT_TRUE(inked(49, 0, 59, 14, picWhite)) << "the status label";
    savePicture("status");
}

// Rows are 22 pixels high from y 25, so row 6 starts at 25 + 22 * 5 = 135. The scroll marks have
// their own column at x 113.
TEST_F(PanelPicturesTest, TheMenuDrawsItsRowsHighlightAndScrollMarks)
{
    show(SCREEN_MENU);
    EXPECT_TRUE(inked(1, 25, 99, 22, picRed)) << "Input, highlighted";
    for (int row = 2; row <= 6; ++row)
        EXPECT_TRUE(inked(1, uint16_t(25 + 22 * (row - 1)), 99, 22, picWhite)) << "row " << row;
    EXPECT_TRUE(inked(113, 135, 10, 22, picGreen)) << "the down mark";
    // Nothing lies above the first item, so the mark's place beside rows 1 and 2 stays empty.
    EXPECT_EQ(colours(113, 25, 10, 44), (std::map<uint16_t, size_t>{{picBlack, size_t(10 * 44)}}));
    savePicture("menu-main");

    // Nine steps go from "Input" to "Back", the last of the ten items. The mark then changes from
    // the bottom of the column to the top.
    for (int i = 0; i < 9; ++i)
        manager().EncoderInc();
    run(5);
    EXPECT_TRUE(inked(1, 135, 99, 22, picRed)) << "Back, highlighted";
    EXPECT_TRUE(inked(113, 25, 10, 22, picGreen)) << "the up mark at row 1";
    EXPECT_EQ(colours(113, 135, 10, 22), (std::map<uint16_t, size_t>{{picBlack, size_t(10 * 22)}}));
    savePicture("menu-main-at-back");

    for (int i = 0; i < 9; ++i)
        manager().EncoderDec();
    manager().EncoderSW();
    run(5);
    // A submenu shows its title, black on white, where the main menu has its first row. Its items
    // therefore begin at y 47.
    EXPECT_TRUE(inked(1, 25, 126, 22, picBlack, picWhite)) << "the title bar";
    EXPECT_TRUE(inked(1, 47, 99, 22, picRed)) << "None, highlighted";
    EXPECT_TRUE(inked(113, 135, 10, 22, picGreen));
    EXPECT_EQ(colours(113, 47, 10, 22), (std::map<uint16_t, size_t>{{picBlack, size_t(10 * 22)}}));
    savePicture("menu-input");
}

// Draws the value dialog, both forms of the confirmation and the two alert pages.
TEST_F(PanelPicturesTest, TheDialogsDrawTheirValuesAndButtons)
{
    ASSERT_EQ(PRM_SetTargetParameter(PRM_TARGET_GLOBAL, 15, 75, 0), 1);
    openFromMenu(7);
    ASSERT_EQ(manager().GetCurrentId(), SCREEN_SINGLE_INPUT_DIALOG);
    EXPECT_TRUE(inked(4, 25, 120, 22, picBlack, picWhite)) << "Brightness";
    EXPECT_TRUE(inked(8, 70, 88, 44, picOrange)) << "7";
    // The bar is checked by its value and by two pixels, x 70 within the filled part and x 90
    // beyond it.
    EXPECT_EQ(UI_BarValue(manager().singleInputDialog.Progress()), 66);
    EXPECT_NE(pixel(70, 146), picBlack) << "inside the bar's 66 %";
    EXPECT_EQ(pixel(90, 146), picBlack) << "past it";
    savePicture("dialog-brightness");

    ConfirmDialogScreen& confirm = manager().confirmDialog;
    const bool okOnly[] = {false, true};
    // The same dialog object serves both forms, so the texts and okOnly are set anew after Clear
    // and before the dialog is entered.
    for (bool only : okOnly) {
        // The menu, entered from the dialog, takes its answer and clears it.
        manager().SwitchTo(SCREEN_MENU);
        confirm.Clear();
        confirm.SetTitle(only ? "Recall Preset" : "Restore Defaults");
        confirm.SetLine(0, only ? "Preset 3" : "Restore");
        confirm.SetLine(1, only ? "has not been" : "factory");
        confirm.SetLine(2, only ? "stored." : "defaults?");
        confirm.okOnly = only;
        manager().SwitchTo(SCREEN_CONFIRM_DIALOG);
        run(5);
        EXPECT_TRUE(inked(4, 25, 120, 22, picBlack, picWhite));
        for (int line = 0; line < 3; ++line)
            EXPECT_TRUE(inked(4, uint16_t(47 + 22 * line), 120, 22, picWhite)) << line;
        // With OK alone the focus is on OK and the place of CANCEL is black. In a question CANCEL
        // has the focus, so a press without a step declines.
        if (only) {
            EXPECT_TRUE(inked(4, 135, 48, 22, picRed)) << "OK focused";
            EXPECT_EQ(colours(52, 135, 72, 22), (std::map<uint16_t, size_t>{{picBlack, size_t(72 * 22)}}));
        } else {
            EXPECT_TRUE(inked(4, 135, 48, 22, picWhite)) << "OK";
            EXPECT_TRUE(inked(52, 135, 72, 22, picRed)) << "CANCEL focused";
        }
        savePicture(only ? "confirm-ok-only" : "confirm-question");
    }

    // Both pages fill the whole panel with dark red, 0x8000, and use white for the text.
    const int alerts[] = {SCREEN_ALERT, SCREEN_HW_ERROR};
    for (int alert : alerts) {
        show(alert);
        EXPECT_TRUE(inked(0, 0, 128, 160, picWhite, 0x8000));
        EXPECT_TRUE(inked(4, 69, 120, 22, picWhite, 0x8000)) << "PROTECT or ERROR";
        savePicture(alert == SCREEN_ALERT ? "alert" : "hw-error");
    }
}

// "Set Params" as the user reaches it, through "Velmaric" and "Set
// Coverage": the eight fields, five rows at a time.
TEST_F(PanelPicturesTest, SetParamsDrawsItsEightFieldsFiveRowsAtATime)
{
    // The link has to be set before the menu is worked: its phase of 4 lets the dialog open
    // without the wait message, and with no settings function the fields show their first values.
    UI_SetVelmaricMenuLink(&picDiscovered);
    openFromMenu(4);
    InputDialogScreen& dialog = manager().inputDialog;
    ASSERT_EQ(manager().GetCurrentId(), SCREEN_INPUT_DIALOG);
    ASSERT_EQ(dialog.fields.size(), 8u);
    EXPECT_STREQ(UI_LabelText(dialog.Title()), "Set Params");
    EXPECT_EQ(rowTexts(false), (std::vector<std::string>{"Input", "Voicing", "Array", "Btm Height", "Venue"}));
    const std::vector<std::string> values = rowTexts(true);
    // The first value, the input's name, depends on the stored parameter, so the comparison starts
    // at the second row.
    EXPECT_EQ(std::vector<std::string>(values.begin() + 1, values.end()),
              (std::vector<std::string>{"None", "", "3.0 m", ""}));
    EXPECT_TRUE(inked(4, 25, 120, 22, picBlack, picWhite)) << "the title";
    for (int row = 0; row < InputDialogScreen::ROWS; ++row)
        EXPECT_TRUE(inked(1, 48 + 16 * row, 56, 14, picOrange)) << "name " << row;
    // The selected value fills its place from x 57, 56 pixels wide. An unselected one is checked
    // only from x 71, 42 pixels wide.
    EXPECT_TRUE(inked(57, 48, 56, 14, picRed)) << "the input, selected";
    EXPECT_TRUE(inked(71, 64, 42, 14, picWhite)) << "None";
    EXPECT_TRUE(inked(71, 96, 42, 14, picWhite)) << "3.0 m";
    // Fields 2 and 4, "Array" and "Venue", are headings. Their value places must stay black.
    for (int heading : {2, 4})
        EXPECT_EQ(colours(57, 48 + 16 * heading, 56, 14), (std::map<uint16_t, size_t>{{picBlack, size_t(56 * 14)}}))
            << "a heading has no value, row " << heading;
    EXPECT_EQ(colours(115, 48, 10, 10), (std::map<uint16_t, size_t>{{picBlack, 100}})) << "nothing above";
    EXPECT_TRUE(inked(115, 112, 10, 10, picGreen)) << "more below";
    EXPECT_TRUE(inked(4, 135, 48, 22, picWhite)) << "OK";
    EXPECT_TRUE(inked(52, 135, 72, 22, picWhite)) << "CANCEL";
    expectSeparators("opened");
    savePicture("dialog-set-params");

    // Down past both headings to the last field: the window follows it.
    for (int i = 0; i < 5; ++i)
        manager().EncoderInc();
    run(5);
    ASSERT_EQ(dialog.selected, 7);
    EXPECT_EQ(dialog.top, 3);
    EXPECT_EQ(rowTexts(false), (std::vector<std::string>{"Btm Height", "Venue", "Start", "End", "Ear Height"}));
    EXPECT_EQ(rowTexts(true), (std::vector<std::string>{"3.0 m", "", "5.0 m", "15.0 m", "Seated"}));
    for (int row = 0; row < InputDialogScreen::ROWS; ++row)
        EXPECT_TRUE(inked(1, 48 + 16 * row, 56, 14, picOrange)) << "name " << row;
    EXPECT_TRUE(inked(57, 112, 56, 14, picRed)) << "Seated, selected";
    EXPECT_TRUE(inked(71, 48, 42, 14, picWhite)) << "3.0 m, no longer selected";
    EXPECT_TRUE(inked(115, 48, 10, 10, picGreen)) << "more above";
    EXPECT_EQ(colours(115, 112, 10, 10), (std::map<uint16_t, size_t>{{picBlack, 100}})) << "nothing below";
    expectSeparators("scrolled");
    savePicture("dialog-set-params-at-ear-height");

    // Editing lights the row's name and steps its value.
    manager().EncoderSW();
    manager().EncoderInc();
    run(5);
    EXPECT_EQ(dialog.fields[7].Text(true), "Standing");
    EXPECT_TRUE(inked(1, 112, 56, 14, picWhite)) << "Ear Height, edited";
    EXPECT_TRUE(inked(57, 112, 56, 14, picRed)) << "Standing";
    expectSeparators("edited");
    savePicture("dialog-set-params-editing");
}

TEST_F(PanelPicturesTest, DebugAboutAndSelfPagesDrawWhereTheirObjectsLie)
{
    show(SCREEN_DEBUG);
    // The logo's frame at its corners, black around it.
    EXPECT_EQ(pixel(32, 10), picWhite);
    // The frame is 64 pixels square, from (32, 10) to (95, 73). The next check takes the pixel
    // just left of it.
    EXPECT_EQ(pixel(95, 73), picWhite);
    EXPECT_EQ(pixel(31, 10), picBlack);
    EXPECT_TRUE(inked(4, 82, 120, 15, picWhite)) << "the firmware line";
    savePicture("debug");

    // The page is opened by its own call and not by show(), so the run for the drawing is needed
    // here as well.
    manager().ShowSettingsPage();
    run(5);
    EXPECT_TRUE(inked(66, 54, 58, 13, picWhite)) << "1.0.43";
    EXPECT_EQ(colours(4, 71, 120, 13), (std::map<uint16_t, size_t>{{picBlack, size_t(120 * 13)}}));
    savePicture("about");

    show(SCREEN_SELF);
    EXPECT_TRUE(inked(4, 47, 60, 22, picRed)) << "Start, focused";
    EXPECT_TRUE(inked(4, 135, 121, 22, picWhite)) << "Back";
    savePicture("self-before-the-walk");
    // The walk is marked as running and started before its step is shown, and the run after that
    // draws all three changes together.
    manager().self.SetRunning(true);
    manager().self.SetStarted();
    manager().self.ShowStep(3, OUTPUTCHECK_DRIVERS);
    run(5);
    EXPECT_TRUE(inked(34, 69, 60, 44, picWhite)) << "LF3";
    EXPECT_TRUE(inked(4, 113, 120, 22, picWhite)) << "3 / 36";
    // The bar holds 3 of 36 in place of "Back".
    EXPECT_NE(pixel(6, 146), picBlack);
    EXPECT_EQ(pixel(60, 146), picBlack);
    // No white may be left here, as the text of "Back" would otherwise show through the bar.
    EXPECT_EQ(colours(4, 135, 121, 22).count(picWhite), 0u);
    savePicture("self-during-the-walk");
}

} // namespace
