// What a build's DSPs clock in, read by read, through their links' answer hunts.
// The input is a list of read chunks, each a byte that names the DSP (its value
// modulo the build's DSP count), two bytes of length (big-endian) and the bytes;
// every exchange of a DSP takes its reads from that DSP's chunks in order (a read
// beyond them clocks in zeros). An answer may reach only the port of the DSP that
// gave it, and no longer than what was asked for. The build is the target's:
// fuzz_HuntVariant names it.

#include "FuzzedGovernor.h"
#include "governor/GovernorVariant.h"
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
    CHUNK_HEADER_BYTES = 3,
    ANSWER_LENGTH = 364
};

// The chunks each DSP has left to clock in, and the DSP whose exchange runs.
std::deque<std::vector<uint8_t>> fuzz_chunks[GOVERNOR_DSP_MAX];
int fuzz_exchanging = 0;

bool startGovernor()
{
    governor_variant = fuzz_HuntVariant();
    return startFuzzedGovernor();
}

uint32_t dspCount()
{
    return PORTDESC_DspCount();
}

bool anyChunksLeft()
{
    for (uint32_t dsp = 0; dsp < dspCount(); ++dsp)
        if (!fuzz_chunks[dsp].empty())
            return true;
    return false;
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
        const uint32_t dsp = data[0] % dspCount();
        const size_t length = std::min<size_t>(size_t(data[1]) << 8 | data[2], size - CHUNK_HEADER_BYTES);
        fuzz_chunks[dsp].emplace_back(data + CHUNK_HEADER_BYTES, data + CHUNK_HEADER_BYTES + length);
        data += CHUNK_HEADER_BYTES + length;
        size -= CHUNK_HEADER_BYTES + length;
    }
    static uint8_t packet[SPISHARC_PACKET_BYTES] = {'G', 'O', 'V'};
    static uint8_t receive[SPISHARC_RECEIVE_BYTES];
    uint8_t counter = 0;
    // The DSPs take turns while any has chunks left.
    while (anyChunksLeft()) {
        for (uint32_t dsp = 0; dsp < dspCount(); ++dsp) {
            if (fuzz_chunks[dsp].empty())
                continue;
            uint32_t held[GOVERNOR_DSP_MAX];
            for (uint32_t each = 0; each < dspCount(); ++each)
                held[each] = RingBuffer_Used(receiveRing(int(each)));
            fuzz_exchanging = int(dsp);
            SPIDriverSharc_Transfer(0, packet, 0, receive, ANSWER_LENGTH, counter++, int(dsp));
            for (uint32_t each = 0; each < dspCount(); ++each) {
                const uint32_t now = RingBuffer_Used(receiveRing(int(each)));
                if ((each != dsp && now != held[each]) || now - held[each] > ANSWER_LENGTH)
                    std::abort();
            }
            RingBuffer_Skip(receiveRing(int(dsp)), RingBuffer_Used(receiveRing(int(dsp))));
        }
    }
    for (uint32_t dsp = 0; dsp < dspCount(); ++dsp)
        forget(int(dsp));
    return 0;
}
