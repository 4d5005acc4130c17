#include "governor-builds/dornet/velmaric/tests/IrdaDisplayHarness.h"
#include "governor-builds/dornet/velmaric/tests/VelmaricPanelText.h"

#include "governor-builds/dornet/gui/GuiDraw.h"
#include "governor-builds/dornet/panel/DisplayManager.h"
#include "governor-builds/dornet/panel/MenuOptions.h"
#include "governor-builds/dornet/panel/PanelPage.h"
#include "sim/loudspeaker/SimLcdPanel.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

// The Velmaric status screen of a lone cabinet that is ready, as the panel
// draws it: its labels before the first redraw, the picture on the LCD and
// leaving it.

namespace {

const uint16_t velmaricScreenTest_black = 0x0000, velmaricScreenTest_white = 0xFFFF,
               velmaricScreenTest_green = 0x0400;

class VelmaricStatusScreenTest : public IrdaDisplayHarness {
protected:
    // The first and last column of the rectangle with the ink, -1 for none.
    std::pair<int, int> inkColumns(int x, int y, int w, int h, uint16_t ink)
    {
        std::pair<int, int> found{-1, -1};
        for (int column = x; column < x + w; ++column)
            for (int row = y; row < y + h; ++row) {
                if (pixel(column, row) != ink)
                    continue;
                if (found.first < 0)
                    found.first = column;
                found.second = column;
            }
        return found;
    }
};

TEST_F(VelmaricStatusScreenTest, AReadyLoneCabinetShowsItsPlaceInGreenUnderTheTitle)
{
    ASSERT_GE(advanceWith(0, 16000, VELMARIC_PHASE_READY), 0);
    run(20);
    // Entering writes every line before the panel draws again.
    UI_SwitchTo(SCREEN_VELMARIC_STATUS);
    EXPECT_STREQ(line1(), "Velmaric Ready");
    EXPECT_STREQ(name(2), "Position");
    EXPECT_STREQ(value(2), "1 of 1");
    EXPECT_STREQ(name(3), "Input");
    EXPECT_STREQ(value(3), "");
    EXPECT_EQ(GuiObject_GetColorScheme(status().Line1()), &UI_SchemeGreen);
    run(20);

    // The title black on the white bar; the status line and the place in
    // green on black, the place against the right edge.
    const std::map<uint16_t, size_t> title = colours(1, 25, 126, 22);
    EXPECT_GT(title.count(velmaricScreenTest_white) ? title.at(velmaricScreenTest_white) : 0, 126 * 22 / 2);
    EXPECT_GT(title.count(velmaricScreenTest_black) ? title.at(velmaricScreenTest_black) : 0, 0);
    EXPECT_EQ(title.size(), 2u);
    const VelmaricPanelText titleFont(6);
    EXPECT_EQ(titleFont.read(lcd(), 1, 25, 126, 22, velmaricScreenTest_black), "Velmaric Status");
    const std::map<uint16_t, size_t> line = colours(4, 50, 120, 12);
    EXPECT_GT(line.count(velmaricScreenTest_green) ? line.at(velmaricScreenTest_green) : 0, 0);
    EXPECT_EQ(line.size(), 2u);
    const std::pair<int, int> place = inkColumns(71, 62, 56, 12, velmaricScreenTest_green);
    EXPECT_GT(place.first, 71 + 56 / 3);
    EXPECT_GE(place.second, 71 + 56 - 4);
    EXPECT_NE(inkColumns(1, 62, 70, 12, velmaricScreenTest_white).first, -1) << "the name of the line";

    // The picture for a person; the frame file it is made of is checked too.
    const std::string png = savePicture("velmaric-status-ready");
    std::ifstream in(png, std::ios::binary);
    char signature[8] = {};
    in.read(signature, sizeof signature);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");

    // A press goes back and leaves the normal scheme the default.
    Gui_SetDefaultColorScheme(&UI_SchemeRed);
    manager().EncoderSW();
    EXPECT_EQ(manager().GetCurrentId(), int(SCREEN_IDLE));
    EXPECT_EQ(Gui_GetDefaultColorScheme(), &UI_SchemeNormal);
}

// The value texts of the status lines: names from the option lists, the
// preset's number, lengths in the units the display settings choose.
TEST_F(VelmaricStatusScreenTest, TheLinesNameTheirValuesAsTheMenuDoes)
{
    const struct {
        void (*show)(void);
        int line;
        const char* name;
        const char* value;
    } table[] = {
        {[] { UI_VelmaricShowPreset(0); }, 3, "Preset", "None"},
        {[] { UI_VelmaricShowPreset(3); }, 3, "Preset", "3"},
        {[] { UI_VelmaricShowPreset(5); }, 3, "Preset", "None"},
        {[] { UI_VelmaricShowInput(6); }, 3, "Input", "Analog Aux"},
        {[] { UI_VelmaricShowInput(9); }, 3, "Input", ""},
        {[] { UI_VelmaricShowVoicing(4); }, 4, "Voicing", "Sapphire"},
        {[] { UI_VelmaricShowEarHeight(2); }, 8, "Ear Height", "Standing"},
        {[] { UI_VelmaricShowStart(5.0f); }, 6, "Start", "5.0m"},
        {[] { UI_VelmaricShowPosition(3, 15); }, 2, "Position", "3 of 15"},
        {[] { UI_VelmaricSetRow9("Nine", "9"); }, 9, "Nine", "9"},
    };
    for (const auto& row : table) {
        row.show();
        EXPECT_STREQ(name(row.line), row.name) << row.value;
        EXPECT_STREQ(value(row.line), row.value) << row.name;
    }
    UI_GetDisplaySettings()->WriteUnitsImperial(1);
    EXPECT_TRUE(IsUnitsImperial());
    UI_VelmaricShowEnd(13.716f);
    EXPECT_STREQ(value(7), "45.0ft");
    EXPECT_FLOAT_EQ(MetresToFeet(13.716f), 45.0f);
    UI_GetDisplaySettings()->WriteUnitsImperial(0);
    EXPECT_FALSE(IsUnitsImperial());
}

} // namespace
