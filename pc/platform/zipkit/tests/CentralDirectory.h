#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zipkit::testing {

// One record of a ZIP file's central directory, as the bytes give it.
struct DirectoryRecord {
    std::string name;
    unsigned versionNeeded = 0;
    unsigned flags = 0;
    unsigned method = 0;
};

inline unsigned littleEndian(const std::string& bytes, std::size_t at, int size)
{
    unsigned value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
    return value;
}

// The central directory of the file, read from its end record; empty when the file
// holds none.
inline std::vector<DirectoryRecord> readCentralDirectory(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<DirectoryRecord> records;
    const std::size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos || end + 22 > bytes.size())
        return records;
    const unsigned count = littleEndian(bytes, end + 10, 2);
    std::size_t at = littleEndian(bytes, end + 16, 4);
    for (unsigned i = 0; i < count && at + 46 <= bytes.size(); ++i) {
        DirectoryRecord record;
        record.versionNeeded = littleEndian(bytes, at + 6, 2);
        record.flags = littleEndian(bytes, at + 8, 2);
        record.method = littleEndian(bytes, at + 10, 2);
        const unsigned nameLength = littleEndian(bytes, at + 28, 2);
        const unsigned extraLength = littleEndian(bytes, at + 30, 2);
        const unsigned commentLength = littleEndian(bytes, at + 32, 2);
        record.name = bytes.substr(at + 46, nameLength);
        records.push_back(record);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return records;
}

// Bits 1 and 2 of the flags: how hard deflate worked (2 fast, the levels 1 and 2).
inline unsigned deflateSpeedBits(unsigned flags)
{
    return (flags >> 1) & 3u;
}

} // namespace zipkit::testing
