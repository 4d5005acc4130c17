/*
 * Switches the process between the platform's look and a built-in dark one. A load clears the
 * flags, and for the dark name goes on to build a palette, publish the named colours, raise the
 * flags and install style and palette. The two name tables stand apart from this path: they
 * translate names into palette roles and colour indexes for other code.
 */
#include "shell/services/Theme.h"

#include "core/ShellState.h"
#include "core/ThemeColors.h"

#include <QApplication>
#include <QColor>
#include <QStyleFactory>

namespace theme {

bool themeApplied = false;
bool darkTitleBar = false;
bool darkIconSet = false;
bool isDark = false;

// Look names up with contains() or find() when they may be unknown: value() answers 0 for a
// missing name, and 0 is also the role WindowText.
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

// Index 0 is a real entry here too, so value() cannot tell a missing name from "SurfaceAudience".
const QMap<QString, int> colorNames = {
    {QStringLiteral("SurfaceAudience"), 0}, {QStringLiteral("SurfaceNonAudience"), 1},
    {QStringLiteral("SurfaceText"), 2},     {QStringLiteral("DesignView"), 3},
    {QStringLiteral("DesignViewText"), 4},  {QStringLiteral("DesignViewGrid"), 5},
    {QStringLiteral("DesignViewGridText"), 6}, {QStringLiteral("NetworkView"), 7},
    {QStringLiteral("StatusBar"), 8},       {QStringLiteral("StatusBarText"), 9},
};

namespace {

// One row of the palette table. Rows are filled by position, so the order active, disabled,
// inactive must match the initialisers below.
struct RoleColours
{
    QPalette::ColorRole role;
    QColor active;
    QColor disabled;
    QColor inactive;
};

// The built-in dark look, role by role in the active, disabled and inactive groups.
QPalette darkPalette()
{
    const QColor text(225, 225, 225);
    const QColor background(48, 48, 48);
    const QColor highlight(0, 108, 190);
    const QColor grey(127, 127, 127);
    const QColor white(Qt::white);
    // For roles that look alike in all three groups.
    const auto same = [](QPalette::ColorRole role, const QColor& colour) {
        return RoleColours{role, colour, colour, colour};
    };
    const RoleColours roles[] = {
        same(QPalette::Window, background),
        {QPalette::WindowText, text, grey, text},
        same(QPalette::Base, QColor(42, 42, 42)),
        same(QPalette::AlternateBase, QColor(66, 66, 66)),
        same(QPalette::ToolTipBase, white),
        same(QPalette::ToolTipText, white),
        same(QPalette::PlaceholderText, white),
        {QPalette::Text, text, grey, text},
        {QPalette::Button, QColor(62, 62, 62), QColor(54, 54, 54), QColor(40, 40, 40)},
        {QPalette::ButtonText, text, grey, QColor(164, 164, 164)},
        same(QPalette::BrightText, QColor(255, 0, 0)),
        {QPalette::Highlight, highlight, QColor(255, 80, 80), highlight},
        {QPalette::HighlightedText, white, grey, white},
        same(QPalette::Light, white),
        same(QPalette::Midlight, QColor(64, 64, 64)),
        same(QPalette::Mid, QColor(48, 48, 48)),
        same(QPalette::Dark, QColor(15, 15, 15)),
        same(QPalette::Shadow, QColor(Qt::black)),
        {QPalette::Link, QColor(120, 164, 255), QColor(77, 106, 163), QColor(120, 164, 255)},
        {QPalette::LinkVisited, QColor(210, 120, 255), QColor(134, 77, 163), QColor(210, 120, 255)},
    };
    // Starting from the palette in force lets a role that the table does not list keep its present
    // brushes.
    QPalette palette = QApplication::palette();
    for (const RoleColours& entry : roles) {
        palette.setBrush(QPalette::Active, entry.role, entry.active);
        palette.setBrush(QPalette::Disabled, entry.role, entry.disabled);
        palette.setBrush(QPalette::Inactive, entry.role, entry.inactive);
    }
    return palette;
}

// Hands over a colour for each of the ten names in colorNames. The order of the rows is free,
// because a colour is set by name; the spelling must match.
void setDarkThemeColours()
{
    const std::pair<const char*, QColor> colours[] = {
        {"SurfaceAudience", QColor(192, 192, 192)}, {"SurfaceNonAudience", QColor(160, 160, 160)},
        {"DesignView", QColor(127, 127, 127)},      {"DesignViewText", QColor(0, 0, 0)},
        {"DesignViewGrid", QColor(16, 16, 16)},     {"DesignViewGridText", QColor(0, 0, 0)},
        {"SurfaceText", QColor(0, 0, 0)},           {"NetworkView", QColor(32, 32, 32)},
        {"StatusBar", QColor(42, 65, 90)},          {"StatusBarText", QColor(235, 235, 235)},
    };
    for (const auto& [name, colour] : colours)
        zok::setThemeColor(QString::fromLatin1(name), colour);
}

// 11 R + 16 G + 5 B below 127 x 32: the grey value of the colour is below 127.
bool isDarkColour(const QColor& colour)
{
    // The weights add up to 32, so a grey compares directly with 127: the window colour 48, 48, 48
    // gives 1536, below 4064, and is dark, while 127, 127, 127 gives exactly 4064 and is not.
    return 11 * colour.red() + 16 * colour.green() + 5 * colour.blue() < 127 * 32;
}

} // namespace

bool loadTheme(const QString& name)
{
    // Cleared before the name is looked at, so that a refused name cannot leave the flags of an
    // earlier load standing.
    themeApplied = darkIconSet = darkTitleBar = isDark = false;
    darkThemeActive = false;
    // Style, palette and named colours are not touched on this way out; whatever was in force
    // stays.
    if (name != QLatin1String("ZokDark"))
        return false;
    const QPalette palette = darkPalette();
    setDarkThemeColours();
    darkIconSet = true;
    darkTitleBar = true;
    darkThemeActive = darkTitleBar;
    themeApplied = true;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Follows setStyle because a change of style can bring in that style's standard palette, which
    // would replace this one.
    QApplication::setPalette(palette);
    // Derived from the palette, so the flag follows if the window colour in the table is changed.
    isDark = isDarkColour(palette.color(QPalette::Active, QPalette::Window));
    return true;
}

} // namespace theme
