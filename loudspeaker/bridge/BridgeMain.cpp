#include "bridge/Bridge.h"

#include "bridge/BridgeLocal.h"
#include "bridge/SpiPipe.h"
#include "bridge/VelmaricApi.h"
#include "mandolin/MandolinTick.h"
#include "platform/PlatClock.h"
#include "platform/PlatRoot.h"

#include <coap3/coap.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

std::atomic<uint32_t> bridge_millis;
BridgeModuleState bridge_module;
std::mutex bridge_module_lock;
BridgePort bridge_conmon_port = {BRIDGE_SIDE_CONMON};
BridgePort bridge_spi_port = {BRIDGE_SIDE_SPI};
CmcContext bridge_cmc;
uint32_t bridge_own_client[2];
const uint8_t BRIDGE_VENDOR_ID[CONMON_VENDOR_ID_BYTES] = {'Z', 'O', 'K', 0, 0, 0, 0, 0};

namespace {

enum {
    PORT_STATUS_RECORD_BYTES = 16,
    PORT_STATUS_WAIT_US = 100,
    MAIN_LOOP_SLEEP_US = 1000
};

const char* const PIPE_DEVICE = "/dev/spi/pipe8";
const char* const PORT_STATUS_DEVICE = "/dev/denet_portstat";
const char* const STARS = "************************************************************";

std::mutex log_lock;
// The wall clock at which the millisecond counter last advanced.
timeval main_reference;
// The port-status device wakes the main loop's sleep; a plain file would
// always read as ready and is only looked at by each pass.
bool main_portStatusWakes;

uint32_t main_Tick(void)
{
    return bridge_millis % MANDOLIN_TICK_WRAP;
}

void main_QueueLock(CmcContext* context)
{
    static_cast<ConMonStagingBuffer*>(context->owner)->queueLock.lock();
}

void main_QueueUnlock(CmcContext* context)
{
    static_cast<ConMonStagingBuffer*>(context->owner)->queueLock.unlock();
}

void main_Sleep(CmcContext* /*context*/, uint32_t milliseconds)
{
    PLAT_ClockSleepUs(milliseconds * 1000u);
}

void* main_ConMonThread(void* context)
{
    cmc_thread_func(static_cast<CmcContext*>(context));
    return nullptr;
}

// Fractions of a millisecond stay in the reference time for the next tick.
void main_ClockStep(void)
{
    timeval now;
    PLAT_ClockNow(&now);
    long long elapsed = static_cast<long long>((now.tv_sec - main_reference.tv_sec) * 1000
                                               + (now.tv_usec - main_reference.tv_usec) / 1000.0);
    if (elapsed == 0)
        return;
    // A wall clock set back starts a new reference without moving the
    // counter back.
    if (elapsed > 0)
        bridge_millis = bridge_millis + uint32_t(elapsed);
    main_reference = now;
}

void main_WatchPortStatus(void)
{
    int descriptor = bridge_module.portStatusDescriptor;
    if (descriptor < 0)
        return;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(descriptor, &readable);
    timeval wait = {0, PORT_STATUS_WAIT_US};
    if (select(descriptor + 1, &readable, nullptr, nullptr, &wait) <= 0)
        return;
    uint8_t record[PORT_STATUS_RECORD_BYTES] = {};
    long got = long(read(descriptor, record, sizeof record));
    if (bridge_port_status_take(record, got))
        send_system_state_event(&bridge_cmc, BRIDGE_EVENT_PORT_STATUS);
}

void main_ConfigureConMon(const BridgeVariant* variant)
{
    CmcContext* context = &bridge_cmc;
    cmc_init_context(context);
    context->vendorId = BRIDGE_VENDOR_ID;
    context->transmitMetering = 1;
    context->callbackControlMessage = conmon_handle_control_message;
    context->callbackNetworksChanged = conmon_handle_networks_changed;
    context->callbackNameChanged = variant->nameChangedCallback ? conmon_handle_name_changed : nullptr;
    context->callbackPeriodic = conmon_handle_periodic;
    context->callbackPeriodicDueUs = conmon_handle_periodic_due_us;
    context->callbackLock = main_QueueLock;
    context->callbackUnlock = main_QueueUnlock;
    context->callbackSleep = main_Sleep;
    context->callbackShouldStop = nullptr;
    context->callbackMonitoringMessage = nullptr;
    context->callbackRoutingReset = nullptr;
    context->callbackRoutingTick = nullptr;
    context->callbackRoutingClosing = nullptr;
    context->owner = &bridge_staging;
    context->spareWord = 0;
}

} // namespace

