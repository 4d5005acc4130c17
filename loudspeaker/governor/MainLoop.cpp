/*
 * Starts the daemon, runs its main loop and shuts it down. Each pass moves queued messages out,
 * handles received bytes, advances the tick and the millisecond services by the time elapsed, and
 * then waits until the earliest service is due or an event ends the wait. The service table drives
 * both halves, so the function that does the work and the one that predicts its next due time must
 * agree. The loop state belongs to the main thread, except the tick, which workers read
 * atomically. Start-up opens devices before it starts their threads, and shutdown goes the other
 * way.
 */
#include "governor/MainLoop.h"

#include "governor/Accelerometer.h"
#include "governor/ButtonManager.h"
#include "governor/ChannelHealth.h"
#include "governor/CMWrapPort.h"
#include "governor/DebugLog.h"
#include "governor/DspUpgrade.h"
#include "governor/GovernorVariant.h"
#include "governor/Gpio.h"
#include "governor/I2cInterface.h"
#include "governor/IndicatorLed.h"
#include "governor/IrdaController.h"
#include "governor/IrdaManager.h"
#include "governor/Main.h"
#include "governor/MainOptions.h"
#include "governor/MainTemperature.h"
#include "governor/MainWake.h"
#include "governor/ManufacturingTest.h"
#include "governor/MicSweep.h"
#include "governor/MandolinFiles.h"
#include "governor/MandolinMeters.h"
#include "governor/MandolinReceive.h"
#include "governor/MandolinSend.h"
#include "governor/ParamFiles.h"
#include "governor/ParamStateUpload.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "governor/RecordLog.h"
#include "governor/SpiDriverBrooklyn.h"
#include "governor/SpiDriverSharc.h"
#include "governor/TestGen.h"
#include "governor/TiltManager.h"
#include "governor/UpgradeManager.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinTick.h"
#include "platform/PlatClock.h"
#include "platform/PlatDevice.h"
#include "platform/PlatRoot.h"

#include <algorithm>
#include <csignal>
#include <iterator>
#include <cstdio>
#include <unistd.h>

namespace {

const int main_processorTemperatureMs = 3000;
// A link without a message for longer than this loses its answered state and is pinged again.
const uint32_t main_silentAfterMs = 15000;
const uint32_t main_pulseSilenceMs = 10000;
// The start pulse is allowed only while the tick is 5001 to 9999: the first bound is exclusive,
// the last inclusive.
const uint32_t main_pulseFirstTick = 5000;
const uint32_t main_pulseLastTick = 9999;
// One day in milliseconds, the most that a single pass hands to the services.
const int64_t main_longestPassMs = 86400000;
// A shutdown still running this long after the signal ends the process.
const unsigned main_shutdownLimitS = 5;

// Each DSP's link supervision and receive context.
struct MainDspLink {
    // Milliseconds since the last message from this DSP, or MAIN_SILENCE_NEVER when there was none
    // or the count overflowed.
    uint32_t silence;
    bool answered;
    // Set with the start pulse and cleared only by MAIN_LoopInit, so a DSP gets one pulse per run.
    bool pulseDone;
    MandolinContext context;
};

struct MainLoopState {
    uint32_t tick;
    struct timeval previous;
    int processorTemperatureMs;
    MainDspLink dsps[GOVERNOR_DSP_MAX];
    uint32_t brooklynSilence;
    bool brooklynAnswered;
    MandolinContext brooklynContext;
};

MainLoopState main_loop;
// Cleared by the stop signals; the loop ends and the daemon shuts down.
volatile sig_atomic_t main_running = 1;
// The ports a generator of the command line is armed on, by number.
PortDesc* const main_testgenPorts[MAIN_TESTGEN_PORTS] = {&g_PortBrooklyn, &g_PortSharc1, &g_PortSocket0,
                                                         &g_PortSocket1};
MainOptions main_options;
// -1 stands for a descriptor that is not open.
int main_brooklynSpi = -1;
int main_sharcSpi[GOVERNOR_DSP_MAX] = {-1, -1, -1};
pthread_t main_brooklynThread;
pthread_t main_sharcThreads[GOVERNOR_DSP_MAX];
// Records which threads really started, so that MAIN_Shutdown stops only those.
bool main_sharcThreadStarted[GOVERNOR_DSP_MAX];
int main_bootCodeAtStart;
uint32_t main_kernelVersion;

uint32_t main_SilenceAdd(uint32_t silence, int elapsedMs)
{
    uint32_t added = silence + uint32_t(elapsedMs);
    // An unsigned sum that wraps comes out smaller than what it started from: 4294967290 + 10
    // gives 4. Such a count stays at MAIN_SILENCE_NEVER instead of looking like a link heard a
    // moment ago.
    return added < silence ? MAIN_SILENCE_NEVER : added;
}

// Gives null for an index past the fitted DSPs; port indexes from messages come through here
// before they touch the array.
MainDspLink* main_DspLink(uint32_t dspIndex)
{
    return dspIndex < PORTDESC_DspCount() ? &main_loop.dsps[dspIndex] : nullptr;
}

} // namespace

