/*
 * Walks a borrowed byte array with one cursor; the wider number reads are built from readByte(),
 * which lowers the shared validity flag when the bytes run out. The array and the flag are held by
 * reference, so both must outlive the reader.
 */
#include "devices/quembra/vospa/VospaByteReader.h"

namespace zok {

VospaByteReader::VospaByteReader(const QByteArray& bytes, VospaByteOrder order, bool& valid)
    : bytes_(bytes), order_(order), valid_(valid)
{
}

quint8 VospaByteReader::readByte()
{
    if (atEnd()) {
        valid_ = false;
        return 0;
    }
    return quint8(bytes_[position_++]);
}

quint16 VospaByteReader::read16()
{
    const quint16 first = readByte();
    const quint16 second = readByte();
    // The bytes 0x12 0x34 give 0x1234 big-endian and 0x3412 little-endian; the separate statements
    // above fix which byte is read first.
    return order_ == VospaByteOrder::BigEndian ? quint16(first << 8 | second) : quint16(second << 8 | first);
}

quint32 VospaByteReader::read32()
{
    const quint32 first = read16();
    const quint32 second = read16();
    return order_ == VospaByteOrder::BigEndian ? first << 16 | second : second << 16 | first;
}

QByteArray VospaByteReader::readBytes(int count)
{
    QByteArray result;
    if (count <= 0)
        return result;
    const int available = qMin(count, qMax(remaining(), 0));
    result = bytes_.mid(position_, available);
    position_ += available;
    if (available < count) {
        valid_ = false;
        result.append(count - available, '\0');
    }
    return result;
}

void VospaByteReader::skip(int count)
{
    // Unlike readBytes(), stopping short here leaves the validity flag as it was.
    if (count > 0)
        position_ += qMin(count, qMax(remaining(), 0));
}

char VospaByteReader::readChar(bool& error)
{
    const quint8 byte = readByte();
    if (byte >= 0x80) {
        valid_ = false;
        error = true;
        return 0;
    }
    return char(byte);
}

QByteArray VospaByteReader::readRest()
{
    const QByteArray rest = atEnd() ? QByteArray() : bytes_.mid(position_);
    position_ = int(bytes_.size());
    return rest;
}

} // namespace zok
