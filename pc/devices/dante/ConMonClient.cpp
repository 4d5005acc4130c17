/*
 * Opens and closes the manager, conmon, browsing and routing handles kept in a CmcContext. Conmon
 * requests are answered through a callback, and a polling wait turns each one into a step that
 * either succeeds or fails. Handlers for sockets, browse state and manager events leave flags in
 * the context, and failures of the opening functions are kept in lastError. Browsing takes over
 * the interfaces of an open conmon client, so conmon has to be initialised before it for that to
 * apply. A null handle means closed, which lets the closing functions be called more than once.
 */
#include "devices/dante/ConMonClientInternal.h"

#include <cstring>

namespace zok {

namespace {

const char* const kClientName = "ConMonClient LIB";

// The opening waits for each answer in turn; the first failure is kept.
bool cmc_step(CmcContext* context, aud_result result, const conmon_request_ref& request)
{
    // A good result so far only says that the request went out. The answer's own result, or a
    // timeout, replaces it.
    if (result == AUD_RESULT_OK)
        result = cmc_wait_response(request, context->client, CMC_OPEN_WAIT_MS);
    if (result != AUD_RESULT_OK)
        context->lastError = result;
    return result == AUD_RESULT_OK;
}

// Runs the requests in order and stops at the first that fails. The client is left open then;
// initialize_conmon closes it.
bool cmc_open_steps(CmcContext* context)
{
    conmon_client* client = context->client;
    conmon_request_ref request = CONMON_REQUEST_REF_NONE;

    if (!cmc_step(context, conmon_client_open_connection(client, cmc_response_callback, &request), request))
        return false;
    const conmon_interface_list* networks = conmon_client_interfaces(client);
    // Only the first interface counts. Without one, localMac keeps the value it had.
    if (networks && networks->count > 0)
        std::memcpy(context->localMac, networks->interfaces[0].mac, sizeof context->localMac);

    if (context->transmitMetering &&
        !cmc_step(context, conmon_client_set_tx_metering_enabled(client, cmc_response_callback, &request, true),
                  request))
        return false;
    if (context->callbackControlMessage &&
        !cmc_step(context,
                  conmon_client_register_control_messages(client, cmc_response_callback, &request,
                                                          context->callbackControlMessage),
                  request))
        return false;

    // The handler is registered first and then called once directly, so the owner gets the present
    // state as well as later changes. The name below is handled the same way.
    if (context->callbackNetworksChanged) {
        conmon_client_on_networks_changed(client, context->callbackNetworksChanged);
        context->callbackNetworksChanged(client);
    }
    if (context->callbackNameChanged) {
        conmon_client_on_name_changed(client, context->callbackNameChanged);
        context->callbackNameChanged(client);
    }

    // The chained conditions send each request only after the one before it was answered well. One
    // handler serves both metering and status messages.
    conmon_message_handler* monitoring = context->callbackMonitoringMessage;
    if (monitoring &&
        !(cmc_step(context,
                   conmon_client_subscribe_global(client, cmc_response_callback, &request, CONMON_CHANNEL_STATUS),
                   request) &&
          cmc_step(context,
                   conmon_client_register_monitoring_messages(client, cmc_response_callback, &request,
                                                              CONMON_CHANNEL_METERING, 1, monitoring),
                   request) &&
          cmc_step(context,
                   conmon_client_register_monitoring_messages(client, cmc_response_callback, &request,
                                                              CONMON_CHANNEL_STATUS, 1, monitoring),
                   request)))
        return false;
    return true;
}

// Only leaves a mark for code that polls the context. The context must be attached to the handle
// before this can run, since it is used unchecked; the same goes for the two handlers below.
void cmc_browse_sockets_changed(dante_browse* browse)
{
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

// Stores the error and hands it back, so that a caller can record and return in one statement.
aud_result cmc_fail(CmcContext* context, aud_result result)
{
    context->lastError = result;
    return result;
}

} // namespace

// Without a sleep callback this returns at once, and cmc_wait_response then polls without a pause.
void cmc_sleep(CmcContext* context, uint32_t milliseconds)
{
    if (context->callbackSleep)
        context->callbackSleep(context, milliseconds);
}

// The timer is written only on success. If a step after the creation fails, the client stays in
// the context, where cmc_close_manager can release it.
aud_result cmc_open_manager(CmcContext* context, timeval* managerTimer)
{
    aud_result result = cmm_client_create(context->environment, &context->managerClient);
    if (result != AUD_RESULT_OK) {
        context->managerClient = nullptr;
        return cmc_fail(context, result);
    }
    result = cmm_client_init(context->managerClient, kClientName);
    if (result != AUD_RESULT_OK)
        return cmc_fail(context, result);
    // Context and handler are in place before connecting, so an event raised during the connection
    // finds both.
    cmm_client_attach_context(context->managerClient, context);
    cmm_client_on_event(context->managerClient, cmc_manager_event);
    result = cmm_client_connect(context->managerClient);
    if (result != AUD_RESULT_OK)
        return cmc_fail(context, result);
    *managerTimer = cmm_client_timeout(context->managerClient);
    return AUD_RESULT_OK;
}

// Also used to clean up after a failed opening, so it must cope with a client that got only part
// of the way.
void cmc_close_conmon(CmcContext* context)
{
    if (!context->client)
        return;
    conmon_request_ref request = CONMON_REQUEST_REF_NONE;
    // The answer is not waited for. No wait is active at this point, so cmc_response_callback
    // would drop it.
    conmon_client_set_tx_metering_enabled(context->client, cmc_response_callback, &request, false);
    conmon_client_close_connection(context->client);
    conmon_client_destroy(context->client);
    context->client = nullptr;
}

void cmc_close_browsing(CmcContext* context)
{
    if (!context->browse)
        return;
    dante_browse_stop(context->browse);
    dante_browse_destroy(context->browse);
    context->browse = nullptr;
}

void cmc_close_routing(CmcContext* context)
{
    if (!context->routing)
        return;
    // Called while the handle is still valid, so the owner can let go of what depends on it before
    // the deletion.
    if (context->callbackRoutingClosing)
        context->callbackRoutingClosing(context, context->routing);
    dr_devices_delete(context->routing);
    context->routing = nullptr;
}

void cmc_close_manager(CmcContext* context)
{
    if (!context->managerClient)
        return;
    cmm_client_disconnect(context->managerClient);
    cmm_client_destroy(context->managerClient);
    context->managerClient = nullptr;
}

void cmc_routing_reset(CmcContext* context)
{
    if (context->callbackRoutingReset)
        context->callbackRoutingReset(context);
}

// Must come before callbacks are set and handles opened, as it wipes the whole structure: an open
// handle would be lost without being closed. The zeroed callbacks leave browsing and routing off
// until the caller sets them.
void cmc_init_context(CmcContext* context)
{
    std::memset(context, 0, sizeof *context);
    context->useManagerClient = 1;
    context->useConMon = 1;
    context->rate = 1.0f;
}

// Accepts just the answer being waited for. Others, such as one that arrives after its wait has
// timed out, are ignored and cannot end a later wait.
void cmc_response_callback(conmon_client* client, conmon_request_ref request, aud_result result)
{
    CmcContext* context = static_cast<CmcContext*>(conmon_client_attached_context(client));
    if (!context || !context->awaitingResponse || context->awaitedRequest != request)
        return;
    context->responseResult = result;
    context->awaitingResponse = 0;
}

// Processes the client's pending work until the answer arrives or the time is up. The context
// holds a single awaited request, so waits must not overlap.
aud_result cmc_wait_response(conmon_request_ref request, conmon_client* client, uint32_t timeoutMs)
{
    CmcContext* context = static_cast<CmcContext*>(conmon_client_attached_context(client));
    CmcTime now = cmc_now();
    // Split into seconds and microseconds: 2500 ms become 2 s and 500000 us.
    CmcTime deadline = cmc_timeval_add(now, CmcTime{timeoutMs / 1000, (timeoutMs % 1000) * 1000});
    // Set before the first processing call, because the callback drops an answer that does not
    // match these fields.
    context->awaitedRequest = request;
    context->responseResult = AUD_RESULT_OK;
    context->awaitingResponse = 1;
    while (context->awaitingResponse && !cmc_time_before(deadline, now)) {
        conmon_client_process_pending(client, nullptr);
        now = cmc_now();
        cmc_sleep(context, 1);
    }
    context->awaitedRequest = CONMON_REQUEST_REF_NONE;
    // Still set means that no answer came. Clearing it makes the callback ignore a late one.
    if (context->awaitingResponse) {
        context->awaitingResponse = 0;
        return AUD_RESULT_TIMED_OUT;
    }
    return context->responseResult;
}

// The events are bits and may come together, so both are tested. Each flag is set before its
// callback, which can therefore rely on it.
void cmc_manager_event(cmm_client* manager, uint32_t events)
{
    CmcContext* context = static_cast<CmcContext*>(cmm_client_attached_context(manager));
    if (!context)
        return;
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

// The pending mark is cleared when conmon is not used or has opened fully. After a failure it
// keeps its value and the client is closed again.
aud_result initialize_conmon(CmcContext* context)
{
    if (!context->useConMon) {
        context->connectPending = 0;
        return AUD_RESULT_OK;
    }
    conmon_client_settings* config = conmon_client_settings_new(kClientName);
    if (!config)
        return cmc_fail(context, AUD_RESULT_NO_MEMORY);
    if (context->callbackMonitoringMessage || context->transmitMetering)
        conmon_client_settings_option_on(config, CONMON_CLIENT_OPTION_MONITORING);
    conmon_client_settings_host(config);
    aud_result result = conmon_client_create(context->environment, config, &context->client);
    // The settings are needed only for the creation and are freed here on both outcomes, ahead of
    // the error check.
    conmon_client_settings_free(config);
    if (result != AUD_RESULT_OK) {
        context->client = nullptr;
        return cmc_fail(context, result);
    }
    // Must precede the opening steps: the wait and the response callback both get the context from
    // the client.
    conmon_client_attach_context(context->client, context);
    conmon_client_set_request_limit(context->client, CMC_REQUEST_TABLE);

    if (cmc_open_steps(context)) {
        context->connectPending = 0;
        return AUD_RESULT_OK;
    }
    cmc_close_conmon(context);
    // Still the error of the failed step, as closing does not write lastError.
    return context->lastError;
}

// Does nothing, and reports success, when no device callback is set.
aud_result initialize_browsing(CmcContext* context)
{
    if (!context->callbackBrowseDevice)
        return AUD_RESULT_OK;
    dante_interface_selection selection;
    dante_interface_selection_defaults(&selection);
    if (context->client) {
        const conmon_interface_list* networks = conmon_client_interfaces(context->client);
        // The defaults are replaced by the interfaces conmon uses, up to the size of the array. If
        // conmon lists none, the count stays 0.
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
        dante_browse_on_device(context->browse, context->callbackBrowseDevice);
        dante_browse_on_sockets_changed(context->browse, cmc_browse_sockets_changed);
        dante_browse_on_state_changed(context->browse, cmc_browse_state_changed);
        dante_browse_attach_context(context->browse, context);
        // The handlers and the context are attached before the start, since the handlers use the
        // context from their first call. Without a conmon client no selection is passed.
        result = dante_browse_start(context->browse, context->client ? &selection : nullptr);
    }
    if (result != AUD_RESULT_OK) {
        cmc_close_browsing(context);
        return cmc_fail(context, result);
    }
    return AUD_RESULT_OK;
}

// Depends on the tick callback alone: without it, routing stays closed and the result is still
// success.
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
        // Deleted directly and not through cmc_close_routing, so the owner's closing callback is
        // not called for a handle whose setup never finished.
        dr_devices_delete(context->routing);
        context->routing = nullptr;
        return cmc_fail(context, result);
    }
    // Attached before the handler is registered, because the handler writes to the context without
    // checking it.
    dr_devices_attach_context(context->routing, context);
    dr_devices_on_sockets_changed(context->routing, cmc_routing_sockets_changed);
    return AUD_RESULT_OK;
}

} // namespace zok