void MAIN_ServicePortRx(PortDesc* port, MandolinContext* context)
{
    // Taken before the ring is read: bytes that the link thread appends
    // meanwhile mark the port again, so none wait for a later delivery.
    if (!__atomic_exchange_n(&port->receivePending, 0, __ATOMIC_ACQ_REL))
        return;
    *context = MandolinContext{};
    context->portType = port->portType;
    context->portIndex = port->portIndex;
    if (port->framing == PORTDESC_FRAMING_MANDOLIN) {
        MANDOLIN_ProcessPortRx(port, context, &port->mandolinRx);
        // Bytes still in the ring mark the port again, so the next pass goes on with them even
        // when the link thread delivers nothing more.
        if (!RingBuffer_IsEmpty(&port->mandolinRx))
            __atomic_store_n(&port->receivePending, 1, __ATOMIC_RELEASE);
    } else if (port->framing == PORTDESC_FRAMING_CMWRAP) {
        CMWrap_ProcessPortRx(port, context, &port->cmwrapRx);
        if (!RingBuffer_IsEmpty(&port->cmwrapRx.ring))
            __atomic_store_n(&port->receivePending, 1, __ATOMIC_RELEASE);
    }
}

namespace {

// A DSP that stays silent after start gets its start pulse once.
void main_SuperviseDsp(uint32_t dspIndex, int elapsedMs)
{
    MainDspLink* link = &main_loop.dsps[dspIndex];
    // Tested before this pass's time is added, so a link that crosses the limit loses its answered
    // state on the following pass. main_LinkDueMs then gives 0, which brings that pass on without
    // a long wait.
    if (link->silence > main_silentAfterMs)
        link->answered = false;
    if (!link->answered)
        BROOKLYN_PingProcessMSec(PORTDESC_DspPort(dspIndex), elapsedMs);
    link->silence = main_SilenceAdd(link->silence, elapsedMs);
    // Both conditions must hold at once. A DSP that misses the tick window keeps its pulse for the
    // next one, after the tick has wrapped. main_StartPulseDueMs's counterpart of this test is
    // MAIN_StartPulseDueMs; change the two together.
    if (link->silence > main_pulseSilenceMs && main_loop.tick > main_pulseFirstTick
        && main_loop.tick <= main_pulseLastTick && !link->pulseDone) {
        // Pulse numbers count from 1, indexes from 0.
        MAIN_DspStartPulse(int(dspIndex) + 1);
        link->pulseDone = true;
    }
}

void main_SuperviseLinks(int elapsedMs)
{
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        main_SuperviseDsp(i, elapsedMs);

    if (main_loop.brooklynSilence > main_silentAfterMs)
        main_loop.brooklynAnswered = false;
    if (!main_loop.brooklynAnswered)
        BROOKLYN_PingProcessMSec(&g_PortBrooklyn, elapsedMs);
    main_loop.brooklynSilence = main_SilenceAdd(main_loop.brooklynSilence, elapsedMs);
}

// The ports towards the PC: the Dante module's and the sockets. They take
// meter subscriptions and, as the DSPs' do, current-state uploads.
PortDesc* const main_hostPorts[] = {&g_PortBrooklyn, &g_PortSocket0, &g_PortSocket1};

void main_SendStates(int elapsedMs)
{
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i) {
        PortDesc* dsp = PORTDESC_DspPort(i);
        if (dsp->stateUpload.state != PRM_UPLOAD_IDLE)
            PRM_SendStateProcessMSec(dsp, elapsedMs);
    }
    for (PortDesc* port : main_hostPorts) {
        if (port->stateUpload.state != PRM_UPLOAD_IDLE)
            PRM_SendStateProcessMSec(port, elapsedMs);
    }
}

// An upload in progress sends on every pass.
int main_SendStatesNextDueMs(void)
{
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i) {
        if (PORTDESC_DspPort(i)->stateUpload.state != PRM_UPLOAD_IDLE)
            return MAIN_DUE_NOW;
    }
    for (PortDesc* port : main_hostPorts) {
        if (port->stateUpload.state != PRM_UPLOAD_IDLE)
            return MAIN_DUE_NOW;
    }
    return MAIN_DUE_NEVER;
}

