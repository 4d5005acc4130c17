/*
 * Computes an MD5 digest over bytes fed in pieces of any size. DORNET_Md5Start must come first;
 * DORNET_Md5Add hashes each 64-byte block as it fills, and DORNET_Md5Text pads, hashes the rest
 * and prints. Printing alters the running state, so another digest needs a new start.
 */
#include "governor-builds/dornet/DornetMd5.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

enum { md5_blockBytes = 64, md5_lengthAt = 56 };

const uint32_t md5_shifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// The round constants, floor(|sin(i + 1)| * 2^32).
struct Md5Constants {
    uint32_t k[64];
    Md5Constants()
    {
        for (int i = 0; i < 64; ++i)
            k[i] = uint32_t(std::floor(std::fabs(std::sin(double(i + 1))) * 4294967296.0));
    }
};

const Md5Constants md5_constants;

// Needs a count of 1 to 31, since a shift by 32 is undefined; the table's counts run from 4 to 23.
uint32_t md5_Rotate(uint32_t value, uint32_t by)
{
    return value << by | value >> (32 - by);
}

void md5_Block(uint32_t state[4], const uint8_t* block)
{
    uint32_t m[16];
    // Words are little-endian whatever the host: bytes 01 02 03 04 become 0x04030201.
    for (int i = 0; i < 16; ++i)
        m[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 | uint32_t(block[4 * i + 2]) << 16
               | uint32_t(block[4 * i + 3]) << 24;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        uint32_t next = d;
        d = c;
        c = b;
        b = b + md5_Rotate(a + f + md5_constants.k[i] + m[g], md5_shifts[i]);
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void DORNET_Md5Start(DornetMd5* md5)
{
    md5->state[0] = 0x67452301;
    md5->state[1] = 0xefcdab89;
    md5->state[2] = 0x98badcfe;
    md5->state[3] = 0x10325476;
    md5->bytes = 0;
}

void DORNET_Md5Add(DornetMd5* md5, const uint8_t* data, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        md5->block[md5->bytes % md5_blockBytes] = data[i];
        ++md5->bytes;
        if (md5->bytes % md5_blockBytes == 0)
            md5_Block(md5->state, md5->block);
    }
}

void DORNET_Md5Text(DornetMd5* md5, char text[33])
{
    // Taken before padding, because DORNET_Md5Add counts the padding bytes too.
    const uint64_t bits = md5->bytes * 8;
    const uint8_t one = 0x80;
    const uint8_t zero = 0;
    DORNET_Md5Add(md5, &one, 1);
    // After 60 message bytes the 0x80 makes 61; zeros then complete that block and run on to byte
    // 120, leaving 8 for the length.
    while (md5->bytes % md5_blockBytes != md5_lengthAt)
        DORNET_Md5Add(md5, &zero, 1);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = uint8_t(bits >> (8 * i));
    DORNET_Md5Add(md5, length, sizeof length);
    // Each call writes two digits and a 0 that the next overwrites; the last 0 lands in text[32].
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", unsigned(md5->state[i / 4] >> (8 * (i % 4)) & 0xFF));
}
