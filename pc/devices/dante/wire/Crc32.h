#pragma once

#include <cstddef>
#include <cstdint>

namespace zok {

// The IEEE 802.3 CRC-32 of file checks. The table is built once, on first
// use from any thread; Crc32_init builds it ahead of time.
void Crc32_init();
uint32_t Crc32_updateByte(uint32_t crc, uint8_t byte);
// The four bytes of the value, least significant first.
uint32_t Crc32_updateWord(uint32_t crc, uint32_t value);
uint32_t Crc32_compute(const uint8_t* bytes, size_t length);

} // namespace zok
