/*
 * Converts an OEM blob between its bytes and a list of typed sections. The bytes start with a
 * big-endian CRC and a 16-bit total size, followed by sections that each carry a type, a length
 * and their data. Parsing checks the header and CRC before it touches a section, and writing fills
 * in the size and CRC after the last one. The CRC covers everything behind itself, the size field
 * included.
 */
#include "devices/processor/services/OEMBlob.h"

#include "devices/dante/wire/Crc32.h"
#include "devices/processor/services/OEMBlobLog.h"

#include <QString>
#include <QtEndian>

namespace zok {

namespace {

// One type byte and a 16-bit length.
constexpr std::size_t sectionHeaderSize = 3;
constexpr std::size_t crcSize = 4;
constexpr std::uint8_t versionFormat = 1;
// One format byte, three 16-bit numbers and a 32-bit build number: 1 + 3 * 2 + 4 = 11.
constexpr std::size_t versionSize = 11;

// The caller makes sure that from <= end <= bytes.size(); nothing is checked here, and a smaller
// end would wrap the unsigned length.
std::uint32_t crcFrom(const OEMBytes& bytes, std::size_t from, std::size_t end)
{
    return Crc32_compute(bytes.data() + from, end - from);
}

void logLine(const QString& line)
{
    qCDebug(oemBlobLog).noquote() << line;
}

// Items one space apart, as the amplifier's tools print them.
QString joined(const char* first, std::uint32_t a, const char* second, std::uint32_t b)
{
    return QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(first)).arg(a).arg(QLatin1String(second)).arg(b);
}

} // namespace

OEMBytes OEMSection::serialize() const
{
    // An empty result means failure and cannot be mistaken for an empty section, which still has
    // its 3 header bytes. OEMBlob::serialize depends on that.
    if (data.size() > largestData)
        return {};
    OEMBytes bytes;
    bytes.reserve(sectionHeaderSize + data.size());
    writeI8(bytes, type);
    writeI16(bytes, int(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

OEMSection OEMSection::makeVersion()
{
    return {versionType, {versionFormat, 0x00, 0x02, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00}};
}

bool OEMSection::readVersion(std::int32_t& format, std::int32_t& major, std::int32_t& minor, std::int32_t& patch,
                             std::int32_t& build) const
{
    // The size is tested first, so front() never meets empty data, and the reads below need no
    // checks because 11 bytes cover them all. On false the caller's numbers stay untouched.
    if (data.size() != versionSize || data.front() != versionFormat)
        return false;
    std::int32_t position = 1;
    std::uint16_t numbers[3] = {};
    std::uint32_t buildNumber = 0;
    for (std::uint16_t& number : numbers)
        readU16(data, position, number);
    readU32(data, position, buildNumber);
    format = versionFormat;
    major = numbers[0];
    minor = numbers[1];
    patch = numbers[2];
    build = std::int32_t(buildNumber);
    return true;
}

// Becomes valid only at the very end. When a later section is broken, the ones read before it stay
// in the list while valid is false, so callers have to look at the result.
bool OEMBlob::parse(const OEMBytes& bytes)
{
    valid = false;
    sections.clear();
    if (bytes.size() < headerSize) {
        logLine(QStringLiteral("OEMBlob too small"));
        return false;
    }
    const std::uint32_t storedCrc = qFromBigEndian<std::uint32_t>(bytes.data());
    const std::uint16_t storedSize = qFromBigEndian<std::uint16_t>(bytes.data() + crcSize);
    // Refused without a log line. The all-zero header that serialize returns for an empty list
    // ends here, so it does not read back as a valid blob.
    if (storedCrc == 0 || storedSize == 0)
        return false;
    if (storedSize < headerSize) {
        logLine(joined("OEMBlob stored len =", storedSize, "is below the header size", headerSize));
        return false;
    }
    if (bytes.size() < storedSize) {
        logLine(joined("OEMBlob is short. Len =", std::uint32_t(bytes.size()), " stored len =", storedSize));
        return false;
    }
    // Must follow the two size checks, which keep the range inside the buffer.
    const std::uint32_t computed = crcFrom(bytes, crcSize, storedSize);
    if (computed != storedCrc) {
        logLine(joined("OEMBlob CRC check failed: computed =", computed, " stored =", storedCrc));
        return false;
    }

    // Cut to the stored size, so bytes that follow the blob are never taken for sections.
    const OEMBytes blob(bytes.begin(), bytes.begin() + storedSize);
    std::int32_t position = std::int32_t(headerSize);
    while (position < std::int32_t(storedSize)) {
        std::uint8_t type = 0;
        std::uint16_t length = 0;
        if (!readU8(blob, position, type)) {
            logLine(QStringLiteral("Failed to read OEMSection type"));
            return false;
        }
        if (!readU16(blob, position, length)) {
            logLine(QStringLiteral("Failed to read OEMSection length"));
            return false;
        }
        // The program never writes a length with the sign bit set.
        if (std::int16_t(length) < 0) {
            logLine(QStringLiteral("Failed to read OEMSection length, negative: %1").arg(std::int16_t(length)));
            return false;
        }
        // Data may end exactly at the stored size: with a size of 14, a section whose data starts
        // at 9 may have length 5 but not 6.
        if (std::size_t(position) + length > storedSize) {
            logLine(QStringLiteral("Failed to read OEMSection data, not enough bytes"));
            return false;
        }
        sections.push_back({type, OEMBytes(blob.begin() + position, blob.begin() + position + length)});
        position += length;
    }
    valid = true;
    return true;
}

// Writes all sections or none: one that is too large, or a total above the limit, gives an empty
// result. An empty list gives a header of zeros instead.
OEMBytes OEMBlob::serialize() const
{
    OEMBytes bytes(headerSize, 0);
    if (sections.empty())
        return bytes;
    for (const OEMSection& section : sections) {
        const OEMBytes written = section.serialize();
        if (written.empty()) {
            qCWarning(oemBlobLog) << "OEMBlob not written: a section of type" << section.type << "holds"
                                  << section.data.size() << "bytes";
            return {};
        }
        if (bytes.size() + written.size() > largestSize) {
            qCWarning(oemBlobLog) << "OEMBlob not written: it would exceed" << largestSize << "bytes";
            return {};
        }
        bytes.insert(bytes.end(), written.begin(), written.end());
    }
    // The size has to be in place before the CRC is computed, because the CRC covers it.
    qToBigEndian(std::uint16_t(bytes.size()), bytes.data() + crcSize);
    qToBigEndian(crcFrom(bytes, crcSize, bytes.size()), bytes.data());
    return bytes;
}

} // namespace zok
