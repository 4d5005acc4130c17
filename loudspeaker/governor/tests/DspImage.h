#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A DSP image file as the upgrade reads it: the flash start and the length in
// 16-bit words (both little-endian), then the words, least significant byte
// first; the first three are the segment type, pack id and maker id.
inline std::string dspImage(uint32_t start, const std::vector<uint16_t>& data, uint32_t length)
{
    std::string bytes;
    for (uint32_t word : {start, length}) {
        for (int i = 0; i < 4; ++i)
            bytes += char(word >> (8 * i));
    }
    for (uint16_t word : data) {
        bytes += char(word);
        bytes += char(word >> 8);
    }
    return bytes;
}
