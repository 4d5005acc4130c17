/*
 * Named theme colours come from two layers: a fixed table of defaults and a hash of replacements
 * that is asked first. setThemeColor() admits only names from the defaults, so the hash cannot
 * hold an unknown name and themeColor() need not check for one. The remaining arrays are plain
 * constants that the theme does not touch.
 */
#include "gui/ThemeColors.h"

#include <QHash>

namespace zok {

// Built during static initialisation, so initialisers of globals in other source files must not
// rely on it.
const std::array<ThemeColor, 10> defaultThemeColors = {{
    {QStringLiteral("SurfaceAudience"), QColor(192, 192, 192)},
    {QStringLiteral("SurfaceNonAudience"), QColor(128, 128, 128)},
    {QStringLiteral("SurfaceText"), QColor(Qt::black)},
    {QStringLiteral("DesignView"), QColor(230, 230, 230)},
    {QStringLiteral("DesignViewText"), QColor(Qt::black)},
    {QStringLiteral("DesignViewGrid"), QColor(50, 50, 50)},
    {QStringLiteral("DesignViewGridText"), QColor(Qt::black)},
    {QStringLiteral("NetworkView"), QColor(240, 240, 240)},
    {QStringLiteral("StatusBar"), QColor(42, 65, 90)},
    {QStringLiteral("StatusBarText"), QColor(230, 230, 230)},
}};

namespace {

// Only what the theme loader replaced; the defaults stay as built, so a theme that
// names a few colours leaves the others at their defaults.
QHash<QString, QColor> replacedThemeColors;

// The comparison is case-sensitive. The pointer refers into the constant table, so it stays valid
// while the program runs.
const ThemeColor* findDefault(const QString& name)
{
    for (const ThemeColor& entry : defaultThemeColors) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

} // namespace

QColor themeColor(const QString& name)
{
    const auto replaced = replacedThemeColors.constFind(name);
    if (replaced != replacedThemeColors.constEnd())
        return *replaced;
    const ThemeColor* entry = findDefault(name);
    return entry ? entry->color : QColor();
}

bool setThemeColor(const QString& name, const QColor& color)
{
    if (!findDefault(name))
        return false;
    // insert() overwrites an earlier replacement, so the last colour set for a name wins.
    replacedThemeColors.insert(name, color);
    return true;
}

const std::array<QColor, 3> networkViewDeviceItemColors = {
    QColor(Qt::black),
    QColor(Qt::darkGreen),
    QColor("orange"),
};

const std::array<QColor, 4> networkViewInputColors = {
    QColor(Qt::darkCyan),
    QColor(Qt::black),
    QColor(Qt::black),
    QColor(Qt::blue),
};

const std::array<QColor, 9> networkViewRowAndMeterColors = {
    QColor(Qt::darkGray), QColor(Qt::darkGray), QColor(Qt::lightGray), QColor(Qt::black), QColor(Qt::black),
    QColor(Qt::black),    QColor(Qt::black),    QColor(Qt::black),     QColor(Qt::blue),
};

// These colours are found by position, so inserting or swapping one recolours other items. With
// fewer entries than the declared size, the array would still compile and end in invalid colours.
const std::array<QColor, 12> networkViewStatusBoxColors = {
    QColor(64, 64, 64),   QColor(0, 64, 0),      QColor(Qt::black),  QColor(127, 127, 127),
    QColor(Qt::green),    QColor(127, 127, 127), QColor(Qt::yellow), QColor(195, 195, 195),
    QColor(Qt::red),      QColor(Qt::white),     QColor(Qt::yellow), QColor(),
};

const std::array<QColor, 4> networkViewProcessorItemColors = {
    QColor(Qt::lightGray),
    QColor(192, 192, 192),
    QColor(Qt::blue),
    QColor(Qt::black),
};

} // namespace zok
