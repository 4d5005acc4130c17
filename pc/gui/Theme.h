#pragma once

#include <QColor>
#include <QIcon>
#include <QMap>
#include <QPalette>
#include <QString>

// The process-wide colour theme: which look start-up applied, the named colours
// the views draw with, and the images that follow the light or dark look. Loaded
// once on the GUI thread before the main window exists, read everywhere afterwards.
namespace theme {

// A theme was loaded: the application style is "Fusion" and its palette is in force.
extern bool themeApplied;
// Windows and message boxes get the dark title bar.
extern bool darkTitleBar;
// Themed images take their white variants.
extern bool darkIconSet;
// The theme palette's window colour is dark.
extern bool isDark;

// Applies a theme: "ZokDark" is the built-in dark look; "ZokLight" keeps the
// platform's style and palette; any other name is a theme file, found in the
// folder "theme" beside the settings file unless the name is an absolute path,
// with ".zokthm" appended when the name alone names no file. False when nothing
// was applied: then the style, the palette and the colours stay as they were.
bool loadTheme(const QString& name);
// The folder "theme" beside the settings file, where users keep their theme files.
QString themeFolder();

// Sets the theme colour of that name; a name that is none of the ten is reported
// on the debug output and changes nothing.
void setColor(const QString& name, const QColor& colour);

// The resource path of a themed image: the white or black variant of a name in the
// table by the icon set, ":/images/" and the name (with ".png" unless it ends so)
// for any other name, a resource path unchanged, and empty for an empty name.
QString imagePath(const QString& name);
// The icon of that image; none when the program does not carry the image, so that
// a button shows its text instead of an empty face.
QIcon icon(const QString& name);

// The check-box image of that name in the size for the screen: 13 pixels below
// 120 DPI, 20 from 120 on.
QString checkboxImagePath(const QString& name);

// The palette colour roles that palette files set, by their Qt names.
extern const QMap<QString, QPalette::ColorRole> paletteRoleNames;
// The program's own ten theme colours by name, with their index.
extern const QMap<QString, int> colorNames;

} // namespace theme
