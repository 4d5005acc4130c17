#pragma once

#include <cstdint>

// CRC-32 of IEEE 802.3 (as zlib and PNG compute it), driven by a table that
// is built once at start.

void CRC32_InitTable(void);
// One table step, without the initial value or the final complement.
uint32_t CRC32_Step(uint32_t running, uint8_t byte);
// The words' bytes, each word least significant byte first.
uint32_t CRC32_Compute(const uint32_t* words, uint32_t count);
