#pragma once

#include <cstdint>

namespace zok {

// The byte ring that collects a received body for the CMWrap frame reader;
// its owner supplies the buffer. inFrame is the reader's mark of a frame
// whose header has passed its check.
struct RecvRing {
    uint32_t capacity;
    uint32_t writeIndex;
    uint32_t readIndex;
    uint8_t* buffer;
    bool inFrame;
};

void RecvRing_init(RecvRing* ring, uint32_t capacity, uint8_t* buffer);
// The caller makes sure that the bytes fit: nothing checks the space.
void RecvRing_put(RecvRing* ring, const uint8_t* bytes, uint32_t n);
bool RecvRing_isEmpty(const RecvRing* ring);
uint32_t RecvRing_used(const RecvRing* ring);
uint8_t RecvRing_readByte(RecvRing* ring);
uint8_t RecvRing_peek(const RecvRing* ring, uint32_t offset);
void RecvRing_skip(RecvRing* ring, uint32_t n);

} // namespace zok
