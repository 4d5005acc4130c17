#include "bridge/ConMonClient.h"

#include "bridge/Bridge.h"
#include "platform/PlatClock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/select.h>

namespace {

// The set that select waits on, and the highest socket in it.
struct CmcSelectSets {
    fd_set read;
    int highest;
};

// Producers on other threads read the flag before they take the queue lock.
uint32_t cmc_running(const CmcContext* context)
{
    return __atomic_load_n(&context->running, __ATOMIC_ACQUIRE);
}

void cmc_set_running(CmcContext* context, uint32_t running)
{
    __atomic_store_n(&context->running, running, __ATOMIC_RELEASE);
}

void cmc_report_failure(int line, const char* function, aud_result error)
{
    bridge_log("AUD_FALSE ConMonClient:%d %s (error %d)\n", line, function, error);
}

void cmc_sleep(CmcContext* context, uint32_t milliseconds)
{
    if (context->callbackSleep)
        context->callbackSleep(context, milliseconds);
}

void cmc_lock(CmcContext* context)
{
    if (context->callbackLock)
        context->callbackLock(context);
}

void cmc_unlock(CmcContext* context)
{
    if (context->callbackUnlock)
        context->callbackUnlock(context);
}

CmcTime cmc_now(void)
{
    timeval now;
    PLAT_ClockNow(&now);
    return CmcTime{static_cast<uint32_t>(now.tv_sec), static_cast<uint32_t>(now.tv_usec)};
}

bool cmc_time_before(CmcTime first, CmcTime second)
{
    return first.seconds < second.seconds ||
           (first.seconds == second.seconds && first.microseconds < second.microseconds);
}

// An fd_set holds sockets below FD_SETSIZE only; others are left out.
void cmc_socket_set_add(fd_set* set, int* highest, int socket)
{
    if (socket < 0 || socket >= CMC_SELECT_MAX || FD_ISSET(socket, set))
        return;
    FD_SET(socket, set);
    if (socket > *highest)
        *highest = socket;
}

void cmc_sockets_merge(const conmon_socket_list* sockets, CmcSelectSets* sets)
{
    for (uint32_t i = 0; i < sockets->count && i < CONMON_SOCKETS_MAX; ++i)
        cmc_socket_set_add(&sets->read, &sets->highest, sockets->socket[i]);
}

// The platform processes only what select reported ready.
void cmc_sockets_keep_ready(conmon_socket_list* sockets, const CmcSelectSets* sets)
{
    uint32_t kept = 0;
    for (uint32_t i = 0; i < sockets->count && i < CONMON_SOCKETS_MAX; ++i) {
        int socket = sockets->socket[i];
        if (socket >= 0 && socket < CMC_SELECT_MAX && FD_ISSET(socket, &sets->read))
            sockets->socket[kept++] = socket;
    }
    sockets->count = kept;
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

// Microseconds until the platform's timer, 0 when it is due.
long long cmc_timer_due_in(const timeval& timer)
{
    timeval now;
    PLAT_ClockNow(&now);
    long long left = (static_cast<long long>(timer.tv_sec) - now.tv_sec) * 1000000 + (timer.tv_usec - now.tv_usec);
    return left > 0 ? left : 0;
}

// Step by step the opening waits for each answer; the first failure is kept.
// The request id is read through the pointer once the request was made.
bool cmc_step(CmcContext* context, aud_result result, const conmon_request_ref* request, int line)
{
    if (result == AUD_RESULT_OK)
        result = cmc_wait_response(*request, context->client, CMC_OPEN_WAIT_MS);
    if (result != AUD_RESULT_OK) {
        context->lastError = result;
        cmc_report_failure(line, "initialize_conmon", result);
    }
    return result == AUD_RESULT_OK;
}

bool cmc_open_steps(CmcContext* context)
{
    conmon_client* client = context->client;
    conmon_request_ref request = CONMON_REQUEST_REF_NONE;

    if (!cmc_step(context, conmon_client_open_connection(client, cmc_response_callback, &request), &request, __LINE__))
        return false;
    const conmon_interface_list* networks = conmon_client_interfaces(client);
    if (networks && networks->count > 0)
        std::memcpy(context->localMac, networks->interfaces[0].mac, sizeof context->localMac);

    if (context->transmitMetering &&
        !cmc_step(context, conmon_client_set_tx_metering_enabled(client, cmc_response_callback, &request, true),
                  &request, __LINE__))
        return false;
    if (context->callbackControlMessage &&
        !cmc_step(context,
                  conmon_client_register_control_messages(client, cmc_response_callback, &request,
                                                          context->callbackControlMessage),
                  &request, __LINE__))
        return false;

    if (context->callbackNetworksChanged) {
        conmon_client_on_networks_changed(client, context->callbackNetworksChanged);
        context->callbackNetworksChanged(client);
    }
    if (context->callbackNameChanged) {
        conmon_client_on_name_changed(client, context->callbackNameChanged);
        context->callbackNameChanged(client);
    }

    if (context->callbackMonitoringMessage) {
        conmon_message_handler* callback = context->callbackMonitoringMessage;
        if (!cmc_step(context,
                      conmon_client_subscribe_global(client, cmc_response_callback, &request, CONMON_CHANNEL_STATUS),
                      &request, __LINE__) ||
            !cmc_step(context,
                      conmon_client_register_monitoring_messages(client, cmc_response_callback, &request,
                                                                 CONMON_CHANNEL_METERING, 1, callback),
                      &request, __LINE__) ||
            !cmc_step(context,
                      conmon_client_register_monitoring_messages(client, cmc_response_callback, &request,
                                                                 CONMON_CHANNEL_STATUS, 1, callback),
                      &request, __LINE__))
            return false;
    }
    return true;
}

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

// Stops the queues: running is cleared under the lock, so that a producer
// that read it as set before this either queued its record before the lists
// are taken here, or finds it clear under the lock and drops the record.
void cmc_free_queues(CmcContext* context)
{
    cmc_lock(context);
    cmc_set_running(context, 0);
    CmcMessage* messages = context->messageList;
    CmcMessage* metering = context->latestMetering;
    CmcSubscription* subscriptions = context->subscriptionList;
    context->messageList = nullptr;
    context->latestMetering = nullptr;
    context->subscriptionList = nullptr;
    cmc_unlock(context);

    if (metering) {
        metering->next = messages;
        messages = metering;
    }
    while (messages) {
        CmcMessage* next = messages->next;
        std::free(messages->deviceName);
        std::free(messages);
        messages = next;
    }
    while (subscriptions) {
        CmcSubscription* next = subscriptions->next;
        std::free(subscriptions);
        subscriptions = next;
    }
}

// One pass of the loop after the sends: wait for the sockets at most a
// millisecond (less when the platform's timer falls due earlier), then let
// the platform process what became ready.
bool cmc_serve_sockets(CmcContext* context, timeval* conmonTimer)
{
    CmcSelectSets sets;
    FD_ZERO(&sets.read);
    sets.highest = -1;
    conmon_socket_list sockets{};
    if (context->client) {
        conmon_client_sockets(context->client, &sockets);
        cmc_sockets_merge(&sockets, &sets);
    }

    long long waitUs = 1000;
    if (context->client) {
        long long dueUs = cmc_timer_due_in(*conmonTimer);
        if (dueUs < waitUs)
            waitUs = dueUs;
    }
    timeval timeout{0, static_cast<suseconds_t>(waitUs)};

    int ready = select(sets.highest + 1, &sets.read, nullptr, nullptr, &timeout);
    if (ready < 0) {
        // A signal only cuts the wait short.
        if (errno == EINTR)
            return true;
        context->lastError = cmc_system_error(errno);
        cmc_report_failure(__LINE__, "cmc_thread_func", context->lastError);
        return false;
    }
    if (!context->client)
        return true;
    cmc_sockets_keep_ready(&sockets, &sets);
    if (sockets.count > 0 || cmc_timer_due_in(*conmonTimer) == 0)
        conmon_client_process_ready(context->client, &sockets, conmonTimer);
    return true;
}

// How many records a send pass may hand over now; 0 when it must not send.
uint32_t cmc_pass_budget(conmon_client* client, CmcContext* context, CmcTime* now)
{
    uint32_t size = conmon_client_request_limit(client);
    uint32_t inUse = conmon_client_requests_in_flight(client);
    *now = cmc_now();
    if (!cmc_running(context))
        return 0;
    return cmc_pass_count(context->rate, context->lastSendTime, *now, size, inUse);
}

// Moves up to count records from the head of a queue to the private list's
// tail; the caller holds the lock.
template <typename Node>
uint32_t cmc_take(Node** queue, Node*** tail, uint32_t count)
{
    uint32_t taken = 0;
    while (taken < count && *queue) {
        Node* node = *queue;
        *queue = node->next;
        node->next = nullptr;
        **tail = node;
        *tail = &node->next;
        ++taken;
    }
    return taken;
}

} // namespace

void cmc_init_context(CmcContext* context)
{
    std::memset(context, 0, sizeof *context);
    context->useManagerClient = 0;
    context->useConMon = 1;
    context->rate = 1.0f;
}

CmcTime cmc_timeval_add(CmcTime first, CmcTime second)
{
    uint64_t microseconds = static_cast<uint64_t>(first.microseconds) + second.microseconds;
    return CmcTime{static_cast<uint32_t>(first.seconds + second.seconds + microseconds / 1000000),
                   static_cast<uint32_t>(microseconds % 1000000)};
}

uint32_t cmc_pass_interval_us(float rate)
{
    if (rate >= 1.0f)
        return 1000;
    if (!(rate > 0.0f))
        return 0;
    double interval = 1000.0 / rate;
    return interval >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(interval);
}

uint32_t cmc_pass_count(float rate, CmcTime lastSend, CmcTime now, uint32_t tableSize, uint32_t inUse)
{
    uint32_t interval = cmc_pass_interval_us(rate);
    if (interval == 0)
        return 0;
    // A last send after now means the system clock was set back: waiting
    // for it to catch up would hold every queue back that long.
    CmcTime due = cmc_timeval_add(lastSend, CmcTime{interval / 1000000, interval % 1000000});
    if (!cmc_time_before(now, lastSend) && !cmc_time_before(due, now))
        return 0;
    double count = static_cast<double>(interval / 1000) * rate + 0.5;
    if (count < 1.0 || inUse + CMC_FREE_SLOTS >= tableSize)
        return 0;
    uint32_t room = tableSize - inUse - CMC_FREE_SLOTS;
    return count < room ? static_cast<uint32_t>(count) : room;
}

void cmc_response_callback(conmon_client* client, conmon_request_ref request, aud_result result)
{
    CmcContext* context = static_cast<CmcContext*>(conmon_client_attached_context(client));
    if (!context || !context->awaitingResponse || context->awaitedRequest != request)
        return;
    context->responseResult = result;
    context->awaitingResponse = 0;
}

aud_result cmc_wait_response(conmon_request_ref request, conmon_client* client, uint32_t timeoutMs)
{
    CmcContext* context = static_cast<CmcContext*>(conmon_client_attached_context(client));
    CmcTime now = cmc_now();
    CmcTime deadline = cmc_timeval_add(now, CmcTime{timeoutMs / 1000, (timeoutMs % 1000) * 1000});
    context->awaitedRequest = request;
    context->responseResult = AUD_RESULT_OK;
    context->awaitingResponse = 1;
    while (context->awaitingResponse && !cmc_time_before(deadline, now)) {
        conmon_client_process_pending(client, nullptr);
        now = cmc_now();
        cmc_sleep(context, 1);
    }
    context->awaitedRequest = CONMON_REQUEST_REF_NONE;
    if (context->awaitingResponse) {
        context->awaitingResponse = 0;
        return AUD_RESULT_TIMED_OUT;
    }
    return context->responseResult;
}

aud_result initialize_conmon(CmcContext* context)
{
    if (!context->useConMon) {
        context->connectPending = 0;
        return AUD_RESULT_OK;
    }
    conmon_client_settings* config = conmon_client_settings_new("ConMonClient LIB");
    if (!config) {
        context->lastError = AUD_RESULT_NO_MEMORY;
        cmc_report_failure(__LINE__, __func__, context->lastError);
        return context->lastError;
    }
    if (context->callbackMonitoringMessage || context->transmitMetering)
        conmon_client_settings_option_on(config, CONMON_CLIENT_OPTION_MONITORING);
    aud_result result = conmon_client_create(context->environment, config, &context->client);
    conmon_client_settings_free(config);
    if (result != AUD_RESULT_OK) {
        context->client = nullptr;
        context->lastError = result;
        cmc_report_failure(__LINE__, __func__, result);
        return result;
    }
    conmon_client_attach_context(context->client, context);
    conmon_client_set_request_limit(context->client, CMC_REQUEST_TABLE);

    if (cmc_open_steps(context)) {
        context->connectPending = 0;
        return AUD_RESULT_OK;
    }
    cmc_close_conmon(context);
    return context->lastError;
}

int cmc_thread_func(CmcContext* context)
{
    cmc_set_running(context, 1);
    context->lastError = aud_env_open(&context->environment);
    if (context->lastError != AUD_RESULT_OK) {
        context->environment = nullptr;
        cmc_report_failure(__LINE__, __func__, context->lastError);
    } else if (initialize_conmon(context) == AUD_RESULT_OK) {
        // Long past, so the platform's timer is served at the first pass.
        timeval conmonTimer{0, 0};
        while (!(context->callbackShouldStop && context->callbackShouldStop(context))) {
            if (context->callbackPeriodic)
                context->callbackPeriodic(context);
            if (context->useConMon && context->client) {
                cmc_send_messages(context->client, context);
                do_all_commands(context->client, context);
                if (context->lastError != AUD_RESULT_OK)
                    break;
            }
            if (!cmc_serve_sockets(context, &conmonTimer))
                break;
            cmc_sleep(context, 1);
        }
    }

    cmc_close_conmon(context);
    if (context->environment) {
        aud_env_release(context->environment);
        context->environment = nullptr;
    }
    cmc_free_queues(context);
    return 0;
}

int cmc_enqueue_message(CmcContext* context, const CmcMessage* message)
{
    if (!cmc_running(context))
        return 0;
    if (message->length > CMC_BODY_MAX)
        return 0;
    CmcMessage* node = static_cast<CmcMessage*>(std::malloc(sizeof(CmcMessage)));
    if (!node)
        return cmc_running(context);
    std::memcpy(node, message, sizeof(CmcMessage));
    node->next = nullptr;
    node->deviceName = nullptr;
    if (message->deviceName) {
        node->deviceName = strdup(message->deviceName);
        if (!node->deviceName) {
            std::free(node);
            return cmc_running(context);
        }
    }

    CmcMessage* discarded = nullptr;
    int queued = 1;
    cmc_lock(context);
    if (!cmc_running(context)) {
        discarded = node;
        queued = 0;
    } else if (node->kind == CMC_KIND_METERING) {
        discarded = context->latestMetering;
        context->latestMetering = node;
    } else {
        CmcMessage** tail = &context->messageList;
        while (*tail)
            tail = &(*tail)->next;
        *tail = node;
    }
    cmc_unlock(context);

    if (discarded) {
        std::free(discarded->deviceName);
        std::free(discarded);
    }
    return queued;
}

void cmc_send_messages(conmon_client* client, CmcContext* context)
{
    CmcTime now;
    uint32_t count = cmc_pass_budget(client, context, &now);
    if (count == 0)
        return;

    CmcMessage* taken = nullptr;
    CmcMessage** tail = &taken;
    cmc_lock(context);
    uint32_t takenCount = cmc_take(&context->messageList, &tail, count);
    if (takenCount < count && context->latestMetering) {
        *tail = context->latestMetering;
        context->latestMetering = nullptr;
        ++takenCount;
    }
    cmc_unlock(context);
    if (takenCount == 0)
        return;

    while (taken) {
        CmcMessage* node = taken;
        taken = node->next;
        conmon_request_ref request = CONMON_REQUEST_REF_NONE;
        if (node->kind == CMC_KIND_CONTROL)
            conmon_client_send_control_message(client, cmc_response_callback, &request,
                                               node->deviceName ? node->deviceName : "", CONMON_INSTANCE_ANY,
                                               node->vendorId, node->body, node->length);
        else if (node->kind == CMC_KIND_METERING || node->kind == CMC_KIND_STATUS || node->kind == CMC_KIND_LOCAL)
            conmon_client_send_monitoring_message(client, cmc_response_callback, &request, node->kind,
                                                  CONMON_INSTANCE_ANY, node->vendorId, node->body, node->length);
        std::free(node->deviceName);
        std::free(node);
    }
    context->lastSendTime = now;
}

// A subscription the platform refuses leaves the module without ConMon: the
// code is kept as the last error, which ends the loop.
void do_all_commands(conmon_client* client, CmcContext* context)
{
    CmcTime now;
    uint32_t count = cmc_pass_budget(client, context, &now);
    if (count == 0)
        return;

    CmcSubscription* taken = nullptr;
    CmcSubscription** tail = &taken;
    cmc_lock(context);
    uint32_t takenCount = cmc_take(&context->subscriptionList, &tail, count);
    cmc_unlock(context);
    if (takenCount == 0)
        return;

    while (taken) {
        CmcSubscription* node = taken;
        taken = node->next;
        if (context->lastError == AUD_RESULT_OK) {
            node->deviceName[CMC_SUBSCRIPTION_NAME_BYTES - 1] = '\0';
            conmon_request_ref request = CONMON_REQUEST_REF_NONE;
            aud_result result =
                node->kind == CMC_SUBSCRIBE
                    ? conmon_client_subscribe(client, cmc_response_callback, &request, CONMON_CHANNEL_METERING,
                                              node->deviceName)
                    : conmon_client_unsubscribe(client, cmc_response_callback, &request, CONMON_CHANNEL_METERING,
                                                node->deviceName);
            if (result != AUD_RESULT_OK) {
                context->lastError = result;
                cmc_report_failure(__LINE__, __func__, result);
            }
        }
        std::free(node);
    }
    context->lastSendTime = now;
}
