#pragma once

#include "service/LogRecords.h"

#include <QByteArray>
#include <QDateTime>

namespace zok::logtest {

// A record as the governor writes it, at a second of a fixed day (UTC).
inline QByteArray record(quint8 type, const QByteArray& payload = {}, int second = 0)
{
    const QDateTime time(QDate(2026, 12, 28), QTime(10, 20, second), Qt::UTC);
    return LogRecordHeader::at(time, type, quint16(payload.size())).encode() + payload;
}

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int value : values)
        out.append(char(value));
    return out;
}

// The packed ids of the maker and of the Losk model.
constexpr quint64 makerId = 0x5A4F4B0000000000ull;
constexpr quint64 loskId = 0x4C4F534B00000000ull;

} // namespace zok::logtest
