/*
 * Puts labels, buttons, pictures and progress bars on a test page and checks what reaches the
 * simulated panel. A test builds its objects, shows the screen, changes a value, focus or caption,
 * and calls Gui_Poll, which does the pending redraw. It then looks either at the resulting pixels
 * or at the logged windows, which also reveal the order of drawing and redraws that should not
 * happen. The last test compares a whole page with a stored picture.
 */
#include "governor-builds/dornet/gui/GuiKinds.h"
#include "governor-builds/dornet/gui/tests/GuiPageHarness.h"
#include "governor-builds/dornet/gui/tests/GuiPictureFileHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

const uint16_t iconColours[] = {0x001F, 0xF800};
// Builds a picture of one bit per pixel, three bytes to a row: the upper 12 rows are all ones, and
// in the lower 12 each byte has only its low four bits set. The buffer is static because the image
// keeps pointing at it.
const uint8_t* iconBits()
{
    static uint8_t bits[24 * 3];
    for (int row = 0; row < 24; ++row)
        for (int byte = 0; byte < 3; ++byte)
            bits[row * 3 + byte] = row < 12 ? 0xFF : 0x0F;
    return bits;
}
const GuiTaggedImage icon = {{'R', 'T', 'E', 'P'}, 24, 24, 0x870C, iconBits()};
const GuiBitmap iconBitmap = {&icon, {iconColours}};

// Bars without the gradient, so that each part is one window of one colour.
const uint32_t plainBar = 0x10000003;

class GuiKindsTest : public GuiPageTest {
protected:
    // Both corners are included. A set shows that no other colour occurs in the area, whatever the
    // shape of the text in it.
    std::set<uint16_t> colours(int x1, int y1, int x2, int y2) const
    {
        std::set<uint16_t> seen;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                seen.insert(panel_.visibleAt(x, y));
        return seen;
    }
    GuiColor barColour(GuiObject* bar) { return page_.barState(bar).colour; }
};

TEST_F(GuiKindsTest, HorizontalBarFillsItsShareAndRepaintsAfterAFall)
{
    const int x = 4, y = 50;
    GuiObject* bar = page_.bar(uint16_t(x), uint16_t(y), 120, 10, plainBar);
    show(page_.screen());
    GuiProgressBar_SetValue(bar, 50);
    Gui_Poll();
    // 50 percent of 120 columns is 60, so the filled part ends at x + 59.
    EXPECT_TRUE(shows(x, y, x + 59, y + 9, barColour(bar)));
    // Drawn at 0 on activation, the part beyond still shows that drawing.
    EXPECT_TRUE(shows(x + 60, y, x + 119, y + 9, entry(GUI_SCHEME_PROGRESS_BACK)));

    // Emptied so that the log holds only the windows of the next change.
    guiLog().clear();
    GuiProgressBar_SetValue(bar, 25);
    Gui_Poll();
    ASSERT_EQ(windows().size(), 2u);
    // 25 percent is 30 columns, ending at x + 29. The part beyond starts on that same column and
    // is painted first, so the filled part must follow to cover the shared column.
    const GuiWindowLog beyond = windows()[0], filled = windows()[1];
    EXPECT_EQ(beyond.x1, x + 29);
    EXPECT_EQ(beyond.x2, x + 119);
    EXPECT_EQ(beyond.first, entry(GUI_SCHEME_PROGRESS_BACK));
    EXPECT_TRUE(beyond.uniform);
    EXPECT_EQ(filled.x1, x);
    EXPECT_EQ(filled.x2, x + 29);
    EXPECT_EQ(filled.first, barColour(bar));
    // The bar colour depends on the value as well: at 25 it is a quarter of the way from the base
    // to the full colour.
    EXPECT_EQ(barColour(bar), Gui_BlendColor(entry(GUI_SCHEME_PROGRESS_BASE), entry(GUI_SCHEME_PROGRESS_FULL),
                                             uint8_t(Gui_Q8(25, 255, 100))));

    // The same value again changes nothing.
    guiLog().clear();
    GuiProgressBar_SetValue(bar, 25);
    Gui_Poll();
    EXPECT_TRUE(windows().empty());

    // Beyond full the bar stays inside its object.
    GuiProgressBar_SetValue(bar, 150);
    // The value is limited when set, not only when drawn. The bar then ends at column 123, and 124
    // to 127 keep the screen background.
    EXPECT_EQ(page_.barState(bar).value, 100);
    Gui_Poll();
    EXPECT_TRUE(shows(x, y, x + 119, y + 9, barColour(bar)));
    EXPECT_TRUE(shows(x + 120, y, 127, y + 9, entry(GUI_SCHEME_SCREEN_BACK)));
}

