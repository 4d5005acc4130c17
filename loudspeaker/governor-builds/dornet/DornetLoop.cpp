/*
 * Runs the build's periodic work as passes of DORNET_LoopPass: queued messages go out, received
 * bytes are handled, the services run once a whole millisecond has elapsed, and the thread then
 * waits until something is due. dornet_services pairs each service with a function telling when it
 * next has work; both must apply the same conditions, or the wait ends for work that is not done
 * or sleeps past work that is. Link supervision, clock readings and receive contexts share
 * dornet_loop, which DORNET_LoopInit has to set up before the first pass.
 */
#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/DornetBoard.h"
#include "governor-builds/dornet/DornetHealth.h"
#include "governor-builds/dornet/DornetReadings.h"

#include "governor/DspUpgrade.h"
#include "governor/I2cInterface.h"
#include "governor/Main.h"
#include "governor/MainLoop.h"
#include "governor/MainTemperature.h"
#include "governor/MandolinSend.h"
#include "governor/ManufacturingTest.h"
#include "governor/ParamFiles.h"
#include "governor/ParamStateUpload.h"
#include "governor/PortDesc.h"
#include "governor/TiltManager.h"
#include "mandolin/MandolinIds.h"
#include "platform/PlatClock.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// The comparison is strict: a link silent for 15000 ms is still up, one silent for 15001 ms is
// down.
const uint32_t dornet_silentAfterMs = 15000;
// A hard reboot needs more than 10000 ms of silence at a tick of 5001 to 9999. A counter cleared
// to 0 after start cannot have passed 10000 while the tick is still below it, so only one that
// still stands at "never" qualifies.
const uint32_t dornet_rebootSilenceMs = 10000;
const uint32_t dornet_rebootFirstTick = 5000;
const uint32_t dornet_rebootEndTick = 10000;
const int64_t dornet_processorTemperatureMs = 3000;
// The modules count in int; no timer of theirs runs longer than a day, so a
// longer pass expires the same timers as the whole jump.
const int64_t dornet_longestPassMs = 86400000;

struct DornetLinkRecord {
    // Milliseconds since DORNET_NoteLinkMessage last cleared it; starts at MAIN_SILENCE_NEVER,
    // which is above every limit here.
    uint32_t silence;
    bool up;
    bool rebootDone;
    // Receive state of this link alone, handed to MAIN_ServicePortRx whenever the port is read and
    // so kept from pass to pass.
    MandolinContext context;
};

// The three readings move at different times: previousPass on every pass, lastService after the
// services have run, lastProcessorReading when the temperature is read.
struct DornetLoopState {
    DornetLinkRecord links[DORNET_LINKS];
    uint32_t microseconds;
    struct timeval previousPass;
    struct timeval lastService;
    struct timeval lastProcessorReading;
};

DornetLoopState dornet_loop;
bool dornet_dedarEvu = false;
void (*dornet_frontPanelStep)(void) = nullptr;
void (*dornet_frontPanelService)(int elapsedMs) = nullptr;
void (*dornet_frontPanelStart)(void) = nullptr;
// Held by pointer and not copied, so the table must outlive its use here; null means that no
// infrared is served.
const DornetInfraRed* dornet_infraRed = nullptr;

// Whole milliseconds, cut towards zero. From 10 s 999900 us to 11 s 1100 us is 1000 - 998.8 = 1.2,
// giving 1. A step back of less than a millisecond gives 0, so it does not count as a clock set
// back.
int64_t dornet_MsBetween(const struct timeval& from, const struct timeval& to)
{
    return int64_t(double(to.tv_sec - from.tv_sec) * 1000.0 + double(to.tv_usec - from.tv_usec) / 1000.0);
}

PortDesc* dornet_LinkPort(int link)
{
    return link == DORNET_LINK_BROOKLYN ? &g_PortBrooklyn : PORTDESC_DspPort(uint32_t(link));
}

// Negative for a port that is neither Brooklyn nor a DSP, such as a socket port; callers test for
// that before indexing the links.
int dornet_LinkOf(const PortDesc* port)
{
    if (port == &g_PortBrooklyn)
        return DORNET_LINK_BROOKLYN;
    return PORTDESC_DspIndex(port);
}

