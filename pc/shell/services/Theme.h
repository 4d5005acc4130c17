#pragma once

#include <QMap>
#include <QPalette>
#include <QString>

// The process-wide colour theme: which look start-up applied and the names its
// palette files use. Loaded once on the GUI thread before the main window exists,
// read everywhere afterwards.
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
// platform's style and palette and returns false, as does any other name.
bool loadTheme(const QString& name);

// The palette colour roles that palette files set, by their Qt names.
extern const QMap<QString, QPalette::ColorRole> paletteRoleNames;
// The program's own ten theme colours by name, with their index.
extern const QMap<QString, int> colorNames;

} // namespace theme
