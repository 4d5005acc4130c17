#pragma once

#include <QColor>
#include <QString>

#include <array>

namespace zok {

struct ThemeColor
{
    QString name;
    QColor color;
};

// The named colours of the colour theme with their defaults, read by the design views,
// the network view and the status bar.
extern const std::array<ThemeColor, 10> defaultThemeColors;

// The current colour of a theme colour: the one the theme loader set, else its default.
// An invalid colour for a name that is not a theme colour. GUI thread only.
QColor themeColor(const QString& name);

// Replaces a theme colour by name, as the theme loader does for each colour of a theme
// file. Names that are not theme colours are ignored, and the call returns false.
// GUI thread only.
bool setThemeColor(const QString& name, const QColor& color);

// Default colours of the network view, by kind of item, in the order the view uses them.
extern const std::array<QColor, 3> networkViewDeviceItemColors;
extern const std::array<QColor, 4> networkViewInputColors;
extern const std::array<QColor, 9> networkViewRowAndMeterColors;
// The last colour is deliberately invalid.
extern const std::array<QColor, 12> networkViewStatusBoxColors;
extern const std::array<QColor, 4> networkViewProcessorItemColors;

} // namespace zok