// A DSP is pinged while its link is down; one silent from the start is
// hard-rebooted once, in the window after start.
void dornet_SuperviseDsp(int link, int elapsedMs)
{
    DornetLinkRecord& record = dornet_loop.links[link];
    // Tested before this pass's time is added, so the counter that crosses the limit now takes the
    // link down on the next service.
    if (record.silence > dornet_silentAfterMs)
        record.up = false;
    if (!record.up && !dornet_dedarEvu)
        BROOKLYN_PingProcessMSec(dornet_LinkPort(link), elapsedMs);
    // A counter that was never reset stays at "never".
    if (record.silence <= UINT32_MAX - uint32_t(elapsedMs))
        record.silence += uint32_t(elapsedMs);
    const uint32_t tick = MAIN_TickGet();
    if (record.silence > dornet_rebootSilenceMs && tick > dornet_rebootFirstTick && tick < dornet_rebootEndTick
        && !record.rebootDone) {
        // Links count from 0, the reboot call takes numbers from 1. rebootDone then bars a second
        // reboot until DORNET_LoopInit clears the record.
        MAIN_DSPHardReboot(link + 1);
        record.rebootDone = true;
    }
}

void dornet_SuperviseBrooklyn(int elapsedMs)
{
    // Unlike a DSP, Brooklyn is pinged in the DedarEvu mode too and gets no hard reboot, so
    // nothing depends on its counter staying at "never".
    DornetLinkRecord& record = dornet_loop.links[DORNET_LINK_BROOKLYN];
    if (record.silence > dornet_silentAfterMs)
        record.up = false;
    if (!record.up)
        BROOKLYN_PingProcessMSec(&g_PortBrooklyn, elapsedMs);
    // Wraps: "never" becomes the elapsed time less one.
    record.silence += uint32_t(elapsedMs);
}

PortDesc* const dornet_statePorts[] = {&g_PortBrooklyn, &g_PortSharc1, &g_PortSharc2, &g_PortSharc3,
                                       &g_PortSocket0,  &g_PortSocket1};

// A negative upload state means that nothing is being sent. Both dornet_SendStates and its due
// time use this test, so they agree on which ports have work.
bool dornet_SendsState(const PortDesc* port)
{
    return !(dornet_dedarEvu && PORTDESC_DspIndex(port) >= 0) && port->stateUpload.state >= 0;
}

void dornet_SendStates(int elapsedMs)
{
    for (PortDesc* port : dornet_statePorts) {
        if (dornet_SendsState(port))
            PRM_SendStateProcessMSec(port, elapsedMs);
    }
}

// An upload in progress sends on every pass.
int dornet_SendStatesNextDueMs(void)
{
    for (PortDesc* port : dornet_statePorts) {
        if (dornet_SendsState(port))
            return MAIN_DUE_NOW;
    }
    return MAIN_DUE_NEVER;
}

void dornet_TxTimeouts(int elapsedMs)
{
    PORTDESC_TxTimeoutProcessMSec(&g_PortBrooklyn, elapsedMs);
    if (!dornet_dedarEvu) {
        for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
            PORTDESC_TxTimeoutProcessMSec(PORTDESC_DspPort(i), elapsedMs);
    }
}

int dornet_TxTimeoutsNextDueMs(void)
{
    // Brooklyn's time-out applies in both modes and so seeds the minimum; the DSP ports join it
    // only when dornet_TxTimeouts serves them as well.
    int earliest = PORTDESC_TxTimeoutNextDueMs(&g_PortBrooklyn);
    if (!dornet_dedarEvu) {
        for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
            earliest = std::min(earliest, PORTDESC_TxTimeoutNextDueMs(PORTDESC_DspPort(i)));
    }
    return earliest;
}

void dornet_SuperviseLinks(int elapsedMs)
{
    // Relies on the DSP links being numbered consecutively from DORNET_LINK_DSP1 to
    // DORNET_LINK_DSP3.
    for (int link = DORNET_LINK_DSP1; link <= DORNET_LINK_DSP3; ++link)
        dornet_SuperviseDsp(link, elapsedMs);
    dornet_SuperviseBrooklyn(elapsedMs);
}

