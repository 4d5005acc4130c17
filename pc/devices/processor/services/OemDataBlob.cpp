#include "devices/processor/services/OemDataBlob.h"

#include <QtEndian>

#include <zlib.h>

namespace zok {

namespace {

constexpr int sectionHeaderSize = 3;
constexpr int largestSize = 0xFFFF;

void appendBigEndian16(QByteArray& bytes, quint16 value)
{
    bytes.append(char(value >> 8)).append(char(value & 0xFF));
}

} // namespace

bool OemDataBlob::appendSection(quint8 type, const QByteArray& data)
{
    if (data.size() > largestSize - size - sectionHeaderSize)
        return false;
    sectionList.append({type, data});
    size += sectionHeaderSize + int(data.size());
    return true;
}

QByteArray OemDataBlob::toBytes() const
{
    QByteArray bytes(4, '\0');
    bytes.reserve(size);
    appendBigEndian16(bytes, quint16(size));
    for (const Section& section : sectionList) {
        bytes.append(char(section.type));
        appendBigEndian16(bytes, quint16(section.data.size()));
        bytes.append(section.data);
    }
    const auto* checked = reinterpret_cast<const Bytef*>(bytes.constData() + 4);
    const quint32 crc = quint32(crc32(crc32(0L, Z_NULL, 0), checked, uInt(bytes.size() - 4)));
    qToBigEndian(crc, bytes.data());
    return bytes;
}

} // namespace zok
