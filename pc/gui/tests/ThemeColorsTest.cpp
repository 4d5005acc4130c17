/*
 * Checks the table of named theme colours through its two accessors, and the fixed colour lists of
 * the network view. The tests read the live colours with themeColor, change them with
 * setThemeColor and compare them with defaultThemeColors, which must stay as it was built. The
 * live colours are shared by the whole process, so the fixture writes the defaults back after each
 * test and no test depends on another's changes.
 */
#include "gui/ThemeColors.h"

#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace zok;

class ThemeColorsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const ThemeColor& entry : defaultThemeColors)
            setThemeColor(entry.name, entry.color);
    }
};

TEST_F(ThemeColorsTest, EachNameReadsItsDefaultUntilReplaced)
{
    QSet<QString> names;
    for (const ThemeColor& entry : defaultThemeColors) {
        EXPECT_TRUE(entry.color.isValid()) << entry.name.toStdString();
        EXPECT_EQ(themeColor(entry.name), entry.color) << entry.name.toStdString();
        names.insert(entry.name);
    }
    // A set drops repeats, so its size matches the table's only when no two entries share a name.
    EXPECT_EQ(names.size(), int(defaultThemeColors.size()));
    EXPECT_EQ(themeColor(QStringLiteral("SurfaceAudience")), QColor(Qt::lightGray));
    EXPECT_EQ(themeColor(QStringLiteral("StatusBar")), QColor(42, 65, 90));
}

TEST_F(ThemeColorsTest, ReplacingOneNameLeavesTheOthersAndTheDefaults)
{
    const QColor dark(20, 20, 24);
    ASSERT_TRUE(setThemeColor(QStringLiteral("DesignView"), dark));
    EXPECT_EQ(themeColor(QStringLiteral("DesignView")), dark);
    EXPECT_EQ(themeColor(QStringLiteral("DesignViewText")), QColor(Qt::black));
    EXPECT_EQ(themeColor(QStringLiteral("NetworkView")), QColor(240, 240, 240));
    // The defaults table is read directly here, because the fixture restores from it and a setter
    // that wrote into it would make that restore useless.
    EXPECT_EQ(defaultThemeColors[3].name, "DesignView");
    EXPECT_EQ(defaultThemeColors[3].color, QColor(230, 230, 230));

    ASSERT_TRUE(setThemeColor(QStringLiteral("DesignView"), QColor(Qt::white)));
    EXPECT_EQ(themeColor(QStringLiteral("DesignView")), QColor(Qt::white));
}

TEST_F(ThemeColorsTest, UnknownNamesAreNotThemeColors)
{
    EXPECT_FALSE(setThemeColor(QStringLiteral("Surface"), QColor(Qt::red)));
    EXPECT_FALSE(themeColor(QStringLiteral("Surface")).isValid());
    // Names are matched exactly, as the theme file writes them.
    EXPECT_FALSE(setThemeColor(QStringLiteral("statusbar"), QColor(Qt::red)));
    EXPECT_EQ(themeColor(QStringLiteral("StatusBar")), QColor(42, 65, 90));
    EXPECT_FALSE(themeColor(QString()).isValid());
}

TEST_F(ThemeColorsTest, NetworkViewStatusBoxesEndWithTheOnlyInvalidColour)
{
    // Writing i + 1 < size rather than i < size - 1 keeps an empty list from wrapping the unsigned
    // bound round to a huge number.
    for (std::size_t i = 0; i + 1 < networkViewStatusBoxColors.size(); ++i)
        EXPECT_TRUE(networkViewStatusBoxColors[i].isValid()) << i;
    EXPECT_FALSE(networkViewStatusBoxColors.back().isValid());
    const auto allValid = [](const auto& colours) {
        return std::all_of(colours.begin(), colours.end(), [](const QColor& c) { return c.isValid(); });
    };
    EXPECT_TRUE(allValid(networkViewDeviceItemColors));
    EXPECT_TRUE(allValid(networkViewInputColors));
    EXPECT_TRUE(allValid(networkViewRowAndMeterColors));
    EXPECT_TRUE(allValid(networkViewProcessorItemColors));
    EXPECT_EQ(networkViewDeviceItemColors[2], QColor(255, 165, 0));
}

} // namespace