TEST_F(GuiKindsTest, AfterARiseThePartBeyondKeepsTheScreenBackground)
{
    GuiObject* bar = page_.bar(4, 50, 120, 10);
    // Set before the screen is shown, so the first drawing is already a rise from 0 to 30, or 36
    // of 120 columns, and leaves the rest unpainted.
    GuiProgressBar_SetValue(bar, 30);
    show(page_.screen());
    EXPECT_TRUE(shows(4 + 36, 50, 123, 59, entry(GUI_SCHEME_SCREEN_BACK)));
    // The gradient runs from the base colour to the bar colour.
    EXPECT_EQ(panel_.visibleAt(4, 55), entry(GUI_SCHEME_PROGRESS_BASE));
    // Column 35 is the last of the 36 filled ones, where the gradient reaches its end colour.
    EXPECT_EQ(panel_.visibleAt(4 + 35, 55), barColour(bar));
}

TEST_F(GuiKindsTest, DisabledBarIsGreyAndPlain)
{
    GuiObject* bar = page_.bar(4, 50, 120, 10);
    show(page_.screen());
    GuiProgressBar_SetValue(bar, 50);
    // Going from 50 to 40 without a poll between still counts as a fall, so the part beyond the 48
    // filled columns is painted.
    GuiProgressBar_SetValue(bar, 40);
    GuiObject_Enable(bar, false);
    Gui_Poll();
    // This bar is created with the same defaults as the gradient one above, yet once disabled it
    // has to be a single grey throughout.
    EXPECT_TRUE(shows(4, 50, 4 + 47, 59, Gui_GreyColor(barColour(bar))));
    EXPECT_TRUE(shows(4 + 48, 50, 123, 59, Gui_GreyColor(entry(GUI_SCHEME_PROGRESS_BACK))));
}

TEST_F(GuiKindsTest, VerticalBarsAndBarsTooShortToShow)
{
    GuiObject* vertical = page_.bar(10, 20, 20, 60, plainBar);
    GuiObject* tiny = page_.bar(4, 100, 120, 10, plainBar);
    show(page_.screen());
    GuiProgressBar_SetDirection(vertical, GUI_PROGRESS_VERTICAL);
    GuiProgressBar_SetValue(vertical, 100);
    Gui_Poll();
    EXPECT_TRUE(shows(10, 20, 29, 79, barColour(vertical)));
    // Vertical bars fill from the bottom, so at 50 the upper half shows the background. Row 50,
    // where the parts meet, is not checked.
    GuiProgressBar_SetValue(vertical, 50);
    Gui_Poll();
    EXPECT_TRUE(shows(10, 20, 29, 49, entry(GUI_SCHEME_PROGRESS_BACK)));
    EXPECT_TRUE(shows(10, 51, 29, 79, barColour(vertical)));

    guiLog().clear();
    // One percent of 120 columns is barely more than one, too little to show: the change must open
    // no window at all.
    GuiProgressBar_SetValue(tiny, 1);
    Gui_Poll();
    EXPECT_TRUE(windows().empty());
    EXPECT_TRUE(shows(4, 100, 123, 109, entry(GUI_SCHEME_PROGRESS_BACK)));
    // A direction by shape: taller than wide is vertical.
    GuiProgressBar_SetDirection(vertical, GUI_PROGRESS_BY_SHAPE);
    // With the value at 0 the whole object goes back to the background colour, including the rows
    // filled before.
    GuiProgressBar_SetValue(vertical, 0);
    Gui_Poll();
    EXPECT_TRUE(shows(10, 20, 29, 79, entry(GUI_SCHEME_PROGRESS_BACK)));
}