int64_t main_Earliest(int64_t a, int64_t b)
{
    return a < b ? a : b;
}

// When one link's supervision next changes anything: its ping while it has
// not answered, and its falling silent.
int64_t main_LinkDueMs(uint32_t silence, bool answered, PortDesc* port)
{
    // An unanswered link is driven by its ping alone; its silence matters again once it has
    // answered.
    if (!answered)
        return BROOKLYN_PingNextDueMs(port);
    if (silence == MAIN_SILENCE_NEVER)
        return MAIN_DUE_NEVER;
    // The limit must be exceeded, hence the 1: a silence of 14000 is next due in 1001 ms.
    return int64_t(main_silentAfterMs) + 1 - silence;
}

int main_SupervisionDueMs(void)
{
    int64_t earliest = main_LinkDueMs(main_loop.brooklynSilence, main_loop.brooklynAnswered, &g_PortBrooklyn);
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i) {
        const MainDspLink& link = main_loop.dsps[i];
        earliest = main_Earliest(earliest, main_LinkDueMs(link.silence, link.answered, PORTDESC_DspPort(i)));
        // The pulse is a second deadline of the same DSP and runs whether or not the link has
        // answered.
        earliest = main_Earliest(earliest, MAIN_StartPulseDueMs(link.silence, link.pulseDone));
    }
    return MAIN_DueAfter(earliest);
}

void main_TxTimeoutsProcessMSec(int elapsedMs)
{
    PORTDESC_TxTimeoutProcessMSec(&g_PortBrooklyn, elapsedMs);
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        PORTDESC_TxTimeoutProcessMSec(PORTDESC_DspPort(i), elapsedMs);
}

int main_TxTimeoutsNextDueMs(void)
{
    int earliest = PORTDESC_TxTimeoutNextDueMs(&g_PortBrooklyn);
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        earliest = std::min(earliest, PORTDESC_TxTimeoutNextDueMs(PORTDESC_DspPort(i)));
    return earliest;
}

void main_IndicatorProcessMSec(int elapsedMs)
{
    if (MAIN_LedChipFitted())
        ILM_ProcessMSec(elapsedMs);
}

int main_IndicatorNextDueMs(void)
{
    // Without the chip the process function does nothing, so its timer must not shorten the wait
    // either.
    return MAIN_LedChipFitted() ? ILM_NextDueMs() : int(MAIN_DUE_NEVER);
}

void main_SubscriptionsProcessMSec(int elapsedMs)
{
    for (PortDesc* port : main_hostPorts)
        MANDOLIN_SubscriptionProcessMSec(port, elapsedMs);
}

int main_SubscriptionsNextDueMs(void)
{
    int earliest = MAIN_DUE_NEVER;
    for (PortDesc* port : main_hostPorts)
        earliest = std::min(earliest, MANDOLIN_SubscriptionNextDueMs(port));
    return earliest;
}

void main_UpgradesProcessMSec(int elapsedMs)
{
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        UPSM_ProcessMSec(PORTDESC_DspPort(i), elapsedMs);
}

int main_UpgradesNextDueMs(void)
{
    int earliest = MAIN_DUE_NEVER;
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        earliest = std::min(earliest, UPSM_NextDueMs(PORTDESC_DspPort(i)));
    return earliest;
}

void main_TestGensProcessMSec(int elapsedMs)
{
    for (PortDesc* port : main_testgenPorts)
        TESTGEN_ProcessMSec(port, elapsedMs);
}

int main_TestGensNextDueMs(void)
{
    int earliest = MAIN_DUE_NEVER;
    for (PortDesc* port : main_testgenPorts)
        earliest = std::min(earliest, TESTGEN_NextDueMs(port));
    return earliest;
}

void main_I2cReportProcessMSec(int elapsedMs)
{
    if (governor_variant->i2cFailures == GOVERNOR_I2C_COLLECTED)
        I2CI_ReportErrorsProcessMSec(elapsedMs);
}

int main_I2cReportNextDueMs(void)
{
    // Mirrors the condition in the process function, so a build that does not collect failures is
    // not woken for the report.
    return governor_variant->i2cFailures == GOVERNOR_I2C_COLLECTED ? I2CI_ReportErrorsNextDueMs()
                                                                   : int(MAIN_DUE_NEVER);
}

