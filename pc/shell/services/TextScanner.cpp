/*
 * Walks a cursor over a text that the scanner keeps as its own member. Each reader looks at the
 * character under the cursor and moves past what it accepts, so calls follow one another token by
 * token.
 */
#include "shell/services/TextScanner.h"

#include <limits>

namespace zok {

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

bool TextScanner::readInt(int& value)
{
    const int start = pos;
    const bool negative = accept(QLatin1Char('-'));
    // Gathered as a magnitude one beyond the largest positive value so that the most
    // negative number still fits.
    const qint64 limit = qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    qint64 magnitude = 0;
    int digits = 0;
    while (!atEnd()) {
        const ushort c = text.at(pos).unicode();
        if (c < '0' || c > '9')
            break;
        // The check after each digit keeps the 64-bit magnitude from overflowing: 2147483648 is
        // refused without a sign but read with one.
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) {
            // Gives back a sign already taken; value is not written.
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

} // namespace zok
