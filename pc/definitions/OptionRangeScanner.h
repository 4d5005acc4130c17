#pragma once

#include "definitions/OperatingMode.h"

#include <QString>

namespace zok {

// A cursor over an option's range text or a mode name that holds one; literals match
// with case, and numbers are kept as the 16-bit values the ranges store.
class OptionRangeScanner
{
public:
    explicit OptionRangeScanner(const QString& text) : text(text) {}

    void skipSpace()
    {
        while (!atEnd() && text.at(position).isSpace())
            ++position;
    }

    bool atEnd() const { return position >= text.size(); }

    bool at(const char* literal) const { return text.midRef(position).startsWith(QLatin1String(literal)); }

    bool take(const char* literal)
    {
        if (!at(literal))
            return false;
        position += static_cast<int>(qstrlen(literal));
        return true;
    }

    bool take(QChar c)
    {
        if (atEnd() || text.at(position) != c)
            return false;
        ++position;
        return true;
    }

    // A run of decimal digits, wrapped to 16 bits.
    bool number(qint16& value)
    {
        quint16 result = 0;
        const int start = position;
        while (!atEnd() && text.at(position) >= QLatin1Char('0') && text.at(position) <= QLatin1Char('9')) {
            result = static_cast<quint16>(result * 10u + static_cast<quint16>(text.at(position).unicode() - '0'));
            ++position;
        }
        value = static_cast<qint16>(result);
        return position > start;
    }

    const QString& text;
    int position = 0;
};

// A range from its two read numbers: a negative minimum counts as 0, a negative maximum
// as open.
inline OptionRange makeOptionRange(qint16 minimum, qint16 maximum)
{
    OptionRange range;
    range.minimum = minimum < 0 ? qint16(0) : minimum;
    range.maximum = maximum < 0 ? qint16(-1) : maximum;
    return range;
}

} // namespace zok
