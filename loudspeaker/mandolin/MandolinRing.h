#pragma once

#include <cstdint>

// The single-producer, single-consumer byte ring under every port FIFO. Each
// index is written by one side only, and the producer stores its bytes before
// it publishes the new write index, so the ring needs no lock.
struct RingBuffer {
    uint32_t writeIndex;
    uint32_t readIndex;
    uint32_t size;
    uint32_t pendingSince;
    uint8_t* buffer;
};

void RingBuffer_Init(RingBuffer* ring, uint32_t size, uint8_t* buffer);
bool RingBuffer_IsEmpty(RingBuffer* ring);
uint32_t RingBuffer_Used(RingBuffer* ring);
uint32_t RingBuffer_Space(RingBuffer* ring);
// The caller checks the space first.
void RingBuffer_Put(RingBuffer* ring, const uint8_t* bytes, uint32_t count);
void RingBuffer_PutByte(RingBuffer* ring, uint8_t byte);
uint8_t RingBuffer_Peek(RingBuffer* ring, uint32_t distance);
uint32_t RingBuffer_Skip(RingBuffer* ring, uint32_t count);
