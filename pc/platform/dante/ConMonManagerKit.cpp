/*
 * Implements the client that reads and changes the service's interface configuration over a
 * socket. A client is created, initialised and then connected; connecting blocks until the service
 * reports a configuration or the time runs out. After that the owner waits on the socket and calls
 * the processing function, which takes in messages and tells the handler what changed. A new
 * configuration is sent but kept as pending until a report carries the same interfaces. The state
 * lives in the client struct and is used without a lock.
 */
#include "platform/dante/ConMonManagerInternal.h"

#include "dantekit/DanteHubLink.h"
#include "dantekit/DanteKitTime.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

// How long connect waits for the service's answer.
constexpr int kConnectWaitMs = 2000;
// The manager has no timer of its own; its loop still looks at it this often.
constexpr uint32_t kIdleTimerMs = 1000;

// The loops below index the client's and the wire's entries with the same counter.
static_assert(int(CMM_INTERFACE_ENTRIES) == int(DANTE_HUB_MAX_INTERFACES), "one wire entry for every interface entry");

} // namespace

struct cmm_client {
    int socket = -1;
    sockaddr_in hub{};
    void* context = nullptr;
    cmm_event_handler* handler = nullptr;
    // Connecting is refused until this is set; a disconnect leaves it set, so the client can
    // connect again.
    bool initialised = false;
    bool connected = false;
    // Number of the latest connect or set request; 0 is skipped when it wraps.
    uint32_t lastRequest = 0;
    cmm_system_config config{};
    // The lookup functions return pointers into this list, which hold only until a connect or an
    // options message replaces it.
    std::vector<cmm_interface_info> interfaces;
    // What the first processing after a connect reports.
    uint32_t eventsPending = 0;
    // While false, pendingConfig is stale and is not handed out.
    bool pending = false;
    cmm_system_config pendingConfig{};
};


namespace {

// Takes a reported configuration into the client. A body of the wrong size is refused before
// anything is changed.
bool cmm_take_config(cmm_client* manager, const DanteHubReceived& received)
{
    DanteHubManagerConfig wire;
    if (received.size != sizeof(wire))
        return false;
    std::memcpy(&wire, received.body, sizeof(wire));
    for (int i = 0; i < CMM_INTERFACE_ENTRIES; ++i) {
        manager->config.interfaces[i].interfaceIndex = wire.entries[i].interfaceIndex;
        manager->config.interfaces[i].flags = wire.entries[i].flags;
    }
    manager->config.interfaceCount = CMM_INTERFACE_ENTRIES;
    manager->config.status = wire.status;
    // Clearing first and copying one byte less than the smaller field leaves a terminator at the
    // end, even when the reported name fills its field.
    std::memset(manager->config.deviceName, 0, sizeof manager->config.deviceName);
    std::memcpy(manager->config.deviceName, wire.deviceName,
                std::min(sizeof manager->config.deviceName, sizeof wire.deviceName) - 1);
    return true;
}

// Compares index and flags position by position, so the same interfaces in another order count as
// different. Name, status and count play no part.
bool cmm_same_interfaces(const cmm_system_config& first, const cmm_system_config& second)
{
    for (int i = 0; i < CMM_INTERFACE_ENTRIES; ++i) {
        if (first.interfaces[i].interfaceIndex != second.interfaces[i].interfaceIndex ||
            first.interfaces[i].flags != second.interfaces[i].flags)
            return false;
    }
    return true;
}

// A reported configuration that carries what this client set ends the wait.
void cmm_settle_pending(cmm_client* manager)
{
    if (manager->pending && cmm_same_interfaces(manager->pendingConfig, manager->config))
        manager->pending = false;
}

// Milliseconds until the deadline, with 0 reserved for a deadline that has passed. From 10.9 s to
// 12.1 s the parts are 2000 and -800, giving 1200. A remainder below one millisecond becomes 1, so
// the caller does not take it for the end.
int cmm_ms_left(const timeval& deadline)
{
    const timeval now = dante_kit_now();
    if (!dante_kit_before(now, deadline))
        return 0;
    const long long left = (deadline.tv_sec - now.tv_sec) * 1000LL + (deadline.tv_usec - now.tv_usec) / 1000;
    return left < 1 ? 1 : static_cast<int>(left);
}

} // namespace

