/*
 * Draws each primitive onto a simulated panel and checks the pixels it lights, the windows it
 * opens on the bus and the pen position it leaves. The colour tests need no panel and call the
 * arithmetic directly. The others share a fixture that attaches a fresh panel before the body and
 * afterwards requires a clean bus and controller, so malformed traffic fails a test even when its
 * pixels look right. Window counts are taken as differences from a reading made just before the
 * drawing.
 */
#include "governor-builds/dornet/gui/GuiDraw.h"
#include "governor-builds/dornet/gui/GuiFont.h"
#include "governor-builds/dornet/gui/tests/GuiPanelHarness.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

using Points = std::set<std::pair<int, int>>;

class GuiDrawTest : public testing::Test {
protected:
    void SetUp() override { guiBusAttach(panel_); }
    void TearDown() override
    {
        // The counters are read after detaching, so they also cover whatever detaching itself
        // reports.
        guiBusDetach();
        EXPECT_EQ(guiBus().badStreams, 0u);
        EXPECT_EQ(panel_.faults().total(), 0u);
    }
    // The pixels of the top-left corner that are not black.
    Points lit(int width = 16, int height = 16) const
    {
        // Pixels outside the given area go unnoticed, so the shapes compared as whole sets stay
        // within the 16 by 16 corner.
        Points points;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (panel_.visibleAt(x, y) != GUI_BLACK)
                    points.insert({x, y});
        return points;
    }

    sim::SimLcdPanel panel_;
};

TEST(GuiColourTest, ArithmeticKeepsItsFixedPoints)
{
    EXPECT_EQ(Gui_GreyColor(0xFFFF), 0xFFFFu);
    // In 5-6-5 fields 0x52AA is 10, 21, 10: pure red becomes a third of full level in each
    // channel.
    EXPECT_EQ(Gui_GreyColor(0xF800), 0x52AAu);
    EXPECT_EQ(Gui_GreyColor(0x0000), 0x0000u);
    const GuiColor colours[] = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0x7BCF, 0xFCCC, 0x18C3, 0x0841};
    for (GuiColor a : colours) {
        for (GuiColor b : colours) {
            // Weight 0 must return the first colour and 255 the second bit for bit, without
            // rounding loss, for each pair.
            EXPECT_EQ(Gui_BlendColor(a, b, 0), a) << a << " " << b;
            EXPECT_EQ(Gui_BlendColor(a, b, 255), b) << a << " " << b;
        }
        // Percentages beyond 100 either way act as 100.
        EXPECT_EQ(Gui_BrightenColor(a, 150), Gui_BrightenColor(a, 100)) << a;
        EXPECT_EQ(Gui_BrightenColor(a, -150), Gui_BrightenColor(a, -100)) << a;
        EXPECT_EQ(Gui_BrightenColor(a, -100), 0x0000u) << a;
        EXPECT_EQ(Gui_BrightenColor(a, 0), a) << a;
    }
    for (int percent : {1, 33, 100, 150})
        EXPECT_EQ(Gui_BrightenColor(0xFFFF, percent), 0xFFFFu) << percent;
    // 0x8410 holds 16, 32, 16, the middle of the 5, 6 and 5 bit ranges.
    EXPECT_EQ(Gui_BlendColor(0x0000, 0xFFFF, 128), 0x8410u);
}

TEST(GuiColourTest, SchemeDefaultsToTheBuiltInOne)
{
    EXPECT_EQ(Gui_GetDefaultColorScheme(), &Gui_BuiltInColorScheme);
    EXPECT_EQ(Gui_BuiltInColorScheme.colours[GUI_SCHEME_HEADER], 0xFCCCu);
    EXPECT_EQ(Gui_BuiltInColorScheme.colours[GUI_SCHEME_FORE_FOCUSED], 0xF800u);
    EXPECT_EQ(Gui_BuiltInColorScheme.colours[GUI_SCHEME_PROGRESS_FULL], 0xFFE0u);
    const GuiColorScheme own = {{0x1234}};
    Gui_SetDefaultColorScheme(&own);
    EXPECT_EQ(Gui_GetDefaultColorScheme(), &own);
    // The setter keeps the address, so the local scheme has to be taken out again before it goes
    // out of scope; null brings back the built-in one.
    Gui_SetDefaultColorScheme(nullptr);
    EXPECT_EQ(Gui_GetDefaultColorScheme(), &Gui_BuiltInColorScheme);
}