TEST_F(GuiKindsTest, FocusMovesTheButtonsBevelColours)
{
    GuiObject* first = page_.button(4, 20, 80, 24, "One");
    GuiObject* second = page_.button(4, 60, 80, 24, "Two");
    GuiScreen* screen = page_.screen();
    show(screen);
    ASSERT_EQ(GuiScreen_GetFocused(screen), first);
    // The bevel is derived from the foreground colour when focused, but from the background colour
    // otherwise.
    const GuiColor focusedBevel = Gui_BrightenColor(entry(GUI_SCHEME_FORE_FOCUSED), 33);
    const GuiColor plainBevel = Gui_BrightenColor(entry(GUI_SCHEME_BACK_NORMAL), 33);
    EXPECT_EQ(panel_.visibleAt(10, 20), focusedBevel);
    EXPECT_EQ(panel_.visibleAt(10, 60), plainBevel);
    // The focused button's face in the focused colours only.
    EXPECT_EQ(colours(6, 22, 80, 40),
              (std::set<uint16_t>{uint16_t(entry(GUI_SCHEME_FORE_FOCUSED)), uint16_t(entry(GUI_SCHEME_BACK_FOCUSED))}));

    // Moving the focus must redraw both buttons, the one losing it as well as the one gaining it.
    GuiScreen_FocusNext(screen, false);
    Gui_Poll();
    EXPECT_EQ(GuiScreen_GetFocused(screen), second);
    EXPECT_EQ(panel_.visibleAt(10, 60), focusedBevel);
    EXPECT_EQ(panel_.visibleAt(10, 20), plainBevel);
    EXPECT_EQ(colours(6, 62, 80, 80),
              (std::set<uint16_t>{uint16_t(entry(GUI_SCHEME_FORE_FOCUSED)), uint16_t(entry(GUI_SCHEME_BACK_FOCUSED))}));

    // A caption change redraws the shadow strips along the client
    // rectangle's bottom row and right column too.
    guiLog().clear();
    GuiObject_SetText(first, "Uno");
    Gui_Poll();
    const GuiRect client = GuiObject_ClientRect(first);
    // The strips are looked for in the log, since repainting them in the same colours would not
    // change a pixel. Each must be one window, a single pixel thick, over the full length of its
    // side.
    bool bottom = false, right = false;
    for (const GuiWindowLog& window : windows()) {
        bottom = bottom || (window.y1 == client.y + client.height - 1 && window.y2 == window.y1 &&
                            window.x1 == client.x && window.width() == client.width);
        right = right || (window.x1 == client.x + client.width - 1 && window.x2 == window.x1 &&
                          window.y1 == client.y && window.height() == client.height);
    }
    EXPECT_TRUE(bottom);
    EXPECT_TRUE(right);
}