// A link that is up next changes when it falls silent; one that is down is
// pinged (no DSP in the DedarEvu mode); a DSP silent since start is due for
// its hard reboot in the window after start.
int dornet_LinkDueMs(int link)
{
    const DornetLinkRecord& record = dornet_loop.links[link];
    const bool dsp = link != DORNET_LINK_BROOKLYN;
    int due = MAIN_DUE_NEVER;
    // With a silence of 14000 the result is 15000 + 1 - 14000 = 1001 ms, the first count above the
    // limit. The sum is made in 64 bits, so a silence already past the limit gives a negative
    // number and does not wrap.
    if (record.up)
        due = record.silence == MAIN_SILENCE_NEVER ? int(MAIN_DUE_NEVER)
                                                   : MAIN_DueAfter(int64_t(dornet_silentAfterMs) + 1 - record.silence);
    else if (!dsp || !dornet_dedarEvu)
        due = BROOKLYN_PingNextDueMs(dornet_LinkPort(link));
    // The reboot is due regardless of the link's state, and the earlier of the two times wins.
    if (dsp)
        due = std::min(due, MAIN_StartPulseDueMs(record.silence, record.rebootDone));
    return due;
}

int dornet_SupervisionNextDueMs(void)
{
    int earliest = MAIN_DUE_NEVER;
    for (int link = 0; link < DORNET_LINKS; ++link)
        earliest = std::min(earliest, dornet_LinkDueMs(link));
    return earliest;
}

void dornet_Tilt(int elapsedMs)
{
    if (!dornet_dedarEvu)
        TILTMGR_ProcessMSec(elapsedMs);
}

int dornet_TiltNextDueMs(void)
{
    return dornet_dedarEvu ? int(MAIN_DUE_NEVER) : TILTMGR_NextDueMs();
}

bool dornet_InfraRedServed(void)
{
    // One test for the service and its due time. If only the service looked at the DedarEvu flag,
    // the wait would keep ending for infrared work that is then skipped.
    return dornet_infraRed && !dornet_dedarEvu;
}

void dornet_InfraRedService(int elapsedMs)
{
    if (!dornet_InfraRedServed())
        return;
    dornet_infraRed->receive();
    dornet_infraRed->service(elapsedMs);
}

int dornet_InfraRedNextDueMs(void)
{
    return dornet_InfraRedServed() ? dornet_infraRed->nextDueMs() : int(MAIN_DUE_NEVER);
}

// The DSP upgrades run on their own records, none in the DedarEvu mode,
// which serves no DSP.
void dornet_Upgrades(int elapsedMs)
{
    for (uint32_t i = 0; i < PORTDESC_DspCount() && !dornet_dedarEvu; ++i)
        UPSM_ProcessMSec(PORTDESC_DspPort(i), elapsedMs);
}

int dornet_UpgradesNextDueMs(void)
{
    int earliest = MAIN_DUE_NEVER;
    for (uint32_t i = 0; i < PORTDESC_DspCount() && !dornet_dedarEvu; ++i)
        earliest = std::min(earliest, UPSM_NextDueMs(PORTDESC_DspPort(i)));
    return earliest;
}

void dornet_FrontPanelService(int elapsedMs)
{
    if (dornet_frontPanelService)
        dornet_frontPanelService(elapsedMs);
}

// The panel says nothing of when it next has work: keys, encoder, fades and
// drawing all go by the millisecond tick, so a panel is stepped on every
// millisecond.
int dornet_FrontPanelNextDueMs(void)
{
    // A step alone is enough to keep the loop awake, although no service uses it: DORNET_LoopPass
    // runs the step after its wait, so a long wait would hold it up.
    return dornet_frontPanelService || dornet_frontPanelStep ? int(MAIN_DUE_NOW) : int(MAIN_DUE_NEVER);
}

