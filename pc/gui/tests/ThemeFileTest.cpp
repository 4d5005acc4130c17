/*
 * Covers theme files from single lines up to whole loads. The ThemeLines tests feed text straight
 * to a ThemeFileParser and look at the palette, macros and custom colours it gathers, without
 * loading anything into the application. The ThemeFiles tests write files into the theme folder
 * beside the settings, call theme::loadTheme and read back the application's palette and style,
 * the named theme colours and the flags in the theme namespace. All of that is process-wide state,
 * so the fixture saves or resets it around each test.
 */
#include "gui/Theme.h"
#include "gui/ThemeFileParser.h"

#include "core/WorkspaceSettings.h"
#include "gui/ThemeColors.h"
#include "resources/Resources.h"
#include "testing/MessageCapture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStyle>

#include <gtest/gtest.h>

#include <functional>

namespace {

using theme::ThemeFileParser;

QColor colourOf(const ThemeFileParser& parser, QPalette::ColorGroup group, QPalette::ColorRole role)
{
    return parser.palette.color(group, role);
}

TEST(ThemeLines, EachKindOfLineSetsWhatItNamesOrFails)
{
    const QPalette start(QColor(Qt::gray));
    // Channels keep only their low eight bits, so rgb(256,-1,3) becomes (0, 255, 3), but a number
    // too big for 32 bits, such as 4294967296, fails the line instead of wrapping. Eight hex
    // digits are red, green, blue and then alpha: #10203040 is (16, 32, 48) with alpha 64, whereas
    // Qt's own reading of such a string puts alpha first. Keywords such as TitleBar match in any
    // case, while rgb has to be in lower case.
    const struct {
        const char* line;
        bool reads;
        std::function<bool(const ThemeFileParser&)> check;
    } rows[] = {
        {"TitleBar DaRk", true, [](const auto& p) { return p.darkTitleBar == true; }},
        {"titlebar 0", true, [](const auto& p) { return p.darkTitleBar == true; }},
        {"titlebar light", true, [](const auto& p) { return p.darkTitleBar == false; }},
        {"ICONSET dark", true, [](const auto& p) { return p.darkIconSet == true && !p.darkTitleBar; }},
        {"Window d #102030",
         true,
         [](const auto& p) { return colourOf(p, QPalette::Disabled, QPalette::Window) == QColor(16, 32, 48); }},
        {"Window inactive rgb( 1 , 2 , 3 )",
         true,
         [](const auto& p) { return colourOf(p, QPalette::Inactive, QPalette::Window) == QColor(1, 2, 3); }},
        {"Window rgb(256,-1,3)",
         true,
         [](const auto& p) { return colourOf(p, QPalette::Active, QPalette::Window) == QColor(0, 255, 3); }},
        {"Window rgba(1,2,3,4)",
         true,
         [](const auto& p) { return colourOf(p, QPalette::Active, QPalette::Window) == QColor(1, 2, 3, 4); }},
        {"Window #10203040 and a comment",
         true,
         [](const auto& p) { return colourOf(p, QPalette::Active, QPalette::Window) == QColor(16, 32, 48, 64); }},
        {"Window peachpuff ; text after the colour is ignored",
         true,
         [](const auto& p) { return colourOf(p, QPalette::Active, QPalette::Window) == QColor("peachpuff"); }},
        {"  ; a comment", true, [](const auto& p) { return p.customColors.isEmpty(); }},
        {"", true, [](const auto& p) { return p.customColors.isEmpty(); }},
        {"StatusBar a white", true, [](const auto& p) { return p.customColors.value("StatusBar") == Qt::white; }},
        {"Window #1020", false, nullptr},
        {"Window #1020304", false, nullptr},
        {"Window rgb(1,2)", false, nullptr},
        {"Window rgb(1,2,3", false, nullptr},
        {"Window rgb(1,2,3,4,5)", false, nullptr},
        {"Window rgb(4294967296,1,2)", false, nullptr},
        {"Window RGB(1,2,3)", false, nullptr},
        {"Window nosuchcolour", false, nullptr},
        {"Window a", false, nullptr},
        {"#102030", false, nullptr},
        {"def", false, nullptr},
        {"def 1x red", false, nullptr},
    };
    for (const auto& row : rows) {
        // Each row gets its own parser, since the checks for empty custom colours and macros would
        // otherwise see what earlier rows left behind.
        ThemeFileParser parser(start);
        EXPECT_EQ(parser.parseLine(QString::fromLatin1(row.line)), row.reads) << row.line;
        if (row.check) {
            EXPECT_TRUE(row.check(parser)) << row.line;
        } else {
            // A line that does not read changes nothing.
            EXPECT_EQ(parser.palette, start) << row.line;
            EXPECT_TRUE(parser.customColors.isEmpty() && parser.macros.isEmpty()) << row.line;
        }
    }
}

TEST(ThemeLines, MacrosAndCustomColoursKeepTheFirstAndRolesTheLast)
{
    ThemeFileParser parser{QPalette(QColor(Qt::gray))};
    // Order matters here. The second def of shade and the second NetworkView are accepted but
    // ignored, while the later Window line replaces the active colour. Window d shade comes before
    // Window rgb(9,9,9), and the disabled colour still reads (1, 1, 1) afterwards, so a line
    // without a group leaves the disabled group alone.
    for (const char* line : {"def shade rgb(1,1,1)", "def shade rgb(2,2,2)", "def RGB blue", "Window shade",
                             "Window d shade", "Window rgb(9,9,9)", "Base RGB(1,2,3)", "NetworkView red",
                             "NetworkView green"})
        EXPECT_TRUE(parser.parseLine(QString::fromLatin1(line))) << line;
    EXPECT_EQ(parser.macros.value("shade"), QColor(1, 1, 1));
    EXPECT_EQ(colourOf(parser, QPalette::Active, QPalette::Window), QColor(9, 9, 9));
    EXPECT_EQ(colourOf(parser, QPalette::Disabled, QPalette::Window), QColor(1, 1, 1));
    // With a macro of that name the capitals are the macro, and the rest is ignored.
    EXPECT_EQ(colourOf(parser, QPalette::Active, QPalette::Base), QColor(Qt::blue));
    EXPECT_EQ(parser.customColors.value("NetworkView"), QColor(Qt::red));
}

// Loads themes into the application and puts its look back afterwards.
class ThemeFiles : public ::testing::Test
{
protected:
    ThemeFiles()
    {
        initSonoplexisResources();
        folder = QFileInfo(WorkspaceSettings::instance()->settings->fileName()).absoluteDir().filePath("theme");
        QDir().mkpath(folder);
    }
    ~ThemeFiles() override
    {
        QDir(folder).removeRecursively();
        // The style goes back before the palette, so that the saved palette has the last word
        // whatever palette the style change brings along.
        QApplication::setStyle(style);
        QApplication::setPalette(palette);
        for (const zok::ThemeColor& entry : zok::defaultThemeColors)
            zok::setThemeColor(entry.name, entry.color);
        theme::themeApplied = theme::darkTitleBar = theme::darkIconSet = theme::isDark = false;
    }

