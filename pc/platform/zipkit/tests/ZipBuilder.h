/*
 * Archives are made in memory as plain strings, so a test can change single bytes before writeFile
 * puts them on disk. buildZip lets libzip lay out the entries, and locateEntry then walks the
 * finished bytes from the end record through the central directory to one entry's local header and
 * data. The offsets it returns go to putU32 or straight into the string. Failures to build or
 * locate throw std::runtime_error, which ends the test at once.
 */
#pragma once

// Test helpers that write archives with libzip and find their headers, so tests can
// damage them on purpose.

#include <zip.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zipkit::testing {

// The constructor's defaults let a test write just a name and data in braces and get a deflated,
// unencrypted entry.
struct TestEntry {
    TestEntry(std::string name, std::string data, zip_int32_t compression = ZIP_CM_DEFLATE,
              zip_uint16_t encryption = ZIP_EM_NONE, std::string password = {})
        : name(std::move(name)), data(std::move(data)), compression(compression), encryption(encryption),
          password(std::move(password))
    {
    }

    std::string name;
    std::string data;
    zip_int32_t compression;
    zip_uint16_t encryption;
    std::string password;
};

// Returns the finished archive's bytes. The entries are compressed and encrypted only in
// zip_close, so their data must stay unchanged until then; the caller's vector outlives the call
// and sees to that.
inline std::string buildZip(const std::vector<TestEntry>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // The archive takes over one reference to the target and gives it up in zip_close. This second
    // reference keeps the buffer alive so that the result can be read out afterwards.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create an archive in memory");
    for (const TestEntry& entry : entries) {
        // The last argument 0 means libzip neither copies nor frees the data; it reads straight
        // from the entry's string.
        zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        // Level 0 picks the method's default level.
        if (index < 0 || zip_set_file_compression(archive, index, entry.compression, 0) != 0)
            throw std::runtime_error("cannot add " + entry.name);
        if (entry.encryption != ZIP_EM_NONE
            && zip_file_set_encryption(archive, index, entry.encryption, entry.password.c_str()) != 0)
            throw std::runtime_error("cannot encrypt " + entry.name);
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("cannot write the archive");

    zip_stat_t stat;
    std::string bytes;
    if (zip_source_stat(target, &stat) == 0 && stat.size > 0 && zip_source_open(target) == 0) {
        bytes.resize(stat.size);
        zip_source_read(target, bytes.data(), stat.size);
        zip_source_close(target);
    }
    // Gives back the extra reference from zip_source_keep, which frees the buffer.
    zip_source_free(target);
    zip_error_fini(&error);
    return bytes;
}

// The stream is a temporary that closes at the end of the statement, so the file can be opened as
// soon as this returns.
inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// Bytes without a period, so a chunk that is lost, repeated or misplaced shows.
inline std::string patternBytes(std::size_t count)
{
    // The fixed seed makes two calls with one count give equal bytes, so a test can build its
    // expected data anew instead of keeping it. A shorter result is the beginning of a longer one.
    std::mt19937 generator(20240611u);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = char(generator() & 0xff);
    return bytes;
}

// ZIP numbers are little-endian: the bytes 34 12 (hex) give 0x1234. The casts to an unsigned byte
// keep values from 0x80 up from being sign-extended where char is signed.
inline std::uint32_t readU16(const std::string& bytes, std::size_t offset)
{
    return std::uint8_t(bytes[offset]) | std::uint32_t(std::uint8_t(bytes[offset + 1])) << 8;
}

inline std::uint32_t readU32(const std::string& bytes, std::size_t offset)
{
    return readU16(bytes, offset) | readU16(bytes, offset + 2) << 16;
}

// Overwrites four bytes in place, lowest first: 30000, which is 0x7530, becomes 30 75 00 00. All
// four must lie inside the string.
inline void putU32(std::string& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xff);
}

// Where one entry's headers and data lie in an archive without ZIP64 records.
struct EntryLayout {
    // Offsets count from the start of the archive: central and local point at the signatures of
    // the two headers, data at the first byte of the entry's stored or compressed content.
    std::size_t central = 0;
    std::size_t local = 0;
    std::size_t data = 0;
    std::uint32_t compressedSize = 0;

    // Offsets of the CRC and size fields, in the same order in both headers.
    std::size_t centralCrc() const { return central + 16; }
    std::size_t centralCompressedSize() const { return central + 20; }
    std::size_t centralSize() const { return central + 24; }
    // The local header lacks the two-byte "version made by" field, so its CRC and sizes lie two
    // bytes earlier than in the central record.
    std::size_t localCrc() const { return local + 14; }
    std::size_t localCompressedSize() const { return local + 18; }
    std::size_t localSize() const { return local + 22; }
};

// Expects a complete archive such as buildZip returns, and throws when it has no end record or no
// entry of that name.
inline EntryLayout locateEntry(const std::string& zip, const std::string& name)
{
    // Searched from the back, because the end record is the last structure in the file. It gives
    // the directory's offset at 16 and the number of records at 10.
    const std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos)
        throw std::runtime_error("no end of central directory");
    std::size_t central = readU32(zip, end + 16);
    for (std::uint32_t i = 0, count = readU16(zip, end + 10); i < count; ++i) {
        const std::size_t nameLength = readU16(zip, central + 28);
        // A record is 46 fixed bytes followed by name, extra field and comment, whose lengths
        // stand at 28, 30 and 32.
        const std::size_t next = central + 46 + nameLength + readU16(zip, central + 30) + readU16(zip, central + 32);
        // The whole stored name is compared, lengths included, so "big" does not match "big.bin".
        if (zip.compare(central + 46, nameLength, name) == 0) {
            EntryLayout layout;
            layout.central = central;
            layout.local = readU32(zip, central + 42);
            // The local header has its own name and extra lengths, and its extra field may differ
            // from the central one. With the header at 0, a seven-letter name and no extra field,
            // the data starts at 30 + 7 = 37.
            layout.data = layout.local + 30 + readU16(zip, layout.local + 26) + readU16(zip, layout.local + 28);
            layout.compressedSize = readU32(zip, central + 20);
            return layout;
        }
        central = next;
    }
    throw std::runtime_error("no entry " + name);
}

} // namespace zipkit::testing
