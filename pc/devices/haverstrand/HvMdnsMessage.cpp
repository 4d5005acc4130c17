/*
 * Decodes one mDNS answer into records and condenses these into the announcement of one amplifier.
 * Constructing the object does the walking: it loads the header, then reads the records, noting
 * where each one's data lies instead of copying it. announcement() later goes back to those
 * offsets in the kept datagram. The readers share the flag valid: a fault clears it, the loops
 * stop on it and nothing sets it again.
 */
#include "devices/haverstrand/HvMdnsMessage.h"

#include "devices/haverstrand/HaverstrandLog.h"

#include <QHostAddress>
#include <QLatin1String>

namespace zok {

namespace {

constexpr quint8 pointerBits = 0xC0;
constexpr int pointerHighMask = 0x3F;

// Older firmware leaves out the model number.
const QMap<QString, QString> modelIds{{QStringLiteral("KVQ7111"), QStringLiteral("7")},
                                      {QStringLiteral("KVQ7111D"), QStringLiteral("8")},
                                      {QStringLiteral("KVQ7113"), QStringLiteral("13")},
                                      {QStringLiteral("KVQ7113D"), QStringLiteral("14")}};
const QLatin1String firstCurrentApi("1.5");
const QLatin1String maker("ZOK");
const QLatin1String makerVendorId("14");

} // namespace

HvMdnsMessage::HvMdnsMessage(const QByteArray& datagram) : data(datagram)
{
    // No UDP datagram is longer, and record offsets are 16 bits.
    valid = data.size() > headerSize && data.size() <= 0xFFFF;
    if (!valid)
        return;
    int at = 0;
    for (quint16& word : header)
        readWord(at, word);
    // Queries, the program's own among them, are not answers.
    if (!isResponse()) {
        valid = false;
        return;
    }
    const int count = int(header[answers]) + int(header[additionals]);
    for (int i = 0; i < count && valid; ++i)
        readRecord();
}

bool HvMdnsMessage::readWord(int& at, quint16& word)
{
    if (at < 0 || at + 2 > data.size()) {
        valid = false;
        return false;
    }
    word = quint16((quint8(data.at(at)) << 8) | quint8(data.at(at + 1)));
    at += 2;
    return true;
}

void HvMdnsMessage::readRecord()
{
    HvMdnsRecord record;
    record.name = readName(position);
    quint16 recordClass = 0;
    quint16 ttlHigh = 0;
    quint16 ttlLow = 0;
    // readName returns text even after a fault, so valid is tested first. The chain then reads the
    // words in wire order; reordering it would swap the fields.
    if (!valid || !readWord(position, record.type) || !readWord(position, recordClass)
        || !readWord(position, ttlHigh) || !readWord(position, ttlLow) || !readWord(position, record.dataLength))
        return;
    record.ttl = (quint32(ttlHigh) << 16) | ttlLow;
    record.dataOffset = quint16(position);
    position += record.dataLength;
    if (position > data.size()) {
        valid = false;
        return;
    }
    if (!firstNameTested) {
        firstNameTested = true;
        if (record.name != QLatin1String(serviceName)) {
            valid = false;
            return;
        }
    }
    // A class word of 0x8001 masks to 1 and passes. A record of another class is skipped without a
    // fault, as position is already past its data.
    if ((recordClass & classMask) != classIn)
        return;
    switch (record.type) {
    case typePtr:
    case typeSrv:
    case typeTxt:
    case typeA:
        records.append(record);
        return;
    default:
        qCDebug(haverstrandLog) << "MDNS: UNHANDLED TYPE" << record.type;
        valid = false;
    }
}

// Joins the labels with dots and follows pointers to earlier text. With the label amp1 at 40 and a
// pointer to 12 behind it, the pointer sits at 45, reading goes on at 12 and at becomes 47. After
// a fault at is unchanged and the result may be partial, so callers have to test valid.
QString HvMdnsMessage::readName(int& at)
{
    QByteArray name;
    int cursor = at;
    // Where the caller continues: after the name, or after its first pointer.
    int resume = -1;
    // Where the labels being read began. A pointer must land before it: one that lands
    // between it and the pointer itself reads the same labels up to the same pointer
    // again, for ever.
    int segmentStart = at;
    while (valid) {
        if (cursor < 0 || cursor >= data.size()) {
            valid = false;
            break;
        }
        const quint8 length = quint8(data.at(cursor));
        const quint8 top = length & pointerBits;
        if (top == pointerBits) {
            if (cursor + 2 > data.size()) {
                valid = false;
                break;
            }
            // Six bits of the first byte and all of the second: 0xC1 0x05 leads to 0x105, offset
            // 261.
            const int target = ((length & pointerHighMask) << 8) | quint8(data.at(cursor + 1));
            // Only backwards, so that every chain of pointers ends.
            if (target >= cursor || target >= segmentStart) {
                valid = false;
                break;
            }
            // Later pointers lie in text reached through the first one, so they must not move the
            // caller.
            if (resume < 0)
                resume = cursor + 2;
            cursor = target;
            segmentStart = target;
            continue;
        }
        if (top != 0) {
            valid = false;
            break;
        }
        if (length == 0) {
            if (resume < 0)
                resume = cursor + 1;
            break;
        }
        if (cursor + 1 + length > data.size()) {
            valid = false;
            break;
        }
        if (!name.isEmpty())
            name += '.';
        name += data.mid(cursor + 1, length);
        cursor += 1 + length;
    }
    if (valid)
        at = resume;
    return QString::fromUtf8(name);
}

// The result points into records, which only the constructor fills, so it holds while the message
// lives unchanged.
const HvMdnsRecord* HvMdnsMessage::firstOf(quint16 type) const
{
    for (const HvMdnsRecord& record : records) {
        if (record.type == type)
            return &record;
    }
    return nullptr;
}

QMap<QString, QString> HvMdnsMessage::parseTxt()
{
    QMap<QString, QString> keys;
    const HvMdnsRecord* txt = firstOf(typeTxt);
    if (!txt)
        return keys;
    const int end = txt->dataOffset + txt->dataLength;
    int at = txt->dataOffset;
    while (valid && at < end) {
        const int length = quint8(data.at(at));
        // The bound is the record's end, not the datagram's, so a string cannot run into the next
        // record. Keys read before such a fault are still returned, with valid cleared.
        if (at + 1 + length > end) {
            valid = false;
            break;
        }
        const QByteArray text = data.mid(at + 1, length);
        at += 1 + length;
        // Split at the first sign: a=b=c gives the key a with the value b=c. Strings without a
        // sign, or with nothing before it, are passed over.
        const int equals = text.indexOf('=');
        if (equals > 0)
            keys.insert(QString::fromUtf8(text.left(equals)), QString::fromUtf8(text.mid(equals + 1)));
    }
    return keys;
}

std::optional<HvMdnsAnnouncement> HvMdnsMessage::announcement()
{
    HvMdnsAnnouncement found;
    const HvMdnsRecord* a = firstOf(typeA);
    if (!valid || !a || a->dataLength < 4)
        return std::nullopt;
    int at = a->dataOffset;
    quint16 high = 0;
    quint16 low = 0;
    readWord(at, high);
    readWord(at, low);
    found.ipaddr = QHostAddress((quint32(high) << 16) | low).toString();
    const int dot = a->name.indexOf(QLatin1Char('.'));
    found.serial = dot > 0 ? a->name.left(dot) : a->name;
    if (found.serial.isEmpty())
        return std::nullopt;

    const HvMdnsRecord* srv = firstOf(typeSrv);
    // Priority, weight and port.
    if (!srv || srv->dataLength < 6)
        return std::nullopt;
    at = srv->dataOffset;
    quint16 priority = 0;
    quint16 weight = 0;
    if (!readWord(at, priority) || !readWord(at, weight) || !readWord(at, found.port))
        return std::nullopt;
    // The target name is not used, but a fault in it clears valid, and the test after the PTR name
    // then gives up.
    readName(at);

    if (!firstOf(typeTxt))
        return std::nullopt;
    found.info = parseTxt();

    const HvMdnsRecord* ptr = firstOf(typePtr);
    if (!ptr)
        return std::nullopt;
    at = ptr->dataOffset;
    QString instance = readName(at);
    if (!valid)
        return std::nullopt;
    // Hall._qenconnect._tcp.local becomes Hall. It replaces a device_name from the TXT record,
    // whereas a serial given there wins over the one from the host name.
    instance.remove(QLatin1Char('.') + QLatin1String(serviceName));
    found.info.insert(QStringLiteral("device_name"), instance);

    QMap<QString, QString>& info = found.info;
    if (!info.contains(QStringLiteral("serial")))
        info.insert(QStringLiteral("serial"), found.serial);
    const QString api = info.value(QStringLiteral("api_version"));
    // An absent api_version reads as an empty string, which would sort before 1.5, hence the
    // separate test.
    if (!api.isEmpty() && api < firstCurrentApi && info.value(QStringLiteral("manufacturer")) == maker) {
        info.insert(QStringLiteral("vendor"), maker);
        info.insert(QStringLiteral("vendor_id"), makerVendorId);
        // KVQ7113D gets 14; a model_id the amplifier sent itself stays, and a model outside the
        // table gets none.
        const auto model = modelIds.constFind(info.value(QStringLiteral("model")));
        if (!info.contains(QStringLiteral("model_id")) && model != modelIds.constEnd())
            info.insert(QStringLiteral("model_id"), model.value());
    }
    return found;
}

} // namespace zok
