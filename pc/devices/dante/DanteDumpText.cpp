#include "devices/dante/DanteDumpText.h"

#include "core/TextFunctions.h"

namespace zok {

QString danteFormat(const QString& pattern, const QStringList& values)
{
    QString result;
    result.reserve(pattern.size() + 16 * values.size());
    int index = 0;
    while (index < pattern.size()) {
        const QChar c = pattern.at(index);
        if (c != QLatin1Char('%') || index + 1 >= pattern.size() || !pattern.at(index + 1).isDigit()) {
            result += c;
            ++index;
            continue;
        }
        // The longest number of at most two digits that names a value.
        int number = pattern.at(index + 1).digitValue();
        int length = 2;
        if (index + 2 < pattern.size() && pattern.at(index + 2).isDigit()) {
            const int twoDigits = number * 10 + pattern.at(index + 2).digitValue();
            if (twoDigits <= values.size()) {
                number = twoDigits;
                length = 3;
            }
        }
        if (number >= 1 && number <= values.size())
            result += values.at(number - 1);
        else
            result += pattern.midRef(index, length);
        index += length;
    }
    return result;
}

QString danteIndented(const QString& text)
{
    QString result = text;
    return result.replace(QLatin1Char('\n'), QStringLiteral("\n  "));
}

QString danteBoolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString danteAddressText(quint32 address)
{
    return ipv4ToString(static_cast<int>(address), static_cast<int>(address >> 8), static_cast<int>(address >> 16),
                        static_cast<int>(address >> 24));
}

} // namespace zok
