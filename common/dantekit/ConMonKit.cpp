/*
 * Implements the ConMon client calls over a socket to a hub. Each call that needs an answer goes
 * through kit_request, which sends it under a new id and keeps the handler and a deadline. Nothing
 * happens in the background: replies, state changes and messages are read, and handlers and
 * callbacks run, only inside the process calls. A client is created, then connected, and takes
 * other requests once the hub has accepted the connection. There is no locking, so the caller must
 * keep a client to one thread at a time.
 */
#include "dantekit/ConMonKit.h"

#include "dantekit/DanteHubLink.h"
#include "dantekit/DanteKitTime.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <unistd.h>
#include <vector>

// Compared by memcmp over its full size; it has no terminator to rely on and must not be used as a
// C string.
const uint8_t CONMON_VENDOR_ID_AUDINATE[CONMON_VENDOR_ID_BYTES] = {'A', 'u', 'd', 'i', 'n', 'a', 't', 'e'};

// The clients need nothing of the environment here; it stays a handle of
// its own so that callers open and release it as the platform asks.
struct aud_env {
};

// The two has flags tell a value that was set from one that was not, so an empty name given on
// purpose does not fall back to the environment.
struct conmon_client_settings {
    uint32_t options = 0;
    bool hasHubPort = false;
    uint16_t hubPort = 0;
    bool hasDeviceName = false;
    std::string deviceName;
    bool host = false;
};

namespace {

// One more than the local channel's number, so that channel numbers can index the callback table
// directly.
enum { KIT_CHANNELS = CONMON_CHANNEL_LOCAL + 1 };

} // namespace

struct conmon_client {
    // A request that was sent and has no result yet. The handler may be null, and the deadline is
    // a point in time, not a duration.
    struct KitRequest {
        conmon_request_ref id;
        conmon_reply_handler* handler;
        timeval deadline;
    };

    int socket = -1;
    sockaddr_in hub{};
    uint32_t options = 0;
    // The name asked for when connecting. The one the hub reports is kept in name, which stays
    // empty until the first state message.
    std::string requestedName;
    bool host = false;
    void* context = nullptr;
    bool connected = false;
    // Id of the connect request while it is in flight, otherwise none. It lets kit_finish_request
    // tell the result that decides connected from other results.
    conmon_request_ref connectRequest = CONMON_REQUEST_REF_NONE;
    char name[CONMON_NAME_BYTES] = {};
    conmon_interface_list networks{};
    conmon_message_handler* controlCallback = nullptr;
    // Indexed by channel number. A message for a channel whose entry is null is dropped.
    conmon_message_handler* monitoringCallback[KIT_CHANNELS] = {};
    conmon_event_handler* networksChanged = nullptr;
    conmon_event_handler* nameChanged = nullptr;
    uint32_t maxRequests = CONMON_REQUEST_LIMIT_DEFAULT;
    std::vector<KitRequest> requests;
    conmon_request_ref lastRequest = CONMON_REQUEST_REF_NONE;
};

namespace {

using KitRequest = conmon_client::KitRequest;

} // namespace

