#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace zok::tarix {

enum class ByteOrder { BigEndian, LittleEndian };

// Reads that never leave the array: a field that does not fit reads as 0.
quint8 byteAt(const QByteArray& bytes, int offset);
quint16 readUInt16(const QByteArray& bytes, int offset, ByteOrder order = ByteOrder::BigEndian);
quint32 readUInt32(const QByteArray& bytes, int offset, ByteOrder order = ByteOrder::BigEndian);
// One length byte, then that many Latin-1 characters, cut at the end of the array.
QString readLengthPrefixedString(const QByteArray& bytes, int offset);

// Big-endian writes into an existing array; nothing is written when the field does
// not fit.
void writeUInt16(QByteArray& bytes, int offset, quint16 value);
void writeUInt32(QByteArray& bytes, int offset, quint32 value);

// Reads fields one after another. A field that runs past the end takes the bytes
// that are there, supplies 0 for the rest and leaves the position at the end.
class ByteReader
{
public:
    explicit ByteReader(const QByteArray& bytes, int position = 0, ByteOrder order = ByteOrder::BigEndian);

    quint8 readUInt8();
    quint16 readUInt16();
    quint32 readUInt32();
    void skip(int count);
    // At most count bytes, fewer at the end.
    QByteArray take(int count);

    int position() const { return at; }
    int remaining() const { return int(data.size()) - at; }

private:
    quint32 readUnsigned(int size);

    QByteArray data;
    int at;
    ByteOrder order;
};

// Appends fields in its byte order.
class ByteWriter
{
public:
    explicit ByteWriter(ByteOrder order = ByteOrder::BigEndian) : order(order) {}

    ByteWriter& writeUInt8(quint8 value);
    ByteWriter& writeUInt16(quint16 value);
    ByteWriter& writeUInt32(quint32 value);
    ByteWriter& writeBytes(const QByteArray& bytes);

    const QByteArray& bytes() const { return data; }

private:
    template <typename T>
    ByteWriter& append(T value);

    QByteArray data;
    ByteOrder order;
};

// " 0a ff": a space and two lower-case hex digits per byte.
QString hexDump(const QByteArray& bytes);
// "00:1A:2B:3C:4D:5E" from the low 48 bits, most significant byte first.
QString macText(quint64 address);

} // namespace zok::tarix
