#pragma once

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <vector>

namespace zok {
namespace sweeproad {

// The bytes of a governor debug log's hex dumps, in the order they were
// logged.
inline QByteArray dumpedBytes(const QString& path)
{
    QFile file(path);
    QByteArray bytes;
    if (!file.open(QIODevice::ReadOnly))
        return bytes;
    static const QRegularExpression dumpLine(QStringLiteral("^([0-9A-F]{2} )+$"));
    for (const QString& line : QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"))) {
        if (!dumpLine.match(line).hasMatch())
            continue;
        for (const QString& byte : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            bytes.append(char(byte.toUInt(nullptr, 16)));
    }
    return bytes;
}

// MANDOLIN payload words as they travel: high byte first.
inline QByteArray onTheWire(const std::vector<uint32_t>& words)
{
    QByteArray bytes;
    for (const uint32_t word : words) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char(word >> shift));
    }
    return bytes;
}

} // namespace sweeproad
} // namespace zok