namespace {

bool kit_send(conmon_client* client, uint16_t type, conmon_request_ref request, const void* body, size_t size)
{
    // No message of the kit is larger than a full DanteHubMessage, so anything above that is
    // refused before it reaches the socket.
    if (size > sizeof(DanteHubMessage))
        return false;
    return dante_hub_send(client->socket, client->hub, type, request, body, size);
}

// The common way out for all requests. On success the handler will be called once, with the hub's
// result or a timeout, unless the connection is closed first. On failure nothing is recorded and
// the handler is never called.
aud_result kit_request(conmon_client* client, conmon_reply_handler* handler, conmon_request_ref* request,
                        uint16_t type, const void* body, size_t size)
{
    if (!client)
        return AUD_RESULT_BAD_ARGUMENT;
    // Connecting is the one request that can go out before the hub has accepted the client.
    if (type != DANTE_HUB_CONNECT && !client->connected)
        return AUD_RESULT_NOT_CONNECTED;
    if (client->requests.size() >= client->maxRequests)
        return AUD_RESULT_TABLE_FULL;
    conmon_request_ref id = client->lastRequest + 1;
    // The id that means no request must never be given out, so the counter steps over it.
    if (id == CONMON_REQUEST_REF_NONE)
        id = 1;
    if (!kit_send(client, type, id, body, size))
        return AUD_RESULT_SYSTEM_ERROR;
    // The entry is made after the send. That is early enough, because a reply is not looked at
    // before the next process call. A failed send leaves the counter alone, and its id is used
    // again.
    client->lastRequest = id;
    client->requests.push_back({id, handler, dante_kit_later(dante_kit_now(), CONMON_REQUEST_TIMEOUT_MS)});
    if (type == DANTE_HUB_CONNECT)
        client->connectRequest = id;
    if (request)
        *request = id;
    return AUD_RESULT_OK;
}

bool kit_copy_name(char* out, const char* name)
{
    // Too long a name is refused, not cut, so the copy always has its terminator. An empty name
    // passes; callers that need one check for it themselves.
    if (!name || std::strlen(name) >= DANTE_HUB_NAME_BYTES)
        return false;
    std::strncpy(out, name, DANTE_HUB_NAME_BYTES);
    return true;
}

bool kit_monitoring_channel(uint16_t channel)
{
    return channel == CONMON_CHANNEL_METERING || channel == CONMON_CHANNEL_STATUS || channel == CONMON_CHANNEL_LOCAL;
}

// Checks a body before it is copied into a message. A null body is fine when the size is zero, and
// a body under the Audinate vendor id must at least hold the platform header.
aud_result kit_check_body(const uint8_t* vendorId, const uint8_t* body, uint16_t size)
{
    if (!vendorId || (!body && size > 0))
        return AUD_RESULT_BAD_ARGUMENT;
    if (size > CONMON_MESSAGE_MAX_BODY_SIZE)
        return AUD_RESULT_TOO_LONG;
    if (std::memcmp(vendorId, CONMON_VENDOR_ID_AUDINATE, CONMON_VENDOR_ID_BYTES) == 0 &&
        size < CONMON_PLATFORM_HEADER_BYTES)
        return AUD_RESULT_TOO_LONG;
    return AUD_RESULT_OK;
}

aud_result kit_send_message(conmon_client* client, conmon_reply_handler* handler, conmon_request_ref* request,
                             const char* deviceName, uint16_t channel, uint16_t instance, const uint8_t* vendorId,
                             const uint8_t* body, uint16_t size)
{
    // The body and the name are checked before the client, so a bad argument is reported as such
    // even when the client is not connected.
    const aud_result checked = kit_check_body(vendorId, body, size);
    if (checked != AUD_RESULT_OK)
        return checked;
    DanteHubMessage message{};
    if (!kit_copy_name(message.device, deviceName))
        return AUD_RESULT_BAD_ARGUMENT;
    std::memcpy(message.vendorId, vendorId, CONMON_VENDOR_ID_BYTES);
    message.channel = channel;
    message.instance = instance;
    message.size = size;
    if (size > 0)
        std::memcpy(message.body, body, size);
    // Sends only the fixed part and the bytes in use, not the whole body array.
    return kit_request(client, handler, request, DANTE_HUB_SEND, &message, DANTE_HUB_MESSAGE_FIXED_BYTES + size);
}

// Ends a request with the hub's result or with a timeout. An id that is not in the table is
// ignored, as when a reply comes after its request has timed out.
void kit_finish_request(conmon_client* client, conmon_request_ref id, aud_result result)
{
    for (auto it = client->requests.begin(); it != client->requests.end(); ++it) {
        if (it->id != id)
            continue;
        conmon_reply_handler* handler = it->handler;
        // Removed before the handler runs, so the handler can start a new request in the freed
        // slot. The iterator is invalid from here on, which is why the function returns and does
        // not go on looping.
        client->requests.erase(it);
        if (id == client->connectRequest) {
            client->connectRequest = CONMON_REQUEST_REF_NONE;
            // Set before the handler runs, so a connect handler can send its first requests at
            // once. A connect that fails or times out leaves the client unconnected.
            client->connected = result == AUD_RESULT_OK;
        }
        if (handler)
            handler(client, id, result);
        return;
    }
}

void kit_take_state(conmon_client* client, const DanteHubState& state)
{
    conmon_interface_list networks{};
    // The hub's count is limited to what the list can hold. Entries past it stay zero, so the
    // comparison below is not upset by leftovers.
    networks.count = state.count < uint32_t(CONMON_INTERFACES_MAX) ? state.count : uint32_t(CONMON_INTERFACES_MAX);
    for (uint32_t i = 0; i < networks.count; ++i) {
        const DanteHubInterface& from = state.interfaces[i];
        conmon_interface_info& to = networks.interfaces[i];
        to.linkUp = from.linkUp;
        std::memcpy(to.mac, from.mac, sizeof(to.mac));
        std::memcpy(to.ipv4, from.ipv4, sizeof(to.ipv4));
        to.interfaceIndex = from.interfaceIndex;
    }
    char name[CONMON_NAME_BYTES] = {};
    // The last byte is left out of the copy and stays zero, which ends the name even if the hub
    // filled its field.
    std::memcpy(name, state.name, sizeof(name) - 1);

    // Both differences are taken before the old values are overwritten, and both new values are
    // stored before a callback runs, so either callback sees the complete new state. A callback
    // must not destroy the client, because it is still used here afterwards.
    const bool networksDiffer = std::memcmp(&networks, &client->networks, sizeof(networks)) != 0;
    const bool nameDiffers = std::strcmp(name, client->name) != 0;
    client->networks = networks;
    std::memcpy(client->name, name, sizeof(name));
    if (networksDiffer && client->networksChanged)
        client->networksChanged(client);
    if (nameDiffers && client->nameChanged)
        client->nameChanged(client);
}

void kit_deliver(conmon_client* client, const DanteHubMessage& message)
{
    // These checks guard what follows: the size bounds the copy into the body, and the channel
    // bounds the index into the callback table. Messages that arrive before the connection is
    // accepted are dropped.
    if (!client->connected || message.size > CONMON_MESSAGE_MAX_BODY_SIZE || message.channel >= KIT_CHANNELS)
        return;
    conmon_message_handler* callback = message.channel == CONMON_CHANNEL_CONTROL ? client->controlCallback
                                                                            : client->monitoringCallback[message.channel];
    if (!callback)
        return;
    // Head and body live only for the duration of the callback, so a receiver that needs them
    // later must copy them.
    conmon_message_info head{};
    std::memcpy(head.sourceName, message.device, sizeof(head.sourceName) - 1);
    std::memcpy(head.vendorId, message.vendorId, sizeof(head.vendorId));
    head.channel = message.channel;
    head.bodySize = message.size;
    static_assert(sizeof head.sourceId == sizeof message.sourceId, "ids of one size");
    std::memcpy(head.sourceId, message.sourceId, sizeof head.sourceId);
    head.sourceProcess = message.sourceProcess;
    conmon_message_data body{};
    std::memcpy(body.data, message.body, message.size);
    callback(client, &head, &body);
}

// Sorts one received message by type. A message too short for its type, or of a type not listed
// here, is ignored. The structures are copied out of the buffer, which need not be aligned for
// them.
void kit_handle(conmon_client* client, const DanteHubReceived& received)
{
    const DanteHubHeader& header = received.header;
    const uint8_t* body = received.body;
    const size_t bodySize = received.size;
    if (header.type == DANTE_HUB_RESULT && bodySize >= sizeof(DanteHubResult)) {
        DanteHubResult result;
        std::memcpy(&result, body, sizeof(result));
        kit_finish_request(client, header.request, result.result);
    } else if (header.type == DANTE_HUB_STATE && bodySize >= sizeof(DanteHubState)) {
        DanteHubState state;
        std::memcpy(&state, body, sizeof(state));
        kit_take_state(client, state);
    } else if (header.type == DANTE_HUB_DELIVER && bodySize >= DANTE_HUB_MESSAGE_FIXED_BYTES) {
        DanteHubMessage message{};
        // A delivery is as long as its body needs, so it may be shorter than the structure; the
        // rest stays zero.
        std::memcpy(&message, body, bodySize < sizeof(message) ? bodySize : sizeof(message));
        // The claimed size must be covered by the bytes that came. If 10 body bytes arrived and
        // the message claims 20, it is dropped instead of being passed on padded with zeros.
        if (DANTE_HUB_MESSAGE_FIXED_BYTES + message.size <= bodySize)
            kit_deliver(client, message);
    }
}

void kit_read_pending(conmon_client* client)
{
    DanteHubReceived received;
    // Takes everything that is waiting, so one process call can run many handlers and callbacks.
    while (dante_hub_receive(client->socket, client->hub, &received))
        kit_handle(client, received);
}

void kit_expire_requests(conmon_client* client)
{
    const timeval now = dante_kit_now();
    // The ids are collected first, because finishing a request erases from the table and its
    // handler may add to it, which would break a loop over the table.
    std::vector<conmon_request_ref> expired;
    for (const KitRequest& request : client->requests) {
        // A request expires at its deadline, not only after it.
        if (!dante_kit_before(now, request.deadline))
            expired.push_back(request.id);
    }
    for (conmon_request_ref id : expired)
        kit_finish_request(client, id, AUD_RESULT_TIMED_OUT);
}

void kit_next_timer(conmon_client* client, timeval* nextTimer)
{
    if (!nextTimer)
        return;
    // Asks to be called again after one second at the latest, or sooner if a request's deadline
    // comes first: with one due in 300 ms, the timer is 300 ms from now.
    timeval next = dante_kit_later(dante_kit_now(), 1000);
    for (const KitRequest& request : client->requests) {
        if (dante_kit_before(request.deadline, next))
            next = request.deadline;
    }
    *nextTimer = next;
}

} // namespace

