/*
 * Opens, waits on and closes a control-and-monitoring client whose requests are answered through a
 * callback. Each opening step makes a request and then processes the client's pending work until
 * cmc_response_callback has recorded the answer in the shared CmcContext or the time is up. The
 * context must therefore be attached to the client before the first wait. A step that fails ends
 * the opening, and the client is then closed again.
 */
#include "conmon/ConMonClientInternal.h"

#include <cstring>

namespace {

// The opening waits for each answer in turn; the first failure is kept. The
// request id is read through the pointer once the request was made.
bool cmc_step(CmcContext* context, const CmcSide* side, aud_result result, const conmon_request_ref* request,
              int line)
{
    // The order in which a call's arguments are evaluated is not fixed, so a request id passed by
    // value could be read before the call that fills it in.
    if (result == AUD_RESULT_OK)
        result = cmc_wait_on_side(*request, context->client, CMC_OPEN_WAIT_MS, side);
    // Catches a request that could not be made as well as one that was refused or timed out.
    if (result != AUD_RESULT_OK) {
        context->lastError = result;
        cmc_report(side, line, "initialize_conmon", result);
    }
    return result == AUD_RESULT_OK;
}

bool cmc_open_steps(CmcContext* context, const CmcSide* side)
{
    conmon_client* client = context->client;
    conmon_request_ref request = CONMON_REQUEST_REF_NONE;

    if (!cmc_step(context, side, conmon_client_open_connection(client, cmc_response_callback, &request), &request,
                  __LINE__))
        return false;
    // Asked for only once the connection is open. With no interface listed, localMac keeps what it
    // held.
    const conmon_interface_list* networks = conmon_client_interfaces(client);
    if (networks && networks->count > 0)
        std::memcpy(context->localMac, networks->interfaces[0].mac, sizeof context->localMac);

    if (context->transmitMetering &&
        !cmc_step(context, side, conmon_client_set_tx_metering_enabled(client, cmc_response_callback, &request, true),
                  &request, __LINE__))
        return false;
    if (context->callbackControlMessage &&
        !cmc_step(context, side,
                  conmon_client_register_control_messages(client, cmc_response_callback, &request,
                                                          context->callbackControlMessage),
                  &request, __LINE__))
        return false;

    // After registering, the callback is also called once directly, so its owner learns the
    // present state without waiting for a change.
    if (context->callbackNetworksChanged) {
        conmon_client_on_networks_changed(client, context->callbackNetworksChanged);
        context->callbackNetworksChanged(client);
    }
    if (context->callbackNameChanged) {
        conmon_client_on_name_changed(client, context->callbackNameChanged);
        context->callbackNameChanged(client);
    }

    // Without a monitoring callback the opening is already complete. Otherwise the three steps run
    // in order and the first failure stops the chain.
    conmon_message_handler* monitoring = context->callbackMonitoringMessage;
    return !monitoring ||
           (cmc_step(context, side,
                     conmon_client_subscribe_global(client, cmc_response_callback, &request, CONMON_CHANNEL_STATUS),
                     &request, __LINE__) &&
            cmc_step(context, side,
                     conmon_client_register_monitoring_messages(client, cmc_response_callback, &request,
                                                                CONMON_CHANNEL_METERING, 1, monitoring),
                     &request, __LINE__) &&
            cmc_step(context, side,
                     conmon_client_register_monitoring_messages(client, cmc_response_callback, &request,
                                                                CONMON_CHANNEL_STATUS, 1, monitoring),
                     &request, __LINE__));
}

// For failures outside cmc_step; hands the result back so that a caller can record, report and
// return in one statement.
aud_result cmc_open_failed(CmcContext* context, const CmcSide* side, int line, aud_result result)
{
    context->lastError = result;
    cmc_report(side, line, "initialize_conmon", result);
    return result;
}

} // namespace

// Without a sleep callback this returns at once, and the wait loop then polls without a pause.
void cmc_sleep(CmcContext* context, uint32_t milliseconds)
{
    if (context->callbackSleep)
        context->callbackSleep(context, milliseconds);
}

void cmc_report(const CmcSide* side, int line, const char* function, aud_result error)
{
    if (side && side->report)
        side->report(line, function, error);
}

// Clears every field first, then sets those whose default is not zero; 0 would be a valid
// descriptor, hence -1. Used on a context with an open client, it would lose the pointer to it.
void cmc_init_context(CmcContext* context)
{
    std::memset(context, 0, sizeof *context);
    context->useConMon = 1;
    context->rate = 1.0f;
    context->wakeDescriptor = -1;
}

