/*
 * Checks the lookups that are made by name: palette roles, theme colour indexes, and the resource
 * paths of icons and check box images. The image paths depend on two globals, theme::darkIconSet
 * and screenLogicalDpi, which the tests set by hand before the lookups and put back at the end, so
 * that later tests do not inherit them.
 */
#include "gui/Theme.h"

#include "core/ShellState.h"
#include "resources/Resources.h"

#include <QPixmap>

#include <gtest/gtest.h>

namespace {

TEST(Theme, TheNameTablesGiveTheQtRolesAndTheThemeColourIndexes)
{
    // Qt numbers its roles from 0 to 20 with NoRole at 17, which leaves 20 usable roles even
    // though the last one also has the value 20.
    EXPECT_EQ(theme::paletteRoleNames.size(), 20);
    EXPECT_EQ(theme::paletteRoleNames.value("WindowText"), 0);
    EXPECT_EQ(theme::paletteRoleNames.value("Window"), 10);
    EXPECT_EQ(theme::paletteRoleNames.value("ToolTipBase"), 18);
    EXPECT_EQ(theme::paletteRoleNames.value("PlaceholderText"), 20);
    EXPECT_EQ(theme::colorNames.size(), 10);
    EXPECT_EQ(theme::colorNames.value("SurfaceAudience"), 0);
    EXPECT_EQ(theme::colorNames.value("StatusBarText"), 9);
}

TEST(Theme, ImagePathsFollowTheIconSet)
{
    // Names match with their case, so Undo misses the table entry undo, and x.PNG gets a second
    // suffix while x.png is left with the one it has. A resource path such as :/a and the empty
    // name come back unchanged.
    const struct {
        const char* name;
        const char* light;
        const char* dark;
    } rows[] = {
        {"undo", ":/images/cclockwise-black.png", ":/images/cclockwise-white.png"},
        {"front-view", ":/images/yz.png", ":/images/yz-white.png"},
        {"zoom-in", ":/images/zoom-in-black.png", ":/images/zoom-in-white.png"},
        {"hide-all-NA-surfaces", ":/images/hide-all-NA-surfaces-black.png", ":/images/hide-all-NA-surfaces-white.png"},
        {"edit", ":/images/pencil.png", ":/images/pencil.png"},
        {"side-view", ":/images/xz_side.png", ":/images/xz_side-white.png"},
        // Outside the table: the name as an image, whatever the icon set.
        {"foo", ":/images/foo.png", ":/images/foo.png"},
        {"x.png", ":/images/x.png", ":/images/x.png"},
        {"x.PNG", ":/images/x.PNG.png", ":/images/x.PNG.png"},
        {"Undo", ":/images/Undo.png", ":/images/Undo.png"},
        {":/a", ":/a", ":/a"},
        {"", "", ""},
    };
    for (const auto& row : rows) {
        theme::darkIconSet = false;
        EXPECT_EQ(theme::imagePath(row.name), row.light) << row.name;
        theme::darkIconSet = true;
        EXPECT_EQ(theme::imagePath(row.name), row.dark) << row.name;
    }
    theme::darkIconSet = false;
}

TEST(Theme, AnImageTheProgramDoesNotCarryGivesNoIcon)
{
    initSonoplexisResources();
    // One icon that does exist shows that the resources are registered, so the null icons after it
    // mean an absent image and not an absent resource set.
    EXPECT_FALSE(theme::icon("back").isNull());
    EXPECT_TRUE(theme::icon("screenShot").isNull());
    EXPECT_TRUE(theme::icon("").isNull());
}

TEST(Theme, ThePowerIndicatorHasBothImagesInEitherTheme)
{
    initSonoplexisResources();
    for (const bool dark : {false, true}) {
        theme::darkIconSet = dark;
        for (const char* name : {"power-on", "power-off"})
            EXPECT_FALSE(QPixmap(theme::imagePath(QLatin1String(name))).isNull()) << name << " dark " << dark;
    }
    theme::darkIconSet = false;
}

TEST(Theme, CheckBoxImagesTakeTheLargeSizeFrom120Dpi)
{
    const int saved = screenLogicalDpi;
    for (const auto& [dpi, path] : {std::pair{96, ":/images/checkbox/check-checked-s13.png"},
                                    std::pair{119, ":/images/checkbox/check-checked-s13.png"},
                                    std::pair{120, ":/images/checkbox/check-checked-s20.png"},
                                    std::pair{144, ":/images/checkbox/check-checked-s20.png"}}) {
        screenLogicalDpi = dpi;
        EXPECT_EQ(theme::checkboxImagePath("check-checked"), path) << dpi;
    }
    screenLogicalDpi = saved;
}

} // namespace
