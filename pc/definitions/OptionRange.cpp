#include "definitions/OperatingMode.h"

namespace zok {

namespace {

class RangeScanner
{
public:
    explicit RangeScanner(const QString& text) : text(text) {}

    void skipSpace()
    {
        while (position < text.size() && text.at(position).isSpace())
            ++position;
    }
    bool atEnd() const { return position >= text.size(); }
    bool take(QChar c)
    {
        if (atEnd() || text.at(position) != c)
            return false;
        ++position;
        return true;
    }
    // Digits kept as their 16-bit value, as the ranges are stored.
    bool number(qint16& value)
    {
        quint16 result = 0;
        const int start = position;
        while (!atEnd() && text.at(position) >= QLatin1Char('0') && text.at(position) <= QLatin1Char('9')) {
            result = quint16(result * 10u + quint16(text.at(position).unicode() - '0'));
            ++position;
        }
        value = qint16(result);
        return position > start;
    }

private:
    const QString& text;
    int position = 0;
};

OptionRange makeRange(qint16 minimum, qint16 maximum)
{
    OptionRange range;
    range.minimum = minimum < 0 ? qint16(0) : minimum;
    range.maximum = maximum < 0 ? qint16(-1) : maximum;
    return range;
}

} // namespace

OptionRange parseOptionRange(const QString& text, QChar separator)
{
    RangeScanner scanner(text);
    qint16 first = 0;
    scanner.skipSpace();
    if (!scanner.number(first))
        return OptionRange();
    scanner.skipSpace();
    if (scanner.atEnd())
        return makeRange(first, first);
    if (scanner.take(separator)) {
        qint16 second = 0;
        scanner.skipSpace();
        if (!scanner.number(second))
            return OptionRange();
        scanner.skipSpace();
        return scanner.atEnd() ? makeRange(first, second) : OptionRange();
    }
    if (scanner.take(QLatin1Char('+'))) {
        scanner.skipSpace();
        return scanner.atEnd() ? makeRange(first, -1) : OptionRange();
    }
    return OptionRange();
}

} // namespace zok