// The texts are string literals, so the caller must not free them, and an unknown value still gets
// a text.
const char* aud_error_message(aud_result result)
{
    switch (result) {
    case AUD_RESULT_OK:
        return "no error";
    case AUD_RESULT_BAD_ARGUMENT:
        return "invalid argument";
    case AUD_RESULT_NO_MEMORY:
        return "out of memory";
    case AUD_RESULT_SYSTEM_ERROR:
        return "system error";
    case AUD_RESULT_NOT_CONNECTED:
        return "not connected";
    case AUD_RESULT_TIMED_OUT:
        return "operation timed out";
    case AUD_RESULT_TABLE_FULL:
        return "request table full";
    case AUD_RESULT_DNS_SD_FAILED:
        return "DNS-SD failure";
    case AUD_RESULT_TOO_LONG:
        return "message too long";
    case AUD_RESULT_CONNECTION_RESET:
        return "connection reset";
    case AUD_RESULT_NO_SUCH_DEVICE:
        return "no such device";
    default:
        return "unknown error";
    }
}

// The caller owns the handle and gives it back with aud_env_release.
aud_result aud_env_open(aud_env** environment)
{
    if (!environment)
        return AUD_RESULT_BAD_ARGUMENT;
    *environment = new aud_env;
    return AUD_RESULT_OK;
}