// Opens the link and hands over a new client, which the caller gives back through
// cmm_client_destroy. On failure the output pointer is not written. The environment is only
// checked for null.
aud_result cmm_client_create(aud_env* environment, cmm_client** manager)
{
    if (!environment || !manager)
        return AUD_RESULT_BAD_ARGUMENT;
    sockaddr_in hub{};
    int fd = -1;
    const aud_result opened = dante_hub_open_link(&hub, &fd);
    if (opened != AUD_RESULT_OK)
        return opened;
    cmm_client* made = new cmm_client;
    made->socket = fd;
    made->hub = hub;
    *manager = made;
    return AUD_RESULT_OK;
}

// The name labels the client only on the platform's side.
aud_result cmm_client_init(cmm_client* manager, const char* name)
{
    // The name is checked for length but not stored.
    if (!manager || !name || std::strlen(name) >= CONMON_NAME_BYTES)
        return AUD_RESULT_BAD_ARGUMENT;
    manager->initialised = true;
    return AUD_RESULT_OK;
}

void cmm_client_attach_context(cmm_client* manager, void* context)
{
    if (manager)
        manager->context = context;
}

void* cmm_client_attached_context(cmm_client* manager)
{
    return manager ? manager->context : nullptr;
}

void cmm_client_on_event(cmm_client* manager, cmm_event_handler* handler)
{
    if (manager)
        manager->handler = handler;
}

aud_result cmm_client_connect(cmm_client* manager)
{
    if (!manager || !manager->initialised)
        return AUD_RESULT_BAD_ARGUMENT;
    // Unsigned arithmetic wraps, so after 4294967295 the next number is 1 and not 0.
    const uint32_t request = manager->lastRequest + 1 == 0 ? 1 : manager->lastRequest + 1;
    manager->lastRequest = request;
    if (!dante_hub_send(manager->socket, manager->hub, DANTE_HUB_MANAGER_CONNECT, request, nullptr, 0))
        return AUD_RESULT_CONNECTION_RESET;
    const timeval deadline = dante_kit_later(dante_kit_now(), kConnectWaitMs);
    // The service names the machine's interfaces before its configuration
    // when it lists them itself.
    bool listed = false;
    // Collected apart from the client's own list, which therefore stays as it was when the connect
    // fails.
    std::vector<cmm_interface_info> interfaces;
    for (;;) {
        DanteHubReceived received;
        while (dante_hub_receive(manager->socket, manager->hub, &received)) {
            // Answers to earlier requests and unrelated reports are dropped while connecting.
            if (received.header.request != request)
                continue;
            // A readable list already received still counts when a later one cannot be read.
            if (received.header.type == DANTE_HUB_MANAGER_OPTIONS && received.size > 0)
                listed = cmm_read_interfaces(received.body, received.size, &interfaces) || listed;
            // The configuration completes the connect. One of the wrong size is skipped and the
            // wait goes on.
            if (received.header.type == DANTE_HUB_MANAGER_CONFIG && cmm_take_config(manager, received)) {
                manager->connected = true;
                // Without a list from the service, the interfaces are read from this machine.
                manager->interfaces = listed ? interfaces : cmm_machine_interfaces();
                // The handler is not called from here; the next processing call delivers these
                // events.
                manager->eventsPending = CMM_EVENT_OPTIONS_CHANGED | CMM_EVENT_CONFIGURATION_CHANGED;
                manager->pending = false;
                return AUD_RESULT_OK;
            }
        }
        const int left = cmm_ms_left(deadline);
        if (left == 0)
            return AUD_RESULT_CONNECTION_RESET;
        pollfd ready{manager->socket, POLLIN, 0};
        // The result is not needed: after data, a timeout or a signal, the loop drains the socket
        // again and then checks the deadline.
        poll(&ready, 1, left);
    }
}

