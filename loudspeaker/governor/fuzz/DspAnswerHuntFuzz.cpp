// What the platform build's two DSPs clock in, read by read, through their links'
// answer hunts. The input is a list of read chunks, each a byte whose lowest bit
// names the DSP, two bytes of length (big-endian) and the bytes; every exchange of a
// DSP takes its reads from that DSP's chunks in order (a read beyond them clocks in
// zeros). An answer may reach only the port of the DSP that gave it, and no longer
// than what was asked for.

#include "FuzzedGovernor.h"
#include "governor-builds/BuildVariants.h"
#include "governor/PortDesc.h"
#include "governor/SpiDevice.h"
#include "governor/SpiDriverSharc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace {

enum {
    DSPS = 2,
    CHUNK_HEADER_BYTES = 3,
    ANSWER_LENGTH = 364
};

// The chunks each DSP has left to clock in, and the DSP whose exchange runs.
std::deque<std::vector<uint8_t>> fuzz_chunks[DSPS];
int fuzz_exchanging = 0;

bool startGovernor()
{
    governor_variant = &GOVERNOR_VARIANT_YUB;
    return startFuzzedGovernor();
}

RingBuffer* receiveRing(int dspIndex)
{
    return &PORTDESC_DspPort(uint32_t(dspIndex))->mandolinRx;
}

void forget(int dspIndex)
{
    RingBuffer* ring = receiveRing(dspIndex);
    RingBuffer_Skip(ring, RingBuffer_Used(ring));
    fuzz_chunks[dspIndex].clear();
}

} // namespace

// The DSPs' SPI devices are the input: a write goes nowhere, a read takes the
// exchanging DSP's next chunk.
int SPIDEV_Open(const char*, const char*)
{
    return 0;
}

int SPIDEV_Transfer(int, const uint8_t*, uint8_t* in, uint32_t length)
{
    if (!in)
        return int(length);
    std::memset(in, 0, length);
    std::deque<std::vector<uint8_t>>& chunks = fuzz_chunks[fuzz_exchanging];
    if (!chunks.empty()) {
        // An empty chunk is a read that clocks in only zeros.
        const std::vector<uint8_t>& chunk = chunks.front();
        std::copy_n(chunk.begin(), std::min<size_t>(length, chunk.size()), in);
        chunks.pop_front();
    }
    return int(length);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = startGovernor();
    if (!started)
        return 0;
    while (size >= CHUNK_HEADER_BYTES) {
        const int dsp = data[0] & 1;
        const size_t length = std::min<size_t>(size_t(data[1]) << 8 | data[2], size - CHUNK_HEADER_BYTES);
        fuzz_chunks[dsp].emplace_back(data + CHUNK_HEADER_BYTES, data + CHUNK_HEADER_BYTES + length);
        data += CHUNK_HEADER_BYTES + length;
        size -= CHUNK_HEADER_BYTES + length;
    }
    static uint8_t packet[SPISHARC_PACKET_BYTES] = {'G', 'O', 'V'};
    static uint8_t receive[SPISHARC_RECEIVE_BYTES];
    uint8_t counter = 0;
    // The DSPs take turns while either has chunks left.
    while (!fuzz_chunks[0].empty() || !fuzz_chunks[1].empty()) {
        for (int dsp = 0; dsp < DSPS; ++dsp) {
            if (fuzz_chunks[dsp].empty())
                continue;
            const int other = 1 - dsp;
            const uint32_t otherHeld = RingBuffer_Used(receiveRing(other));
            const uint32_t held = RingBuffer_Used(receiveRing(dsp));
            fuzz_exchanging = dsp;
            SPIDriverSharc_Transfer(0, packet, 0, receive, ANSWER_LENGTH, counter++, dsp);
            if (RingBuffer_Used(receiveRing(other)) != otherHeld || RingBuffer_Used(receiveRing(dsp)) - held > ANSWER_LENGTH)
                std::abort();
            RingBuffer_Skip(receiveRing(dsp), RingBuffer_Used(receiveRing(dsp)));
        }
    }
    for (int dsp = 0; dsp < DSPS; ++dsp)
        forget(dsp);
    return 0;
}
