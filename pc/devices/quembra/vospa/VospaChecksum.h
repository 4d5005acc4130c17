#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace zok::vospa {

// The start of every Vospa checksum.
constexpr quint32 crcStart = 0xFFFFFFFF;

// The CRC-32 register (reflected polynomial 0xEDB88320) after the bytes, with no
// final inversion: started at crcStart it is the complement of the usual CRC-32.
quint32 crc32Raw(quint32 start, const char* bytes, qsizetype length);
quint32 crc32Raw(quint32 start, const QByteArray& bytes);

// What extractCheckedPayload found.
enum PayloadCheck {
    // Malformed, or the checksum in option 4 does not match: the payload is not to be used.
    payloadRejected = 0,
    // The checksum in option 4 matches the payload.
    payloadChecked = 1,
    // No checksum asked for, or none carried.
    payloadUnchecked = 2,
};

// Stores the payload of an encoded message and tests it against the CRC-32 that
// option 4 carries, most significant byte first, when checkCrc is set.
PayloadCheck extractCheckedPayload(const QByteArray& message, QByteArray& payload, bool checkCrc);

} // namespace zok::vospa
