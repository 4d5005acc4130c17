/*
 * Runs the Dante client's whole life on one thread: it opens the services, repeats passes until
 * the owner asks to stop or a pass fails, then tears everything down. A pass runs the owner's
 * callbacks, sends messages and commands, waits briefly in select and lets services with ready
 * sockets or due timers do their work. The context carries the handles, the last error and the
 * changed flags; a raised flag makes a later step refetch a socket list or compare interfaces. A
 * changed interface configuration reopens everything but the manager.
 */
#include "devices/dante/ConMonClientInternal.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <sys/select.h>
#include <sys/time.h>

namespace zok {

namespace {

// What the loop keeps from pass to pass: the kit's timers, the browse and
// routing socket lists as last fetched, and the interface configuration the
// manager reported at connect or last changed to.
struct CmcLoop {
    // Zero lies in the past, so the first pass counts this timer as due at once.
    timeval conmonTimer = {0, 0};
    timeval browseTimer = {0, 0};
    timeval managerTimer = {0, 0};
    conmon_socket_list browseSockets = {};
    conmon_socket_list routingSockets = {};
    // Stays false until a configuration has been seen; the first one is then adopted without a
    // reconnect.
    bool interfacesKnown = false;
    cmm_interface_entry interfaces[CMM_INTERFACE_ENTRIES] = {};
};

// Microseconds until a timer falls due, 0 when it is due.
long long cmc_due_in(const timeval& timer)
{
    // Timers are absolute wall-clock times. With the timer at 10 s 200 us and the clock at 9 s
    // 999900 us, left is 1000000 - 999700 = 300, so a negative microsecond part needs no separate
    // borrow.
    timeval now;
    gettimeofday(&now, nullptr);
    long long left = (static_cast<long long>(timer.tv_sec) - now.tv_sec) * 1000000 + (timer.tv_usec - now.tv_usec);
    return left > 0 ? left : 0;
}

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

// Stores failures only, so a later success does not wipe the code kept in lastError.
bool cmc_ok(CmcContext* context, aud_result result)
{
    if (result != AUD_RESULT_OK)
        context->lastError = result;
    return result == AUD_RESULT_OK;
}

bool cmc_fetch_browse_sockets(CmcContext* context, CmcLoop* loop)
{
    // The flag is cleared before the fetch, so a change reported meanwhile raises it again and a
    // later pass refetches. Without an open browse the list stays empty, which counts as success.
    loop->browseSockets = conmon_socket_list{};
    context->browseSocketsChanged = 0;
    return !context->browse || cmc_ok(context, dante_browse_sockets(context->browse, &loop->browseSockets));
}

bool cmc_fetch_routing_sockets(CmcContext* context, CmcLoop* loop)
{
    loop->routingSockets = conmon_socket_list{};
    context->routingSocketsChanged = 0;
    return !context->routing || cmc_ok(context, dr_devices_get_sockets(context->routing, &loop->routingSockets));
}

void cmc_remember_interfaces(CmcLoop* loop, const cmm_system_config* config)
{
    loop->interfacesKnown = true;
    for (int i = 0; i < CMM_INTERFACE_ENTRIES; ++i)
        loop->interfaces[i] = config->interfaces[i];
}

bool cmc_same_interfaces(const cmm_interface_entry* first, const cmm_interface_entry* second)
{
    // Only index and flags are compared; a difference in any other field does not lead to a
    // reconnect.
    for (int i = 0; i < CMM_INTERFACE_ENTRIES; ++i)
        if (first[i].interfaceIndex != second[i].interfaceIndex || first[i].flags != second[i].flags)
            return false;
    return true;
}

// Stops at the first failure and leaves what is already open in place; cmc_thread_func closes it.
bool cmc_loop_open(CmcContext* context, CmcLoop* loop)
{
    if (!cmc_ok(context, aud_env_open(&context->environment))) {
        context->environment = nullptr;
        return false;
    }
    if (context->useManagerClient) {
        if (cmc_open_manager(context, &loop->managerTimer) != AUD_RESULT_OK)
            return false;
        // The configuration the connect brought is the one a change is
        // measured against; the manager reports no event for it.
        if (const cmm_system_config* config = cmm_client_system_config(context->managerClient))
            cmc_remember_interfaces(loop, config);
    }
    if (initialize_conmon(context) != AUD_RESULT_OK)
        return false;
    if (initialize_browsing(context) != AUD_RESULT_OK || !cmc_fetch_browse_sockets(context, loop))
        return false;
    return initialize_routing(context) == AUD_RESULT_OK && cmc_fetch_routing_sockets(context, loop);
}

// Tears every service down but the manager and opens them again on the
// interfaces the manager now reports.
bool cmc_reconnect(CmcContext* context, CmcLoop* loop)
{
    // Closes in the reverse of the opening order. If reopening fails partway, the false result
    // ends the loop and the final teardown closes whatever did open.
    cmc_close_routing(context);
    cmc_close_browsing(context);
    cmc_close_conmon(context);
    if (initialize_conmon(context) != AUD_RESULT_OK || initialize_browsing(context) != AUD_RESULT_OK ||
        initialize_routing(context) != AUD_RESULT_OK)
        return false;
    // The old timers and socket lists belonged to the closed handles. Zero makes both timers due
    // at once, and the raised flags force a refetch before the next select.
    loop->conmonTimer = timeval{0, 0};
    loop->browseTimer = timeval{0, 0};
    cmc_routing_reset(context);
    context->browseSocketsChanged = 1;
    context->routingSocketsChanged = 1;
    return true;
}

bool cmc_serve_manager(CmcContext* context, CmcLoop* loop, const CmcSelectSets& ready)
{
    int socket = cmm_client_socket(context->managerClient);
    // FD_ISSET is defined only for descriptors from 0 to FD_SETSIZE - 1, so the range is tested
    // first.
    bool socketReady = socket >= 0 && socket < FD_SETSIZE && FD_ISSET(socket, &ready.read);
    if ((socketReady || cmc_due_in(loop->managerTimer) == 0) &&
        !cmc_ok(context, cmm_client_process(context->managerClient, &loop->managerTimer)))
        return false;

    if (context->managerConfigurationChanged) {
        // Cleared before the configuration is read, so a change that arrives during the work below
        // is handled on a later pass.
        context->managerConfigurationChanged = 0;
        const cmm_system_config* config = cmm_client_system_config(context->managerClient);
        if (config && !loop->interfacesKnown) {
            cmc_remember_interfaces(loop, config);
        } else if (config && !cmc_same_interfaces(loop->interfaces, config->interfaces)) {
            cmc_remember_interfaces(loop, config);
            if (!cmc_reconnect(context, loop))
                return false;
        }
    }
    if (context->managerOptionsChanged) {
        std::printf("cmm_options_changed!\n");
        std::fflush(stdout);
        context->managerOptionsChanged = 0;
    }
    return true;
}

// One pass after the sends: wait for the sockets at most a millisecond, less
// when a kit timer falls due earlier, then let each service process what
// became ready.
bool cmc_serve_sockets(CmcContext* context, CmcLoop* loop)
{
    CmcSelectSets sets;
    cmc_sockets_clear(&sets);
    conmon_socket_list conmonReady = {};
    if (context->client) {
        conmon_client_sockets(context->client, &conmonReady);
        cmc_sockets_merge(&conmonReady, &sets);
    }
    if (context->managerClient)
        cmc_socket_add(&sets, cmm_client_socket(context->managerClient));
    if (context->browseSocketsChanged && !cmc_fetch_browse_sockets(context, loop))
        return false;
    if (context->routingSocketsChanged && !cmc_fetch_routing_sockets(context, loop))
        return false;
    cmc_sockets_merge(&loop->browseSockets, &sets);
    cmc_sockets_merge(&loop->routingSockets, &sets);

    // The wait starts at 1000 us and can only shrink: timers due in 400 and 2500 us give 400, and
    // an overdue one gives 0, which makes select a mere poll.
    long long waitUs = 1000;
    if (context->client)
        waitUs = std::min(waitUs, cmc_due_in(loop->conmonTimer));
    if (context->browse)
        waitUs = std::min(waitUs, cmc_due_in(loop->browseTimer));
    if (context->managerClient)
        waitUs = std::min(waitUs, cmc_due_in(loop->managerTimer));
    timeval timeout{0, static_cast<suseconds_t>(waitUs)};

    if (select(sets.highest + 1, &sets.read, nullptr, nullptr, &timeout) < 0) {
        // A signal only cuts the wait short.
        if (errno == EINTR)
            return true;
        context->lastError = cmc_system_error(errno);
        return false;
    }
    // Filtering works on copies, because the cached lists must stay complete for the next pass,
    // which may not fetch them again.
    conmon_socket_list browseReady = loop->browseSockets;
    conmon_socket_list routingReady = loop->routingSockets;
    cmc_sockets_keep_ready(&conmonReady, &sets);
    cmc_sockets_keep_ready(&browseReady, &sets);
    cmc_sockets_keep_ready(&routingReady, &sets);

    if (context->managerClient && !cmc_serve_manager(context, loop, sets))
        return false;
    if (context->browse && (browseReady.count > 0 || cmc_due_in(loop->browseTimer) == 0)) {
        if (!cmc_ok(context, dante_browse_process(context->browse, &browseReady, &loop->browseTimer)))
            return false;
        context->browseStateFlag = 0;
    }
    if (context->client && (conmonReady.count > 0 || cmc_due_in(loop->conmonTimer) == 0))
        conmon_client_process_ready(context->client, &conmonReady, &loop->conmonTimer);
    // Routing has no timer here. While requests are in flight it is processed on every pass, even
    // with no socket ready.
    if (context->routing && (routingReady.count > 0 || dr_devices_requests_in_flight(context->routing) > 0))
        dr_devices_process(context->routing, &routingReady);
    return true;
}

void cmc_loop_run(CmcContext* context, CmcLoop* loop)
{
    // The stop callback is asked before each pass, so a stop requested during opening means no
    // pass runs. Without the callback only a failed pass ends the loop.
    while (!(context->callbackShouldStop && context->callbackShouldStop(context))) {
        if (context->callbackPeriodic)
            context->callbackPeriodic(context);
        if (context->useConMon && context->client) {
            cmc_send_messages(context->client, context);
            do_all_commands(context->client, context);
        }
        if (context->routing && context->callbackRoutingTick)
            context->callbackRoutingTick(context, context->routing);
        if (!cmc_serve_sockets(context, loop))
            return;
        // Keeps the loop from spinning when select returns at once, as it does while a timer is
        // overdue.
        cmc_sleep(context, 1);
    }
}

} // namespace

int cmc_thread_func(CmcContext* context)
{
    // Set before the services open, so a producer on another thread can already see the instance
    // as running during the opening.
    __atomic_store_n(&context->running, 1u, __ATOMIC_RELEASE);
    CmcLoop loop;
    if (cmc_loop_open(context, &loop))
        cmc_loop_run(context, &loop);

    // Runs after a failed opening too, since the close functions skip services that are not open.
    // The environment goes after the services created from it, and the queues are freed last. The
    // return value is 0 even on failure; the reason is in lastError.
    cmc_close_manager(context);
    cmc_routing_reset(context);
    cmc_close_routing(context);
    cmc_close_browsing(context);
    cmc_close_conmon(context);
    if (context->environment) {
        aud_env_release(context->environment);
        context->environment = nullptr;
    }
    cmc_free_queues(context);
    return 0;
}

} // namespace zok
