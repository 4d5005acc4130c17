#include "mandolin/MandolinRing.h"

namespace {

uint32_t ring_Load(const uint32_t* index)
{
    return __atomic_load_n(index, __ATOMIC_ACQUIRE);
}

void ring_Store(uint32_t* index, uint32_t value)
{
    __atomic_store_n(index, value, __ATOMIC_RELEASE);
}

// An index that has reached the size stands for 0; the side that owns it
// stores the 0 back.
uint32_t ring_OwnIndex(RingBuffer* ring, uint32_t* index)
{
    uint32_t value = ring_Load(index);
    if (value >= ring->size) {
        value = 0;
        ring_Store(index, 0);
    }
    return value;
}

uint32_t ring_OtherIndex(RingBuffer* ring, const uint32_t* index)
{
    uint32_t value = ring_Load(index);
    return value >= ring->size ? 0 : value;
}

} // namespace

void RingBuffer_Init(RingBuffer* ring, uint32_t size, uint8_t* buffer)
{
    ring->size = size;
    ring->buffer = buffer;
    ring->pendingSince = 0;
    ring_Store(&ring->readIndex, 0);
    ring_Store(&ring->writeIndex, 0);
}

bool RingBuffer_IsEmpty(RingBuffer* ring)
{
    return RingBuffer_Used(ring) == 0;
}

uint32_t RingBuffer_Used(RingBuffer* ring)
{
    uint32_t write = ring_OtherIndex(ring, &ring->writeIndex);
    uint32_t read = ring_OtherIndex(ring, &ring->readIndex);
    return write >= read ? write - read : ring->size - read + write;
}

uint32_t RingBuffer_Space(RingBuffer* ring)
{
    return ring->size - RingBuffer_Used(ring) - 1;
}

void RingBuffer_Put(RingBuffer* ring, const uint8_t* bytes, uint32_t count)
{
    uint32_t write = ring_OwnIndex(ring, &ring->writeIndex);
    for (uint32_t i = 0; i < count; ++i) {
        ring->buffer[write] = bytes[i];
        if (++write == ring->size)
            write = 0;
    }
    ring_Store(&ring->writeIndex, write);
}

void RingBuffer_PutByte(RingBuffer* ring, uint8_t byte)
{
    RingBuffer_Put(ring, &byte, 1);
}

uint8_t RingBuffer_Peek(RingBuffer* ring, uint32_t distance)
{
    uint32_t read = ring_OwnIndex(ring, &ring->readIndex);
    return ring->buffer[(read + distance) % ring->size];
}

uint32_t RingBuffer_Skip(RingBuffer* ring, uint32_t count)
{
    uint32_t read = ring_OwnIndex(ring, &ring->readIndex);
    uint32_t used = RingBuffer_Used(ring);
    uint32_t dropped = count < used ? count : used;
    ring_Store(&ring->readIndex, (read + dropped) % ring->size);
    return dropped;
}
