/*
 * Shapes text for record dumps: line breaks gain an indent that grows with each level of nesting,
 * and packed addresses become IPv4 text.
 */
#include "devices/dante/DanteDumpText.h"

#include "core/TextFunctions.h"

namespace zok {

QString danteIndented(const QString& text)
{
    QString result = text;
    return result.replace(QLatin1Char('\n'), QStringLiteral("\n  "));
}

QString danteAddressText(quint32 address)
{
    return ipv4ToString(static_cast<int>(address), static_cast<int>(address >> 8), static_cast<int>(address >> 16),
                        static_cast<int>(address >> 24));
}

} // namespace zok
