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

#include <cstdio>

namespace {

const int main_processorTemperatureMs = 3000;
const uint32_t main_silentAfterMs = 15000;
const uint32_t main_pulseSilenceMs = 10000;
const uint32_t main_pulseFirstTick = 5000;
const uint32_t main_pulseLastTick = 9999;
const int64_t main_longestPassMs = 86400000;

struct MainLoopState {
    uint32_t tick;
    struct timeval previous;
    int processorTemperatureMs;
    uint32_t dspSilence;
    bool dspAnswered;
    uint32_t brooklynSilence;
    bool brooklynAnswered;
    bool pulseDone;
    MandolinContext brooklynContext;
    MandolinContext dspContext;
};

MainLoopState main_loop;
// The ports that can carry a current-state upload.
PortDesc* const main_uploadPorts[] = {&g_PortSharc1, &g_PortBrooklyn, &g_PortSocket0, &g_PortSocket1};
// The ports a generator of the command line is armed on, by number.
PortDesc* const main_testgenPorts[MAIN_TESTGEN_PORTS] = {&g_PortBrooklyn, &g_PortSharc1, &g_PortSocket0,
                                                         &g_PortSocket1};
MainOptions main_options;
int main_brooklynSpi = -1;
int main_sharcSpi = -1;
pthread_t main_brooklynThread;
pthread_t main_sharcThread;
int main_bootCodeAtStart;
uint32_t main_kernelVersion;

uint32_t main_SilenceAdd(uint32_t silence, int elapsedMs)
{
    uint32_t added = silence + uint32_t(elapsedMs);
    return added < silence ? MAIN_SILENCE_NEVER : added;
}

// Pulses the DSP's reset lines once when the DSP stays silent after start.
void main_StartupPulse(void)
{
    char command[MAIN_SYSTEM_CALL_BYTES];
    std::snprintf(command, sizeof command,
                  "(cd /sys/class/gpio/; echo out | tee gpio%d/direction gpio%d/direction && echo 1 | tee  "
                  "gpio%d/value gpio%d/value && echo 0 > gpio%d/value)",
                  39, 44, 39, 44, 44);
    MAIN_DoSystemCall(command);
    main_loop.pulseDone = true;
}

// The port's receive context; replies and refusals go back through it.
void main_ServiceRx(PortDesc* port, MandolinContext* context)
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
        if (!RingBuffer_IsEmpty(&port->mandolinRx))
            __atomic_store_n(&port->receivePending, 1, __ATOMIC_RELEASE);
    } else if (port->framing == PORTDESC_FRAMING_CMWRAP) {
        CMWrap_ProcessPortRx(port, context, &port->cmwrapRx);
        if (!RingBuffer_IsEmpty(&port->cmwrapRx.ring))
            __atomic_store_n(&port->receivePending, 1, __ATOMIC_RELEASE);
    }
}

void main_SuperviseLinks(int elapsedMs)
{
    if (main_loop.dspSilence > main_silentAfterMs)
        main_loop.dspAnswered = false;
    if (!main_loop.dspAnswered)
        BROOKLYN_PingProcessMSec(&g_PortSharc1, elapsedMs);
    main_loop.dspSilence = main_SilenceAdd(main_loop.dspSilence, elapsedMs);
    if (main_loop.dspSilence > main_pulseSilenceMs && main_loop.tick > main_pulseFirstTick
        && main_loop.tick <= main_pulseLastTick && !main_loop.pulseDone)
        main_StartupPulse();

    if (main_loop.brooklynSilence > main_silentAfterMs)
        main_loop.brooklynAnswered = false;
    if (!main_loop.brooklynAnswered)
        BROOKLYN_PingProcessMSec(&g_PortBrooklyn, elapsedMs);
    main_loop.brooklynSilence = main_SilenceAdd(main_loop.brooklynSilence, elapsedMs);
}

} // namespace

uint32_t MAIN_TickGet(void)
{
    return __atomic_load_n(&main_loop.tick, __ATOMIC_RELAXED);
}

