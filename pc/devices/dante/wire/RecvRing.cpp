#include "devices/dante/wire/RecvRing.h"

namespace zok {

void RecvRing_init(RecvRing* ring, uint32_t capacity, uint8_t* buffer)
{
    ring->capacity = capacity;
    ring->writeIndex = 0;
    ring->readIndex = 0;
    ring->buffer = buffer;
    ring->inFrame = false;
}

void RecvRing_put(RecvRing* ring, const uint8_t* bytes, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        ring->buffer[ring->writeIndex] = bytes[i];
        ring->writeIndex = (ring->writeIndex + 1) % ring->capacity;
    }
}

bool RecvRing_isEmpty(const RecvRing* ring)
{
    return ring->readIndex == ring->writeIndex;
}

uint32_t RecvRing_used(const RecvRing* ring)
{
    return (ring->writeIndex + ring->capacity - ring->readIndex) % ring->capacity;
}

uint8_t RecvRing_readByte(RecvRing* ring)
{
    const uint8_t byte = ring->buffer[ring->readIndex];
    ring->readIndex = (ring->readIndex + 1) % ring->capacity;
    return byte;
}

uint8_t RecvRing_peek(const RecvRing* ring, uint32_t offset)
{
    return ring->buffer[(ring->readIndex + offset) % ring->capacity];
}

void RecvRing_skip(RecvRing* ring, uint32_t n)
{
    const uint32_t used = RecvRing_used(ring);
    ring->readIndex = (ring->readIndex + (n < used ? n : used)) % ring->capacity;
}

} // namespace zok
