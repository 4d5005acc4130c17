/*
 * Reads and writes fixed-size fields in byte arrays in either byte order, and formats bytes as
 * text. The free functions work at a given offset and test it with fits before touching memory,
 * while ByteReader and ByteWriter keep their own copy of the data and move through it field by
 * field. Input that is too short gives zeros or shorter results, not an error, so a caller that
 * must tell a missing field from a zero one has to check the size itself.
 */
#include "devices/tarix/services/TarixBytes.h"

#include <QtEndian>

namespace zok::tarix {

namespace {

bool fits(const QByteArray& bytes, int offset, int size)
{
    // Subtracts instead of adding offset and size, which could overflow for a large offset. The
    // size test before it keeps the difference from going negative.
    return offset >= 0 && size <= bytes.size() && offset <= bytes.size() - size;
}

const uchar* at(const QByteArray& bytes, int offset)
{
    return reinterpret_cast<const uchar*>(bytes.constData()) + offset;
}

uchar* at(QByteArray& bytes, int offset)
{
    // The non-const data() detaches the array first, so a write does not show in other copies that
    // share its bytes.
    return reinterpret_cast<uchar*>(bytes.data()) + offset;
}

} // namespace

quint8 byteAt(const QByteArray& bytes, int offset)
{
    return fits(bytes, offset, 1) ? quint8(bytes[offset]) : 0;
}

template <typename T>
T readField(const QByteArray& bytes, int offset, ByteOrder order)
{
    if (!fits(bytes, offset, int(sizeof(T))))
        return 0;
    return order == ByteOrder::BigEndian ? qFromBigEndian<T>(at(bytes, offset)) : qFromLittleEndian<T>(at(bytes, offset));
}

quint16 readUInt16(const QByteArray& bytes, int offset, ByteOrder order)
{
    return readField<quint16>(bytes, offset, order);
}

quint32 readUInt32(const QByteArray& bytes, int offset, ByteOrder order)
{
    return readField<quint32>(bytes, offset, order);
}

QString readLengthPrefixedString(const QByteArray& bytes, int offset)
{
    if (!fits(bytes, offset, 1))
        return QString();
    // Read as unsigned, so a length of 200 does not become negative; mid() would take a negative
    // length as everything up to the end.
    const int length = quint8(bytes[offset]);
    return QString::fromLatin1(bytes.mid(offset + 1, length));
}

void writeUInt16(QByteArray& bytes, int offset, quint16 value)
{
    if (fits(bytes, offset, 2))
        qToBigEndian(value, at(bytes, offset));
}

void writeUInt32(QByteArray& bytes, int offset, quint32 value)
{
    if (fits(bytes, offset, 4))
        qToBigEndian(value, at(bytes, offset));
}

ByteReader::ByteReader(const QByteArray& bytes, int position, ByteOrder order)
    : data(bytes), at(qBound(0, position, int(bytes.size()))), order(order)
{
}

quint32 ByteReader::readUnsigned(int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i) {
        const quint32 byte = at < data.size() ? quint8(data[at++]) : 0;
        // The bytes 01 02 give 258 in big-endian order and 513 in little-endian. If only 01 is
        // left, a 16-bit read gives 256 or 1, as the missing byte counts as 0.
        value = order == ByteOrder::BigEndian ? (value << 8) | byte : value | (byte << (8 * i));
    }
    return value;
}

quint8 ByteReader::readUInt8()
{
    return quint8(readUnsigned(1));
}

quint16 ByteReader::readUInt16()
{
    return quint16(readUnsigned(2));
}

quint32 ByteReader::readUInt32()
{
    return readUnsigned(4);
}

void ByteReader::skip(int count)
{
    // A negative count moves nothing, and one past the end stops there.
    at += qBound(0, count, remaining());
}

QByteArray ByteReader::take(int count)
{
    const int size = qBound(0, count, remaining());
    const QByteArray part = data.mid(at, size);
    at += size;
    return part;
}

ByteWriter& ByteWriter::writeUInt8(quint8 value)
{
    data.append(char(value));
    return *this;
}

template <typename T>
ByteWriter& ByteWriter::append(T value)
{
    uchar field[sizeof(T)];
    if (order == ByteOrder::BigEndian)
        qToBigEndian(value, field);
    else
        qToLittleEndian(value, field);
    data.append(reinterpret_cast<const char*>(field), int(sizeof(T)));
    return *this;
}

ByteWriter& ByteWriter::writeUInt16(quint16 value)
{
    return append(value);
}

ByteWriter& ByteWriter::writeUInt32(quint32 value)
{
    return append(value);
}

ByteWriter& ByteWriter::writeBytes(const QByteArray& bytes)
{
    data.append(bytes);
    return *this;
}

QString hexDump(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QString();
    return QLatin1Char(' ') + QString::fromLatin1(bytes.toHex(' '));
}

QString macText(quint64 address)
{
    QByteArray bytes(6, '\0');
    // Shifts by 40 bits for the first byte down to 0 for the last; the cast to char drops the
    // higher bits.
    for (int i = 0; i < 6; ++i)
        bytes[i] = char(address >> (8 * (5 - i)));
    return QString::fromLatin1(bytes.toHex(':').toUpper());
}

} // namespace zok::tarix