void aud_env_release(aud_env* environment)
{
    delete environment;
}

// The client's own name labels it only on the platform's side; the hub
// knows a device by its device name.
conmon_client_settings* conmon_client_settings_new(const char* name)
{
    (void)name;
    return new conmon_client_settings;
}

void conmon_client_settings_option_on(conmon_client_settings* config, uint32_t option)
{
    // Options add up over several calls; none is taken back.
    if (config)
        config->options |= option;
}

void conmon_client_settings_free(conmon_client_settings* config)
{
    delete config;
}

void conmon_client_settings_hub_port(conmon_client_settings* config, uint16_t port)
{
    if (!config)
        return;
    // A port set here takes precedence over the environment's hub address and means a hub on this
    // machine.
    config->hasHubPort = true;
    config->hubPort = port;
}

void conmon_client_settings_name(conmon_client_settings* config, const char* name)
{
    if (!config)
        return;
    // A null name counts as set and empty, so the environment's name is then not used.
    config->hasDeviceName = true;
    config->deviceName = name ? name : "";
}

void conmon_client_settings_host(conmon_client_settings* config)
{
    if (config)
        config->host = true;
}

// Makes an unconnected client; the hub hears nothing until conmon_client_open_connection. What is
// needed from the settings is copied, so they can be freed afterwards. On failure the caller's
// pointer is left as it was.
aud_result conmon_client_create(aud_env* environment, const conmon_client_settings* config,
                                     conmon_client** client)
{
    if (!environment || !config || !client)
        return AUD_RESULT_BAD_ARGUMENT;
    sockaddr_in hub{};
    if (config->hasHubPort) {
        hub.sin_family = AF_INET;
        hub.sin_port = htons(config->hubPort);
        hub.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    } else {
        if (!dante_hub_address_from_environment(&hub))
            return AUD_RESULT_BAD_ARGUMENT;
    }
    std::string name = config->deviceName;
    if (!config->hasDeviceName) {
        const char* setting = std::getenv("SONOPLEXIS_DANTE_NAME");
        name = setting ? setting : "";
    }
    // A name that would not fit with its terminator is refused here, so the copy made when
    // connecting never cuts it.
    if (name.size() >= CONMON_NAME_BYTES)
        return AUD_RESULT_BAD_ARGUMENT;

    // Opened after all the checks, so the refusals above have no socket to close.
    const int fd = dante_hub_open_socket();
    if (fd < 0)
        return AUD_RESULT_SYSTEM_ERROR;
    conmon_client* made = new conmon_client;
    made->socket = fd;
    made->hub = hub;
    made->options = config->options;
    made->requestedName = name;
    made->host = config->host;
    *client = made;
    return AUD_RESULT_OK;
}

