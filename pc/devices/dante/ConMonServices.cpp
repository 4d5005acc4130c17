/*
 * Supplies the manager, browsing and routing services as a table of hooks that cmc_thread_func
 * hands to cmc_run together with a CmcServiceState. The watch hook adds sockets and shortens the
 * wait, the first serve hook works out which sockets are ready and serves manager and browsing,
 * and the second serves routing from the ready list the first one left. Kit callbacks mostly raise
 * flags in the context, and the hooks act on them later. When the manager reports different
 * interfaces, ConMon, browsing and routing are closed and reopened while the manager stays
 * connected.
 */
#include "devices/dante/ConMonServices.h"

#include "conmon/ConMonSide.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zok {

namespace {

// What the services keep from pass to pass: the kit's timers, the browse
// and routing socket lists as last fetched and, after a select, their ready
// parts, and the interface configuration the manager reported at connect or
// last changed to.
struct CmcServiceState {
    // Zero counts as already due, so browsing is processed on the first pass without waiting for a
    // socket.
    timeval browseTimer = {0, 0};
    timeval managerTimer = {0, 0};
    conmon_socket_list browseSockets = {};
    conmon_socket_list routingSockets = {};
    // Valid from cmc_services_serve_before to the end of the same pass; the full lists above are
    // kept apart so that filtering does not shrink them.
    conmon_socket_list browseReady = {};
    conmon_socket_list routingReady = {};
    bool interfacesKnown = false;
    cmm_interface_entry interfaces[CMM_INTERFACE_ENTRIES] = {};
};

// Only the PC's side runs these hooks, and only on its own extended context.
CmcManagerContext* managed(CmcContext* context)
{
    // The cast is unchecked: it holds because cmc_thread_func accepts only a CmcManagerContext and
    // passes that same object to cmc_run.
    return static_cast<CmcManagerContext*>(context);
}

CmcServiceState* stateOf(CmcLoop* loop)
{
    // Points at the local variable in cmc_thread_func, so it must not be used after cmc_run
    // returns.
    return static_cast<CmcServiceState*>(loop->services);
}

// For paths that already know the call failed: stores the code and hands it back, so a caller can
// return it in one statement.
aud_result cmc_fail(CmcContext* context, aud_result result)
{
    context->lastError = result;
    return result;
}

bool cmc_ok(CmcContext* context, aud_result result)
{
    // A success leaves lastError alone, so an earlier failure code survives.
    if (result != AUD_RESULT_OK)
        context->lastError = result;
    return result == AUD_RESULT_OK;
}

void cmc_browse_sockets_changed(dante_browse* browse)
{
    // Raises a flag only; cmc_services_watch fetches the new list on a later pass. The attached
    // pointer is used without a null test, so the context must be attached before browsing starts.
    static_cast<CmcContext*>(dante_browse_attached_context(browse))->browseSocketsChanged = 1;
}

void cmc_browse_state_changed(dante_browse* browse)
{
    static_cast<CmcContext*>(dante_browse_attached_context(browse))->browseStateFlag = 1;
}

void cmc_routing_sockets_changed(dr_devices* devices)
{
    static_cast<CmcContext*>(dr_devices_attached_context(devices))->routingSocketsChanged = 1;
}

void cmc_close_browsing(CmcContext* context)
{
    // The null test and the reset below make repeated calls harmless, so initialize_browsing can
    // use this on failure and the close hook can still run afterwards.
    if (!context->browse)
        return;
    dante_browse_stop(context->browse);
    dante_browse_destroy(context->browse);
    context->browse = nullptr;
}

// The owner's closing callback runs first.
void cmc_close_routing(CmcContext* context)
{
    if (!context->routing)
        return;
    // The collection still exists at this point, so the owner can let go of what it holds in it
    // before the delete.
    if (context->callbackRoutingClosing)
        context->callbackRoutingClosing(context, context->routing);
    dr_devices_delete(context->routing);
    context->routing = nullptr;
}

void cmc_close_manager(CmcManagerContext* context)
{
    if (!context->managerClient)
        return;
    cmm_client_disconnect(context->managerClient);
    cmm_client_destroy(context->managerClient);
    context->managerClient = nullptr;
}

// Called after the services reopen in cmc_reconnect, but before routing closes in
// cmc_services_close, so the callback must cope with both.
void cmc_routing_reset(CmcContext* context)
{
    if (context->callbackRoutingReset)
        context->callbackRoutingReset(context);
}

bool cmc_fetch_browse_sockets(CmcContext* context, CmcServiceState* state)
{
    // Emptied and unflagged before the fetch: a failed or skipped fetch leaves no sockets of a
    // closed browse behind, and a change reported during the fetch raises the flag again.
    state->browseSockets = conmon_socket_list{};
    context->browseSocketsChanged = 0;
    return !context->browse || cmc_ok(context, dante_browse_sockets(context->browse, &state->browseSockets));
}

bool cmc_fetch_routing_sockets(CmcContext* context, CmcServiceState* state)
{
    state->routingSockets = conmon_socket_list{};
    context->routingSocketsChanged = 0;
    return !context->routing || cmc_ok(context, dr_devices_get_sockets(context->routing, &state->routingSockets));
}

void cmc_remember_interfaces(CmcServiceState* state, const cmm_system_config* config)
{
    // Entries are copied by value, so the next comparison still has the earlier configuration
    // after the manager has moved on to a new one.
    state->interfacesKnown = true;
    for (int i = 0; i < CMM_INTERFACE_ENTRIES; ++i)
        state->interfaces[i] = config->interfaces[i];
}

bool cmc_same_interfaces(const cmm_interface_entry* first, const cmm_interface_entry* second)
{
    // Entries are compared by position and only by index and flags, so the same interfaces in a
    // different order count as a change.
    for (int i = 0; i < CMM_INTERFACE_ENTRIES; ++i)
        if (first[i].interfaceIndex != second[i].interfaceIndex || first[i].flags != second[i].flags)
            return false;
    return true;
}

// Connects the manager client and takes its first timer.
bool cmc_open_manager(CmcManagerContext* context, CmcServiceState* state)
{
    // A failed create leaves a null handle. After any later failure the handle stays set, and
    // cmc_services_close disconnects and destroys it.
    aud_result result = cmm_client_create(context->environment, &context->managerClient);
    if (result != AUD_RESULT_OK) {
        context->managerClient = nullptr;
        return cmc_ok(context, result);
    }
    if (!cmc_ok(context, cmm_client_init(context->managerClient, CMC_CLIENT_NAME)))
        return false;
    // Context and callback are in place before the connect, so events raised while connecting
    // reach the owner; cmc_manager_event drops events that have no context.
    cmm_client_attach_context(context->managerClient, context);
    cmm_client_on_event(context->managerClient, cmc_manager_event);
    if (!cmc_ok(context, cmm_client_connect(context->managerClient)))
        return false;
    state->managerTimer = cmm_client_timeout(context->managerClient);
    return true;
}

bool cmc_services_open_before(CmcContext* context, CmcLoop* loop)
{
    CmcManagerContext* pc = managed(context);
    // With the manager switched off its handle stays null, and the watch and serve hooks skip it
    // by testing that handle.
    if (!pc->useManagerClient)
        return true;
    CmcServiceState* state = stateOf(loop);
    if (!cmc_open_manager(pc, state))
        return false;
    // The configuration the connect brought is the one a change is measured
    // against; the manager reports no event for it.
    if (const cmm_system_config* config = cmm_client_system_config(pc->managerClient))
        cmc_remember_interfaces(state, config);
    return true;
}

// Must run once the ConMon client is open, because initialize_browsing takes its interfaces from
// that client. The socket lists are fetched straight after each opening, so the first watch has
// them.
bool cmc_services_open_after(CmcContext* context, CmcLoop* loop)
{
    CmcServiceState* state = stateOf(loop);
    if (initialize_browsing(context) != AUD_RESULT_OK || !cmc_fetch_browse_sockets(context, state))
        return false;
    return initialize_routing(context) == AUD_RESULT_OK && cmc_fetch_routing_sockets(context, state);
}

// Tears every service down but the manager and opens them again on the
// interfaces the manager now reports.
bool cmc_reconnect(CmcContext* context, CmcLoop* loop)
{
    // Routing and browsing close before the ConMon client and reopen after it, since browsing must
    // pick up the new client's interfaces. A failure returns false with some services possibly
    // open; the close hook deals with the ones this file owns.
    cmc_close_routing(context);
    cmc_close_browsing(context);
    cmc_close_conmon(context);
    if (cmc_open_conmon(context, loop->side) != AUD_RESULT_OK || initialize_browsing(context) != AUD_RESULT_OK ||
        initialize_routing(context) != AUD_RESULT_OK)
        return false;
    // Times and socket lists taken from the old handles no longer apply. Both timers become due at
    // once, and the flags make the next watch refetch the lists before they reach select again.
    loop->conmonTimer = timeval{0, 0};
    stateOf(loop)->browseTimer = timeval{0, 0};
    cmc_routing_reset(context);
    context->browseSocketsChanged = 1;
    context->routingSocketsChanged = 1;
    return true;
}

bool cmc_serve_manager(CmcManagerContext* context, CmcLoop* loop, const CmcSelectSets& ready)
{
    CmcServiceState* state = stateOf(loop);
    int socket = cmm_client_socket(context->managerClient);
    bool socketReady = socket >= 0 && socket < FD_SETSIZE && FD_ISSET(socket, &ready.read);
    // A due timer is reason enough to process, even when the socket is silent; the call also
    // receives the timer to update.
    if ((socketReady || cmc_due_in(loop->side, state->managerTimer) == 0) &&
        !cmc_ok(context, cmm_client_process(context->managerClient, &state->managerTimer)))
        return false;

    // The event callback only records the change. The teardown happens here, after
    // cmm_client_process has returned, and not inside the kit's callback.
    if (context->managerConfigurationChanged) {
        context->managerConfigurationChanged = 0;
        const cmm_system_config* config = cmm_client_system_config(context->managerClient);
        // With nothing to compare against, the first configuration is taken as the baseline and
        // the open services are left alone.
        if (config && !state->interfacesKnown) {
            cmc_remember_interfaces(state, config);
        } else if (config && !cmc_same_interfaces(state->interfaces, config->interfaces)) {
            cmc_remember_interfaces(state, config);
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

bool cmc_services_watch(CmcContext* context, CmcLoop* loop, CmcSelectSets* sets, long long* waitUs)
{
    CmcManagerContext* pc = managed(context);
    CmcServiceState* state = stateOf(loop);
    if (pc->managerClient)
        cmc_socket_add(sets, cmm_client_socket(pc->managerClient));
    // Refetching comes before merging, so sockets of services closed by a reconnect are not handed
    // to select.
    if (context->browseSocketsChanged && !cmc_fetch_browse_sockets(context, state))
        return false;
    if (context->routingSocketsChanged && !cmc_fetch_routing_sockets(context, state))
        return false;
    cmc_sockets_merge(&state->browseSockets, sets);
    cmc_sockets_merge(&state->routingSockets, sets);
    // The wait is only ever lowered. If it comes in as 1000 and browsing is due in 350 us and the
    // manager in 700, it leaves as 350.
    if (context->browse)
        *waitUs = std::min(*waitUs, cmc_due_in(loop->side, state->browseTimer));
    if (pc->managerClient)
        *waitUs = std::min(*waitUs, cmc_due_in(loop->side, state->managerTimer));
    return true;
}

bool cmc_services_serve_before(CmcContext* context, CmcLoop* loop, const CmcSelectSets* ready)
{
    CmcManagerContext* pc = managed(context);
    CmcServiceState* state = stateOf(loop);
    // Starts from the full lists and keeps only the ready sockets. This must happen on every pass,
    // because cmc_services_serve_after reads routingReady without filtering it again.
    state->browseReady = state->browseSockets;
    state->routingReady = state->routingSockets;
    cmc_sockets_keep_ready(&state->browseReady, ready);
    cmc_sockets_keep_ready(&state->routingReady, ready);

    if (pc->managerClient && !cmc_serve_manager(pc, loop, *ready))
        return false;
    if (context->browse &&
        (state->browseReady.count > 0 || cmc_due_in(loop->side, state->browseTimer) == 0)) {
        if (!cmc_ok(context, dante_browse_process(context->browse, &state->browseReady, &state->browseTimer)))
            return false;
        // Cleared after processing, so a state change reported during the call above is cleared
        // with it.
        context->browseStateFlag = 0;
    }
    return true;
}

void cmc_services_serve_after(CmcContext* context, CmcLoop* loop, const CmcSelectSets*)
{
    CmcServiceState* state = stateOf(loop);
    // Requests in flight keep routing processed on each pass even when its ready list is empty, as
    // no routing timer is kept here.
    if (context->routing && (state->routingReady.count > 0 || dr_devices_requests_in_flight(context->routing) > 0))
        dr_devices_process(context->routing, &state->routingReady);
}

void cmc_services_close(CmcContext* context, CmcLoop*)
{
    // Safe to reach with any of the services unopened, since the handles are tested. The ConMon
    // client is not closed by this hook.
    cmc_close_manager(managed(context));
    cmc_routing_reset(context);
    cmc_close_routing(context);
    cmc_close_browsing(context);
}

// Filled by position, so the order here must follow the member order of CmcServices.
const CmcServices kServices = {cmc_services_open_before,  cmc_services_open_after,  cmc_services_watch,
                                cmc_services_serve_before, cmc_services_serve_after, cmc_services_close};

const CmcSide kSide = {CMC_SIDE_HOST_CLIENT, nullptr, nullptr, &kServices};

} // namespace

// The global function sets the base fields. Its leading :: is essential: an unqualified call would
// choose this overload and recurse without end. Do not call this on a running instance, as it
// overwrites the manager handle without destroying the client.
void cmc_init_context(CmcManagerContext* context)
{
    ::cmc_init_context(context);
    // Read once, at opening; an owner that wants no manager clears it between this call and
    // cmc_thread_func.
    context->useManagerClient = 1;
    context->managerClient = nullptr;
    context->managerOptionsChanged = 0;
    context->managerConfigurationChanged = 0;
    context->callbackOptionsChanged = nullptr;
    context->callbackConfigurationChanged = nullptr;
}

int cmc_thread_func(CmcManagerContext* context)
{
    CmcServiceState state;
    return cmc_run(context, &kSide, &state);
}

void cmc_manager_event(cmm_client* manager, uint32_t events)
{
    CmcManagerContext* context = static_cast<CmcManagerContext*>(cmm_client_attached_context(manager));
    if (!context)
        return;
    // The two bits are tested independently, so one call can report both. Each flag is raised
    // before the owner's callback runs, so the callback already sees it set.
    if (events & CMM_EVENT_OPTIONS_CHANGED) {
        context->managerOptionsChanged = 1;
        if (context->callbackOptionsChanged)
            context->callbackOptionsChanged(context);
    }
    if (events & CMM_EVENT_CONFIGURATION_CHANGED) {
        context->managerConfigurationChanged = 1;
        if (context->callbackConfigurationChanged)
            context->callbackConfigurationChanged(context);
    }
}

aud_result initialize_browsing(CmcContext* context)
{
    // No callback means browsing is not wanted: the result is success and the handle stays null,
    // which the hooks take as nothing to serve.
    if (!context->callbackBrowseDevice)
        return AUD_RESULT_OK;
    dante_interface_selection selection;
    dante_interface_selection_defaults(&selection);
    if (context->client) {
        const conmon_interface_list* networks = conmon_client_interfaces(context->client);
        // Replaces the default selection with the client's interfaces: two networks with indexes 3
        // and 5 give count 2 and the indexes 3, 5. Copying stops at CONMON_INTERFACES_MAX even if
        // the list reports more.
        selection.count = 0;
        for (uint32_t i = 0; networks && i < networks->count && i < CONMON_INTERFACES_MAX; ++i)
            selection.interfaceIndex[selection.count++] = networks->interfaces[i].interfaceIndex;
    }
    aud_result result = dante_browse_create(context->environment, DANTE_BROWSE_TYPES_DEFAULT, &context->browse);
    if (result != AUD_RESULT_OK) {
        context->browse = nullptr;
        return cmc_fail(context, result);
    }
    result = dante_browse_set_limit(context->browse, DANTE_BROWSE_LIMIT_DEFAULT);
    if (result == AUD_RESULT_OK) {
        // Callbacks and context are set before the start, because the change callbacks dereference
        // the attached context as soon as they fire.
        dante_browse_on_device(context->browse, context->callbackBrowseDevice);
        dante_browse_on_sockets_changed(context->browse, cmc_browse_sockets_changed);
        dante_browse_on_state_changed(context->browse, cmc_browse_state_changed);
        dante_browse_attach_context(context->browse, context);
        result = dante_browse_start(context->browse, context->client ? &selection : nullptr);
    }
    if (result != AUD_RESULT_OK) {
        // Destroys the half-opened browse and nulls the handle, so the later close hook does not
        // destroy it a second time.
        cmc_close_browsing(context);
        return cmc_fail(context, result);
    }
    return AUD_RESULT_OK;
}

aud_result initialize_routing(CmcContext* context)
{
    if (!context->callbackRoutingTick)
        return AUD_RESULT_OK;
    aud_result result = dr_devices_create(context->environment, &context->routing);
    if (result != AUD_RESULT_OK) {
        context->routing = nullptr;
        return cmc_fail(context, result);
    }
    result = dr_devices_set_request_limit(context->routing, CMC_REQUEST_TABLE);
    if (result != AUD_RESULT_OK) {
        // Deleted directly and not through cmc_close_routing, so the owner's closing callback does
        // not run for a collection that never became usable.
        dr_devices_delete(context->routing);
        context->routing = nullptr;
        return cmc_fail(context, result);
    }
    // Attached before the callback is registered, since cmc_routing_sockets_changed uses the
    // context without a null test.
    dr_devices_attach_context(context->routing, context);
    dr_devices_on_sockets_changed(context->routing, cmc_routing_sockets_changed);
    return AUD_RESULT_OK;
}

} // namespace zok
