/*
 * Loading turns a theme name into a path, lets ThemeFileParser read the whole file, and then
 * applies the result to the process: the two dark flags, the named colours, the style and the
 * palette. Apart from themeApplied, which is cleared first, no shared state changes until the file
 * has been opened. Lines that do not parse do not make the load fail, so even an empty file counts
 * as an applied theme. The named colours themselves are stored by zok::setThemeColor(), not here.
 */
#include "gui/Theme.h"

#include "core/WorkspaceSettings.h"
#include "gui/ThemeColors.h"
#include "gui/ThemeFileParser.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStyleFactory>

namespace theme {

bool themeApplied = false;
bool darkTitleBar = false;
bool darkIconSet = false;
bool isDark = false;

// The parser looks words up here exactly as written, so case matters: "window" is not a palette
// role and ends up among the custom colours.
const QMap<QString, QPalette::ColorRole> paletteRoleNames = {
    {QStringLiteral("Window"), QPalette::Window},
    {QStringLiteral("WindowText"), QPalette::WindowText},
    {QStringLiteral("Base"), QPalette::Base},
    {QStringLiteral("AlternateBase"), QPalette::AlternateBase},
    {QStringLiteral("ToolTipBase"), QPalette::ToolTipBase},
    {QStringLiteral("ToolTipText"), QPalette::ToolTipText},
    {QStringLiteral("PlaceholderText"), QPalette::PlaceholderText},
    {QStringLiteral("Text"), QPalette::Text},
    {QStringLiteral("Button"), QPalette::Button},
    {QStringLiteral("ButtonText"), QPalette::ButtonText},
    {QStringLiteral("BrightText"), QPalette::BrightText},
    {QStringLiteral("Light"), QPalette::Light},
    {QStringLiteral("Midlight"), QPalette::Midlight},
    {QStringLiteral("Dark"), QPalette::Dark},
    {QStringLiteral("Mid"), QPalette::Mid},
    {QStringLiteral("Shadow"), QPalette::Shadow},
    {QStringLiteral("Highlight"), QPalette::Highlight},
    {QStringLiteral("HighlightedText"), QPalette::HighlightedText},
    {QStringLiteral("Link"), QPalette::Link},
    {QStringLiteral("LinkVisited"), QPalette::LinkVisited},
};

// The indexes match the positions in zok::defaultThemeColors; keep both tables in step. Whether
// setColor() accepts a name depends on that array, not on this map.
const QMap<QString, int> colorNames = {
    {QStringLiteral("SurfaceAudience"), 0}, {QStringLiteral("SurfaceNonAudience"), 1},
    {QStringLiteral("SurfaceText"), 2},     {QStringLiteral("DesignView"), 3},
    {QStringLiteral("DesignViewText"), 4},  {QStringLiteral("DesignViewGrid"), 5},
    {QStringLiteral("DesignViewGridText"), 6}, {QStringLiteral("NetworkView"), 7},
    {QStringLiteral("StatusBar"), 8},       {QStringLiteral("StatusBarText"), 9},
};

namespace {

const char* const darkThemeResource = ":/palettes/dark_mode_palette.txt";
const char* const themeFileSuffix = "zokthm";

// The theme file of a name: absolute, or in the folder "theme" beside the settings
// file; with the suffix appended when the name alone names no file. Empty when
// neither exists.
QString themeFilePath(const QString& name)
{
    // filePath() returns an absolute name unchanged. A name "night" is tried as "theme/night"
    // first and then as "theme/night.zokthm"; one that already has the suffix gets no second try.
    const QString path = QDir(themeFolder()).filePath(name);
    if (QFileInfo(path).isFile())
        return path;
    if (QFileInfo(path).suffix().compare(QLatin1String(themeFileSuffix), Qt::CaseInsensitive) == 0)
        return QString();
    const QString withSuffix = path + QLatin1Char('.') + QLatin1String(themeFileSuffix);
    return QFileInfo(withSuffix).isFile() ? withSuffix : QString();
}

// 11 R + 16 G + 5 B below 127 x 32: the grey value of the colour is below 127.
bool isDarkColour(const QColor& colour)
{
    // The weights add up to 32, which is why the limit is scaled by 32. For (42, 65, 90) the sum
    // is 462 + 1040 + 450 = 1952, below 4064, so it is dark; grey 127 gives exactly 4064 and is
    // not.
    return 11 * colour.red() + 16 * colour.green() + 5 * colour.blue() < 127 * 32;
}

// A theme that names only the design view's text colour means it for the grid
// labels and the surfaces' text too.
void applyCustomColours(QMap<QString, QColor> colours)
{
    if (colours.isEmpty())
        return;
    const auto text = colours.constFind(QStringLiteral("DesignViewText"));
    if (text != colours.constEnd()) {
        // Copied out before the inserts, because the first insert may detach this map from the
        // parser's and leave the iterator pointing into the other one.
        const QColor colour = *text;
        for (const char* follower : {"DesignViewGridText", "SurfaceText"}) {
            if (!colours.contains(QLatin1String(follower)))
                colours.insert(QLatin1String(follower), colour);
        }
    }
    for (auto entry = colours.constBegin(); entry != colours.constEnd(); ++entry)
        setColor(entry.key(), entry.value());
}

} // namespace

QString themeFolder()
{
    const QFileInfo settingsFile(WorkspaceSettings::instance()->settings->fileName());
    return settingsFile.absoluteDir().filePath(QStringLiteral("theme"));
}

void setColor(const QString& name, const QColor& colour)
{
    if (!zok::setThemeColor(name, colour))
        qDebug().noquote() << "theme::setColor: UNKNOWN COLOR NAME:" << name;
}

bool loadTheme(const QString& name)
{
    themeApplied = false;
    QString path;
    if (name == QLatin1String("ZokDark"))
        path = QLatin1String(darkThemeResource);
    else if (name == QLatin1String("ZokLight"))
        return false;
    else
        path = themeFilePath(name);
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;

    // Starting from the palette in force lets roles and groups that the file does not mention keep
    // their present colours.
    ThemeFileParser parser(QApplication::palette());
    parser.parseLines(file);
    // An empty optional means the file has no such line; the flag then keeps its earlier value.
    if (parser.darkTitleBar)
        darkTitleBar = *parser.darkTitleBar;
    if (parser.darkIconSet)
        darkIconSet = *parser.darkIconSet;
    applyCustomColours(parser.customColors);

    themeApplied = true;
    // The palette is set after the style because a style change can bring in the style's own
    // palette. setStyle() takes ownership of the created object.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(parser.palette);
    isDark = isDarkColour(parser.palette.color(QPalette::Active, QPalette::Window));
    return true;
}

} // namespace theme
