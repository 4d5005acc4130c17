#include "core/HostPortList.h"

#include <QStringList>

namespace zok {

QVector<QPair<QHostAddress, quint16>> hostPortList(const QString& text)
{
    QVector<QPair<QHostAddress, quint16>> targets;
    const QStringList entries = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        const int colon = entry.lastIndexOf(QLatin1Char(':'));
        bool portOk = false;
        const uint port = colon > 0 ? entry.mid(colon + 1).toUInt(&portOk) : 0;
        const QHostAddress address(entry.left(colon).trimmed());
        if (!portOk || port == 0 || port > 0xffff || address.isNull())
            continue;
        targets.append({address, quint16(port)});
    }
    return targets;
}

} // namespace zok
