// Bytes from the Dante module (CMWrap frames) or from one of the three DSPs (bare
// MANDOLIN messages) as the link threads put them into the display build's
// receive rings, in chunks, each followed by a pass of the build's loop. The first
// byte picks the port by its lowest two bits (0 the Dante module, 1 to 3 the DSP of
// that number) and the chunk size by the rest (1 to 64 bytes). The daemon works in
// a root folder of its own on the manual clock, with its readings, reply filing
// and health records started, so that the reads, the subscriptions, the DSPs'
// reports and answers, the DIAGNOSTIC requests and the CUSTOM and TEST commands
// reach their handlers.

#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/DornetHealth.h"
#include "governor-builds/dornet/DornetMicSweep.h"
#include "governor-builds/dornet/DornetReadings.h"
#include "governor/IrdaManager.h"
#include "governor/fuzz/FuzzedGovernor.h"
#include "governor/PortDesc.h"
#include "platform/PlatClock.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

enum {
    PASS_US = 1000,
    PASSES_AFTER_INPUT = 4,
    CHOICE_BYTES = 1,
    PORT_BITS = 2
};

bool startDornet()
{
    DORNET_UseBuild();
    if (!startFuzzedGovernor())
        return false;
    DORNET_PortTableApply();
    DORNET_LoopInit();
    MANDOLIN_Init();
    DORNET_HEALTH_Init();
    MICSWEEP_Init();
    // The infra-red requests of CUSTOM reach the link manager's rings.
    IRDAMGR_Init();
    return true;
}

RingBuffer* receiveRing(PortDesc* port)
{
    return port->framing == PORTDESC_FRAMING_CMWRAP ? &port->cmwrapRx.ring : &port->mandolinRx;
}

void pass()
{
    DORNET_LoopPass();
    PLAT_ClockAdvanceUs(PASS_US);
    uint8_t sent[PORTDESC_CMWRAP_RING_BYTES];
    for (PortDesc* port : {&g_PortBrooklyn, &g_PortSharc1, &g_PortSharc2, &g_PortSharc3}) {
        while (PORTDESC_TxBufferTake(port, sent, sizeof sent) != 0) {
        }
    }
}

// What one input left behind does not decide how the next is read.
void forgetInput(PortDesc* port)
{
    RingBuffer* ring = receiveRing(port);
    RingBuffer_Skip(ring, RingBuffer_Used(ring));
    ring->pendingSince = 0;
    port->cmwrapRx.frameFound = 0;
}

} // namespace

// The loop's DSP hard reboot is a shell command: none may run on the machine
// that fuzzes it.
extern "C" pid_t fork(void)
{
    errno = EAGAIN;
    return -1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = startDornet();
    if (!started || size < CHOICE_BYTES)
        return 0;
    const uint32_t choice = data[0] & ((1u << PORT_BITS) - 1);
    PortDesc* port = choice == 0 ? &g_PortBrooklyn : PORTDESC_DspPort(choice - 1);
    const size_t chunk = size_t(data[0] >> PORT_BITS) + 1;
    const uint8_t* next = data + CHOICE_BYTES;
    size_t left = size - CHOICE_BYTES;
    while (left > 0) {
        const uint32_t count = uint32_t(std::min(left, chunk));
        // A full ring that a pass did not empty waits for bytes this input does not have.
        if (PORTDESC_RxDeliver(port, next, count) == 0)
            break;
        next += count;
        left -= count;
        pass();
    }
    for (int i = 0; i < PASSES_AFTER_INPUT; ++i)
        pass();
    forgetInput(port);
    return 0;
}