void conmon_client_destroy(conmon_client* client)
{
    if (!client)
        return;
    // Must come before the socket is closed, because it still sends the hub a disconnect.
    conmon_client_close_connection(client);
    close(client->socket);
    delete client;
}

// Only the pointer is kept; what it points to stays the caller's and must outlive its use in
// handlers.
void conmon_client_attach_context(conmon_client* client, void* context)
{
    if (client)
        client->context = context;
}

void* conmon_client_attached_context(conmon_client* client)
{
    return client ? client->context : nullptr;
}

aud_result conmon_client_set_request_limit(conmon_client* client, uint32_t size)
{
    if (!client || size == 0)
        return AUD_RESULT_BAD_ARGUMENT;
    // Lowering the limit below the number in flight drops nothing; new requests are refused until
    // enough have finished.
    client->maxRequests = size;
    return AUD_RESULT_OK;
}

uint32_t conmon_client_request_limit(conmon_client* client)
{
    return client ? client->maxRequests : 0;
}

uint32_t conmon_client_requests_in_flight(conmon_client* client)
{
    // Includes the connect request while it is unanswered.
    return client ? static_cast<uint32_t>(client->requests.size()) : 0;
}

// Success means only that the request was sent. The client counts as connected once the hub's
// result has been processed, which the handler reports.
aud_result conmon_client_open_connection(conmon_client* client, conmon_reply_handler* handler, conmon_request_ref* request)
{
    if (!client)
        return AUD_RESULT_BAD_ARGUMENT;
    DanteHubConnect connect{};
    std::strncpy(connect.name, client->requestedName.c_str(), sizeof(connect.name) - 1);
    connect.flags = client->host ? uint32_t(DANTE_HUB_CONNECT_HOST) : 0u;
    return kit_request(client, handler, request, DANTE_HUB_CONNECT, &connect, sizeof(connect));
}

void conmon_client_close_connection(conmon_client* client)
{
    // Also covers a connect still in flight, which the hub may already have accepted.
    if (!client || (!client->connected && client->connectRequest == CONMON_REQUEST_REF_NONE))
        return;
    kit_send(client, DANTE_HUB_DISCONNECT, CONMON_REQUEST_REF_NONE, nullptr, 0);
    client->connected = false;
    client->connectRequest = CONMON_REQUEST_REF_NONE;
    // Requests in flight are forgotten without a call to their handlers. The id counter keeps
    // running, so a late reply to one of them does not match a newer request.
    client->requests.clear();
}