// The millisecond services of a pass, in the order they run; the wait after
// the pass asks the same table when each is next due.
const MainService main_services[] = {
    {main_TxTimeoutsProcessMSec, main_TxTimeoutsNextDueMs},
    {IRDAMGR_ProcessMSec, IRDAMGR_NextDueMs},
    {micsweep_ProcessMSec, micsweep_NextDueMs},
    {main_IndicatorProcessMSec, main_IndicatorNextDueMs},
    {TILTMGR_ProcessMSec, TILTMGR_NextDueMs},
    {main_SuperviseLinks, main_SupervisionDueMs},
    {main_SubscriptionsProcessMSec, main_SubscriptionsNextDueMs},
    {main_SendStates, main_SendStatesNextDueMs},
    {PRM_ProcessMSec, PRM_NextDueMs},
    {HEALTH_ProcessMSec, HEALTH_NextDueMs},
    {main_UpgradesProcessMSec, main_UpgradesNextDueMs},
    {MANDOLIN_handle_TEST_ProcessMSec, MANDOLIN_handle_TEST_NextDueMs},
    {BM_ProcessMSec, BM_NextDueMs},
    {main_TestGensProcessMSec, main_TestGensNextDueMs},
    {main_I2cReportProcessMSec, main_I2cReportNextDueMs},
};

// Bytes a link has handed over are read on the next pass.
bool main_InputWaiting(void)
{
    // An acquire load, paired with the atomic store that marks the port, so bytes handed over
    // before the mark are visible to the reader.
    if (__atomic_load_n(&g_PortBrooklyn.receivePending, __ATOMIC_ACQUIRE))
        return true;
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i) {
        if (__atomic_load_n(&PORTDESC_DspPort(i)->receivePending, __ATOMIC_ACQUIRE))
            return true;
    }
    return false;
}

// Queued messages go into the links' transmit buffers at the start of a pass.
int main_TransmitDueMs(void)
{
    int earliest = PORTDESC_TxNextDueMs(&g_PortBrooklyn);
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        earliest = std::min(earliest, PORTDESC_TxNextDueMs(PORTDESC_DspPort(i)));
    return earliest;
}

void main_StopSignal(int)
{
    // Only an assignment and alarm(), both allowed in a signal handler. The loop sees the flag
    // between passes; the alarm covers a shutdown that hangs.
    main_running = 0;
    alarm(main_shutdownLimitS);
}

void main_CatchStopSignals(void)
{
    struct sigaction action = {};
    // The flags stay 0, without SA_RESTART, so a blocking call interrupted by the signal is not
    // restarted on its own.
    action.sa_handler = main_StopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void main_PrintBanner(const GovernorVariant* variant)
{
    std::printf("%s Version %s - V%2.2X.%2.2X, Build %4.4X\n", variant->programName, variant->buildDate, variant->major,
                variant->minor, variant->build);
    // The model line is itself the format string and gets exactly one int; a null line prints
    // nothing.
    if (variant->modelLine)
        std::printf(variant->modelLine, int(MAIN_MirtVersionMajor()));
}

} // namespace

void MAIN_DspStartPulse(int dspNumber)
{
    // Checks the build's DSP count and the table size before the number indexes the table.
    if (dspNumber < 1 || uint32_t(dspNumber) > governor_variant->dspCount || dspNumber > GOVERNOR_DSP_MAX)
        return;
    const int common = GOVERNOR_DSP_COMMON_START_GPIO;
    const int own = governor_variant->dsps[dspNumber - 1].startGpio;
    char command[MAIN_SYSTEM_CALL_BYTES];
    // The parentheses run the cd in a subshell. The steps are chained with &&, so the DSP's own
    // line goes low only after both lines were driven high; the common line stays high.
    std::snprintf(command, sizeof command,
                  "(cd /sys/class/gpio/; echo out | tee gpio%d/direction gpio%d/direction && echo 1 | tee  "
                  "gpio%d/value gpio%d/value && echo 0 > gpio%d/value)",
                  common, own, common, own, own);
    MAIN_DoSystemCall(command);
}

uint32_t MAIN_TickGet(void)
{
    // Relaxed order is enough for a lone number: a worker may read a slightly old tick, but not a
    // torn one, and must not infer from it that other loop data is up to date.
    return __atomic_load_n(&main_loop.tick, __ATOMIC_RELAXED);
}

// Adds in 64 bits before taking the remainder, so a jump longer than a day still lands on the
// right place within the wrap.
void MAIN_TickAdvance(int64_t elapsedMs)
{
    // Read by the workers (the upgrade's times) as well.
    __atomic_store_n(&main_loop.tick, uint32_t((main_loop.tick + uint64_t(elapsedMs)) % MANDOLIN_TICK_WRAP),
                     __ATOMIC_RELAXED);
}