// The time at which processing should next run. With events waiting it is now, since the socket
// alone would not wake the owner for them.
timeval cmm_client_timeout(cmm_client* manager)
{
    return dante_kit_later(dante_kit_now(), manager && manager->eventsPending ? 0 : kIdleTimerMs);
}

int cmm_client_socket(cmm_client* manager)
{
    return manager ? manager->socket : -1;
}

aud_result cmm_client_process(cmm_client* manager, timeval* nextTimer)
{
    if (!manager)
        return AUD_RESULT_BAD_ARGUMENT;
    if (!manager->connected)
        return AUD_RESULT_NOT_CONNECTED;
    if (const uint32_t first = manager->eventsPending) {
        // Cleared before the handler runs, so a nested processing call does not report the same
        // events twice. The handler must not destroy the client, which is read again after it
        // returns.
        manager->eventsPending = 0;
        if (manager->handler)
            manager->handler(manager, first);
    }
    DanteHubReceived received;
    // A handler may disconnect the client; what is still pending waits for
    // the next connect.
    while (manager->connected && dante_hub_receive(manager->socket, manager->hub, &received)) {
        uint32_t events = 0;
        if (received.header.type == DANTE_HUB_MANAGER_CONFIG && cmm_take_config(manager, received)) {
            cmm_settle_pending(manager);
            events = CMM_EVENT_CONFIGURATION_CHANGED;
        } else if (received.header.type == DANTE_HUB_MANAGER_OPTIONS &&
                   (received.size == 0 || cmm_read_interfaces(received.body, received.size, &manager->interfaces))) {
            // An empty options body reports a change but leaves the list alone; a body that cannot
            // be read gives no event.
            events = CMM_EVENT_OPTIONS_CHANGED;
        }
        if (events && manager->handler)
            manager->handler(manager, events);
    }
    // Computed after the handlers have run, so a reconnect made inside one is already taken into
    // account.
    if (nextTimer)
        *nextTimer = cmm_client_timeout(manager);
    return AUD_RESULT_OK;
}

// Points into the client, so the contents change when a later report is processed. Null while
// disconnected.
const cmm_system_config* cmm_client_system_config(cmm_client* manager)
{
    return manager && manager->connected ? &manager->config : nullptr;
}

// Null again once a report has matched what was set.
const cmm_system_config* cmm_client_pending_system_config(cmm_client* manager)
{
    return manager && manager->connected && manager->pending ? &manager->pendingConfig : nullptr;
}

void cmm_system_config_init(cmm_client* manager, cmm_system_config* config)
{
    if (!config)
        return;
    // Starting from the current configuration keeps the entries the caller does not touch. Without
    // a connection the result is all zero.
    const cmm_system_config* current = cmm_client_system_config(manager);
    *config = current ? *current : cmm_system_config{};
}

// Empties the entries and the count; device name and status stay.
void cmm_system_config_clear_interfaces(cmm_system_config* config)
{
    if (!config)
        return;
    for (cmm_interface_entry& entry : config->interfaces)
        entry = cmm_interface_entry{};
    config->interfaceCount = 0;
}

// Appends at the current count. A null interface adds an entry with index 0, which keeps its
// position without naming an interface.
aud_result cmm_system_config_add_interface(cmm_system_config* config, const cmm_interface_info* interface)
{
    if (!config)
        return AUD_RESULT_BAD_ARGUMENT;
    if (config->interfaceCount >= CMM_INTERFACE_ENTRIES)
        return AUD_RESULT_TOO_LONG;
    config->interfaces[config->interfaceCount++] =
        cmm_interface_entry{interface ? interface->interfaceIndex : 0, 0};
    return AUD_RESULT_OK;
}