bool MAIN_NoteLinkMessage(uint32_t portType)
{
    bool first = false;
    if (portType == MANDOLIN_PORT_SHARC) {
        main_loop.dspSilence = 0;
        first = !main_loop.dspAnswered;
        main_loop.dspAnswered = true;
    } else if (portType == MANDOLIN_PORT_BROOKLYN) {
        main_loop.brooklynSilence = 0;
        first = !main_loop.brooklynAnswered;
        main_loop.brooklynAnswered = true;
    }
    return first;
}

bool MAIN_LinkAnswered(uint32_t portType)
{
    if (portType == MANDOLIN_PORT_SHARC)
        return main_loop.dspAnswered;
    if (portType == MANDOLIN_PORT_BROOKLYN)
        return main_loop.brooklynAnswered;
    return false;
}

void MAIN_LinkForget(uint32_t portType)
{
    if (portType == MANDOLIN_PORT_SHARC)
        main_loop.dspAnswered = false;
    else if (portType == MANDOLIN_PORT_BROOKLYN)
        main_loop.brooklynAnswered = false;
}

void MAIN_ServicePorts(void)
{
    PORTDESC_ServiceTxMsg(&g_PortBrooklyn);
    PORTDESC_ServiceTxMsg(&g_PortSharc1);
    main_ServiceRx(&g_PortBrooklyn, &main_loop.brooklynContext);
    main_ServiceRx(&g_PortSharc1, &main_loop.dspContext);
}

uint32_t MAIN_DspSilence(void)
{
    return main_loop.dspSilence;
}

int MAIN_BootCodeAtStart(void)
{
    return main_bootCodeAtStart;
}

uint32_t MAIN_KernelVersion(void)
{
    return main_kernelVersion;
}

bool MAIN_StartupPulseDone(void)
{
    return main_loop.pulseDone;
}

void MAIN_LoopInit(void)
{
    main_loop = MainLoopState{};
    main_loop.dspSilence = MAIN_SILENCE_NEVER;
    PLAT_ClockNow(&main_loop.previous);
    MANDOLIN_Init(MAIN_TickGet);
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
    if (elapsedWhole > 0) {
        // The modules count in int; no timer of theirs runs longer than a
        // day, so a longer pass expires the same timers as the whole jump.
        int elapsedMs = int(elapsedWhole < main_longestPassMs ? elapsedWhole : main_longestPassMs);
        main_loop.processorTemperatureMs += elapsedMs;
        if (main_loop.processorTemperatureMs > main_processorTemperatureMs) {
            main_loop.processorTemperatureMs = 0;
            main_ProcessorTemperatureRead();
        }
        // Read by the workers (the upgrade's times) as well.
        __atomic_store_n(&main_loop.tick, uint32_t((main_loop.tick + uint64_t(elapsedWhole)) % MANDOLIN_TICK_WRAP),
                         __ATOMIC_RELAXED);
        PORTDESC_TxTimeoutProcessMSec(&g_PortBrooklyn, elapsedMs);
        PORTDESC_TxTimeoutProcessMSec(&g_PortSharc1, elapsedMs);
        IRDAMGR_ProcessMSec(elapsedMs);
        micsweep_ProcessMSec(elapsedMs);
        ILM_ProcessMSec(elapsedMs);
        TILTMGR_ProcessMSec(elapsedMs);
        main_SuperviseLinks(elapsedMs);
        MANDOLIN_SubscriptionProcessMSec(&g_PortBrooklyn, elapsedMs);
        MANDOLIN_SubscriptionProcessMSec(&g_PortSocket0, elapsedMs);
        MANDOLIN_SubscriptionProcessMSec(&g_PortSocket1, elapsedMs);
        for (PortDesc* port : main_uploadPorts) {
            if (port->stateUpload.state != PRM_UPLOAD_IDLE)
                PRM_SendStateProcessMSec(port, elapsedMs);
        }
        PRM_ProcessMSec(elapsedMs);
        HEALTH_ProcessMSec(elapsedMs);
        UPSM_ProcessMSec(&g_PortSharc1, elapsedMs);
        MANDOLIN_handle_TEST_ProcessMSec(elapsedMs);
        BM_ProcessMSec(elapsedMs);
        for (PortDesc* port : main_uploadPorts)
            TESTGEN_ProcessMSec(port, elapsedMs);
        main_loop.previous = now;
    } else if (elapsed < 0) {
        // The time of day was set back: counting from the old reading would
        // hold every timer until the clock caught up with it again.
        main_loop.previous = now;
    }
    PLAT_ClockSleepUs(1000);
}

