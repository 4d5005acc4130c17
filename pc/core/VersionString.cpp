/*
 * Cuts the SONOPLEXIS_VERSION text to the wanted number of parts, or pads it with zeros, and
 * supplies the product name.
 */
#include "core/VersionString.h"

#include <QStringList>

namespace zok {

QString versionString(int parts)
{
    QStringList numbers = QStringLiteral(SONOPLEXIS_VERSION).split(QLatin1Char('.'));
    while (numbers.size() < parts)
        numbers << QStringLiteral("0");
    return numbers.mid(0, qMax(parts, 0)).join(QLatin1Char('.'));
}

QString productName()
{
    return QStringLiteral("Zok Sonoplexis");
}

} // namespace zok