// Sends the interface entries to the service and remembers them as pending. The current
// configuration is left alone until the service reports back. The flags must be exactly the
// interfaces flag.
aud_result cmm_client_set_system_config(cmm_client* manager, const cmm_system_config* config, uint32_t flags)
{
    if (!manager || !config || flags != CMM_SYSTEM_CONFIG_INTERFACES)
        return AUD_RESULT_BAD_ARGUMENT;
    if (!manager->connected)
        return AUD_RESULT_NOT_CONNECTED;
    DanteHubManagerSetConfig wire{};
    wire.flags = DANTE_HUB_MANAGER_SET_INTERFACES;
    cmm_system_config sent = *config;
    // The full set of entries goes out. With a count of 1, the entries from index 1 on are
    // cleared, so leftovers in the caller's struct are not sent.
    for (uint32_t i = 0; i < CMM_INTERFACE_ENTRIES; ++i) {
        if (i >= config->interfaceCount)
            sent.interfaces[i] = cmm_interface_entry{};
        wire.entries[i] = {sent.interfaces[i].interfaceIndex, sent.interfaces[i].flags, 0};
    }
    const uint32_t request = manager->lastRequest + 1 == 0 ? 1 : manager->lastRequest + 1;
    manager->lastRequest = request;
    // A failed send returns before the pending state is touched, so an earlier pending
    // configuration stays.
    if (!dante_hub_send(manager->socket, manager->hub, DANTE_HUB_MANAGER_SET_CONFIG, request, &wire, sizeof wire))
        return AUD_RESULT_CONNECTION_RESET;
    // Reported configurations carry the full count as well, so the pending one has the same form.
    sent.interfaceCount = CMM_INTERFACE_ENTRIES;
    manager->pendingConfig = sent;
    manager->pending = true;
    return AUD_RESULT_OK;
}

// Matches the whole name, including case. It also works after a disconnect, since the list is
// kept.
const cmm_interface_info* cmm_client_find_interface(cmm_client* manager, const wchar_t* name)
{
    if (!manager || !name)
        return nullptr;
    for (const cmm_interface_info& info : manager->interfaces) {
        if (std::wcscmp(info.name, name) == 0)
            return &info;
    }
    return nullptr;
}

const cmm_interface_info* cmm_client_interface_by_index(cmm_client* manager, uint32_t interfaceIndex)
{
    // Index 0 marks an entry without an interface, so it is not looked up.
    if (!manager || interfaceIndex == 0)
        return nullptr;
    for (const cmm_interface_info& info : manager->interfaces) {
        if (info.interfaceIndex == interfaceIndex)
            return &info;
    }
    return nullptr;
}

// Tells the service without waiting for an answer; a failed send changes nothing here. Does
// nothing when already disconnected.
void cmm_client_disconnect(cmm_client* manager)
{
    if (!manager || !manager->connected)
        return;
    dante_hub_send(manager->socket, manager->hub, DANTE_HUB_MANAGER_DISCONNECT, 0, nullptr, 0);
    manager->connected = false;
}

void cmm_client_destroy(cmm_client* manager)
{
    if (!manager)
        return;
    // Has to come before the socket is closed, because it still sends a message.
    cmm_client_disconnect(manager);
    close(manager->socket);
    delete manager;
}

uint32_t cmm_client_interface_count(cmm_client* manager)
{
    return manager ? static_cast<uint32_t>(manager->interfaces.size()) : 0;
}

// Indexes run from 0 to one below cmm_client_interface_count; anything beyond gives null.
const cmm_interface_info* cmm_client_interface_at(cmm_client* manager, uint32_t index)
{
    return manager && index < manager->interfaces.size() ? &manager->interfaces[index] : nullptr;
}
