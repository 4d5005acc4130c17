#include "devices/dante/wire/Crc32.h"

#include <array>

namespace zok {

namespace {

using Crc32Table = std::array<uint32_t, 256>;

const Crc32Table& crc32Table()
{
    // A function-local static is built exactly once, also when threads race.
    static const Crc32Table table = [] {
        Crc32Table entries{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    return table;
}

} // namespace

void Crc32_init()
{
    crc32Table();
}

uint32_t Crc32_updateByte(uint32_t crc, uint8_t byte)
{
    return crc32Table()[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

uint32_t Crc32_updateWord(uint32_t crc, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        crc = Crc32_updateByte(crc, uint8_t(value >> (8 * i)));
    return crc;
}

uint32_t Crc32_compute(const uint8_t* bytes, size_t length)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        crc = Crc32_updateByte(crc, bytes[i]);
    return ~crc;
}

} // namespace zok
