/*
 * Builds and takes apart CoAP messages in two ways. A COAPMessage object holds the parsed fields
 * and is written out by toByteArray(); the static raw functions read or patch single header fields
 * in a finished datagram without parsing it. Both use the same layout: a four-byte header, the
 * token whose length sits in the low half of the first byte, the options in ascending order of
 * number, then a marker and the payload.
 */
#include "devices/quembra/vospa/COAPMessage.h"

#include "devices/quembra/vospa/VospaByteReader.h"
#include "devices/quembra/vospa/VospaByteWriter.h"
#include "devices/quembra/vospa/VospaLogging.h"

#include <algorithm>

#include <coap3/coap.h>

namespace zok {

namespace {

// The version takes the top two bits of the first byte: 01 there is 0x40. The type goes in the two
// bits below, so type 2 gives 0x60.
constexpr quint8 versionOne = 0x40;

// The option's header byte, delta and length extensions, then its value, as
// libcoap frames it.
void appendOption(QByteArray& bytes, quint16 delta, const QByteArray& value)
{
    const auto length = size_t(value.size());
    const size_t size = coap_opt_encode_size(delta, length);
    const qsizetype at = bytes.size();
    // libcoap wants room for one byte more than it writes.
    bytes.resize(at + qsizetype(size) + 1);
    const size_t written = coap_opt_encode(reinterpret_cast<coap_opt_t*>(bytes.data() + at), size + 1, delta,
        reinterpret_cast<const uint8_t*>(value.constData()), length);
    // Cuts off the spare byte, which would otherwise be sent as the start of the next option.
    bytes.resize(at + qsizetype(written));
}

} // namespace

COAPMessage::COAPMessage(Type type, quint8 code) : header(quint8(versionOne | (type & 0x03) << 4)), code(code) {}

COAPMessage::COAPMessage(const QByteArray& bytes)
{
    // The reader clears valid when the bytes run out.
    VospaByteReader reader(bytes, VospaByteOrder::BigEndian, valid);
    header = reader.readByte();
    code = reader.readByte();
    messageId = reader.read16();
    // The token length comes from the header byte, so it is used only once the whole header has
    // been read.
    if (valid) {
        for (int i = 0; i < tokenLength(); ++i)
            token = token << 8 | reader.readByte();
    }
    options.clear();
    QString error;
    if (!COAPOption::parse(reader, options, error)) {
        valid = false;
        if (!error.isEmpty())
            qCDebug(vospaLog) << "COAPMessage: dropped a datagram:" << error;
        // The payload stays empty here, since its start is known only after the options have been
        // read.
        return;
    }
    payload = reader.readRest();
}

void COAPMessage::setToken(quint64 value, int length)
{
    // A length out of range leaves both the token and the header as they were.
    if (length < 0 || length > maximumTokenLength)
        return;
    token = value;
    header = quint8((header & 0xF0) | length);
}

void COAPMessage::setUriPath(const QString& path)
{
    // Each piece becomes an option of its own: "a/b" adds two with the same number, and their
    // order is the path.
    for (const QString& piece : path.split(QLatin1Char('/')))
        addOption(COAPOption::fromBytes(COAPOption::UriPath, piece.toLatin1()));
}

bool COAPMessage::addOption(const COAPOption& option)
{
    if (!option.isValid())
        return false;
    // Options are sent as differences between numbers, so the list has to stay ascending.
    // upper_bound puts an equal number behind those already there, which keeps the pieces of a
    // path in order.
    const auto after = std::upper_bound(options.begin(), options.end(), option.number,
        [](quint16 number, const COAPOption& existing) { return number < existing.number; });
    options.insert(after, option);
    return true;
}

void COAPMessage::addObserve(quint32 value)
{
    addOption(COAPOption::observe(value & 0xFF, 1));
}

QByteArray COAPMessage::toByteArray() const
{
    QByteArray bytes;
    VospaByteWriter writer(bytes, VospaByteOrder::BigEndian);
    writer.writeByte(header);
    writer.writeByte(code);
    writer.write16(messageId);
    if (tokenLength() != 0)
        writer.writeBytesOf(token, tokenLength());
    quint16 previous = 0;
    for (const COAPOption& option : options) {
        // Numbers 11, 11 and 12 go out as 11, 0 and 1.
        appendOption(bytes, quint16(option.number - previous), option.value);
        previous = option.number;
    }
    // The marker is written only when a payload follows; CoAP treats a marker with nothing behind
    // it as a format error.
    if (!payload.isEmpty()) {
        writer.writeByte(payloadMarker);
        writer.writeBytes(payload);
    }
    return bytes;
}

quint16 COAPMessage::rawMessageId(const QByteArray& bytes)
{
    // Bytes that a short datagram lacks count as zero.
    const quint16 high = bytes.size() > 2 ? quint8(bytes[2]) : 0;
    const quint16 low = bytes.size() > 3 ? quint8(bytes[3]) : 0;
    return quint16(high << 8 | low);
}

COAPMessage::Type COAPMessage::rawType(const QByteArray& bytes)
{
    return bytes.isEmpty() ? Confirmable : Type(quint8(bytes[0]) >> 4 & 0x03);
}

void COAPMessage::setRawType(QByteArray& bytes, Type type)
{
    // Clears bits 4 and 5 before setting them, leaving the version and the token length alone.
    if (!bytes.isEmpty())
        bytes[0] = char((quint8(bytes[0]) & ~0x30) | (type & 0x03) << 4);
}

quint8 COAPMessage::rawCode(const QByteArray& bytes)
{
    return bytes.size() > 1 ? quint8(bytes[1]) : 0;
}

void COAPMessage::setRawMessageId(QByteArray& bytes, quint16 id)
{
    if (bytes.size() < headerLength)
        bytes.append(headerLength - int(bytes.size()), '\0');
    bytes[2] = char(id >> 8);
    bytes[3] = char(id);
}

quint64 COAPMessage::rawToken(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return 0;
    const int length = quint8(bytes[0]) & 0x0F;
    quint64 value = 0;
    for (int i = 0; i < length; ++i) {
        const int at = headerLength + i;
        // Token bytes beyond the end of the datagram count as zero, so the length in the header
        // still decides how far the value is shifted.
        value = value << 8 | (at < bytes.size() ? quint8(bytes[at]) : 0);
    }
    return value;
}

void COAPMessage::setRawToken(QByteArray& bytes, quint64 value, int length)
{
    length = qBound(0, length, maximumTokenLength);
    if (bytes.size() < headerLength)
        bytes.append(headerLength - int(bytes.size()), '\0');
    // Read before anything moves: the old length tells where the token ends and how many bytes to
    // insert or remove, so that the options and payload behind it stay whole.
    const int oldLength = quint8(bytes[0]) & 0x0F;
    if (bytes.size() < headerLength + oldLength)
        bytes.append(headerLength + oldLength - int(bytes.size()), '\0');
    if (length > oldLength)
        bytes.insert(headerLength, QByteArray(length - oldLength, '\0'));
    else if (length < oldLength)
        bytes.remove(headerLength, oldLength - length);
    // The high byte goes first: 0x1234 in two bytes is shifted by 8 for 0x12, then by 0 for 0x34.
    for (int i = 0; i < length; ++i)
        bytes[headerLength + i] = char(value >> (8 * (length - 1 - i)));
    bytes[0] = char((quint8(bytes[0]) & 0xF0) | length);
}

QString COAPMessage::hexString(const QByteArray& bytes, char separator)
{
    return QString::fromLatin1(bytes.toHex(separator));
}

} // namespace zok