// Restarts the link's silence count and returns true only for the first message since the link was
// last unanswered, whether from the start, a long silence or MAIN_LinkForget. Socket ports and
// unknown DSP indexes return false.
bool MAIN_NoteLinkMessage(uint32_t portType, uint32_t portIndex)
{
    bool first = false;
    if (portType == MANDOLIN_PORT_SHARC) {
        MainDspLink* link = main_DspLink(portIndex);
        if (!link)
            return false;
        link->silence = 0;
        first = !link->answered;
        link->answered = true;
    } else if (portType == MANDOLIN_PORT_BROOKLYN) {
        main_loop.brooklynSilence = 0;
        first = !main_loop.brooklynAnswered;
        main_loop.brooklynAnswered = true;
    }
    return first;
}

bool MAIN_LinkAnswered(uint32_t portType, uint32_t portIndex)
{
    if (portType == MANDOLIN_PORT_SHARC) {
        MainDspLink* link = main_DspLink(portIndex);
        return link && link->answered;
    }
    if (portType == MANDOLIN_PORT_BROOKLYN)
        return main_loop.brooklynAnswered;
    return false;
}

void MAIN_LinkForget(uint32_t portType, uint32_t portIndex)
{
    if (portType == MANDOLIN_PORT_SHARC) {
        // Leaves the silence count alone: pings resume on the next supervised pass, and the next
        // message counts as a first one again.
        if (MainDspLink* link = main_DspLink(portIndex))
            link->answered = false;
    } else if (portType == MANDOLIN_PORT_BROOKLYN) {
        main_loop.brooklynAnswered = false;
    }
}

void MAIN_ServicePorts(void)
{
    // Transmit comes before receive, so a message queued while receiving waits for the next pass;
    // main_TransmitDueMs takes part in the wait for that reason.
    PORTDESC_ServiceTxMsg(&g_PortBrooklyn);
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        PORTDESC_ServiceTxMsg(PORTDESC_DspPort(i));
    MAIN_ServicePortRx(&g_PortBrooklyn, &main_loop.brooklynContext);
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        MAIN_ServicePortRx(PORTDESC_DspPort(i), &main_loop.dsps[i].context);
}

uint32_t MAIN_DspSilence(uint32_t dspIndex)
{
    MainDspLink* link = main_DspLink(dspIndex);
    return link ? link->silence : MAIN_SILENCE_NEVER;
}

int MAIN_BootCodeAtStart(void)
{
    return main_bootCodeAtStart;
}

uint32_t MAIN_KernelVersion(void)
{
    return main_kernelVersion;
}

bool MAIN_StartupPulseDone(uint32_t dspIndex)
{
    MainDspLink* link = main_DspLink(dspIndex);
    return link && link->pulseDone;
}

int MAIN_DueAfter(int64_t remainingMs)
{
    // Clamps before the narrowing to int: overdue times become MAIN_DUE_NOW, and those past the
    // int limit used for never become MAIN_DUE_NEVER.
    if (remainingMs <= MAIN_DUE_NOW)
        return MAIN_DUE_NOW;
    return remainingMs < MAIN_DUE_NEVER ? int(remainingMs) : MAIN_DUE_NEVER;
}

int MAIN_StartPulseDueMs(uint32_t silence, bool done)
{
    if (done)
        return MAIN_DUE_NEVER;
    // A link never heard counts as silent for ages, which makes untilSilent far negative and
    // leaves the tick window to decide.
    int64_t silent = silence == MAIN_SILENCE_NEVER ? INT64_MAX / 2 : int64_t(silence);
    int64_t tick = main_loop.tick;
    int64_t untilWindow = 0;
    // Before the window the wait runs to tick 5001; after it, through the wrap to tick 5001 of the
    // next round; inside it the wait is 0.
    if (tick <= int64_t(main_pulseFirstTick))
        untilWindow = int64_t(main_pulseFirstTick) + 1 - tick;
    else if (tick > int64_t(main_pulseLastTick))
        untilWindow = int64_t(MANDOLIN_TICK_WRAP) - tick + main_pulseFirstTick + 1;
    int64_t untilSilent = int64_t(main_pulseSilenceMs) + 1 - silent;
    // The pulse needs both conditions, so the later one counts. At tick 2000 with a silence of
    // 3000 the window is 3001 ms away and the silence limit 7001 ms, so the result is 7001.
    return MAIN_DueAfter(untilWindow > untilSilent ? untilWindow : untilSilent);
}

