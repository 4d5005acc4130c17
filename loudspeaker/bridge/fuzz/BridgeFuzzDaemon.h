#pragma once

// The bridge daemon's state in the fuzz process: the full build on the manual clock,
// a socket pair as its pipe device, no pipe or ConMon thread, and the ConMon module
// taking messages to send. After each input, what it sent is thrown away.

#include "bridge/Bridge.h"
#include "bridge/SpiPipe.h"
#include "platform/PlatClock.h"

#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace bridgefuzz {

enum {
    // Enough for a staged frame to reach the pipe and the local handler's answer to follow it.
    PASSES_AFTER_INPUT = 3
};

// The end of the pipe that stands for the governor's side.
inline int& governorEnd()
{
    static int descriptor = -1;
    return descriptor;
}

inline bool startBridge()
{
    // The daemon logs every frame; at fuzzing rates printing them is most of the time spent.
    if (!std::freopen("/dev/null", "w", stdout))
        return false;
    PLAT_ClockSetManual(1);
    bridge_core_init(&BRIDGE_VARIANT_DIVED);
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    spi_pipe_attach(&bridge_pipe, ends[0]);
    governorEnd() = ends[1];
    bridge_cmc.running = 1;
    return true;
}

inline void freeMessages(CmcMessage* message)
{
    while (message) {
        CmcMessage* next = message->next;
        std::free(message->deviceName);
        std::free(message);
        message = next;
    }
}

inline void forgetOutput()
{
    RingBuffer_Skip(&bridge_pipe.tx, RingBuffer_Used(&bridge_pipe.tx));
    uint8_t packet[SPI_PIPE_RING_BYTES];
    while (recv(governorEnd(), packet, sizeof packet, MSG_DONTWAIT) > 0) {
    }
    freeMessages(bridge_cmc.messageList);
    bridge_cmc.messageList = nullptr;
    freeMessages(bridge_cmc.latestMetering);
    bridge_cmc.latestMetering = nullptr;
}

inline void runPasses()
{
    for (int i = 0; i < PASSES_AFTER_INPUT; ++i)
        bridge_loop_pass();
    forgetOutput();
}

} // namespace bridgefuzz
