#include "devices/processor/services/OEMBlobBytes.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace zok {

namespace {

bool available(const OEMBytes& bytes, std::int32_t position, std::size_t count)
{
    return position >= 0 && std::size_t(position) <= bytes.size() && bytes.size() - std::size_t(position) >= count;
}

template <typename Number>
bool readBigEndian(const OEMBytes& bytes, std::int32_t& position, Number& value)
{
    if (!available(bytes, position, sizeof(Number)))
        return false;
    value = qFromBigEndian<Number>(bytes.data() + position);
    position += std::int32_t(sizeof(Number));
    return true;
}

} // namespace

bool readU8(const OEMBytes& bytes, std::int32_t& position, std::uint8_t& value)
{
    return readBigEndian(bytes, position, value);
}

bool readU16(const OEMBytes& bytes, std::int32_t& position, std::uint16_t& value)
{
    return readBigEndian(bytes, position, value);
}

bool readU32(const OEMBytes& bytes, std::int32_t& position, std::uint32_t& value)
{
    return readBigEndian(bytes, position, value);
}

bool readString(const OEMBytes& bytes, std::int32_t& position, std::string& text)
{
    std::int32_t at = position;
    std::uint8_t length = 0;
    if (!readU8(bytes, at, length) || !available(bytes, at, length))
        return false;
    text.assign(reinterpret_cast<const char*>(bytes.data() + at), length);
    position = at + length;
    return true;
}

bool readFloat(const OEMBytes& bytes, std::int32_t& position, float& value)
{
    std::uint32_t pattern = 0;
    if (!readU32(bytes, position, pattern))
        return false;
    std::memcpy(&value, &pattern, sizeof value);
    return true;
}

void writeU32(OEMBytes& bytes, std::uint32_t value)
{
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof value);
    qToBigEndian(value, bytes.data() + at);
}

void writeFloat(OEMBytes& bytes, float value)
{
    static_assert(sizeof(float) == sizeof(std::uint32_t), "the blob stores single-precision floats");
    std::uint32_t pattern = 0;
    std::memcpy(&pattern, &value, sizeof pattern);
    writeU32(bytes, pattern);
}

void writeI16(OEMBytes& bytes, int value)
{
    const std::uint16_t stored = std::uint16_t((value & 0x7FFF) | (value < 0 ? 0x8000 : 0));
    bytes.push_back(std::uint8_t(stored >> 8));
    bytes.push_back(std::uint8_t(stored & 0xFF));
}

void writeI8(OEMBytes& bytes, int value)
{
    bytes.push_back(std::uint8_t((value & 0x7F) | (value < 0 ? 0x80 : 0)));
}

void writeString(OEMBytes& bytes, const std::string& text)
{
    const std::size_t length = std::min(text.size(), oemLongestText);
    bytes.push_back(std::uint8_t(length));
    bytes.insert(bytes.end(), text.begin(), text.begin() + std::ptrdiff_t(length));
}

} // namespace zok
