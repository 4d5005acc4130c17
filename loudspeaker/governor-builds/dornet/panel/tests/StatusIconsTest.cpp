/*
 * Checks the status icons twice over: by the visible flag of each icon object and by the pixels
 * the simulated LCD shows. The tests set link, lamp and port states through the UI calls, let the
 * panel run, and compare the screen with the icon's own bitmap. States are stored whatever page is
 * showing, so some are set on one page and checked on another. The last test paints the icons
 * directly and writes the result as a PNG.
 */
#include "governor-builds/dornet/panel/StatusIconPictures.h"
#include "governor-builds/dornet/panel/StatusIcons.h"
#include "governor-builds/dornet/panel/tests/PanelHarness.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

// Reads the object's flag only. The pixels can differ, since hiding an icon does not erase it.
bool visible(GuiObject* object)
{
    return object->state->flags & GUI_OBJ_VISIBLE;
}

// The parameter is untyped, so the cast holds only for objects that carry a GuiPicture.
const GuiBitmap* bitmapOf(GuiObject* object)
{
    return static_cast<const GuiPicture*>(object->parameter)->bitmap;
}

class StatusIconsTest : public PanelHarness {
protected:
    // Whether the panel shows the picture at the place: its clear bits in the
    // colour, its set bits black.
    testing::AssertionResult shows(const GuiBitmap* bitmap, int x, int y, GuiColor colour)
    {
        const uint8_t* image = static_cast<const uint8_t*>(bitmap->image);
        // Width and height are stored low byte first. The pixel bits start at byte 6, highest bit
        // first, and run on from row to row without padding: at width 10, row 1, column 2 is bit
        // 12, found in byte 6 + 12 / 8 = 7 after a shift of 7 - 4 = 3.
        const int width = image[0] | image[1] << 8, height = image[2] | image[3] << 8;
        GPIO_BankPinRead(0, 0);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const int bit = row * width + column;
                const bool set = (image[6 + bit / 8] >> (7 - bit % 8)) & 1;
                const uint16_t want = set ? 0x0000 : uint16_t(colour);
                const uint16_t got = lcd().visibleAt(x + column, y + row);
                if (got != want)
                    return testing::AssertionFailure() << "at (" << x + column << ", " << y + row << ") " << std::hex
                                                       << got << " for " << want;
            }
        return testing::AssertionSuccess();
    }
    bool anyVisible(int first, int count)
    {
        for (int i = first; i < first + count; ++i)
            if (visible(UI_NeighbourIcon(i)))
                return true;
        return false;
    }
};

TEST_F(StatusIconsTest, TheIdlePageShowsItsTrianglesByTheLinks)
{
    const GuiBitmap* up = bitmapOf(UI_NeighbourIcon(UI_NEIGHBOUR_UPPER));
    const GuiBitmap* down = bitmapOf(UI_NeighbourIcon(UI_NEIGHBOUR_LOWER));
    // The first argument picks the links: 3 turns both triangles green, 1 the upper alone, and 0
    // leaves both showing in dark grey.
    UI_ShowNeighbourLinks(3, 1);
    run(2);
    EXPECT_TRUE(shows(up, 0, 0, UI_ICON_GREEN));
    EXPECT_TRUE(shows(down, 0, 149, UI_ICON_GREEN));
    UI_ShowNeighbourLinks(0, 1);
    run(2);
    EXPECT_TRUE(shows(up, 0, 0, UI_ICON_DARK_GREY));
    EXPECT_TRUE(shows(down, 0, 149, UI_ICON_DARK_GREY));
    UI_ShowNeighbourLinks(1, 1);
    run(2);
    EXPECT_TRUE(shows(up, 0, 0, UI_ICON_GREEN));
    EXPECT_FALSE(anyVisible(UI_NEIGHBOUR_LOWER, UI_NEIGHBOUR_COLOURS));
    EXPECT_FALSE(visible(UI_NeighbourIcon(UI_NEIGHBOUR_LOWER_DARK_GREY)));
    // Hiding paints nothing: the lower triangle's last picture stays.
    EXPECT_TRUE(shows(down, 0, 149, UI_ICON_DARK_GREY));
    // Neighbour states 2 and 3 colour yellow and light grey.
    UI_ShowNeighbourLinks(2, 3);
    run(2);
    EXPECT_TRUE(shows(down, 0, 149, UI_ICON_LIGHT_GREY));
}