// The modules' millisecond services of a pass, in their order; the wait after
// the pass asks the same table when each is next due.
const MainService dornet_services[] = {
    {dornet_TxTimeouts, dornet_TxTimeoutsNextDueMs},
    {dornet_InfraRedService, dornet_InfraRedNextDueMs},
    {dornet_SuperviseLinks, dornet_SupervisionNextDueMs},
    {dornet_Tilt, dornet_TiltNextDueMs},
    {dornet_SendStates, dornet_SendStatesNextDueMs},
    {PRM_ProcessMSec, PRM_NextDueMs},
    {DORNET_AutoMeterProcessMSec, DORNET_AutoMeterNextDueMs},
    {DORNET_HEALTH_ProcessMSec, DORNET_HEALTH_NextDueMs},
    {dornet_Upgrades, dornet_UpgradesNextDueMs},
    {MANDOLIN_handle_TEST_ProcessMSec, MANDOLIN_handle_TEST_NextDueMs},
    {I2CI_ReportErrors, I2CI_ReportErrorsNextDueMs},
    {dornet_FrontPanelService, dornet_FrontPanelNextDueMs},
};

// The services of a pass on which whole milliseconds have elapsed.
void dornet_ServiceMSec(int elapsedMs, const struct timeval& now)
{
    // Strictly more than 3000 ms, so the reading falls due at 3001; DORNET_NextDueMs adds the same
    // 1.
    if (dornet_MsBetween(dornet_loop.lastProcessorReading, now) > dornet_processorTemperatureMs) {
        main_ProcessorTemperatureRead();
        dornet_loop.lastProcessorReading = now;
    }
    // The tick moves before the services run, because dornet_SuperviseDsp compares it with the
    // reboot window and would otherwise see the time of the previous service.
    MAIN_TickAdvance(elapsedMs);
    MAIN_ServicesProcessMSec(dornet_services, std::size(dornet_services), elapsedMs);
}

// Bytes a link has handed over are read on the next pass.
bool dornet_InputWaiting(void)
{
    // The acquire load pairs with a release store of the flag by whoever hands over bytes, so that
    // what was written before the store is visible once the flag is seen.
    if (__atomic_load_n(&g_PortBrooklyn.receivePending, __ATOMIC_ACQUIRE))
        return true;
    // DORNET_LoopPass does not read the DSP ports in this mode. A pending flag there would stay
    // set, and counting it would keep the loop from ever sleeping.
    if (dornet_dedarEvu)
        return false;
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i) {
        if (__atomic_load_n(&PORTDESC_DspPort(i)->receivePending, __ATOMIC_ACQUIRE))
            return true;
    }
    return false;
}

} // namespace

// Waiting input makes the next pass due at once; otherwise the earliest of the temperature
// reading, the ports' transmissions and the services decides.
int DORNET_NextDueMs(void)
{
    if (dornet_InputWaiting())
        return MAIN_DUE_NOW;
    struct timeval now;
    PLAT_ClockNow(&now);
    // With 1200 ms gone since the last reading this is 3000 + 1 - 1200 = 1801 ms.
    int64_t earliest = dornet_processorTemperatureMs + 1 - dornet_MsBetween(dornet_loop.lastProcessorReading, now);
    earliest = std::min<int64_t>(earliest, PORTDESC_TxNextDueMs(&g_PortBrooklyn));
    // The DSP ports count in the DedarEvu mode too, as DORNET_LoopPass goes on sending their
    // queued messages there.
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        earliest = std::min<int64_t>(earliest, PORTDESC_TxNextDueMs(PORTDESC_DspPort(i)));
    earliest = std::min<int64_t>(earliest, MAIN_ServicesNextDueMs(dornet_services, std::size(dornet_services)));
    return MAIN_DueAfter(earliest);
}

bool DORNET_DedarEvu(void)
{
    return dornet_dedarEvu;
}

void DORNET_SetDedarEvu(bool dedarEvu)
{
    dornet_dedarEvu = dedarEvu;
}

void DORNET_SetFrontPanelStep(void (*step)(void))
{
    dornet_frontPanelStep = step;
}

void DORNET_SetFrontPanelService(void (*service)(int elapsedMs))
{
    dornet_frontPanelService = service;
}

void DORNET_SetFrontPanelStart(void (*start)(void))
{
    dornet_frontPanelStart = start;
}

void DORNET_SetInfraRed(const DornetInfraRed* links)
{
    dornet_infraRed = links;
}

const DornetInfraRed* DORNET_InfraRed(void)
{
    return dornet_infraRed;
}

