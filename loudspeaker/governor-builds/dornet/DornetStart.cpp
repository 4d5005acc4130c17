#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/DornetMicSweep.h"
#include "governor-builds/dornet/DornetHealth.h"
#include "governor-builds/dornet/DornetReadings.h"
#include "governor-builds/dornet/DornetDispatch.h"
#include "governor-builds/dornet/DornetBoard.h"
#include "governor-builds/dornet/DornetParams.h"
#include "governor-builds/dornet/DornetTilt.h"

#include "governor/DebugLog.h"
#include "governor/Gpio.h"
#include "governor/I2cInterface.h"
#include "governor/TiltManager.h"
#include "governor/Main.h"
#include "governor/MainTemperature.h"
#include "governor/MainWake.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "governor/SpiDriverBrooklyn.h"
#include "governor/SpiDriverSharc.h"
#include "mandolin/MandolinIds.h"
#include "platform/PlatClock.h"
#include "platform/PlatRoot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>

namespace {

// The stored MAC words are global parameters 4 and 5; the identifier made of
// them has the product code 6, the one made of the MAC address file 7.
const uint32_t dornet_macGlobalHigh = 4;
const uint32_t dornet_macGlobalLow = 5;
const uint32_t dornet_storedIdentityCode = 6;
const uint32_t dornet_fileIdentityCode = 7;

DornetOptions dornet_options;
int dornet_brooklynSpi = -1;
pthread_t dornet_brooklynThread;
int dornet_sharcSpi[GOVERNOR_DSP_MAX] = {-1, -1, -1};
pthread_t dornet_sharcThreads[GOVERNOR_DSP_MAX];
int dornet_bootCodeAtStart;
uint32_t dornet_kernelVersion;

const char* dornet_BaseName(int argc, char** argv)
{
    if (argc <= 0 || !argv[0])
        return GOVERNOR_VARIANT_DORNET.programName;
    const char* slash = std::strrchr(argv[0], '/');
    return slash ? slash + 1 : argv[0];
}

void dornet_SeedFromClock(bool seconds)
{
    struct timeval now;
    PLAT_ClockNow(&now);
    std::srand(unsigned(seconds ? now.tv_sec : now.tv_usec));
}

void dornet_SetLevels(const MainOptions& settings)
{
    DEBUGLOG_SetLevels(MANDOLIN_PORT_BROOKLYN, settings.brooklynLogLevel, settings.brooklynEchoLevel);
    DEBUGLOG_SetLevels(MANDOLIN_PORT_SHARC, settings.sharcLogLevel, settings.sharcEchoLevel);
    DEBUGLOG_SetLevels(MANDOLIN_PORT_SOCKET, settings.socketLogLevel, settings.socketEchoLevel);
}

void dornet_MacAddressRead(void)
{
    const uint32_t none[2] = {0, 0};
    MAIN_MACWordsSet(none);
    MAIN_MACAddressRead();
    uint32_t mac[2];
    MAIN_MACWordsGet(mac);
    if (mac[0] == 0 || mac[1] == 0)
        return;
    std::printf("Mac Address = %2.2x.%2.2x.%2.2x.%2.2x.%2.2x.%2.2x\n", (mac[0] >> 8) & 0xFF, mac[0] & 0xFF,
                (mac[1] >> 24) & 0xFF, (mac[1] >> 16) & 0xFF, (mac[1] >> 8) & 0xFF, mac[1] & 0xFF);
    MAIN_HardwareIdentityFromMAC(dornet_fileIdentityCode);
}

} // namespace

int DORNET_BootCodeAtStart(void)
{
    return dornet_bootCodeAtStart;
}

uint32_t DORNET_KernelVersion(void)
{
    return dornet_kernelVersion;
}

int DORNET_Start(int argc, char** argv)
{
    const GovernorVariant* variant = governor_variant;
    dornet_SeedFromClock(false);
    const char* name = dornet_BaseName(argc, argv);
    std::printf("%s Version %s - V%2.2X.%2.2X, Build %4.4X\n", name, variant->buildDate, variant->major,
                variant->minor, variant->build);
    bool dedarEvu = std::strcmp(name, DORNET_DEDAREVU_NAME) == 0;
    if (!DORNET_OptionsRead(argc, argv, &dornet_options))
        return 1;
    MAIN_OptionsPrint(&dornet_options.settings);
    DORNET_SetDedarEvu(dedarEvu || dornet_options.dedarEvu);
    dornet_SetLevels(dornet_options.settings);

    MAIN_TemperaturesInit();
    DORNET_LoopInit();
    MAIN_WakeOpen();
    DORNET_StatusInit();

    dornet_bootCodeAtStart = MAIN_RebootCodeGet();
    MAIN_RebootCodeSet(0);

    DEBUGLOG_Init();
    DORNET_PortTableApply();
    I2CI_Open();
    PRM_Init();
    MANDOLIN_Init();
    DORNET_HEALTH_Init();
    MICSWEEP_Init();
    GPIO_BanksInit();
    GPIO_ContactsInit();
    DORNET_FrontPanelStart();
    const DornetInfraRed* infraRed = DORNET_DedarEvu() ? nullptr : DORNET_InfraRed();
    if (infraRed)
        infraRed->init();
    if (!DORNET_DedarEvu())
        TILTMGR_Init();

    std::printf("main - SPI Driver Init\n");
    SPIDriverBrooklyn_Open(&dornet_brooklynSpi, "/dev/spidev0.0");
    if (!DORNET_DedarEvu()) {
        for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
            SPIDriverSharc_Open(&dornet_sharcSpi[i], int(i));
    }
    std::printf("main - CurrentStateRead\n");
    PRM_CurrentStateRead();
    PRM_ApplyAllGlobalParameters();

    const uint32_t stored[2] = {PRM_GetTargetParameter(PRM_TARGET_GLOBAL, dornet_macGlobalHigh),
                                PRM_GetTargetParameter(PRM_TARGET_GLOBAL, dornet_macGlobalLow)};
    MAIN_MACWordsSet(stored);
    MAIN_HardwareIdentityFromMAC(dornet_storedIdentityCode);

    SPIDriverBrooklyn_StartThread(&dornet_brooklynThread, &dornet_options.settings.minRx);
    if (!DORNET_DedarEvu()) {
        for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
            SPIDriverSharc_StartThread(&dornet_sharcThreads[i], int(i));
    }
    PRM_CurrentStateWriterStart();
    MAIN_StartTemperatureThread();
    if (infraRed)
        infraRed->startThread();
    TSACCELEROMETER_Start();

    dornet_kernelVersion = MAIN_KernelVersionRead();
    dornet_MacAddressRead();

    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
        PORTDESC_DspPort(i)->transmitFailed = 0;
    for (int link = 0; link < DORNET_LINKS; ++link)
        DORNET_SetLinkUp(DornetLink(link), false);
    dornet_SeedFromClock(true);
    DORNET_LoopTimeStart();
    return 0;
}

int DORNET_Program(int argc, char** argv)
{
    // Console lines are read as they happen, also through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    PLAT_RootInit(&argc, argv);
    DORNET_UseBuild();
    int status = DORNET_Start(argc, argv);
    if (status != 0)
        return status;
    std::printf("main - starting main loop\n");
    // Nothing in this build ends the loop: the process runs until it is
    // stopped from outside.
    for (;;)
        DORNET_LoopPass();
}
