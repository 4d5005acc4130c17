#pragma once

#include <QColor>
#include <QMap>
#include <QPalette>
#include <QString>

#include <optional>

class QIODevice;

namespace zok {
class TextScanner;
}

namespace theme {

// Reads the lines of one theme file, one at a time, into what the file sets: palette
// colours by group and role, the program's own colours by name, macros for colours,
// and the title bar and icon set. Theme files are written by users, so any text is
// taken and a line that does not read changes nothing.
class ThemeFileParser
{
public:
    explicit ThemeFileParser(const QPalette& start);

    // Blank lines and lines starting with ";" are comments. False when the line does
    // not read. Text after a colour is ignored.
    bool parseLine(const QString& line);

    // Every line of the device, as UTF-8; a line that does not read is written to the
    // debug output after "ThemeError:" and the next one is read. An over-long line is
    // read only up to a limit, so that a file without line breaks cannot fill the
    // memory.
    void parseLines(QIODevice& device);

    // Starts as the palette given; a later line for a group and role wins.
    QPalette palette;
    // Names that are no palette role; the first line for a name wins.
    QMap<QString, QColor> customColors;
    // Colours named by "def" lines; the first definition wins.
    QMap<QString, QColor> macros;
    // Set by "titlebar" and "iconset" lines: true for "dark" or "0" in any case.
    std::optional<bool> darkTitleBar;
    std::optional<bool> darkIconSet;

private:
    bool readGroupAndColour(zok::TextScanner& scanner, QPalette::ColorGroup& group, QColor& colour) const;
    bool readColour(zok::TextScanner& scanner, const QString& firstWord, QColor& colour) const;
};

} // namespace theme
