/*
 * Appends to a borrowed array, which must outlive the writer; the number forms all go through
 * writeByte().
 */
#include "devices/quembra/vospa/VospaByteWriter.h"

namespace zok {

VospaByteWriter::VospaByteWriter(QByteArray& bytes, VospaByteOrder order) : bytes_(bytes), order_(order) {}

void VospaByteWriter::writeByte(quint8 value)
{
    bytes_.append(char(value));
}

void VospaByteWriter::write16(quint16 value)
{
    if (order_ == VospaByteOrder::BigEndian) {
        writeByte(quint8(value >> 8));
        writeByte(quint8(value));
    } else {
        writeByte(quint8(value));
        writeByte(quint8(value >> 8));
    }
}

void VospaByteWriter::writeBytesOf(quint64 value, int count)
{
    if (count > 8)
        return;
    // Ignores the writer's byte order: 0x0800 with count 4 appends 00 00 08 00, and a count of 0
    // or less appends nothing.
    for (int i = count - 1; i >= 0; --i)
        writeByte(quint8(value >> (8 * i)));
}

void VospaByteWriter::writeBytes(const QByteArray& bytes)
{
    bytes_.append(bytes);
}

} // namespace zok
