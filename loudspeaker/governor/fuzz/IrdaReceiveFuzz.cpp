// Infra-red bytes from whatever faces a window, as the manager's thread puts
// them into a port's receive queue, taken apart and handled by main-loop
// passes. The first byte picks the port; the second picks the exchange the
// port waits on when the bytes arrive (none, an echo whose length is the
// third byte, the self test, an interrogation), so that answers are weighed
// against what was sent. No UART is fitted: what the governor answers stays
// in the transmit queues and is dropped after each input. Built once over
// the reference's manager and once over the product builds' (with
// IRDA_FUZZ_PRODUCT_BUILDS), which takes each input twice: with the
// subwoofer line's eight ports and no self test, and with the platform's
// four facing ports and its self test.

#include "FuzzedGovernor.h"
#include "governor/IrdaManager.h"
#include "governor/MainLoop.h"
#include "platform/PlatClock.h"

#ifdef IRDA_FUZZ_PRODUCT_BUILDS
#include "governor-builds/BuildIrdaController.h"
#include "governor-builds/BuildIrdaManager.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#else
#include "governor/IrdaManagerState.h"
#endif

#include <algorithm>

namespace {

#ifdef IRDA_FUZZ_PRODUCT_BUILDS
struct FuzzBuild {
    const IrctlrBoard* board;
    const IrdamgrProfile* profile;
};
const FuzzBuild fuzzBuilds[] = {{&IRCTLR_BOARD_DRUP, &IRDAMGR_PROFILE_DRUP}, {&IRCTLR_BOARD_YUB, &IRDAMGR_PROFILE_YUB}};
const int fuzzBuildCount = 2;
void fuzzUseBuild(int build)
{
    irctlr_board = fuzzBuilds[build].board;
    irdamgr_profile = fuzzBuilds[build].profile;
}
int fuzzPorts()
{
    return irdamgr_profile->ports;
}
RingBuffer* fuzzReceiveQueue(int port)
{
    return &irdamgr_RxFifo[port];
}
// The port threads the manager starts stop at once: no chip answers them.
// The build prints every failed register operation of the set-up on the
// error stream, a hundred lines an input without the chips; the stream
// stays the fuzzer's own reports' outside the set-up.
void fuzzInit()
{
    static const int discarded = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::fflush(stderr);
    const int kept = dup(STDERR_FILENO);
    dup2(discarded, STDERR_FILENO);
    IRDAMGR_Init();
    IRCTLR_StopThreads();
    std::fflush(stderr);
    dup2(kept, STDERR_FILENO);
    close(kept);
}
#else
const int fuzzBuildCount = 1;
void fuzzUseBuild(int) {}
int fuzzPorts()
{
    return IRDAMGR_PORTS;
}
RingBuffer* fuzzReceiveQueue(int port)
{
    return &irdamgr_RxQueue[port];
}
void fuzzInit()
{
    IRDAMGR_Init();
}
#endif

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
        IRDAMGR_NeigborRequest(&percent, 1u << port, 0, 0);
}

// One input against the manager as at start.
void fuzzOneBuild(const uint8_t* data, size_t size)
{
    fuzzInit();
    const int port = data[0] % fuzzPorts();
    startWaiting(port, data[1] % WAIT_KINDS, data[2]);
    RingBuffer* queue = fuzzReceiveQueue(port);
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
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = startFuzzedGovernor();
    if (!started || size < CHOICE_BYTES)
        return 0;
    for (int build = 0; build < fuzzBuildCount; ++build) {
        fuzzUseBuild(build);
        fuzzOneBuild(data, size);
    }
    return 0;
}
