#include "governor/Crc32.h"

namespace {

uint32_t crc32_table[256];

} // namespace

void CRC32_InitTable(void)
{
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t value = n;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? 0xEDB88320u ^ (value >> 1) : value >> 1;
        crc32_table[n] = value;
    }
}

uint32_t CRC32_Step(uint32_t running, uint8_t byte)
{
    return crc32_table[(running ^ byte) & 0xFF] ^ (running >> 8);
}

uint32_t CRC32_Compute(const uint32_t* words, uint32_t count)
{
    if (count == 0)
        return 0;
    uint32_t running = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < count; ++i) {
        for (int shift = 0; shift < 32; shift += 8)
            running = CRC32_Step(running, uint8_t(words[i] >> shift));
    }
    return ~running;
}
