#pragma once

#include "devices/processor/services/OEMBlobBytes.h"

#include <cstdint>
#include <vector>

namespace zok {

// One typed block of an OEM data blob.
struct OEMSection
{
    // Sablink assignments.
    static constexpr std::int32_t sablinkType = 1;
    static constexpr std::int32_t versionType = 2;
    // The 16-bit length field is read as a signed number.
    static constexpr std::size_t largestData = 0x7FFF;

    std::int32_t type = 0;
    OEMBytes data;

    // Type, data length and data; empty when the data outgrows the length field.
    OEMBytes serialize() const;

    // The version record the program writes.
    static OEMSection makeVersion();
    // Only the 11-byte form with format 1; the outputs stay untouched otherwise.
    bool readVersion(std::int32_t& format, std::int32_t& major, std::int32_t& minor, std::int32_t& patch,
                     std::int32_t& build) const;
};

// The OEM data blob a Tovra amplifier keeps: a CRC-32 of the rest and the total
// length, both big-endian, then the sections one after the other.
struct OEMBlob
{
    static constexpr std::size_t headerSize = 6;
    static constexpr std::size_t largestSize = 0xFFFF;

    bool valid = false;
    std::vector<OEMSection> sections;

    // False, with a debug line, for bytes that are no blob; bytes after the stored
    // length do not count. Sections read before a failure stay.
    bool parse(const OEMBytes& bytes);
    // Six zero bytes while there is no section. Empty, and never to be sent, when a
    // section or the whole blob outgrows its length field.
    OEMBytes serialize() const;
};

} // namespace zok
