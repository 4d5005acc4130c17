#pragma once

#include <cstddef>
#include <cstdint>

// MD5 (RFC 1321) over a stream of bytes, for comparing a flash partition
// with the image written into it as md5sum would.

struct DornetMd5 {
    uint32_t state[4];
    uint64_t bytes;
    uint8_t block[64];
};

void DORNET_Md5Start(DornetMd5* md5);
void DORNET_Md5Add(DornetMd5* md5, const uint8_t* data, size_t count);
// The digest as md5sum prints it: 32 lower-case hex digits and a 0 byte.
void DORNET_Md5Text(DornetMd5* md5, char text[33]);
