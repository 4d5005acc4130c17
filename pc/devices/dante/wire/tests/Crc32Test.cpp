#include "devices/dante/wire/Crc32.h"

#include <gtest/gtest.h>

using namespace zok;

TEST(Crc32Test, StandardCheckValueAndWordsLeastSignificantByteFirst)
{
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Crc32_compute(digits, 9), 0xCBF43926u);
    EXPECT_EQ(Crc32_compute(digits, 0), 0u);

    const uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12};
    EXPECT_EQ(~Crc32_updateWord(0xFFFFFFFFu, 0x12345678), Crc32_compute(bytes, 4));
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : digits)
        crc = Crc32_updateByte(crc, b);
    EXPECT_EQ(~crc, 0xCBF43926u);
}