TEST_F(StatusIconsTest, OtherPagesShowTheLampsAndTheArrowForTheStoredLinks)
{
    // Set while the idle page shows; the menu page must pick the stored links up without a second
    // call.
    UI_ShowNeighbourLinks(2, 1);
    manager().SwitchTo(SCREEN_MENU);
    run(2);
    for (int port = 0; port < UI_PORT_ICONS; ++port)
        for (int variant = 0; variant < UI_PORT_VARIANTS; ++variant)
            EXPECT_FALSE(visible(UI_PortIcon(port, variant)));
    EXPECT_FALSE(anyVisible(UI_NEIGHBOUR_UPPER, 2 * UI_NEIGHBOUR_COLOURS));
    const GuiBitmap* lamp = bitmapOf(UI_LampIcon(1, 1));
    // The lamp's 8 × 8 picture is centred in the bar's 14 rows.
    EXPECT_TRUE(shows(lamp, 4, 3, UI_ICON_GREEN));
    // The row is (14 - 8) / 2 = 3. One bitmap serves for both lamps because shows() takes the
    // colour separately.
    EXPECT_TRUE(shows(lamp, 19, 3, UI_ICON_DARK_GREY));
    EXPECT_TRUE(visible(UI_NeighbourIcon(UI_NEIGHBOUR_DOWN_ARROW)));
    EXPECT_TRUE(shows(bitmapOf(UI_NeighbourIcon(UI_NEIGHBOUR_DOWN_ARROW)), 34, 2, UI_ICON_GREEN));

    UI_ShowNeighbourLinks(0, 1);
    run(2);
    EXPECT_TRUE(visible(UI_NeighbourIcon(UI_NEIGHBOUR_BOTH_DARK_GREY)));
    EXPECT_TRUE(shows(bitmapOf(UI_NeighbourIcon(UI_NEIGHBOUR_BOTH_DARK_GREY)), 34, 2, UI_ICON_DARK_GREY));
    UI_ShowNeighbourLinks(3, 0);
    // The flags change within the call, so no run is needed before reading them; only pixel checks
    // need one.
    EXPECT_TRUE(visible(UI_NeighbourIcon(UI_NEIGHBOUR_BOTH_BLACK)));
    UI_SetStatusLamp(3);
    run(2);
    EXPECT_TRUE(shows(lamp, 4, 3, UI_ICON_RED));
    // State 3 is red, while 4 hides every variant of the lamp.
    UI_SetStatusLamp(4);
    for (int variant = 0; variant < UI_LAMP1_VARIANTS; ++variant)
        EXPECT_FALSE(visible(UI_LampIcon(1, variant)));

    // Back home: the port icons in their stored states.
    UI_SetPortIcon(2, 1);
    EXPECT_FALSE(visible(UI_PortIcon(2, 1)));
    manager().GoHome();
    run(2);
    EXPECT_TRUE(shows(bitmapOf(UI_PortIcon(2, 1)), 75, 45, UI_ICON_GREEN));
    EXPECT_TRUE(shows(bitmapOf(UI_PortIcon(0, 0)), 23, 45, UI_ICON_DARK_GREY));
    // A state of 7 is not taken, and the icon keeps its last variant.
    UI_SetPortIcon(2, 7);
    EXPECT_TRUE(visible(UI_PortIcon(2, 1)));
}

// Every variant of every icon, flowed across a page, for a person to look at.
TEST_F(StatusIconsTest, ATestPageShowsEveryIconVariant)
{
    std::vector<GuiObject*> icons;
    // Each list ends with a null pointer. The count checked below catches an icon added or dropped
    // without this test being updated.
    for (GuiObject* const* list : {UI_IdlePageIcons, UI_StatusBarIcons})
        for (GuiObject* const* object = list; *object; ++object)
            icons.push_back(*object);
    ASSERT_EQ(icons.size(), size_t(16 + 4 + 5 + 24));
    Gui_FillRect(0, 0, 127, 159, GUI_BLACK);
    struct Placed {
        const GuiBitmap* bitmap;
        int x, y;
    };
    std::vector<Placed> placed;
    int x = 0, y = 0, rowHeight = 0;
    for (GuiObject* object : icons) {
        const GuiBitmap* bitmap = bitmapOf(object);
        const int width = Gui_BitmapWidth(bitmap), height = Gui_BitmapHeight(bitmap);
        // Wraps before an icon would cross the 128 pixel edge: at x = 120 a width of 14 would
        // reach 134. The next row starts two pixels below the tallest icon of this one.
        if (x + width > 128) {
            x = 0;
            y += rowHeight + 2;
            rowHeight = 0;
        }
        Gui_DrawBitmap(uint16_t(x), uint16_t(y), bitmap, false);
        placed.push_back({bitmap, x, y});
        x += width + 2;
        rowHeight = std::max(rowHeight, height);
    }
    // Keeps the last row on the panel's 160 lines, as the pixel checks below read every icon in
    // full.
    ASSERT_LE(y + rowHeight, 160);
    // Compared only after all are drawn, so an icon painted over by a later one fails too.
    for (const Placed& icon : placed)
        EXPECT_TRUE(shows(icon.bitmap, icon.x, icon.y, icon.bitmap->palette[0]));
    GPIO_BankPinRead(0, 0);
    // Kept where SONOPLEXIS_SCREENSHOTS names a folder, else in the test's root.
    const char* folder = std::getenv("SONOPLEXIS_SCREENSHOTS");
    // An empty variable counts as unset.
    const std::string into = folder && *folder ? folder : root_.path();
    std::filesystem::create_directories(into);
    const std::string png = into + "/panel-status-icons.png";
    EXPECT_TRUE(lcd().writePng(png)) << png;
}

} // namespace
