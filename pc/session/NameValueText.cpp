/*
 * Turns text into names with numbers by one forward scan. readTextSettings decodes the bytes for
 * parseNameValueText, which takes a name and lets parseSignedDecimal read the number after it. The
 * helpers share one position by reference, so each goes on where the last one stopped.
 */
#include "session/NameValueText.h"

#include <limits>

namespace zok {

namespace {

// ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

void skipSpace(const QString& text, int& position, bool overLineEnds)
{
    while (position < text.size() && text.at(position).isSpace()
           && (overLineEnds || text.at(position) != QLatin1Char('\n')))
        ++position;
}

} // namespace

void parseSignedDecimal(const QString& text, int& position, int& integerPart, float& value)
{
    constexpr int largest = std::numeric_limits<int>::max();
    integerPart = 0;
    value = 0.0f;
    const bool negative = position < text.size() && text.at(position) == QLatin1Char('-');
    if (negative)
        ++position;
    double whole = 0.0;
    for (; position < text.size() && isDigit(text.at(position)); ++position) {
        const int digit = text.at(position).digitValue();
        whole = whole * 10.0 + digit;
        // Tested before multiplying, so the int cannot overflow: at 214748364 a digit 7 still
        // gives 2147483647, a digit 8 goes to the limit, and further digits keep it there.
        integerPart = integerPart > (largest - digit) / 10 ? largest : integerPart * 10 + digit;
    }
    double fraction = 0.0;
    if (position < text.size() && text.at(position) == QLatin1Char('.')) {
        ++position;
        double scale = 1.0;
        for (; position < text.size() && isDigit(text.at(position)); ++position) {
            scale /= 10.0;
            fraction += text.at(position).digitValue() * scale;
        }
    }
    value = float(whole + fraction);
    // "-3.75" has been read as 3 and 3.75 and is negated here, so the whole number drops the
    // fraction instead of rounding down: -3, not -4.
    if (negative) {
        value = -value;
        integerPart = -integerPart;
    }
}

bool parseNameValueText(const QString& text, NameValueMap& out)
{
    int position = 0;
    while (position < text.size()) {
        skipSpace(text, position, true);
        const int start = position;
        while (position < text.size() && !text.at(position).isSpace())
            ++position;
        if (position == start)
            continue;
        const std::string name = text.mid(start, position - start).toStdString();
        // Stops at the line end: in "gain", line end, "delay 5", gain gets zeros and delay is
        // still read as the next name.
        skipSpace(text, position, false);
        int integerPart = 0;
        float value = 0.0f;
        parseSignedDecimal(text, position, integerPart, value);
        out[name] = {integerPart, value};
    }
    return true;
}

NameValueMap readTextSettings(const QByteArray& bytes)
{
    NameValueMap values;
    parseNameValueText(QString::fromUtf8(bytes.constData(), bytes.size()), values);
    return values;
}

} // namespace zok
