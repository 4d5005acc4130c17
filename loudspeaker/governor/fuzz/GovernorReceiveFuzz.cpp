// Bytes from the Dante module (CMWrap frames) or from the DSP (bare MANDOLIN
// messages) as a link thread puts them into a port's receive ring, taken apart and
// handled by main-loop passes. The first byte picks the port; the daemon works in a
// root folder of its own on the manual clock.

#include "FuzzedGovernor.h"
#include "governor/MainLoop.h"
#include "governor/MandolinReceive.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"
#include "platform/PlatClock.h"

#include <cerrno>
#include <unistd.h>

namespace {

enum {
    PASS_US = 1000,
    // Enough for a reply to leave and the DSP's answer to a passed-on request to come back.
    PASSES_AFTER_INPUT = 4,
    PORT_CHOICE_BYTES = 1
};

const uint32_t portTypes[] = {MANDOLIN_PORT_BROOKLYN, MANDOLIN_PORT_SHARC};

bool startGovernor()
{
    if (!startFuzzedGovernor())
        return false;
    for (uint32_t type : portTypes)
        MAIN_NoteLinkMessage(type);
    return true;
}

RingBuffer* receiveRing(PortDesc* port)
{
    return port->framing == PORTDESC_FRAMING_CMWRAP ? &port->cmwrapRx.ring : &port->mandolinRx;
}

void pass()
{
    MAIN_LoopPass();
    PLAT_ClockAdvanceUs(PASS_US);
    uint8_t sent[PORTDESC_CMWRAP_RING_BYTES];
    for (PortDesc* port : {&g_PortBrooklyn, &g_PortSharc1}) {
        while (PORTDESC_TxBufferTake(port, sent, sizeof sent) != 0) {
        }
    }
}

// What one input left behind does not decide how the next is read.
void forgetInput(PortDesc* port)
{
    RingBuffer* ring = receiveRing(port);
    RingBuffer_Skip(ring, RingBuffer_Used(ring));
    port->cmwrapRx.frameFound = 0;
    MANDOLIN_NestedPendingClear();
}

} // namespace

// The daemon's shell commands arrive from the network here: none may run on the
// machine that fuzzes it.
extern "C" pid_t fork(void)
{
    errno = EAGAIN;
    return -1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = startGovernor();
    if (!started || size < PORT_CHOICE_BYTES)
        return 0;
    PortDesc* port = data[0] % 2 == 0 ? &g_PortBrooklyn : &g_PortSharc1;
    RingBuffer* ring = receiveRing(port);
    const uint8_t* next = data + PORT_CHOICE_BYTES;
    size_t left = size - PORT_CHOICE_BYTES;
    while (left > 0) {
        const uint32_t count = static_cast<uint32_t>(std::min<size_t>(left, RingBuffer_Space(ring)));
        // A full ring that a pass did not empty waits for bytes this input does not have.
        if (count == 0)
            break;
        RingBuffer_Put(ring, next, count);
        port->receivePending = 1;
        next += count;
        left -= count;
        pass();
    }
    for (int i = 0; i < PASSES_AFTER_INPUT; ++i)
        pass();
    forgetInput(port);
    return 0;
}
