#pragma once

#include "bridge/SpiPipe.h"
#include "mandolin/MandolinRing.h"

#include <cstddef>
#include <cstdint>
#include <sys/socket.h>
#include <vector>

// What a ring holds; the ring is left as it is.
inline std::vector<uint8_t> bridgeRingBytes(RingBuffer* ring)
{
    std::vector<uint8_t> bytes(RingBuffer_Used(ring));
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = RingBuffer_Peek(ring, uint32_t(i));
    return bytes;
}

// Runs the pipe's turns and collects, from the test's end of a sequenced
// packet socket pair, the size of each write and the bytes written. A turn
// that wrote nothing ends the collection.
inline std::vector<size_t> bridgePipeWrites(SpiPipe* pipe, int peer, int turns, std::vector<uint8_t>* arrived)
{
    std::vector<size_t> writes;
    for (int turn = 0; turn < turns; ++turn) {
        spi_pipe_turn(pipe);
        uint8_t packet[SPI_PIPE_RING_BYTES];
        ssize_t got = recv(peer, packet, sizeof packet, MSG_DONTWAIT);
        if (got <= 0)
            break;
        writes.push_back(size_t(got));
        arrived->insert(arrived->end(), packet, packet + got);
    }
    return writes;
}