void MAIN_ServicesProcessMSec(const MainService* services, size_t count, int elapsedMs)
{
    for (size_t i = 0; i < count; ++i)
        services[i].processMSec(elapsedMs);
}

int MAIN_ServicesNextDueMs(const MainService* services, size_t count)
{
    int earliest = MAIN_DUE_NEVER;
    // Stops asking as soon as one service is due now. An entry without a due function counts as
    // due on every pass.
    for (size_t i = 0; i < count && earliest > MAIN_DUE_NOW; ++i)
        earliest = std::min(earliest, services[i].nextDueMs ? services[i].nextDueMs() : int(MAIN_DUE_NOW));
    return earliest;
}

// A signal stays in the event until a wait finds it: the wait then ends at
// once and takes it, and the next pass sees what was handed over before the
// signal, while a signal that comes later ends the next wait. An idle pass so
// reads the event only when it was signalled. Handed-over input, like a loop
// whose event could not be opened, keeps the build's pause (the pass after it
// reads the input, so the signals so far are taken first); else the wait
// lasts until the earliest service is due, counted from the last pass on
// which services ran, and at least the build's pause.
void MAIN_WaitForNextDue(int (*nextDueMs)(void), bool (*inputWaiting)(void), const struct timeval& lastService,
                         const MainWatches* watches)
{
    const unsigned pauseUs = governor_variant->loopPauseUs;
    int dueMs = nextDueMs();
    int wake = MAIN_WakeDescriptor();
    if (wake < 0 || inputWaiting()) {
        MAIN_WakeDrain();
        sleepMicroseconds(pauseUs);
        return;
    }
    // Bounds the sleep even when no service has a deadline.
    if (dueMs > MAIN_IDLE_WAIT_MS)
        dueMs = MAIN_IDLE_WAIT_MS;
    struct timeval now;
    PLAT_ClockNow(&now);
    int64_t sinceUs = int64_t(now.tv_sec - lastService.tv_sec) * 1000000 + (now.tv_usec - lastService.tv_usec);
    // Time already spent since the services last ran is taken off: due in 50 ms with 12 ms gone
    // leaves 38000 microseconds.
    int64_t waitUs = int64_t(dueMs) * 1000 - sinceUs;
    // A negative sinceUs means the time of day was set back. The short pause then lets the next
    // pass take a new reference time instead of sleeping for the whole jump.
    if (waitUs < int64_t(pauseUs) || sinceUs < 0)
        waitUs = pauseUs;
    // Slot 0 is the wake event and the watched descriptors follow from slot 1, which is why the
    // loops below index with 1 + i. Watches beyond MAIN_WATCHES_MAX are left out, and a null
    // watches pointer means none.
    struct pollfd events[1 + MAIN_WATCHES_MAX] = {{wake, POLLIN, 0}};
    const int watched = watches ? std::min(watches->count, int(MAIN_WATCHES_MAX)) : 0;
    for (int i = 0; i < watched; ++i)
        events[1 + i] = pollfd{watches->descriptors[i], POLLIN, 0};
    // On a timeout or a failed poll there is nothing to take from the descriptors.
    if (PLAT_ClockPoll(events, unsigned(1 + watched), unsigned(waitUs)) <= 0)
        return;
    if (events[0].revents & POLLIN)
        MAIN_WakeDrain();
    for (int i = 0; i < watched; ++i) {
        if (events[1 + i].revents & POLLIN)
            watches->seen(events[1 + i].fd);
    }
}

int MAIN_NextDueMs(void)
{
    if (main_InputWaiting())
        return MAIN_DUE_NOW;
    // MAIN_LoopPass reads the temperature when its counter exceeds 3000, so a counter of 2500 is
    // due in 501 ms.
    int64_t earliest = int64_t(main_processorTemperatureMs) + 1 - main_loop.processorTemperatureMs;
    earliest = main_Earliest(earliest, main_TransmitDueMs());
    earliest = main_Earliest(earliest, MAIN_ServicesNextDueMs(main_services, std::size(main_services)));
    return MAIN_DueAfter(earliest);
}

void MAIN_LoopInit(void)
{
    main_loop = MainLoopState{};
    // Zero would mean heard just now; a DSP starts as never heard instead, so its pulse depends on
    // the tick window alone until it sends something.
    for (MainDspLink& link : main_loop.dsps)
        link.silence = MAIN_SILENCE_NEVER;
    PLAT_ClockNow(&main_loop.previous);
    MANDOLIN_Init(MAIN_TickGet);
    if (governor_variant->i2cFailures == GOVERNOR_I2C_COLLECTED)
        I2CI_ReportReset();
}

