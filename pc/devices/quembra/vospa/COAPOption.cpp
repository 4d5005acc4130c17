#include "devices/quembra/vospa/COAPOption.h"

#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/COAPTables.h"
#include "devices/quembra/vospa/VospaByteReader.h"
#include "devices/quembra/vospa/VospaByteWriter.h"

#include <coap3/coap.h>

namespace zok {

namespace {

constexpr int maximumObserveBytes = 3;
constexpr int maximumBlockSizeExponent = 6;
constexpr quint32 maximumBlockNumber = 0xFFFFF;
constexpr quint8 blockMoreFlag = 0x08;
constexpr quint8 blockExponentMask = 0x07;

// The nibble values past 12 announce extension bytes; 15 is reserved.
constexpr quint32 oneByteExtension = 13;
constexpr quint32 twoByteExtension = 14;
constexpr quint32 reservedNibble = 15;
constexpr quint32 twoByteBase = 269;

bool lengthFits(const COAPOptionRow& row, int length)
{
    return length >= row.minimumLength && length <= row.maximumLength;
}

COAPOption make(quint16 number, COAPOption::Format format, const QByteArray& value)
{
    COAPOption option;
    option.number = number;
    option.format = format;
    option.value = value;
    return option;
}

QByteArray bigEndianBytes(quint64 value, int count)
{
    QByteArray bytes;
    VospaByteWriter(bytes, VospaByteOrder::BigEndian).writeBytesOf(value, count);
    return bytes;
}

// Widens a nibble by its extension bytes; false for the reserved nibble.
bool readExtended(VospaByteReader& reader, quint32& nibble)
{
    if (nibble == reservedNibble)
        return false;
    if (nibble == oneByteExtension)
        nibble = oneByteExtension + reader.readByte();
    else if (nibble == twoByteExtension)
        nibble = twoByteBase + reader.read16();
    return true;
}

QString formatName(COAPOption::Format format)
{
    switch (format) {
    case COAPOption::Empty:
        return QStringLiteral("empty");
    case COAPOption::Opaque:
        return QStringLiteral("opaque");
    case COAPOption::UInt:
        return QStringLiteral("uint");
    case COAPOption::String:
        return QStringLiteral("string");
    }
    return QStringLiteral("<err>");
}

} // namespace

COAPOption COAPOption::fromBytes(quint16 number, const QByteArray& bytes)
{
    const COAPOptionRow* row = findCoapOptionRow(number);
    if (!row || !lengthFits(*row, int(bytes.size())))
        return {};
    return make(number, row->format, bytes);
}

COAPOption COAPOption::fromText(quint16 number, const QString& text)
{
    const COAPOptionRow* row = findCoapOptionRow(number);
    if (!row || row->format != String)
        return {};
    return fromBytes(number, text.toUtf8());
}

COAPOption COAPOption::emptyOption(quint16 number)
{
    const COAPOptionRow* row = findCoapOptionRow(number);
    if (!row || (row->format != Empty && row->minimumLength != 0))
        return {};
    return make(number, row->format, {});
}

COAPOption COAPOption::observe(quint32 value, int byteCount)
{
    if (byteCount < 0 || byteCount > maximumObserveBytes)
        return {};
    return fromBytes(Observe, bigEndianBytes(value, byteCount));
}

COAPOption COAPOption::block1(quint32 blockNumber, bool more, int sizeExponent)
{
    if (sizeExponent < 0 || sizeExponent > maximumBlockSizeExponent || blockNumber > maximumBlockNumber)
        return {};
    const int byteCount = blockNumber <= 0xF ? 1 : blockNumber <= 0xFFF ? 2 : 3;
    const quint32 value = blockNumber << 4 | (more ? blockMoreFlag : 0) | (quint32(sizeExponent) & blockExponentMask);
    return fromBytes(Block1, bigEndianBytes(value, byteCount));
}

COAPOption COAPOption::size1(quint32 size)
{
    uint8_t bytes[sizeof(quint32)];
    const unsigned int count = coap_encode_var_safe(bytes, sizeof bytes, size);
    return fromBytes(Size1, QByteArray(reinterpret_cast<const char*>(bytes), int(count)));
}

quint64 COAPOption::uintValue() const
{
    quint64 result = 0;
    for (const char byte : value)
        result = result << 8 | quint8(byte);
    return result;
}

QString COAPOption::toString(bool compact) const
{
    const COAPOptionRow* row = findCoapOptionRow(number);
    if (!row)
        return QStringLiteral("COAPOption: <ERR> Number=%1 Format=%2 Length=%3")
            .arg(number)
            .arg(formatName(format))
            .arg(value.size());
    const QString hex = COAPMessage::hexString(value, ' ');
    QString inlinePart;
    QString lines;
    switch (format) {
    case Empty:
        break;
    case Opaque:
        if (compact)
            inlinePart = QStringLiteral(" raw{ %1 }").arg(hex);
        else
            lines = QStringLiteral("\n          : Raw = { %1 }").arg(hex);
        break;
    case UInt:
        inlinePart = (compact ? QStringLiteral(" val=%1") : QStringLiteral(" Value=%1")).arg(uintValue());
        break;
    case String:
        if (compact)
            inlinePart = QStringLiteral(" str\"%1\" raw{ %2 }").arg(QString::fromUtf8(value), hex);
        else
            lines = QStringLiteral("\n          : String=\"%1\"\n          : Raw = { %2 }")
                        .arg(QString::fromUtf8(value), hex);
        break;
    }
    return QStringLiteral("COAPOption: Number=[%1]%2 Format=%3 Length=%4%5")
               .arg(number)
               .arg(QLatin1String(row->name), formatName(format))
               .arg(value.size())
               .arg(inlinePart) +
           lines;
}

bool COAPOption::parse(VospaByteReader& reader, std::vector<COAPOption>& options, QString& error)
{
    quint32 previous = 0;
    while (reader.valid() && !reader.atEnd()) {
        const quint8 first = reader.readByte();
        if (first == COAPMessage::payloadMarker)
            return true;
        quint32 delta = first >> 4;
        quint32 length = first & 0x0F;
        if (!readExtended(reader, delta) || !readExtended(reader, length)) {
            reader.invalidate();
            return false;
        }
        if (!reader.valid())
            return false;
        const quint32 number = previous + delta;
        previous = number;
        const COAPOptionRow* row = findCoapOptionRow(number);
        if (!row) {
            error = QStringLiteral("Unknown option type %1").arg(number);
            reader.invalidate();
            return false;
        }
        QByteArray value;
        if (length > 0) {
            if (!lengthFits(*row, int(length))) {
                error = QStringLiteral("Specified option length falls outside of option bounds");
                reader.invalidate();
                return false;
            }
            value = reader.readBytes(int(length));
        } else if (row->format != Empty && row->minimumLength >= 1) {
            error = QStringLiteral("Non empty option has zero length data");
            reader.invalidate();
            return false;
        }
        options.push_back(make(quint16(number), row->format, value));
    }
    return reader.valid();
}

} // namespace zok
