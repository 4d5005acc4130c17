#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/DornetBoard.h"

#include "governor/Main.h"
#include "governor/MainLoop.h"
#include "governor/MainTemperature.h"
#include "governor/MandolinSend.h"
#include "governor/ParamFiles.h"
#include "governor/ParamStateUpload.h"
#include "governor/PortDesc.h"
#include "governor/TiltManager.h"
#include "mandolin/MandolinIds.h"
#include "platform/PlatClock.h"

#include <cstdint>

namespace {

const uint32_t dornet_silentAfterMs = 15000;
const uint32_t dornet_rebootSilenceMs = 10000;
const uint32_t dornet_rebootFirstTick = 5000;
const uint32_t dornet_rebootEndTick = 10000;
const int64_t dornet_processorTemperatureMs = 3000;
// The modules count in int; no timer of theirs runs longer than a day, so a
// longer pass expires the same timers as the whole jump.
const int64_t dornet_longestPassMs = 86400000;

struct DornetLinkRecord {
    uint32_t silence;
    bool up;
    bool rebootDone;
    MandolinContext context;
};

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

int64_t dornet_MsBetween(const struct timeval& from, const struct timeval& to)
{
    return int64_t(double(to.tv_sec - from.tv_sec) * 1000.0 + double(to.tv_usec - from.tv_usec) / 1000.0);
}

PortDesc* dornet_LinkPort(int link)
{
    return link == DORNET_LINK_BROOKLYN ? &g_PortBrooklyn : PORTDESC_DspPort(uint32_t(link));
}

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
        MAIN_DSPHardReboot(link + 1);
        record.rebootDone = true;
    }
}

void dornet_SuperviseBrooklyn(int elapsedMs)
{
    DornetLinkRecord& record = dornet_loop.links[DORNET_LINK_BROOKLYN];
    if (record.silence > dornet_silentAfterMs)
        record.up = false;
    if (!record.up)
        BROOKLYN_PingProcessMSec(&g_PortBrooklyn, elapsedMs);
    // Wraps: "never" becomes the elapsed time less one.
    record.silence += uint32_t(elapsedMs);
}

void dornet_SendStates(int elapsedMs)
{
    PortDesc* const ports[] = {&g_PortBrooklyn, &g_PortSharc1, &g_PortSharc2, &g_PortSharc3,
                               &g_PortSocket0,  &g_PortSocket1};
    for (PortDesc* port : ports) {
        if (dornet_dedarEvu && PORTDESC_DspIndex(port) >= 0)
            continue;
        if (port->stateUpload.state >= 0)
            PRM_SendStateProcessMSec(port, elapsedMs);
    }
}

// The services of a pass on which whole milliseconds have elapsed.
void dornet_ServiceMSec(int elapsedMs, const struct timeval& now)
{
    if (dornet_MsBetween(dornet_loop.lastProcessorReading, now) > dornet_processorTemperatureMs) {
        main_ProcessorTemperatureRead();
        dornet_loop.lastProcessorReading = now;
    }
    MAIN_TickAdvance(elapsedMs);
    PORTDESC_TxTimeoutProcessMSec(&g_PortBrooklyn, elapsedMs);
    if (!dornet_dedarEvu) {
        for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
            PORTDESC_TxTimeoutProcessMSec(PORTDESC_DspPort(i), elapsedMs);
    }
    for (int link = DORNET_LINK_DSP1; link <= DORNET_LINK_DSP3; ++link)
        dornet_SuperviseDsp(link, elapsedMs);
    dornet_SuperviseBrooklyn(elapsedMs);
    if (!dornet_dedarEvu)
        TILTMGR_ProcessMSec(elapsedMs);
    dornet_SendStates(elapsedMs);
    PRM_ProcessMSec(elapsedMs);
    I2CI_ReportErrors(elapsedMs);
    if (dornet_frontPanelService)
        dornet_frontPanelService(elapsedMs);
}

} // namespace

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

void DORNET_SetLinkUp(DornetLink link, bool up)
{
    dornet_loop.links[link].up = up;
}

bool DORNET_HardRebootDone(DornetLink link)
{
    return dornet_loop.links[link].rebootDone;
}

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
    dornet_loop = DornetLoopState{};
    for (DornetLinkRecord& record : dornet_loop.links)
        record.silence = MAIN_SILENCE_NEVER;
    DORNET_LoopTimeStart();
}

void DORNET_LoopTimeStart(void)
{
    PLAT_ClockNow(&dornet_loop.lastService);
    dornet_loop.previousPass = dornet_loop.lastService;
    dornet_loop.lastProcessorReading = dornet_loop.lastService;
}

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
    PLAT_ClockNow(&now);
    dornet_loop.microseconds += uint32_t(int64_t(now.tv_sec - dornet_loop.previousPass.tv_sec) * 1000000
                                         + (now.tv_usec - dornet_loop.previousPass.tv_usec));
    dornet_loop.previousPass = now;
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
    sleepMicroseconds(governor_variant->loopPauseUs);
    if (dornet_frontPanelStep)
        dornet_frontPanelStep();
}
