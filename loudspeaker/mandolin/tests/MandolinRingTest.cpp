#include "mandolin/MandolinRing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MandolinRing, HoldsOneByteLessThanItsSize)
{
    std::vector<uint8_t> storage(8);
    RingBuffer ring;
    RingBuffer_Init(&ring, 8, storage.data());
    EXPECT_TRUE(RingBuffer_IsEmpty(&ring));
    EXPECT_EQ(RingBuffer_Space(&ring), 7u);
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7};
    RingBuffer_Put(&ring, bytes, 7);
    EXPECT_EQ(RingBuffer_Used(&ring), 7u);
    EXPECT_EQ(RingBuffer_Space(&ring), 0u);
    EXPECT_EQ(RingBuffer_Peek(&ring, 6), 7);
}

TEST(MandolinRing, WrapsAtTheEndAndSkipsNoMoreThanItHolds)
{
    std::vector<uint8_t> storage(8);
    RingBuffer ring;
    RingBuffer_Init(&ring, 8, storage.data());
    const uint8_t first[] = {1, 2, 3, 4, 5, 6};
    RingBuffer_Put(&ring, first, 6);
    EXPECT_EQ(RingBuffer_Skip(&ring, 5), 5u);
    const uint8_t second[] = {7, 8, 9, 10};
    RingBuffer_Put(&ring, second, 4);
    EXPECT_EQ(ring.writeIndex, 2u);
    EXPECT_EQ(RingBuffer_Used(&ring), 5u);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(RingBuffer_Peek(&ring, i), 6 + i);
    EXPECT_EQ(RingBuffer_Skip(&ring, 100), 5u);
    EXPECT_TRUE(RingBuffer_IsEmpty(&ring));
}

TEST(MandolinRing, BytesReachingTheEndExactlyPutTheWriteIndexAtZero)
{
    std::vector<uint8_t> storage(4);
    RingBuffer ring;
    RingBuffer_Init(&ring, 4, storage.data());
    RingBuffer_PutByte(&ring, 1);
    RingBuffer_Skip(&ring, 1);
    const uint8_t bytes[] = {2, 3, 4};
    RingBuffer_Put(&ring, bytes, 3);
    EXPECT_EQ(ring.writeIndex, 0u);
    EXPECT_EQ(RingBuffer_Used(&ring), 3u);
}

TEST(MandolinRing, AnIndexAtTheSizeReadsAsZero)
{
    std::vector<uint8_t> storage(4, 0);
    storage[0] = 42;
    RingBuffer ring;
    RingBuffer_Init(&ring, 4, storage.data());
    ring.readIndex = 4;
    ring.writeIndex = 1;
    EXPECT_EQ(RingBuffer_Used(&ring), 1u);
    EXPECT_EQ(RingBuffer_Peek(&ring, 0), 42);
    EXPECT_EQ(ring.readIndex, 0u);
}

} // namespace
