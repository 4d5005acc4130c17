// Infra-red bytes from whatever faces a window, as the manager's thread puts
// them into a port's receive queue, taken apart and handled by main-loop
// passes. The first byte picks the port; the second picks the exchange the
// port waits on when the bytes arrive (none, an echo whose length is the
// third byte, the self test, an interrogation), so that answers are weighed
// against what was sent. No UART is fitted: what the governor answers stays
// in the transmit queues and is dropped after each input.

#include "FuzzedGovernor.h"
#include "governor/IrdaManager.h"
#include "governor/IrdaManagerState.h"
#include "governor/MainLoop.h"
#include "platform/PlatClock.h"

#include <algorithm>

namespace {

enum {
    PASS_US = 1000,
    CHOICE_BYTES = 3,
    // What the manager's thread moves into a queue in one pass.
    THREAD_PASS_BYTES = 422,
    PASSES_AFTER_INPUT = 2
};

enum Waiting {
    WAIT_NONE = 0,
    WAIT_ECHO = 1,
    WAIT_SELFTEST = 2,
    WAIT_INTERROGATE = 3,
    WAIT_KINDS = 4
};

void pass()
{
    MAIN_LoopPass();
    PLAT_ClockAdvanceUs(PASS_US);
}

void startWaiting(int port, int kind, uint8_t echoLength)
{
    uint32_t percent = 0;
    uint8_t data[256];
    for (int i = 0; i < 256; ++i)
        data[i] = uint8_t(i);
    if (kind == WAIT_ECHO)
        IRDAMGR_SendEcho(&percent, port, data, echoLength);
    else if (kind == WAIT_SELFTEST)
        IRDAMGR_SendSelfTest(&percent, port);
    else if (kind == WAIT_INTERROGATE)
        IRDAMGR_NeigborRequest(&percent, IRDAMGR_PositionBit(port), 0, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = startFuzzedGovernor();
    if (!started || size < CHOICE_BYTES)
        return 0;
    // Every input meets the manager as at start.
    IRDAMGR_Init();
    const int port = data[0] % IRDAMGR_PORTS;
    startWaiting(port, data[1] % WAIT_KINDS, data[2]);
    RingBuffer* queue = &irdamgr_RxQueue[port];
    const uint8_t* next = data + CHOICE_BYTES;
    size_t left = size - CHOICE_BYTES;
    while (left > 0) {
        uint32_t count = uint32_t(std::min<size_t>({left, RingBuffer_Space(queue), THREAD_PASS_BYTES}));
        if (count == 0)
            break;
        RingBuffer_Put(queue, next, count);
        next += count;
        left -= count;
        pass();
    }
    for (int i = 0; i < PASSES_AFTER_INPUT; ++i)
        pass();
    return 0;
}