int MAIN_Start(int argc, char** argv)
{
    const GovernorVariant* variant = governor_variant;
    std::printf("%s Version %s - V%2.2X.%2.2X, Build %4.4X\n", variant->programName, variant->buildDate, variant->major,
                variant->minor, variant->build);
    if (!MAIN_OptionsRead(argc, argv, &main_options))
        return 1;
    MAIN_OptionsPrint(&main_options);
    DEBUGLOG_SetLevels(MANDOLIN_PORT_BROOKLYN, main_options.brooklynLogLevel, main_options.brooklynEchoLevel);
    DEBUGLOG_SetLevels(MANDOLIN_PORT_SHARC, main_options.sharcLogLevel, main_options.sharcEchoLevel);
    DEBUGLOG_SetLevels(MANDOLIN_PORT_SOCKET, main_options.socketLogLevel, main_options.socketEchoLevel);

    MAIN_TemperaturesInit();
    MAIN_LoopInit();

    main_bootCodeAtStart = MAIN_RebootCodeGet();
    MAIN_RebootCodeSet(0);

    DEBUGLOG_Init();
    I2CI_Open();
    PRM_Init();
    GPIO_BanksInit();
    IRDAMGR_Init();
    MICSWEEP_Init();
    ILM_Init();
    TILTMGR_Init();
    TESTGEN_Init(0);
    UPM_Init();
    HEALTH_Init();
    MANDOLIN_FilesInit();
    MANDOLIN_MeterPollInit();

    std::printf("main - SPI Driver Init\n");
    SPIDriverBrooklyn_Open(&main_brooklynSpi, "/dev/spidev0.0");
    SPIDriverSharc_Open(&main_sharcSpi, 0);

    std::printf("main - CurrentStateRead\n");
    PRM_CurrentStateRead();
    PRM_ApplyGlobalIndicators();

    const uint32_t preset[2] = {PRM_GetTargetParameter(PRM_TARGET_GLOBAL, 5),
                                PRM_GetTargetParameter(PRM_TARGET_GLOBAL, 6)};
    MAIN_MACWordsSet(preset);
    MAIN_HardwareIdentityFromMAC();

    SPIDriverBrooklyn_StartThread(&main_brooklynThread, &main_options.minRx);
    SPIDriverSharc_StartThread(&main_sharcThread, 0);
    MAIN_StartTemperatureThread();
    TSACCELEROMETER_StartThread();
    PRM_StartCurrentStateWriter();
    IRCTLR_StartThreads();
    IRDAMGR_StartThread();

    main_kernelVersion = MAIN_KernelVersionRead();
    MAIN_MACAddressRead();
    uint32_t mac[2];
    MAIN_MACWordsGet(mac);
    if (mac[0] != 0 && mac[1] != 0) {
        std::printf("Mac Address = %2.2x.%2.2x.%2.2x.%2.2x.%2.2x.%2.2x\n", (mac[0] >> 8) & 0xFF, mac[0] & 0xFF,
                    (mac[1] >> 24) & 0xFF, (mac[1] >> 16) & 0xFF, (mac[1] >> 8) & 0xFF, mac[1] & 0xFF);
        MAIN_HardwareIdentityFromMAC();
    }

    if (main_options.testgenPort != MAIN_TESTGEN_NONE)
        TESTGEN_Setup(main_testgenPorts[main_options.testgenPort], main_options.testgenIntervalMs,
                      main_options.testgenWords, main_options.testgenCounter, main_options.testgenLimit,
                      main_options.testgenNoAnswer);

    main_loop.dspAnswered = false;
    main_loop.brooklynAnswered = false;
    g_PortSharc1.transmitFailed = 0;
    PLAT_ClockNow(&main_loop.previous);

    // The start of a run is marked in each record log.
    RECLOG_AppendToEachLog(1);
    return 0;
}

void MAIN_Run(void)
{
    std::printf("main - starting main loop\n");
    for (;;)
        MAIN_LoopPass();
}