void MAIN_LoopPass(void)
{
    MAIN_ServicePorts();
    IRDAMGR_ProcessRxPorts();
    struct timeval now;
    PLAT_ClockNow(&now);
    double elapsed = double(now.tv_sec - main_loop.previous.tv_sec) * 1000.0
                     + double(now.tv_usec - main_loop.previous.tv_usec) / 1000.0;
    // Whole milliseconds in 64 bits: a clock set forward by weeks or years
    // is one long pass, not a count that no longer fits.
    int64_t elapsedWhole = int64_t(elapsed);
    // Passes of less than a millisecond leave the reference time as it is, so they add up: with
    // passes 0.4 ms apart, the third one sees 1.2 ms and counts 1.
    if (elapsedWhole > 0) {
        // The modules count in int; no timer of theirs runs longer than a
        // day, so a longer pass expires the same timers as the whole jump.
        int elapsedMs = int(elapsedWhole < main_longestPassMs ? elapsedWhole : main_longestPassMs);
        main_loop.processorTemperatureMs += elapsedMs;
        if (main_loop.processorTemperatureMs > main_processorTemperatureMs) {
            main_loop.processorTemperatureMs = 0;
            main_ProcessorTemperatureRead();
        }
        // The tick takes the whole jump while the services get the capped time. It moves first,
        // because services such as main_SuperviseDsp test it.
        MAIN_TickAdvance(elapsedWhole);
        MAIN_ServicesProcessMSec(main_services, std::size(main_services), elapsedMs);
        main_loop.previous = now;
    } else if (elapsed < 0) {
        // The time of day was set back: counting from the old reading would
        // hold every timer until the clock caught up with it again.
        main_loop.previous = now;
    }
    // The descriptors are collected anew on every pass, so the wait follows what the button module
    // currently watches.
    MainWatches buttons = {};
    buttons.count = BM_Watches(buttons.descriptors, MAIN_WATCHES_MAX);
    buttons.seen = BM_WatchSeen;
    MAIN_WaitForNextDue(MAIN_NextDueMs, main_InputWaiting, main_loop.previous, &buttons);
}

