#include "conmon/ConMonClientInternal.h"

#include <algorithm>
#include <cerrno>
#include <sys/eventfd.h>
#include <sys/select.h>
#include <unistd.h>

namespace {

// The wait of a pass while records are queued, and the longest idle wait: a
// clock set back cannot hold the loop for longer than that.
const long long CMC_PASS_WAIT_US = 1000;
const long long CMC_IDLE_WAIT_MAX_US = 1000000;

aud_result cmc_system_error(int error)
{
    switch (error) {
    case ENOMEM:
        return AUD_RESULT_NO_MEMORY;
    case EINVAL:
    case EBADF:
        return AUD_RESULT_BAD_ARGUMENT;
    default:
        return AUD_RESULT_SYSTEM_ERROR;
    }
}

const CmcServices* cmc_services(const CmcLoop* loop)
{
    return loop->side ? loop->side->services : nullptr;
}

bool cmc_loop_open(CmcContext* context, CmcLoop* loop)
{
    aud_result result = aud_env_open(&context->environment);
    if (result != AUD_RESULT_OK) {
        context->environment = nullptr;
        context->lastError = result;
        cmc_report(loop->side, __LINE__, "cmc_thread_func", result);
        return false;
    }
    const CmcServices* services = cmc_services(loop);
    if (services && services->openBefore && !services->openBefore(context, loop))
        return false;
    if (cmc_open_conmon(context, loop->side) != AUD_RESULT_OK)
        return false;
    return !services || !services->openAfter || services->openAfter(context, loop);
}

// One pass after the sends: wait for the sockets at most the given time (a
// millisecond, or while idle until the periodic callback has work), less when
// a kit timer falls due earlier or a record is queued, then let each service
// process what became ready.
bool cmc_serve_sockets(CmcContext* context, CmcLoop* loop, long long waitUs)
{
    const CmcServices* services = cmc_services(loop);
    CmcSelectSets sets;
    cmc_sockets_clear(&sets);
    conmon_socket_list conmonReady = {};
    if (context->client) {
        conmon_client_sockets(context->client, &conmonReady);
        cmc_sockets_merge(&conmonReady, &sets);
        waitUs = std::min(waitUs, cmc_due_in(loop->side, loop->conmonTimer));
    }
    if (services && services->watch && !services->watch(context, loop, &sets, &waitUs))
        return false;
    const int wake = context->wakeDescriptor;
    if (wake >= 0)
        cmc_socket_add(&sets, wake);
    const bool wakeWatched = wake >= 0 && wake < FD_SETSIZE && FD_ISSET(wake, &sets.read);
    // Without its event (a full set) a queued record could wait out the
    // whole idle wait.
    if (!wakeWatched)
        waitUs = std::min(waitUs, CMC_PASS_WAIT_US);
    waitUs = std::max(waitUs, 0LL);
    timeval timeout{static_cast<time_t>(waitUs / 1000000), static_cast<suseconds_t>(waitUs % 1000000)};

    if (select(sets.highest + 1, &sets.read, nullptr, nullptr, &timeout) < 0) {
        // A signal only cuts the wait short.
        if (errno == EINTR)
            return true;
        context->lastError = cmc_system_error(errno);
        cmc_report(loop->side, __LINE__, "cmc_thread_func", context->lastError);
        return false;
    }
    cmc_sockets_keep_ready(&conmonReady, &sets);
    if (wakeWatched && FD_ISSET(wake, &sets.read)) {
        eventfd_t queued;
        eventfd_read(wake, &queued);
    }

    if (services && services->serveBefore && !services->serveBefore(context, loop, &sets))
        return false;
    if (context->client && (conmonReady.count > 0 || cmc_due_in(loop->side, loop->conmonTimer) == 0))
        conmon_client_process_ready(context->client, &conmonReady, &loop->conmonTimer);
    if (services && services->serveAfter)
        services->serveAfter(context, loop, &sets);
    return true;
}

void cmc_loop_run(CmcContext* context, CmcLoop* loop)
{
    const bool waitsWhenIdle = context->callbackPeriodicDueUs != nullptr;
    while (!(context->callbackShouldStop && context->callbackShouldStop(context))) {
        if (context->callbackPeriodic)
            context->callbackPeriodic(context);
        if (context->useConMon && context->client) {
            cmc_send_pass(context->client, context, loop->side);
            if (!cmc_command_pass(context->client, context, loop->side))
                return;
        }
        if (context->routing && context->callbackRoutingTick)
            context->callbackRoutingTick(context, context->routing);
        // Queued records and periodic work due now keep the paced passes;
        // otherwise the wait alone paces the loop.
        long long dueUs = waitsWhenIdle ? context->callbackPeriodicDueUs(context) : 0;
        bool idle = dueUs > 0 && !cmc_queued(context);
        if (!cmc_serve_sockets(context, loop, idle ? std::min(dueUs, CMC_IDLE_WAIT_MAX_US) : CMC_PASS_WAIT_US))
            return;
        if (!idle)
            cmc_sleep(context, 1);
    }
}

} // namespace

long long cmc_due_in(const CmcSide* side, const timeval& timer)
{
    CmcTime now = cmc_side_now(side);
    long long left = (static_cast<long long>(timer.tv_sec) - now.seconds) * 1000000 +
                     (static_cast<long long>(timer.tv_usec) - now.microseconds);
    return left > 0 ? left : 0;
}

int cmc_run(CmcContext* context, const CmcSide* side, void* servicesState)
{
    // Open before the producers may queue: they signal it only while running.
    context->wakeDescriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    __atomic_store_n(&context->running, 1u, __ATOMIC_RELEASE);
    // The ConMon client's timer starts long past, so it is served at the
    // first pass.
    CmcLoop loop{side, servicesState, timeval{0, 0}};
    if (cmc_loop_open(context, &loop))
        cmc_loop_run(context, &loop);

    const CmcServices* services = cmc_services(&loop);
    if (services && services->close)
        services->close(context, &loop);
    cmc_close_conmon(context);
    if (context->environment) {
        aud_env_release(context->environment);
        context->environment = nullptr;
    }
    cmc_free_queues(context);
    if (context->wakeDescriptor >= 0)
        close(context->wakeDescriptor);
    context->wakeDescriptor = -1;
    return 0;
}
