#include "service/LogRecords.h"

#include <QtEndian>

namespace zok {

namespace {

const char magic[] = {char(LogRecordHeader::Magic0), char(LogRecordHeader::Magic1)};

quint8 byteAt(const char* bytes, int index) { return quint8(bytes[index]); }

// The UTF-8 form of the name, at most the bytes allowed and never ending inside
// a character.
QByteArray nameBytes(const QString& name)
{
    QByteArray bytes = name.toUtf8();
    if (bytes.size() <= LogIdentity::MaximumNameBytes)
        return bytes;
    int cut = LogIdentity::MaximumNameBytes;
    // Continuation bytes are 10xxxxxx: back up to the start of the cut character.
    while (cut > 0 && (quint8(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return bytes;
}

} // namespace

quint16 logHeaderCheck(const char* header)
{
    quint16 sum = 0;
    for (int i = 0; i < LogRecordHeader::Bytes - 2; ++i)
        sum = quint16(sum + byteAt(header, i));
    return quint16(~sum);
}

QDateTime LogRecordHeader::time() const
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

QByteArray LogRecordHeader::encode() const
{
    QByteArray bytes(Bytes, '\0');
    char* out = bytes.data();
    qToBigEndian(magic, out);
    qToBigEndian(length, out + 2);
    out[4] = char(type);
    out[5] = char(sub);
    qToBigEndian(year, out + 6);
    out[8] = char(month);
    out[9] = char(day);
    out[11] = char(hour);
    out[12] = char(minute);
    out[13] = char(second);
    qToBigEndian(logHeaderCheck(out), out + 14);
    return bytes;
}

LogRecordHeader LogRecordHeader::at(const QDateTime& time, quint8 type, quint16 length)
{
    const QDateTime utc = time.toUTC();
    LogRecordHeader header;
    header.length = length;
    header.type = type;
    header.year = quint16(utc.date().year());
    header.month = quint8(utc.date().month());
    header.day = quint8(utc.date().day());
    header.hour = quint8(utc.time().hour());
    header.minute = quint8(utc.time().minute());
    header.second = quint8(utc.time().second());
    return header;
}

LogRecordRead readLogRecord(const QByteArray& data, int& position, LogRecordHeader& header, QByteArray& payload)
{
    payload.clear();
    const QByteArray pair = QByteArray::fromRawData(magic, sizeof magic);
    for (;;) {
        if (position < 0 || position >= data.size())
            return NoRecord;
        const int at = data.indexOf(pair, position);
        if (at < 0 || at + LogRecordHeader::Bytes > data.size()) {
            // No whole header is left; what remains stays unread.
            return NoRecord;
        }
        const char* bytes = data.constData() + at;
        if (qFromBigEndian<quint16>(bytes + 14) != logHeaderCheck(bytes)) {
            // A damaged header: the next pair may start inside it.
            position = at + 2;
            continue;
        }
        header.magic = qFromBigEndian<quint16>(bytes);
        header.length = qFromBigEndian<quint16>(bytes + 2);
        header.type = byteAt(bytes, 4);
        header.sub = byteAt(bytes, 5);
        header.year = qFromBigEndian<quint16>(bytes + 6);
        header.month = byteAt(bytes, 8);
        header.day = byteAt(bytes, 9);
        header.hour = byteAt(bytes, 11);
        header.minute = byteAt(bytes, 12);
        header.second = byteAt(bytes, 13);
        header.check = qFromBigEndian<quint16>(bytes + 14);
        position = at + LogRecordHeader::Bytes;
        if (header.length < 1 || header.length > LogRecordHeader::MaximumPayload)
            return HeaderOnly;
        payload = data.mid(position, header.length);
        position += payload.size();
        return HeaderAndPayload;
    }
}

QByteArray LogIdentity::record(const QDateTime& time) const
{
    const QByteArray name = nameBytes(this->name);
    QByteArray bytes = LogRecordHeader::at(time, IdentityRecord, quint16(FixedBytes + name.size())).encode();
    char ids[16];
    qToBigEndian(manufacturerId, ids);
    qToBigEndian(modelId, ids + 8);
    bytes.append(ids, sizeof ids);
    bytes.append(char(name.size()));
    bytes.append(name);
    return bytes;
}

bool LogIdentity::read(const QByteArray& payload, LogIdentity& identity)
{
    if (payload.size() < FixedBytes)
        return false;
    const int length = quint8(payload[FixedBytes - 1]);
    if (payload.size() < FixedBytes + length)
        return false;
    identity.manufacturerId = qFromBigEndian<quint64>(payload.constData());
    identity.modelId = qFromBigEndian<quint64>(payload.constData() + 8);
    identity.name = QString::fromUtf8(payload.constData() + FixedBytes, length);
    return true;
}

} // namespace zok
