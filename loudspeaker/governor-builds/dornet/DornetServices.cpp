#include "governor-builds/dornet/DornetBuild.h"

#include "governor/Main.h"
#include "governor/PortDesc.h"
#include "platform/PlatClock.h"

#include <atomic>
#include <initializer_list>
#include <cstdio>

namespace {

// The line that every DSP's hard reboot drives high with the DSP's own.
const int dornet_commonResetGpio = 50;
const long dornet_nanosecondsPerUs = 1000;

std::atomic<uint32_t> dornet_fileTransferOwner{0};

void dornet_MarkSent(PortDesc* port, uint32_t time)
{
    if (port->active)
        port->sentAt = time;
}

void dornet_MarkOtherDsps(PortDesc* port, uint32_t time)
{
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i) {
        PortDesc* dsp = PORTDESC_DspPort(i);
        if (dsp != port)
            dornet_MarkSent(dsp, time);
    }
}

void dornet_MarkOtherSockets(PortDesc* port, uint32_t time)
{
    for (PortDesc* socket : {&g_PortSocket0, &g_PortSocket1}) {
        if (socket != port)
            dornet_MarkSent(socket, time);
    }
}

} // namespace

void MAIN_DSPHardReboot(int dsp)
{
    if (dsp < 1 || dsp > int(PORTDESC_DspCount()))
        return;
    std::printf("Attempting hard reboot of DSP %d\n", dsp);
    const int own = GOVERNOR_VARIANT_DORNET.dsps[dsp - 1].startGpio;
    const int common = dornet_commonResetGpio;
    char command[MAIN_SYSTEM_CALL_BYTES];
    std::snprintf(command, sizeof command,
                  "(cd /sys/class/gpio/; echo out | tee gpio%d/direction gpio%d/direction && echo 1 | tee  "
                  "gpio%d/value gpio%d/value && echo 0 > gpio%d/value)",
                  common, own, common, own, own);
    std::puts(command);
    MAIN_DoSystemCall(command);
}

void sleepNanoseconds(long nanoseconds)
{
    if (nanoseconds <= 0)
        return;
    PLAT_ClockNanosleepUs(unsigned((nanoseconds + dornet_nanosecondsPerUs - 1) / dornet_nanosecondsPerUs));
}

void pabort(const char* text)
{
    std::printf("pabort %s\n", text);
}

void MANDOLIN_MarkForwardSent(PortDesc* port, int mode, uint32_t time)
{
    if (!port)
        return;
    switch (mode) {
    case 0:
        dornet_MarkSent(port, time);
        break;
    case 1:
        dornet_MarkOtherDsps(port, time);
        dornet_MarkOtherSockets(port, time);
        break;
    case 3:
        dornet_MarkOtherSockets(port, time);
        break;
    case 4:
        dornet_MarkOtherSockets(port, time);
        dornet_MarkSent(port, time);
        break;
    default:
        dornet_MarkOtherDsps(port, time);
        dornet_MarkOtherSockets(port, time);
        dornet_MarkSent(port, time);
        break;
    }
}

uint32_t MAIN_FileTransferOwnerGet(void)
{
    return dornet_fileTransferOwner;
}

int MAIN_FileTransferOwnerSet(uint32_t owner)
{
    if (owner == 0) {
        dornet_fileTransferOwner = 0;
        return 1;
    }
    uint32_t free = 0;
    return dornet_fileTransferOwner.compare_exchange_strong(free, owner) ? 1 : 0;
}