TEST_F(GuiKindsTest, PicturesGreyWhenDisabledAndEmptyLabelsPaintTheirRectangle)
{
    // The two pictures differ only in flag 0x2; without it the object is disabled and drawn in
    // grey.
    page_.picture(10, 10, 24, 24, &iconBitmap, 0x3);
    page_.picture(50, 10, 24, 24, &iconBitmap, 0x1);
    page_.label(10, 60, 50, 12, "");
    show(page_.screen());
    EXPECT_EQ(panel_.visibleAt(10, 10), 0xF800);
    EXPECT_EQ(panel_.visibleAt(50, 10), Gui_GreyColor(0xF800));
    // This is row 23, column 23 of the icon: the top bit of the row's last byte, 0x0F. The lowest
    // bit is the leftmost pixel, so the bit is 0 and selects the first colour.
    EXPECT_EQ(panel_.visibleAt(73, 33), Gui_GreyColor(0x001F));
    EXPECT_TRUE(shows(10, 60, 59, 71, entry(GUI_SCHEME_BACK_NORMAL)));
    EXPECT_STREQ(GuiKind_Label.name, "Label");
    EXPECT_STREQ(GuiKind_Button.name, "Button");
    EXPECT_STREQ(GuiKind_Picture.name, "Picture");
    EXPECT_STREQ(GuiKind_ProgressBar.name, "Progress Bar");
}

// One object of each kind in each of its states, as a person sees them.
TEST_F(GuiKindsTest, TestPageMatchesTheGoldenPicture)
{
    // A copy, so that the changed background does not reach the shared built-in scheme.
    GuiColorScheme scheme = Gui_BuiltInColorScheme;
    scheme.colours[GUI_SCHEME_SCREEN_BACK] = 0x0841;
    page_.button(2, 2, 60, 22, "Focus");
    page_.button(66, 2, 60, 22, "Plain");
    page_.button(2, 26, 60, 22, "Off", 0x10050D);
    page_.label(66, 28, 60, 12, "Label");
    page_.label(66, 42, 60, 12, "Off", 0x1);
    page_.label(2, 52, 60, 12, "Focusable", 0x7);
    page_.label(66, 56, 60, 12, "");
    page_.label(2, 66, 60, 14, "Border", 0x23);
    page_.picture(66, 70, 28, 28, &iconBitmap, 0x3);
    page_.picture(98, 70, 28, 28, &iconBitmap, 0x1);
    GuiObject* rising = page_.bar(2, 84, 60, 8);
    GuiObject* falling = page_.bar(2, 96, 60, 8);
    GuiObject* off = page_.bar(2, 108, 60, 8);
    GuiObject* plain = page_.bar(2, 120, 60, 8, plainBar);
    GuiObject* upright = page_.bar(70, 104, 12, 50);
    GuiObject* uprightOff = page_.bar(90, 104, 12, 50, 0x50000001);
    GuiScreen* screen = page_.screen({}, &scheme);
    GuiProgressBar_SetValue(rising, 70);
    GuiProgressBar_SetValue(falling, 90);
    GuiProgressBar_SetValue(off, 60);
    GuiProgressBar_SetValue(plain, 100);
    GuiProgressBar_SetValue(upright, 80);
    GuiProgressBar_SetValue(uprightOff, 40);
    show(screen);
    // Lowered only after the first drawing, so that the page shows a bar that fell, 27 of 60
    // columns with its remainder painted, beside one that only rose.
    GuiProgressBar_SetValue(falling, 45);
    GuiObject_Enable(off, false);
    Gui_Poll();

    const std::string drawn = testing::TempDir() + "gui-kinds-page.png";
    ASSERT_TRUE(panel_.writePng(drawn));
    const std::string golden = std::string(GUI_GOLDEN_DIR) + "/kinds-page.png";
    // With the variable set, the new drawing replaces the stored picture first, so the comparison
    // below then matches; the result has to be looked at by a person.
    if (std::getenv("SONOPLEXIS_UPDATE_GOLDEN"))
        std::filesystem::copy_file(drawn, golden, std::filesystem::copy_options::overwrite_existing);
    // The files are compared byte by byte, so a change in PNG encoding fails too. A plain boolean
    // keeps their contents out of the failure message, which gives the two paths instead.
    EXPECT_TRUE(guiReadFile(drawn) == guiReadFile(golden)) << "drawn: " << drawn << ", golden: " << golden;
}

} // namespace