aud_result conmon_client_set_tx_metering_enabled(conmon_client* client, conmon_reply_handler* handler,
                                                  conmon_request_ref* request, bool enabled)
{
    // Only switching on needs the monitoring option. A null client passes this test and is refused
    // in kit_request.
    if (client && enabled && !(client->options & CONMON_CLIENT_OPTION_MONITORING))
        return AUD_RESULT_BAD_ARGUMENT;
    DanteHubValue value{enabled ? 1u : 0u};
    return kit_request(client, handler, request, DANTE_HUB_TX_METERING, &value, sizeof(value));
}

aud_result conmon_client_register_control_messages(conmon_client* client, conmon_reply_handler* handler,
                                                    conmon_request_ref* request, conmon_message_handler* callback)
{
    const aud_result result = kit_request(client, handler, request, DANTE_HUB_REGISTER_CONTROL, nullptr, 0);
    // Takes effect once the request is sent, without waiting for the result, so a message that
    // arrives early is not lost. If sending fails, the former callback stays.
    if (result == AUD_RESULT_OK)
        client->controlCallback = callback;
    return result;
}

aud_result conmon_client_subscribe_global(conmon_client* client, conmon_reply_handler* handler,
                                           conmon_request_ref* request, uint16_t channel)
{
    if (client && !(client->options & CONMON_CLIENT_OPTION_MONITORING))
        return AUD_RESULT_BAD_ARGUMENT;
    if (channel != CONMON_CHANNEL_METERING && channel != CONMON_CHANNEL_STATUS)
        return AUD_RESULT_BAD_ARGUMENT;
    DanteHubValue value{channel};
    return kit_request(client, handler, request, DANTE_HUB_SUBSCRIBE_GLOBAL, &value, sizeof(value));
}

aud_result conmon_client_register_monitoring_messages(conmon_client* client, conmon_reply_handler* handler,
                                                       conmon_request_ref* request, uint16_t channel,
                                                       uint32_t filter, conmon_message_handler* callback)
{
    (void)filter;
    if (client && !(client->options & CONMON_CLIENT_OPTION_MONITORING))
        return AUD_RESULT_BAD_ARGUMENT;
    if (channel != CONMON_CHANNEL_METERING && channel != CONMON_CHANNEL_STATUS)
        return AUD_RESULT_BAD_ARGUMENT;
    DanteHubValue value{channel};
    const aud_result result =
        kit_request(client, handler, request, DANTE_HUB_REGISTER_MONITORING, &value, sizeof(value));
    // As with control messages, the callback is in place before the hub answers. The channel check
    // above keeps the index inside the table.
    if (result == AUD_RESULT_OK)
        client->monitoringCallback[channel] = callback;
    return result;
}

static aud_result kit_subscription(conmon_client* client, conmon_reply_handler* handler,
                                    conmon_request_ref* request, uint16_t type, uint16_t channel,
                                    const char* deviceName)
{
    if (client && !(client->options & CONMON_CLIENT_OPTION_MONITORING))
        return AUD_RESULT_BAD_ARGUMENT;
    DanteHubSubscription subscription{};
    subscription.channel = channel;
    // The order matters: kit_copy_name refuses a null name before its first character is read. An
    // empty name is refused too, since a subscription must name a device.
    if ((channel != CONMON_CHANNEL_METERING && channel != CONMON_CHANNEL_STATUS) ||
        !kit_copy_name(subscription.device, deviceName) || !*deviceName)
        return AUD_RESULT_BAD_ARGUMENT;
    return kit_request(client, handler, request, type, &subscription, sizeof(subscription));
}

aud_result conmon_client_subscribe(conmon_client* client, conmon_reply_handler* handler,
                                    conmon_request_ref* request, uint16_t channel, const char* deviceName)
{
    return kit_subscription(client, handler, request, DANTE_HUB_SUBSCRIBE, channel, deviceName);
}

aud_result conmon_client_unsubscribe(conmon_client* client, conmon_reply_handler* handler,
                                      conmon_request_ref* request, uint16_t channel, const char* deviceName)
{
    return kit_subscription(client, handler, request, DANTE_HUB_UNSUBSCRIBE, channel, deviceName);
}