void bridge_log(const char* format, ...)
{
    std::lock_guard<std::mutex> serialised(log_lock);
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::fflush(stdout);
}

void bridge_core_init(const BridgeVariant* variant)
{
    bridge_variant = variant;
    bridge_millis = 0;
    PLAT_ClockNow(&main_reference);
    std::srand(unsigned(main_reference.tv_usec));
    MANDOLIN_Init(main_Tick);
    bridge_module = BridgeModuleState{};
    bridge_module.portStatusDescriptor = -1;
    bridge_staging_init();
    bridge_staging.lastLinkCheck = variant->firstCheckAfterStart ? main_reference : timeval{0, 0};
    bridge_staging.linkChecks = 0;
    main_ConfigureConMon(variant);
    bridge_own_client[0] = 0;
    bridge_own_client[1] = 0;
    bridge_tables_reset();
}

void bridge_startup(const BridgeVariant* variant)
{
    bridge_log("\n%s\n", STARS);
    bridge_log("%s Version %s - V%2.2X.%2.2X, Build 0x%4.4X (%d)\n", variant->programName, variant->buildDate,
               variant->major, variant->minor, variant->build, int(variant->build));
    bridge_log("%s\n\n", STARS);

    bridge_core_init(variant);
    if (variant->portStatusWatch)
        bridge_module.portStatusDescriptor = PLAT_Open(PORT_STATUS_DEVICE, O_RDONLY | O_CLOEXEC);
    struct stat status;
    main_portStatusWakes = bridge_module.portStatusDescriptor >= 0
                           && fstat(bridge_module.portStatusDescriptor, &status) == 0 && !S_ISREG(status.st_mode);
    open_device(&bridge_pipe, PIPE_DEVICE);

    bridge_log("main: Starting cmc Thread\n");
    pthread_t thread;
    int failed = pthread_create(&thread, nullptr, main_ConMonThread, &bridge_cmc);
    if (failed != 0)
        bridge_log("main: pthread_create cmc_thread_func error code %d\n", failed);
    else
        pthread_detach(thread);

    bridge_send_startup_notice();

    coap_startup();
    start_velmaric_api();
}

void bridge_loop_pass(void)
{
    main_ClockStep();
    bridge_drain_staging();
    if (bridge_pipe.ready && !RingBuffer_IsEmpty(&bridge_pipe.rx.ring))
        route_spi_to_conmon();
    main_WatchPortStatus();
    bridge_periodic_events();
}

unsigned bridge_loop_wait_us(void)
{
    {
        std::lock_guard<std::mutex> staged(bridge_staging.lock);
        if (bridge_staging.fill != 0)
            return MAIN_LOOP_SLEEP_US;
    }
    uint32_t dueMs = std::min<uint32_t>(BRIDGE_CLOCK_STEP_MS, bridge_periodic_events_due_ms());
    return std::max<unsigned>(dueMs * 1000u, MAIN_LOOP_SLEEP_US);
}

void bridge_loop_wait(void)
{
    struct pollfd waits[3];
    unsigned count = 0;
    const int portStatus = main_portStatusWakes ? bridge_module.portStatusDescriptor : -1;
    for (int descriptor : {bridge_pipe.rxWake, bridge_staging.wake, portStatus}) {
        if (descriptor >= 0)
            waits[count++] = {descriptor, POLLIN, 0};
    }
    if (PLAT_ClockPoll(waits, count, bridge_loop_wait_us()) <= 0)
        return;
    spi_pipe_rx_woken(&bridge_pipe);
    bridge_staging_woken();
}

int bridge_main(const BridgeVariant* variant)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    PLAT_RootSet(std::getenv("SONOPLEXIS_ROOT"));
    bridge_startup(variant);
    for (;;) {
        bridge_loop_pass();
        bridge_loop_wait();
    }
}