    // The file is flushed and closed when the local QFile goes out of scope, so the contents are
    // written by the time the caller gets the path.
    QString write(const QString& name, const QByteArray& contents)
    {
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }
    static QColor window() { return QApplication::palette().color(QPalette::Active, QPalette::Window); }

    QString folder;
    // These two initialisers run before the constructor's body, so they hold the look from before
    // the test could load a theme.
    const QPalette palette = QApplication::palette();
    const QString style = QApplication::style()->objectName();
};

TEST_F(ThemeFiles, TheBuiltInDarkThemeSetsItsPaletteColoursAndFlags)
{
    ASSERT_TRUE(theme::loadTheme("ZokDark"));
    EXPECT_EQ(QApplication::style()->objectName(), "fusion");
    const QPalette dark = QApplication::palette();
    EXPECT_EQ(dark.color(QPalette::Active, QPalette::Window), QColor(48, 48, 48));
    EXPECT_EQ(dark.color(QPalette::Active, QPalette::Base), QColor(42, 42, 42));
    EXPECT_EQ(dark.color(QPalette::Active, QPalette::Highlight), QColor(0, 108, 190));
    EXPECT_EQ(dark.color(QPalette::Disabled, QPalette::Highlight), QColor(255, 80, 80));
    EXPECT_EQ(dark.color(QPalette::Inactive, QPalette::ButtonText), QColor(164, 164, 164));
    EXPECT_EQ(dark.color(QPalette::Active, QPalette::WindowText), QColor(225, 225, 225));
    EXPECT_EQ(dark.color(QPalette::Disabled, QPalette::LinkVisited), QColor(134, 77, 163));
    EXPECT_EQ(zok::themeColor("SurfaceNonAudience"), QColor(160, 160, 160));
    EXPECT_EQ(zok::themeColor("NetworkView"), QColor(32, 32, 32));
    EXPECT_EQ(zok::themeColor("StatusBarText"), QColor(235, 235, 235));
    EXPECT_EQ(zok::themeColor("SurfaceText"), QColor(0, 0, 0));
    EXPECT_TRUE(theme::themeApplied && theme::darkTitleBar && theme::darkIconSet && theme::isDark);
    // The core's dialogs read the same title-bar flag.
    EXPECT_TRUE(theme::darkTitleBar);
}

TEST_F(ThemeFiles, TheLightThemeLeavesTheLookAndTheFlagsAlone)
{
    // Fusion is what the dark theme switches to, so starting from another style shows that this
    // load does not change it.
    QApplication::setStyle("Windows");
    EXPECT_FALSE(theme::loadTheme("ZokLight"));
    EXPECT_EQ(QApplication::style()->objectName(), "windows");
    EXPECT_EQ(QApplication::palette(), palette);
    EXPECT_FALSE(theme::themeApplied || theme::darkTitleBar || theme::darkIconSet || theme::isDark);
}

TEST_F(ThemeFiles, ABadLineIsReportedAndTheLoadGoesOn)
{
    write("Lines", "Window rgb(10,20,30)\n#1020\nBase rgb(1,2)\r\nText rgb(256,-1,3)\nBogus red\n"
                   "DesignViewText rgb(1,2,3)\nNetworkView rgb(4,5,6)\nNetworkView rgb(7,8,9)\n");
    zok::testing::MessageCapture messages;
    ASSERT_TRUE(theme::loadTheme("Lines"));
    // Bogus red reads as a custom colour and fails only when its name is looked up among the theme
    // colours, hence the different wording of its message. The CRLF ending of the Base line leaves
    // no carriage return in the report.
    EXPECT_EQ(messages.lines, QStringList({"ThemeError: #1020", "ThemeError: Base rgb(1,2)",
                                           "theme::setColor: UNKNOWN COLOR NAME: Bogus"}));
    EXPECT_EQ(window(), QColor(10, 20, 30));
    EXPECT_EQ(QApplication::palette().color(QPalette::Text), QColor(0, 255, 3));
    // The design view's text colour stands for the grid labels and the surfaces' text.
    EXPECT_EQ(zok::themeColor("DesignViewGridText"), QColor(1, 2, 3));
    EXPECT_EQ(zok::themeColor("SurfaceText"), QColor(1, 2, 3));
    EXPECT_EQ(zok::themeColor("DesignView"), QColor(230, 230, 230));
    EXPECT_EQ(zok::themeColor("NetworkView"), QColor(4, 5, 6));
    EXPECT_FALSE(theme::darkTitleBar);
    EXPECT_TRUE(theme::themeApplied);
}

TEST_F(ThemeFiles, TheWindowColourDecidesWhetherTheThemeIsDark)
{
    // These two windows sit on either side of the limit: with 127 in each channel the theme is not
    // dark, and taking one step off red alone makes it dark. Neither file has an icon set line, so
    // isDark comes from the colour while darkIconSet stays false.
    write("Grey.zokthm", "Window rgb(127,127,127)\n");
    write("Darker.zokthm", "Window rgb(126,127,127)\n");
    ASSERT_TRUE(theme::loadTheme("Grey"));
    EXPECT_FALSE(theme::isDark);
    ASSERT_TRUE(theme::loadTheme("Darker"));
    EXPECT_TRUE(theme::isDark);
    EXPECT_FALSE(theme::darkIconSet);
}

TEST_F(ThemeFiles, ABareNameIsLookedUpBesideTheSettingsAndThenWithTheSuffix)
{
    const QString bare = write("Mine", "Window red\n");
    write("Mine.zokthm", "Window blue\n");
    ASSERT_TRUE(theme::loadTheme("Mine"));
    EXPECT_EQ(window(), QColor(Qt::red));
    // With both files present the exact name wins; taking it away makes the same call fall through
    // to Mine.zokthm.
    QFile::remove(bare);
    ASSERT_TRUE(theme::loadTheme("Mine"));
    EXPECT_EQ(window(), QColor(Qt::blue));

    // A name that already has the suffix is not tried again with it.
    write("Only.zokthm.zokthm", "Window green\n");
    EXPECT_FALSE(theme::loadTheme("Only.zokthm"));
    EXPECT_FALSE(theme::loadTheme("Only.ZOKTHM"));
    // The last load of Mine had set themeApplied, and a failed load clears it, yet the palette
    // that was in force stays.
    EXPECT_FALSE(theme::themeApplied);
    EXPECT_EQ(window(), QColor(Qt::blue));

    // An absolute path is used as it is.
    const QString elsewhere = QDir(folder).filePath("../elsewhere.zokthm");
    // The file lies one level above the theme folder, so a lookup inside that folder would not
    // find it, and the fixture's clean-up does not reach it, which is why the test removes it
    // itself.
    QFile file(elsewhere);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Window yellow\n");
    file.close();
    ASSERT_TRUE(theme::loadTheme(QFileInfo(elsewhere).absoluteFilePath()));
    EXPECT_EQ(window(), QColor(Qt::yellow));
    QFile::remove(elsewhere);
}

TEST_F(ThemeFiles, AMissingThemeKeepsTheDefaults)
{
    EXPECT_FALSE(theme::loadTheme("NoSuchTheme"));
    EXPECT_FALSE(theme::loadTheme(QString()));
    EXPECT_FALSE(theme::themeApplied);
    EXPECT_EQ(QApplication::palette(), palette);
    EXPECT_EQ(zok::themeColor("NetworkView"), QColor(240, 240, 240));
}

TEST_F(ThemeFiles, AnyBytesLongLinesAndHugeNumbersAreBadLinesOnly)
{
    const char badBytes[] = "Window rgb(99999999999,1,2)\n\xff\xfe\x00 white\nBase ";
    // The length comes from sizeof because the bytes hold a zero in the middle; a constructor that
    // stops at the first zero would cut off the white and Base parts. The minus one drops the
    // literal's own terminator.
    QByteArray contents(badBytes, sizeof badBytes - 1);
    contents += QByteArray(3 << 20, 'x');
    contents += "\nText rgb(" + QByteArray(5000, '1') + ",1,1)\nHighlight rgb(5,6,7)";
    write("Hostile", contents);
    zok::testing::MessageCapture messages;
    ASSERT_TRUE(theme::loadTheme("Hostile"));
    // The four are the eleven-digit channel, the stray bytes, the Base line of 3 MiB and the
    // 5000-digit channel. The tail of the over-long line must not be read as a line of its own, or
    // there would be a fifth message.
    ASSERT_EQ(messages.lines.size(), 4);
    for (const QString& line : messages.lines)
        EXPECT_TRUE(line.startsWith("ThemeError: ")) << line.left(80).toStdString();
    // The over-long line is reported up to the limit, and the line after it still counts.
    EXPECT_LT(messages.lines.at(2).size(), 1 << 21);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(5, 6, 7));
}

} // namespace
