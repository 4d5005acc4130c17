#include "core/TextScanner.h"

#include <cmath>
#include <limits>

namespace zok {

namespace {

bool isDecimalDigit(QChar character)
{
    return character >= QLatin1Char('0') && character <= QLatin1Char('9');
}

// A 32-bit integer holds any nine decimal digits.
constexpr int maxFractionDigits = 9;

bool isWordCharacter(QChar character)
{
    return character.isLetter() || isDecimalDigit(character) || character == QLatin1Char('_');
}

} // namespace

TextScanner::TextScanner(const QString& text)
    : text(text)
    , size(text.size())
{
}

bool TextScanner::accept(QChar character, bool ignoreCase)
{
    if (atEnd())
        return false;
    const QChar here = text.at(pos);
    const bool equal = ignoreCase && here.isLetter() ? here.toLower() == character.toLower() : here == character;
    if (equal)
        ++pos;
    return equal;
}

bool TextScanner::acceptText(const QString& expected, bool ignoreCase)
{
    const int start = pos;
    for (const QChar character : expected) {
        if (!accept(character, ignoreCase)) {
            pos = start;
            return false;
        }
    }
    return true;
}

bool TextScanner::readInt(int& value)
{
    const int start = pos;
    const bool negative = accept(QLatin1Char('-'));
    // Gathered as a magnitude one beyond the largest positive value so that the most
    // negative number still fits.
    const qint64 limit = qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    qint64 magnitude = 0;
    int digits = 0;
    while (!atEnd() && isDecimalDigit(text.at(pos))) {
        magnitude = magnitude * 10 + (text.at(pos).unicode() - '0');
        if (magnitude > limit) {
            pos = start;
            return false;
        }
        ++pos;
        ++digits;
    }
    if (digits == 0) {
        pos = start;
        return false;
    }
    value = int(negative ? -magnitude : magnitude);
    return true;
}

void TextScanner::skipWhitespace()
{
    while (!atEnd() && text.at(pos).isSpace())
        ++pos;
}

QString TextScanner::readIdentifier()
{
    if (atEnd() || !text.at(pos).isLetter())
        return QString();
    return readWord();
}

QString TextScanner::readWord()
{
    const int start = pos;
    while (!atEnd() && isWordCharacter(text.at(pos)))
        ++pos;
    return text.mid(start, pos - start);
}

unsigned TextScanner::readUnsigned()
{
    constexpr unsigned largest = std::numeric_limits<unsigned>::max();
    unsigned value = 0;
    while (!atEnd() && isDecimalDigit(text.at(pos))) {
        const unsigned digit = unsigned(text.at(pos).unicode() - '0');
        value = value > (largest - digit) / 10 ? largest : value * 10 + digit;
        ++pos;
    }
    return value;
}

bool indexListValue(const QString& list, int index, float& value)
{
    int position = 0;
    for (int skipped = 0; skipped < index; ++skipped) {
        const int comma = list.indexOf(QLatin1Char(','), position);
        if (comma < 0)
            return false;
        position = comma + 1;
    }

    const QString number = list.mid(position);
    TextScanner scanner(number);
    int whole = 0;
    if (!scanner.readInt(whole))
        return false;
    const bool negative = number.startsWith(QLatin1Char('-'));
    float magnitude = float(std::abs(qint64(whole)));
    if (scanner.accept(QLatin1Char('.'))) {
        TextScanner fractionScanner(number.mid(scanner.position(), maxFractionDigits));
        int fraction = 0;
        if (fractionScanner.readInt(fraction) && fraction > 0)
            magnitude += float(fraction) / std::pow(10.0f, float(fractionScanner.position()));
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace zok