int MAIN_Start(int argc, char** argv)
{
    const GovernorVariant* variant = governor_variant;
    // Has to precede the banner, which may print the model number, and the later steps that depend
    // on the model, such as the LED set-up.
    if (variant->modelFile)
        MAIN_ModelFileRead();
    main_PrintBanner(variant);
    // Bad options end the start before a device is opened or a thread runs, so MAIN_Program can
    // return without a shutdown.
    if (!MAIN_OptionsRead(argc, argv, &main_options))
        return 1;
    MAIN_OptionsPrint(&main_options);
    DEBUGLOG_SetLevels(MANDOLIN_PORT_BROOKLYN, main_options.brooklynLogLevel, main_options.brooklynEchoLevel);
    DEBUGLOG_SetLevels(MANDOLIN_PORT_SHARC, main_options.sharcLogLevel, main_options.sharcEchoLevel);
    DEBUGLOG_SetLevels(MANDOLIN_PORT_SOCKET, main_options.socketLogLevel, main_options.socketEchoLevel);

    MAIN_TemperaturesInit();
    MAIN_LoopInit();
    MAIN_WakeOpen();

    // The code is saved before the next call overwrites it with 0; MAIN_BootCodeAtStart reports
    // the saved value for the rest of the run.
    main_bootCodeAtStart = MAIN_RebootCodeGet();
    MAIN_RebootCodeSet(0);

    DEBUGLOG_Init();
    I2CI_Open();
    PRM_Init();
    GPIO_BanksInit();
    IRDAMGR_Init();
    MICSWEEP_Init();
    if (MAIN_LedChipFitted())
        ILM_Init();
    TILTMGR_Init();
    TESTGEN_Init(0);
    UPM_Init();
    HEALTH_Init();
    MANDOLIN_FilesInit();
    MANDOLIN_MeterPollInit();

    std::printf("main - SPI Driver Init\n");
    SPIDriverBrooklyn_Open(&main_brooklynSpi, "/dev/spidev0.0");
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        SPIDriverSharc_Open(&main_sharcSpi[i], int(i));

    std::printf("main - CurrentStateRead\n");
    PRM_CurrentStateRead();
    PRM_ApplyGlobalParameters();

    // GLOBAL parameters 5 and 6 supply the MAC words until the address file has been read. They
    // are valid only after the current state was read above, and the identity is in place before
    // the link threads start.
    const uint32_t preset[2] = {PRM_GetTargetParameter(PRM_TARGET_GLOBAL, 5),
                                PRM_GetTargetParameter(PRM_TARGET_GLOBAL, 6)};
    MAIN_MACWordsSet(preset);
    MAIN_HardwareIdentityFromMAC(variant->productCode);

    SPIDriverBrooklyn_StartThread(&main_brooklynThread, &main_options.minRx);
    // A zero return means the thread runs; only then does shutdown stop it.
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        main_sharcThreadStarted[i] = SPIDriverSharc_StartThread(&main_sharcThreads[i], int(i)) == 0;
    MAIN_StartTemperatureThread();
    TSACCELEROMETER_StartThread();
    PRM_StartCurrentStateWriter();
    IRDAMGR_MainStartThreads();

    // Also fills the command buffer that MAIN_RebootWithType runs again before a reboot.
    main_kernelVersion = MAIN_KernelVersionRead();
    MAIN_MACAddressRead();
    uint32_t mac[2];
    MAIN_MACWordsGet(mac);
    // Both words must be non-zero for the file's address to replace the identity; otherwise the
    // one built from the parameters stays. The product code may differ too, as it now follows the
    // model number.
    if (mac[0] != 0 && mac[1] != 0) {
        std::printf("Mac Address = %2.2x.%2.2x.%2.2x.%2.2x.%2.2x.%2.2x\n", (mac[0] >> 8) & 0xFF, mac[0] & 0xFF,
                    (mac[1] >> 24) & 0xFF, (mac[1] >> 16) & 0xFF, (mac[1] >> 8) & 0xFF, mac[1] & 0xFF);
        MAIN_HardwareIdentityFromMAC(MAIN_ProductCodeFromMacFile());
    }

    if (main_options.testgenPort != MAIN_TESTGEN_NONE)
        TESTGEN_Setup(main_testgenPorts[main_options.testgenPort], main_options.testgenIntervalMs,
                      main_options.testgenWords, main_options.testgenCounter, main_options.testgenLimit,
                      main_options.testgenNoAnswer);

    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        main_loop.dsps[i].answered = false;
    main_loop.brooklynAnswered = false;
    g_PortSharc1.transmitFailed = 0;
    // Takes the time again so that the seconds spent starting up do not reach the services as one
    // long first pass.
    PLAT_ClockNow(&main_loop.previous);

    // The start of a run is marked in each record log.
    RECLOG_AppendToEachLog(1);
    return 0;
}

void MAIN_Shutdown(void)
{
    // Threads are stopped before the descriptors they use are closed, and the wake event is closed
    // last. Closing a descriptor earlier could leave a running thread with a dead or reused
    // number.
    IRCTLR_StopThreads();
    TSACCELEROMETER_StopThread();
    SPIDriverBrooklyn_StopThread(main_brooklynThread);
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i) {
        if (main_sharcThreadStarted[i])
            SPIDriverSharc_StopThread(main_sharcThreads[i], int(i));
        main_sharcThreadStarted[i] = false;
    }
    PRM_StopCurrentStateWriter();
    IRDAMGR_StopThread();
    MAIN_StopTemperatureThread();
    if (main_brooklynSpi >= 0)
        PLAT_Close(main_brooklynSpi);
    main_brooklynSpi = -1;
    // The array has room for the maximum number of DSPs, so entries that were not opened arrive
    // here as -1.
    for (int& descriptor : main_sharcSpi)
        SPIDriverSharc_Close(&descriptor);
    IRDAMGR_Close(0);
    TSACCELEROMETER_Close(0);
    I2CI_Close();
    MAIN_WakeClose();
}

void MAIN_Run(void)
{
    main_CatchStopSignals();
    std::printf("main - starting main loop\n");
    while (main_running)
        MAIN_LoopPass();
    MAIN_Shutdown();
}

int MAIN_Program(int argc, char** argv, const GovernorVariant* variant)
{
    // Console lines are read as they happen, also through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    PLAT_RootInit(&argc, argv);
    // The variant must be set before MAIN_Start, which reads it through governor_variant, as do
    // the functions it calls. PLAT_RootInit gets argc by address, so the option reader sees the
    // count it leaves.
    GOVERNOR_VariantSet(variant);
    int status = MAIN_Start(argc, argv);
    if (status != 0)
        return status;
    MAIN_Run();
    return 0;
}