aud_result conmon_client_send_control_message(conmon_client* client, conmon_reply_handler* handler,
                                               conmon_request_ref* request, const char* deviceName,
                                               uint16_t instance, const uint8_t* vendorId, const uint8_t* body,
                                               uint16_t size)
{
    // A control message needs a receiver. The empty name is what monitoring messages carry, as
    // they are addressed to no single device.
    if (!deviceName || !*deviceName)
        return AUD_RESULT_BAD_ARGUMENT;
    return kit_send_message(client, handler, request, deviceName, CONMON_CHANNEL_CONTROL, instance, vendorId, body,
                            size);
}

aud_result conmon_client_send_monitoring_message(conmon_client* client, conmon_reply_handler* handler,
                                                  conmon_request_ref* request, uint16_t channel,
                                                  uint16_t instance, const uint8_t* vendorId, const uint8_t* body,
                                                  uint16_t size)
{
    if (!kit_monitoring_channel(channel))
        return AUD_RESULT_BAD_ARGUMENT;
    return kit_send_message(client, handler, request, "", channel, instance, vendorId, body, size);
}

const conmon_interface_list* conmon_client_interfaces(conmon_client* client)
{
    // Points into the client: a later process call may change the contents, and the pointer ends
    // with the client. The device name below is handed out in the same way.
    return client ? &client->networks : nullptr;
}

const char* conmon_client_device_name(conmon_client* client)
{
    return client ? client->name : "";
}

void conmon_client_on_networks_changed(conmon_client* client, conmon_event_handler* callback)
{
    if (client)
        client->networksChanged = callback;
}

void conmon_client_on_name_changed(conmon_client* client, conmon_event_handler* callback)
{
    if (client)
        client->nameChanged = callback;
}

aud_result conmon_client_sockets(conmon_client* client, conmon_socket_list* sockets)
{
    if (!client || !sockets)
        return AUD_RESULT_BAD_ARGUMENT;
    sockets->count = 1;
    sockets->socket[0] = client->socket;
    return AUD_RESULT_OK;
}

aud_result conmon_client_process_ready(conmon_client* client, const conmon_socket_list* ready, timeval* nextTimer)
{
    if (!client)
        return AUD_RESULT_BAD_ARGUMENT;
    // Waiting messages are read before deadlines are checked, so a reply that is already there
    // wins over a timeout. Deadlines are checked even when the socket is not ready.
    const bool readable = dante_hub_socket_ready(ready, client->socket);
    if (readable)
        kit_read_pending(client);
    kit_expire_requests(client);
    // Comes last, because the steps above may have finished requests or started new ones.
    kit_next_timer(client, nextTimer);
    return AUD_RESULT_OK;
}

aud_result conmon_client_process_pending(conmon_client* client, timeval* nextTimer)
{
    // For callers that did not wait on the sockets themselves; ConMonPassTest repeats it until the
    // hub's answers have completed its requests.
    return conmon_client_process_ready(client, nullptr, nextTimer);
}

uint16_t conmon_platform_message_type(const uint8_t* body, uint16_t size)
{
    if (!body || size < CONMON_PLATFORM_HEADER_BYTES)
        return 0;
    // The type is stored high byte first: the bytes 0x01 0x02 give 0x0102. Zero is returned for a
    // body too short to have a type.
    return static_cast<uint16_t>(body[2] << 8 | body[3]);
}

uint16_t conmon_platform_message_build(uint8_t* body, uint16_t room, uint16_t type, const uint8_t* data,
                                       uint16_t size)
{
    // Added up in 32 bits, because a size near 65535 plus the header would wrap in 16 bits and
    // pass the room check.
    const uint32_t total = CONMON_PLATFORM_HEADER_BYTES + static_cast<uint32_t>(size);
    // A refusal returns zero and leaves the buffer untouched. A message that passes is no longer
    // than room, so its length fits the 16-bit result.
    if (!body || total > room || total > CONMON_MESSAGE_MAX_BODY_SIZE || (!data && size > 0))
        return 0;
    body[0] = 0x07;
    body[1] = 0x37;
    body[2] = static_cast<uint8_t>(type >> 8);
    body[3] = static_cast<uint8_t>(type);
    std::memset(body + 4, 0, 4);
    if (size > 0)
        std::memcpy(body + CONMON_PLATFORM_HEADER_BYTES, data, size);
    return static_cast<uint16_t>(total);
}