// Accepts only the answer being waited for. A late answer to a request that timed out, or one
// nobody waits for, is dropped here.
void cmc_response_callback(conmon_client* client, conmon_request_ref request, aud_result result)
{
    CmcContext* context = static_cast<CmcContext*>(conmon_client_attached_context(client));
    if (!context || !context->awaitingResponse || context->awaitedRequest != request)
        return;
    context->responseResult = result;
    context->awaitingResponse = 0;
}

aud_result cmc_wait_on_side(conmon_request_ref request, conmon_client* client, uint32_t timeoutMs,
                            const CmcSide* side)
{
    CmcContext* context = static_cast<CmcContext*>(conmon_client_attached_context(client));
    CmcTime now = cmc_side_now(side);
    // Splits milliseconds into seconds and microseconds: 2500 becomes 2 s and 500000 us.
    CmcTime deadline = cmc_timeval_add(now, CmcTime{timeoutMs / 1000, (timeoutMs % 1000) * 1000});
    context->awaitedRequest = request;
    context->responseResult = AUD_RESULT_OK;
    // Set before any processing, since the callback ignores answers while this flag is clear.
    context->awaitingResponse = 1;
    // The deadline itself still counts as in time, so even a timeout of 0 processes pending work
    // once.
    while (context->awaitingResponse && !cmc_time_before(deadline, now)) {
        conmon_client_process_pending(client, nullptr);
        now = cmc_side_now(side);
        cmc_sleep(context, 1);
    }
    context->awaitedRequest = CONMON_REQUEST_REF_NONE;
    // A flag still set means that no answer came; it is cleared so that the callback accepts
    // nothing further.
    if (context->awaitingResponse) {
        context->awaitingResponse = 0;
        return AUD_RESULT_TIMED_OUT;
    }
    return context->responseResult;
}

aud_result cmc_wait_response(conmon_request_ref request, conmon_client* client, uint32_t timeoutMs)
{
    return cmc_wait_on_side(request, client, timeoutMs, nullptr);
}

aud_result cmc_open_conmon(CmcContext* context, const CmcSide* side)
{
    // Switched off counts as success: no client is created and nothing remains pending.
    if (!context->useConMon) {
        context->connectPending = 0;
        return AUD_RESULT_OK;
    }
    conmon_client_settings* config = conmon_client_settings_new(CMC_CLIENT_NAME);
    if (!config)
        return cmc_open_failed(context, side, __LINE__, AUD_RESULT_NO_MEMORY);
    if (context->callbackMonitoringMessage || context->transmitMetering)
        conmon_client_settings_option_on(config, CONMON_CLIENT_OPTION_MONITORING);
    if (side && (side->flags & CMC_SIDE_HOST_CLIENT))
        conmon_client_settings_host(config);
    aud_result result = conmon_client_create(context->environment, config, &context->client);
    // Freed before the result is looked at, so both outcomes release the settings.
    conmon_client_settings_free(config);
    if (result != AUD_RESULT_OK) {
        // cmc_close_conmon takes a null client as nothing to close.
        context->client = nullptr;
        return cmc_open_failed(context, side, __LINE__, result);
    }
    // The callback and the wait both find the context through the client, so this comes before the
    // first step.
    conmon_client_attach_context(context->client, context);
    conmon_client_set_request_limit(context->client, CMC_REQUEST_TABLE);

    if (cmc_open_steps(context, side)) {
        context->connectPending = 0;
        return AUD_RESULT_OK;
    }
    // Closing leaves lastError alone, so the failed step's error is what gets returned.
    // connectPending is not cleared on this path.
    cmc_close_conmon(context);
    return context->lastError;
}

aud_result initialize_conmon(CmcContext* context)
{
    return cmc_open_conmon(context, nullptr);
}

// Metering is switched off without waiting for the answer. Clearing the pointer at the end makes a
// second call do nothing.
void cmc_close_conmon(CmcContext* context)
{
    if (!context->client)
        return;
    conmon_request_ref request = CONMON_REQUEST_REF_NONE;
    conmon_client_set_tx_metering_enabled(context->client, cmc_response_callback, &request, false);
    conmon_client_close_connection(context->client);
    conmon_client_destroy(context->client);
    context->client = nullptr;
}
