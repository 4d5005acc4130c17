/*
 * Checks the name tables against Qt's role numbers, then both outcomes of a theme load through the
 * flags, the application's style and palette, and a named colour.
 */
#include "shell/services/Theme.h"

#include "core/ShellState.h"
#include "core/ThemeColors.h"

#include <QApplication>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

TEST(Theme, TheNameTablesGiveTheQtRolesAndTheThemeColourIndexes)
{
    EXPECT_EQ(theme::paletteRoleNames.size(), 20);
    EXPECT_EQ(theme::paletteRoleNames.value("WindowText"), 0);
    EXPECT_EQ(theme::paletteRoleNames.value("Window"), 10);
    EXPECT_EQ(theme::paletteRoleNames.value("ToolTipBase"), 18);
    // Twenty roles reach up to number 20 because Qt's NoRole, 17, has no name in the table.
    EXPECT_EQ(theme::paletteRoleNames.value("PlaceholderText"), 20);
    EXPECT_EQ(theme::colorNames.size(), 10);
    EXPECT_EQ(theme::colorNames.value("SurfaceAudience"), 0);
    EXPECT_EQ(theme::colorNames.value("StatusBarText"), 9);
}

TEST(Theme, LightKeepsThePlatformLookAndDarkAppliesItsPaletteAndFlags)
{
    // Style and palette belong to the whole process, so they are kept for putting back. The light
    // load is tested first, while the palette is still the original.
    const QPalette before = QApplication::palette();
    const QString style = QApplication::style()->objectName();
    EXPECT_FALSE(theme::loadTheme("ZokLight"));
    EXPECT_FALSE(theme::themeApplied || theme::darkTitleBar || theme::isDark);
    EXPECT_EQ(QApplication::palette(), before);
    EXPECT_FALSE(theme::loadTheme("SomeThemeFile"));

    ASSERT_TRUE(theme::loadTheme("ZokDark"));
    EXPECT_TRUE(theme::themeApplied);
    EXPECT_TRUE(theme::darkTitleBar);
    EXPECT_TRUE(theme::isDark);
    EXPECT_TRUE(darkThemeActive);
    EXPECT_EQ(QApplication::style()->objectName(), "fusion");
    const QPalette dark = QApplication::palette();
    EXPECT_EQ(dark.color(QPalette::Active, QPalette::Window), QColor(48, 48, 48));
    EXPECT_EQ(dark.color(QPalette::Disabled, QPalette::WindowText), QColor(127, 127, 127));
    EXPECT_EQ(dark.color(QPalette::Inactive, QPalette::Button), QColor(40, 40, 40));
    EXPECT_EQ(zok::themeColor("NetworkView"), QColor(32, 32, 32));

    // Style before palette, since setting a style can replace the palette.
    QApplication::setStyle(style);
    QApplication::setPalette(before);
}

} // namespace
