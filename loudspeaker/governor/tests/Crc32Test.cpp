/*
 * Checks the governor's word-based CRC-32 against a known value and zlib's crc32, building the
 * table first in each test.
 */
#include "governor/Crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

TEST(Crc32, WordsAreTakenLeastSignificantByteFirst)
{
    CRC32_InitTable();
    // '1' goes into the lowest byte, so the word stands for the text 1234.
    const uint32_t text = uint32_t('1') | uint32_t('2') << 8 | uint32_t('3') << 16 | uint32_t('4') << 24;
    EXPECT_EQ(CRC32_Compute(&text, 1), 0x9BE3E0A3u);
    EXPECT_EQ(CRC32_Compute(&text, 0), 0u);
}

TEST(Crc32, AgreesWithZlibAndStepsCompose)
{
    CRC32_InitTable();
    std::mt19937 random(7);
    std::vector<uint32_t> words(1000);
    for (uint32_t& word : words)
        word = random();
    std::vector<uint8_t> bytes;
    for (uint32_t word : words) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(word >> shift));
    }
    uint32_t expected = uint32_t(crc32(0, bytes.data(), uInt(bytes.size())));
    EXPECT_EQ(CRC32_Compute(words.data(), uint32_t(words.size())), expected);
    // CRC32_Step neither seeds nor inverts: the caller starts from all ones and complements the
    // end value.
    uint32_t running = 0xFFFFFFFFu;
    for (uint8_t byte : bytes)
        running = CRC32_Step(running, byte);
    EXPECT_EQ(~running, expected);
}

} // namespace