void DORNET_FrontPanelStart(void)
{
    if (dornet_frontPanelStart)
        dornet_frontPanelStart();
}

uint32_t DORNET_MicrosecondCount(void)
{
    return dornet_loop.microseconds;
}

uint32_t DORNET_LinkSilence(DornetLink link)
{
    return dornet_loop.links[link].silence;
}

bool DORNET_LinkUp(DornetLink link)
{
    return dornet_loop.links[link].up;
}

// Leaves the silence counter alone: a link set up while its counter is above 15000 is taken down
// again by the next supervision.
void DORNET_SetLinkUp(DornetLink link, bool up)
{
    dornet_loop.links[link].up = up;
}

bool DORNET_HardRebootDone(DornetLink link)
{
    return dornet_loop.links[link].rebootDone;
}

// Clears the silence and marks the link up. True is returned only for the message that brings a
// link from down to up, so a caller can act once per connection; later messages and ports without
// a link give false.
bool DORNET_NoteLinkMessage(const PortDesc* port)
{
    int link = dornet_LinkOf(port);
    if (link < 0)
        return false;
    DornetLinkRecord& record = dornet_loop.links[link];
    record.silence = 0;
    bool first = !record.up;
    record.up = true;
    return first;
}

void DORNET_LoopInit(void)
{
    MAIN_LoopInit();
    // The reset zeroes the clock readings as well. DORNET_LoopTimeStart has to follow, or the
    // first pass would measure its elapsed time from the epoch.
    dornet_loop = DornetLoopState{};
    for (DornetLinkRecord& record : dornet_loop.links)
        record.silence = MAIN_SILENCE_NEVER;
    DORNET_LoopTimeStart();
}

// Sets the three readings to one moment, so that time spent before the loop begins is not counted
// as elapsed. Links and the microsecond count keep their values.
void DORNET_LoopTimeStart(void)
{
    PLAT_ClockNow(&dornet_loop.lastService);
    dornet_loop.previousPass = dornet_loop.lastService;
    dornet_loop.lastProcessorReading = dornet_loop.lastService;
}

// Receiving comes before the services, so a message that clears a link's silence is taken into
// account before supervision judges that link in the same pass.
void DORNET_LoopPass(void)
{
    PORTDESC_ServiceTxMsg(&g_PortBrooklyn);
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        PORTDESC_ServiceTxMsg(PORTDESC_DspPort(i));
    MAIN_ServicePortRx(&g_PortBrooklyn, &dornet_loop.links[DORNET_LINK_BROOKLYN].context);
    if (!dornet_dedarEvu) {
        for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
            MAIN_ServicePortRx(PORTDESC_DspPort(i), &dornet_loop.links[i].context);
    }

    struct timeval now;
    // One reading serves the whole pass, so both counts below and the stored times agree with each
    // other.
    PLAT_ClockNow(&now);
    // The microsecond part may be negative: from 5 s 900000 to 6 s 100000 is 1000000 - 800000 =
    // 200000.
    dornet_loop.microseconds += uint32_t(int64_t(now.tv_sec - dornet_loop.previousPass.tv_sec) * 1000000
                                         + (now.tv_usec - dornet_loop.previousPass.tv_usec));
    dornet_loop.previousPass = now;
    // Counted from the last service and not from the previous pass, so passes shorter than a
    // millisecond add up: three of 0.4 ms reach 1.2, and the services run with 1.
    const int64_t elapsed = dornet_MsBetween(dornet_loop.lastService, now);
    if (elapsed >= 1) {
        dornet_ServiceMSec(int(elapsed < dornet_longestPassMs ? elapsed : dornet_longestPassMs), now);
        dornet_loop.lastService = now;
    } else if (elapsed < 0) {
        // The time of day was set back: counting from the old reading would
        // hold every service until the clock caught up with it again.
        dornet_loop.lastService = now;
        dornet_loop.lastProcessorReading = now;
    }
    // The wait comes after lastService is updated, as it counts from that reading. It gets the
    // input test too, so that it can also look for bytes arriving meanwhile.
    MAIN_WaitForNextDue(DORNET_NextDueMs, dornet_InputWaiting, dornet_loop.lastService);
    if (dornet_frontPanelStep)
        dornet_frontPanelStep();
}
