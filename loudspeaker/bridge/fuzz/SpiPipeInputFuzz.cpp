// Bytes from the governor as the pipe device delivers them, in reads of at most the
// pipe thread's buffer: taken by the pipe reader into its ring, assembled into
// frames by the main loop and sent on to ConMon or answered by the local handler.

#include "bridge/fuzz/BridgeFuzzDaemon.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = bridgefuzz::startBridge();
    if (!started)
        return 0;
    size_t at = 0;
    while (at < size) {
        const size_t count = std::min<size_t>(size - at, SPI_PIPE_READ_BYTES);
        if (send(bridgefuzz::governorEnd(), data + at, count, MSG_DONTWAIT) < 0)
            break;
        at += count;
        spi_pipe_turn(&bridge_pipe);
        bridge_loop_pass();
    }
    bridgefuzz::runPasses();
    RingBuffer_Skip(&bridge_pipe.rx.ring, RingBuffer_Used(&bridge_pipe.rx.ring));
    bridge_pipe.rx.frameFound = 0;
    return 0;
}
