/*
 * Each line goes through a TextScanner: the first word decides whether it sets a flag, defines a
 * macro, or colours a palette role or custom name. The last two share one path,
 * readGroupAndColour() and then readColour(), which reads the optional group word and the colour.
 * Results are stored only after the colour has been read completely, so a bad line leaves no
 * trace. Macros work only on lines after their definition, because the file is read once from top
 * to bottom.
 */
#include "gui/ThemeFileParser.h"

#include "core/TextFunctions.h"
#include "core/TextScanner.h"
#include "gui/Theme.h"

#include <QDebug>
#include <QIODevice>

#include <algorithm>

namespace theme {

namespace {

constexpr int longestLine = 1 << 20;

// The next line without its line break, read in small pieces; past the longest line
// the rest of the line is skipped.
QString readLine(QIODevice& device)
{
    QByteArray bytes;
    char piece[4096];
    while (!device.atEnd()) {
        // readLine() keeps one byte of the buffer for a terminating zero, so a piece holds at most
        // 4095 bytes. A line of 5000 bytes plus its break arrives as 4095 and 906 bytes, and the
        // final break is dropped.
        const qint64 count = device.readLine(piece, sizeof piece);
        if (count <= 0)
            break;
        const bool ended = piece[count - 1] == '\n';
        const int room = longestLine - bytes.size();
        // Once the limit is reached, room is 0: nothing more is appended, but the loop runs on to
        // the line break so that the next call starts on a new line.
        bytes.append(piece, int(std::min<qint64>(ended ? count - 1 : count, room)));
        if (ended)
            break;
    }
    // Removed after the loop, so a carriage return is also found when it was the last byte of a
    // piece.
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}

enum { MaxHexPairs = 4, MinHexPairs = 3, MaxRgbNumbers = 4, MinRgbNumbers = 3, OpaqueAlpha = 255 };

int hexValue(QChar character)
{
    // Without the range check the cast to char could turn another letter into a digit: U+0141
    // would become 0x41, "A".
    return character.unicode() < 0x80 ? hexDigitValue(char(character.unicode())) : -1;
}

bool isDarkWord(const QString& word)
{
    const QString lower = word.toLower();
    return lower == QLatin1String("dark") || lower == QLatin1String("0");
}

// "#" and three or four pairs of hexadecimal digits: red, green, blue and alpha.
bool readHexColour(zok::TextScanner& scanner, QColor& colour)
{
    scanner.skipWhitespace();
    if (!scanner.accept(QLatin1Char('#')))
        return false;
    int components[MaxHexPairs] = {0, 0, 0, OpaqueAlpha};
    int pairs = 0;
    while (pairs < MaxHexPairs) {
        const int high = hexValue(scanner.peek());
        if (high < 0)
            break;
        scanner.advance();
        const int low = hexValue(scanner.peek());
        // Half a pair rejects the colour, so the short form "#abc" does not read. "#1A2B3C" gives
        // 26, 43, 60 and alpha 255. Alpha comes last, unlike in Qt's own eight-digit form.
        if (low < 0)
            return false;
        scanner.advance();
        components[pairs++] = high * 16 + low;
    }
    if (pairs < MinHexPairs)
        return false;
    colour = QColor(components[0], components[1], components[2], components[3]);
    return true;
}

// "(" and three or four numbers separated by ",", then ")"; white space may stand
// around each part. Only the low eight bits of each number count.
bool readRgbColour(zok::TextScanner& scanner, QColor& colour)
{
    scanner.skipWhitespace();
    if (!scanner.accept(QLatin1Char('(')))
        return false;
    int components[MaxRgbNumbers] = {0, 0, 0, OpaqueAlpha};
    int count = 0;
    for (;;) {
        scanner.skipWhitespace();
        int value = 0;
        if (!scanner.readInt(value))
            return false;
        // Numbers wrap instead of being clamped: 300 becomes 44 and -1 becomes 255.
        components[count++] = int(unsigned(value) & 0xffu);
        scanner.skipWhitespace();
        // Stopping at the fourth number keeps the index inside the array; a comma after it then
        // fails the test for ")".
        if (count == MaxRgbNumbers || !scanner.accept(QLatin1Char(',')))
            break;
    }
    if (count < MinRgbNumbers || !scanner.accept(QLatin1Char(')')))
        return false;
    colour = QColor(components[0], components[1], components[2], components[3]);
    return true;
}

} // namespace

ThemeFileParser::ThemeFileParser(const QPalette& start) : palette(start) {}

bool ThemeFileParser::parseLine(const QString& line)
{
    zok::TextScanner scanner(line);
    scanner.skipWhitespace();
    if (scanner.atEnd() || scanner.peek() == QLatin1Char(';'))
        return true;
    const QString word = scanner.readIdentifier();
    if (word.isEmpty())
        return false;
    scanner.skipWhitespace();
    const QString lower = word.toLower();
    if (lower == QLatin1String("titlebar")) {
        darkTitleBar = isDarkWord(scanner.readWord());
        return true;
    }
    if (lower == QLatin1String("iconset")) {
        darkIconSet = isDarkWord(scanner.readWord());
        return true;
    }
    QPalette::ColorGroup group = QPalette::Active;
    QColor colour;
    if (word == QLatin1String("def")) {
        const QString name = scanner.readIdentifier();
        if (name.isEmpty())
            return false;
        scanner.skipWhitespace();
        if (!readGroupAndColour(scanner, group, colour))
            return false;
        // A repeated definition is dropped silently, but its colour must still read. A group word
        // is accepted in a definition and has no effect.
        if (!macros.contains(name))
            macros.insert(name, colour);
        return true;
    }
    if (!readGroupAndColour(scanner, group, colour))
        return false;
    const auto role = paletteRoleNames.constFind(word);
    // Only the one group is set: a line without a group word changes Active and leaves Inactive
    // and Disabled alone. Custom colours ignore the group.
    if (role != paletteRoleNames.constEnd())
        palette.setBrush(group, *role, QBrush(colour));
    else if (!customColors.contains(word))
        customColors.insert(word, colour);
    return true;
}

void ThemeFileParser::parseLines(QIODevice& device)
{
    while (!device.atEnd()) {
        const QString line = readLine(device);
        if (!parseLine(line))
            qDebug().noquote() << "ThemeError:" << line;
    }
}

bool ThemeFileParser::readGroupAndColour(zok::TextScanner& scanner, QPalette::ColorGroup& group,
                                         QColor& colour) const
{
    static const struct {
        const char* word;
        QPalette::ColorGroup group;
    } groupWords[] = {
        {"active", QPalette::Active},     {"a", QPalette::Active},   {"disabled", QPalette::Disabled},
        {"d", QPalette::Disabled},        {"inactive", QPalette::Inactive}, {"i", QPalette::Inactive},
    };
    QString first = scanner.readIdentifier();
    const QString lower = first.toLower();
    group = QPalette::Active;
    // Group words are tested before macros, so a macro named "d" is taken as the group in "Window
    // d" but works as the colour in "Window active d".
    for (const auto& entry : groupWords) {
        if (lower == QLatin1String(entry.word)) {
            group = entry.group;
            scanner.skipWhitespace();
            first = scanner.readIdentifier();
            break;
        }
    }
    return readColour(scanner, first, colour);
}

bool ThemeFileParser::readColour(zok::TextScanner& scanner, const QString& firstWord, QColor& colour) const
{
    if (firstWord.isEmpty())
        return readHexColour(scanner, colour);
    if (firstWord == QLatin1String("rgb") || firstWord == QLatin1String("rgba"))
        return readRgbColour(scanner, colour);
    // Macros come before Qt's colour names, so a definition of "red" replaces the built-in red;
    // "rgb" and "rgba" cannot be replaced this way.
    const auto macro = macros.constFind(firstWord);
    if (macro != macros.constEnd()) {
        colour = *macro;
        return true;
    }
    if (!QColor::isValidColor(firstWord))
        return false;
    colour = QColor(firstWord);
    return true;
}

} // namespace theme