TEST_F(GuiDrawTest, LinesLightTheBresenhamPixels)
{
    struct Case {
        int x1, y1, x2, y2;
        Points lit;
    };
    // Reversed end points must light the same pixels. From 0,0 to 2,1 the middle point lies at y
    // 0.5, a tie that goes to row 1 in both directions.
    const Case cases[] = {
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
        {2, 1, 0, 0, {{0, 0}, {1, 1}, {2, 1}}},
        {0, 0, 1, 2, {{0, 0}, {1, 1}, {1, 2}}},
        {1, 2, 0, 0, {{0, 0}, {1, 1}, {1, 2}}},
        {3, 0, 3, 2, {{3, 0}, {3, 1}, {3, 2}}},
        {2, 1, 0, 1, {{0, 1}, {1, 1}, {2, 1}}},
    };
    for (const Case& c : cases) {
        // Clears exactly the area lit() scans, so no case sees the pixels of the one before.
        Gui_FillRect(0, 0, 15, 15, GUI_BLACK);
        Gui_Line(uint16_t(c.x1), uint16_t(c.y1), uint16_t(c.x2), uint16_t(c.y2), 0, GUI_WHITE);
        EXPECT_EQ(lit(), c.lit) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    }
    Gui_FillRect(0, 0, 15, 15, GUI_BLACK);
    Gui_MoveTo(0, 0);
    // Thick draws a 2 by 2 block per point, so x runs to 3 and two rows light, while the pen stays
    // at the nominal end, 2.
    Gui_LineTo(2, 0, GUI_THICK, GUI_WHITE);
    EXPECT_EQ(lit(), (Points{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(Gui_PenX(), 2);
}

TEST_F(GuiDrawTest, BoxesAndRectangles)
{
    const unsigned long before = guiBus().windows;
    // A box with equal x or equal y corners counts as empty and opens no window, whereas a
    // rectangle includes both corners and draws a column one pixel wide.
    Gui_FillBox(4, 4, 4, 9, GUI_WHITE);
    Gui_FillBox(4, 4, 9, 4, GUI_WHITE);
    EXPECT_EQ(guiBus().windows, before);
    Gui_FillRect(4, 4, 4, 9, GUI_WHITE);
    Points column;
    for (int y = 4; y <= 9; ++y)
        column.insert({4, y});
    EXPECT_EQ(lit(), column);

    Gui_FillRect(0, 0, 15, 15, GUI_BLACK);
    Gui_FillRect(2, 3, 6, 8, GUI_WHITE);
    const Points forward = lit();
    EXPECT_EQ(forward.size(), 5u * 6u);
    Gui_FillRect(0, 0, 15, 15, GUI_BLACK);
    // Corners given in the opposite order cover the same 5 by 6 pixels.
    Gui_FillRect(6, 8, 2, 3, GUI_WHITE);
    EXPECT_EQ(lit(), forward);

    Gui_FillRect(0, 0, 15, 15, GUI_BLACK);
    Gui_DrawRect(1, 1, 4, 3, 0, GUI_WHITE);
    EXPECT_EQ(lit(), (Points{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}, {3, 3}, {2, 3}, {1, 3}, {1, 2}}));
    Gui_FillRect(0, 0, 15, 15, GUI_BLACK);
    Gui_DrawRectAt(0, 0, 5, 5, GUI_THICK, GUI_WHITE);
    // Size 5 spans 0 to 4 and thickness adds one, giving 6 by 6 outside; edges two pixels wide
    // leave a 2 by 2 hole.
    EXPECT_EQ(lit().size(), 36u - 4u);
    Gui_FillRect(0, 0, 15, 15, GUI_BLACK);
    Gui_FilledBoxAt(1, 1, 4, 4, 0, GUI_WHITE, GUI_RED);
    EXPECT_EQ(panel_.visibleAt(2, 2), GUI_RED);
    EXPECT_EQ(panel_.visibleAt(1, 4), GUI_WHITE);
    EXPECT_EQ(Gui_PenX(), 1);
    Gui_PutPixel(10, 10, GUI_THICK, GUI_GREEN);
    EXPECT_EQ(panel_.visibleAt(11, 11), GUI_GREEN);
    const unsigned long windows = guiBus().windows;
    // A zero width or height draws nothing, yet the pen still moves to the given corner.
    Gui_FillAt(3, 3, 0, 5, GUI_WHITE);
    Gui_DrawRectAt(3, 3, 5, 0, 0, GUI_WHITE);
    EXPECT_EQ(guiBus().windows, windows);
    EXPECT_EQ(Gui_PenX(), 3);
}

TEST_F(GuiDrawTest, GradientsAndBevels)
{
    // The last argument picks direction and order: 1 goes down and 2 goes right from the first
    // colour to the second, 0 and 3 run the same ways from the second to the first.
    Gui_GradientBox(0, 0, 9, 9, GUI_RED, GUI_GREEN, 0);
    EXPECT_EQ(panel_.visibleAt(0, 0), GUI_GREEN);
    EXPECT_EQ(panel_.visibleAt(9, 9), GUI_RED);
    Gui_GradientBox(0, 0, 9, 9, GUI_RED, GUI_GREEN, 1);
    EXPECT_EQ(panel_.visibleAt(5, 0), GUI_RED);
    EXPECT_EQ(panel_.visibleAt(5, 9), GUI_GREEN);
    Gui_GradientBox(0, 0, 9, 9, GUI_RED, GUI_GREEN, 2);
    EXPECT_EQ(panel_.visibleAt(0, 5), GUI_RED);
    EXPECT_EQ(panel_.visibleAt(9, 5), GUI_GREEN);
    Gui_GradientBox(0, 0, 9, 9, GUI_RED, GUI_GREEN, 3);
    EXPECT_EQ(panel_.visibleAt(0, 5), GUI_GREEN);
    // Ten columns make nine steps, so column 4 is four ninths of the way from green to red.
    EXPECT_EQ(panel_.visibleAt(4, 5), Gui_BlendColor(GUI_GREEN, GUI_RED, uint8_t(Gui_Q16(255, 4, 9))));

    const unsigned long windows = guiBus().windows;
    // A side of 3 is too small for a bevel, 3 is not a drawn style, and a gradient without width
    // is empty: none may open a window.
    Gui_Bevel(0, 0, 3, 20, 0x7BCF, GUI_BEVEL_RAISED);
    Gui_Bevel(0, 0, 20, 3, 0x7BCF, GUI_BEVEL_RAISED);
    Gui_Bevel(0, 0, 20, 20, 0x7BCF, 3);
    Gui_GradientBox(0, 0, 0, 9, GUI_RED, GUI_GREEN, 0);
    EXPECT_EQ(guiBus().windows, windows);

    Gui_Bevel(20, 20, 10, 8, 0x7BCF, GUI_BEVEL_SUNKEN);
    const GuiColor light = Gui_BrightenColor(0x7BCF, 33);
    const GuiColor dark = Gui_BrightenColor(0x7BCF, -33);
    EXPECT_EQ(guiBus().windows, windows + 4);
    // Sunken puts the dark shade on top and the light one at the bottom and right, one window per
    // side.
    EXPECT_EQ(panel_.visibleAt(25, 20), dark);
    EXPECT_EQ(panel_.visibleAt(25, 27), light);
    EXPECT_EQ(panel_.visibleAt(29, 24), light);
}

// One window per rectangle, per point of a slanted line and per glyph cell.
TEST_F(GuiDrawTest, EachPrimitiveOpensItsWindows)
{
    // Static, because the lambdas below become plain function pointers and cannot capture locals.
    static char label[] = "Ab";
    static GuiTextProps props = {0, 0};
    // The print length of 1000 is far beyond the text; the terminating zero stops it after two
    // glyphs.
    static GuiText text = {label, sizeof label, 6, &props, 1000, 0};
    struct Case {
        const char* what;
        void (*draw)();
        unsigned long windows;
    };
    const Case cases[] = {
        {"fill", [] { Gui_FillRect(0, 0, 9, 9, GUI_WHITE); }, 1},
        {"outline", [] { Gui_DrawRect(0, 0, 9, 9, 0, GUI_WHITE); }, 4},
        {"thick outline", [] { Gui_DrawRect(0, 0, 9, 9, GUI_THICK, GUI_WHITE); }, 4},
        {"filled box", [] { Gui_FilledBox(0, 0, 9, 9, 0, GUI_WHITE, GUI_RED); }, 5},
        {"straight line", [] { Gui_Line(0, 5, 9, 5, GUI_THICK, GUI_WHITE); }, 1},
        {"slanted line", [] { Gui_Line(0, 0, 9, 3, 0, GUI_WHITE); }, 10},
        {"steep line", [] { Gui_Line(0, 0, 3, 9, GUI_THICK, GUI_WHITE); }, 10},
        {"gradient rows", [] { Gui_GradientBox(0, 0, 9, 4, GUI_RED, GUI_GREEN, 1); }, 5},
        {"gradient columns", [] { Gui_GradientBox(0, 0, 9, 4, GUI_RED, GUI_GREEN, 3); }, 10},
        {"bevel", [] { Gui_Bevel(0, 0, 10, 10, 0x7BCF, GUI_BEVEL_RAISED); }, 4},
        {"string", [] { Gui_DrawString(0, 0, &text, GUI_WHITE, GUI_BLACK); }, 2},
        {"text in a rectangle", [] { Gui_DrawTextRect(0, 0, 60, 15, &text, GUI_WHITE, GUI_BLACK); }, 3},
        {"centred text", [] { Gui_DrawTextRect(0, 0, 60, 25, &text, GUI_WHITE, GUI_BLACK); }, 2 + 2 + 2},
    };
    // The properties are static and the last case changes them, so a repeated run in one process
    // needs the reset.
    props.alignment = 0;
    for (const Case& c : cases) {
        // Nothing sets the alignment back inside the loop, so a case placed after this one would
        // be drawn centred too.
        if (std::string(c.what) == "centred text")
            props.alignment = GUI_ALIGN_HCENTRE | GUI_ALIGN_VCENTRE;
        const unsigned long before = guiBus().windows;
        c.draw();
        EXPECT_EQ(guiBus().windows - before, c.windows) << c.what;
    }
}

} // namespace
