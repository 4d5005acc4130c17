#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zok {

// The bytes of a Tovra amplifier's OEM data blob, or of one of its sections.
using OEMBytes = std::vector<std::uint8_t>;

// The blob's numbers are big-endian and its texts a length byte followed by at most
// 255 bytes. A reader advances the position only when it succeeds, so that a failure
// can be reported where the read began.
bool readU8(const OEMBytes& bytes, std::int32_t& position, std::uint8_t& value);
bool readU16(const OEMBytes& bytes, std::int32_t& position, std::uint16_t& value);
bool readU32(const OEMBytes& bytes, std::int32_t& position, std::uint32_t& value);
bool readString(const OEMBytes& bytes, std::int32_t& position, std::string& text);
// The 32 bits as an IEEE 754 single-precision number.
bool readFloat(const OEMBytes& bytes, std::int32_t& position, float& value);

void writeU32(OEMBytes& bytes, std::uint32_t value);
// Its IEEE 754 single-precision bit pattern.
void writeFloat(OEMBytes& bytes, float value);
// The low 15 bits, with bit 15 set for a negative value.
void writeI16(OEMBytes& bytes, int value);
// The low 7 bits, with bit 7 set for a negative value.
void writeI8(OEMBytes& bytes, int value);
// The length byte says how many of the text's bytes follow: at most 255.
void writeString(OEMBytes& bytes, const std::string& text);

// Longest text a length byte can announce.
constexpr std::size_t oemLongestText = 255;

} // namespace zok
