// Bytes from the Dante module (CMWrap frames) or from a DSP (bare MANDOLIN
// messages) as a link thread puts them into a port's receive ring, taken apart and
// handled by main-loop passes. The first byte picks the port and the build: its
// lowest bit the Dante module or a DSP, the rest the reference build with its DSP,
// the platform build with its first or its second DSP, or the subwoofer line's
// build with its DSP; the bit 0x08 first brings a microphone sweep to the reading
// of its result file, so that a DSP's bytes are taken as that file's chunks. The
// daemon works in a root folder of its own on the manual clock.

#include "FuzzedGovernor.h"
#include "governor-builds/BuildVariants.h"
#include "governor/IrdaManager.h"
#include "governor/Main.h"
#include "governor/MainLoop.h"
#include "governor/MandolinReceive.h"
#include "governor/MicSweep.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"
#include "platform/PlatClock.h"

#include <cerrno>
#include <vector>
#include <unistd.h>

namespace {

enum {
    PASS_US = 1000,
    // Enough for a reply to leave and the DSP's answer to a passed-on request to come back.
    PASSES_AFTER_INPUT = 4,
    PORT_CHOICE_BYTES = 1,
    SWEEP_CHOICE = 0x08,
    SWEEP_FILE_ID = 0x51,
    SWEEP_FILE_BYTES = 16 + 12 * 123
};

// The build and the DSP port that the first byte's upper bits choose.
struct FuzzedTarget {
    const GovernorVariant* variant;
    PortDesc* dsp;
};

const FuzzedTarget targets[] = {
    {&GOVERNOR_VARIANT_LOSK, &g_PortSharc1},
    {&GOVERNOR_VARIANT_YUB, &g_PortSharc1},
    {&GOVERNOR_VARIANT_YUB, &g_PortSharc2},
    {&GOVERNOR_VARIANT_DRUP, &g_PortSharc1},
};

// Every link has answered, so that no first contact stands between the input and
// its handling.
void noteLinks()
{
    MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC, i);
}

// The infra-red manager's queues are made at start, as the daemon makes them,
// for the PC's infra-red requests; no chip answers.
bool startGovernor()
{
    if (!startFuzzedGovernor())
        return false;
    IRDAMGR_Init();
    noteLinks();
    return true;
}

// The ports and the loop are made again for another build.
void useBuild(const GovernorVariant* variant)
{
    if (governor_variant == variant)
        return;
    GOVERNOR_VariantSet(variant);
    DEBUGLOG_Init();
    MAIN_LoopInit();
    noteLinks();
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
    PortDesc* ports[1 + GOVERNOR_DSP_MAX] = {&g_PortBrooklyn};
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        ports[1 + i] = PORTDESC_DspPort(i);
    for (uint32_t i = 0; i < 1 + PORTDESC_DspCount(); ++i) {
        while (PORTDESC_TxBufferTake(ports[i], sent, sizeof sent) != 0) {
        }
    }
}

// The answer of a DSP to the sweep, handed over as the receive path does.
void sweepAnswer(PortDesc* dsp, uint8_t id, std::vector<uint32_t> words)
{
    MandolinMsg message{};
    message.id = id;
    message.flags = MANDOLIN_FLAG_REPLY;
    message.length = uint16_t(words.size());
    words.push_back(0);
    message.payload = words.data();
    micsweep_ProcessReply(dsp, &message);
}

// A single sweep of channel 1, started, done, its file open and its length
// known: the next chunk is asked for.
void sweepToFileRead(PortDesc* dsp)
{
    uint32_t request[6] = {MANDOLIN_CUSTOM_MICSWEEP, CUSTOM_MICSWEEP_SINGLE, 1, 0xC0C00000u, 1600};
    MandolinMsg start{};
    start.id = MANDOLIN_MSG_CUSTOM;
    start.length = 5;
    start.payload = request;
    micsweep_CustomStart(false, &start);
    sweepAnswer(dsp, MANDOLIN_MSG_CUSTOM, {MANDOLIN_CUSTOM_MICSWEEP, 7, 1});
    sweepAnswer(dsp, MANDOLIN_MSG_CUSTOM, {MANDOLIN_CUSTOM_MICSWEEP, 8, 1});
    sweepAnswer(dsp, MANDOLIN_MSG_FILE_OPEN, {1, SWEEP_FILE_ID});
    sweepAnswer(dsp, MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_FILE, SWEEP_FILE_ID, SWEEP_FILE_BYTES, 0});
}

// What one input left behind does not decide how the next is read.
void forgetInput(PortDesc* port)
{
    RingBuffer* ring = receiveRing(port);
    RingBuffer_Skip(ring, RingBuffer_Used(ring));
    port->cmwrapRx.frameFound = 0;
    MANDOLIN_NestedPendingClear();
    MICSWEEP_DSPSweepStop();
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
    const FuzzedTarget& target = targets[(data[0] / 2) % (sizeof targets / sizeof targets[0])];
    useBuild(target.variant);
    PortDesc* port = data[0] % 2 == 0 ? &g_PortBrooklyn : target.dsp;
    if (data[0] & SWEEP_CHOICE)
        sweepToFileRead(target.dsp);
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
    // A command the input started in the background ends with the input, so
    // that what its worker holds is not taken for a leak of the input.
    while (MAIN_SystemCallWorkers() > 0)
        usleep(100);
    forgetInput(port);
    return 0;
}
