#include "platform/dante/DanteRoutingInternal.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

constexpr uint32_t kRequestLimitDefault = 128;

void setState(dr_device* device, dr_device_state state)
{
    if (device->state == state)
        return;
    device->state = state;
    if (device->changed)
        device->changed(device, DR_DEVICE_CHANGE_STATE);
}

template <typename Channel>
bool sameTxChannels(const std::vector<Channel>& a, const std::vector<Channel>& b, bool labels)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (labels ? a[i].labels != b[i].labels
                   : (a[i].id != b[i].id || a[i].name != b[i].name || a[i].sampleRate != b[i].sampleRate))
            return false;
    }
    return true;
}

bool sameRxChannels(const std::vector<dr_rxchannel>& a, const std::vector<dr_rxchannel>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const dr_rxchannel& x = a[i];
        const dr_rxchannel& y = b[i];
        if (x.id != y.id || x.name != y.name || x.sampleRate != y.sampleRate || x.latency != y.latency ||
            x.status != y.status || x.muted != y.muted || x.selfSubscribed != y.selfSubscribed ||
            x.txChannel != y.txChannel || x.txDevice != y.txDevice)
            return false;
    }
    return true;
}

bool sameFlows(const std::vector<dr_routing_flow>& a, const std::vector<dr_routing_flow>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].readable != b[i].readable || std::memcmp(&a[i].info, &b[i].info, sizeof a[i].info) != 0)
            return false;
    }
    return true;
}

// Takes the part of the data the component names; the change bits of what
// differed.
uint32_t takeComponent(dr_device* device, uint32_t component, dr_routing_data& data)
{
    switch (component) {
    case DR_DEVICE_COMPONENT_TXCHANNELS: {
        const bool same = sameTxChannels(device->txChannels, data.txChannels, false);
        // The labels are their own component and stay until it is read.
        for (dr_txchannel& channel : data.txChannels) {
            for (const dr_txchannel& old : device->txChannels) {
                if (old.id == channel.id)
                    channel.labels = old.labels;
            }
            channel.stale = false;
        }
        device->txChannels = std::move(data.txChannels);
        return same ? 0u : uint32_t(DR_DEVICE_CHANGE_TXCHANNELS);
    }
    case DR_DEVICE_COMPONENT_TXLABELS: {
        uint32_t changes = 0;
        for (dr_txchannel& channel : device->txChannels) {
            for (const dr_txchannel& fresh : data.txChannels) {
                if (fresh.id == channel.id && fresh.labels != channel.labels) {
                    channel.labels = fresh.labels;
                    changes = DR_DEVICE_CHANGE_TXLABELS;
                }
            }
        }
        return changes;
    }
    case DR_DEVICE_COMPONENT_RXCHANNELS: {
        const bool same = sameRxChannels(device->rxChannels, data.rxChannels);
        for (dr_rxchannel& channel : data.rxChannels) {
            channel.device = device;
            channel.stale = false;
        }
        device->rxChannels = std::move(data.rxChannels);
        return same ? 0u : uint32_t(DR_DEVICE_CHANGE_RXCHANNELS);
    }
    case DR_DEVICE_COMPONENT_TXFLOWS: {
        const bool same = sameFlows(device->flows, data.flows);
        device->flows = std::move(data.flows);
        return same ? 0u : uint32_t(DR_DEVICE_CHANGE_TXFLOWS);
    }
    case DR_DEVICE_COMPONENT_PROPERTIES: {
        const bool same = std::memcmp(&device->properties, &data.properties, sizeof data.properties) == 0;
        device->properties = data.properties;
        return same ? 0u : uint32_t(DR_DEVICE_CHANGE_PROPERTIES);
    }
    default:
        return 0;
    }
}

aud_result resultOf(const DanteHubReceived& received)
{
    if (received.header.type == DANTE_HUB_ROUTING_DATA)
        return AUD_RESULT_OK;
    DanteHubResult result{AUD_RESULT_SYSTEM_ERROR};
    if (received.header.type == DANTE_HUB_RESULT && received.size >= sizeof result)
        std::memcpy(&result, received.body, sizeof result);
    return static_cast<aud_result>(result.result);
}

// A request whose answer does not fit it fails the device, as a device that
// answers nonsense cannot be routed.
void answerRequest(const dr_routing_request& pending, const DanteHubReceived& received, aud_result* result)
{
    dr_device* device = pending.device;
    const bool wantsData = pending.type == DANTE_HUB_ROUTING_CAPABILITIES || pending.type == DANTE_HUB_ROUTING_UPDATE;
    dr_routing_data data;
    if (*result == AUD_RESULT_OK && wantsData &&
        (received.header.type != DANTE_HUB_ROUTING_DATA ||
         !dr_routing_data_parse(received.body, received.size, &data)))
        *result = AUD_RESULT_SYSTEM_ERROR;
    if (*result != AUD_RESULT_OK) {
        if (pending.type != DANTE_HUB_ROUTING_SUBSCRIBE && pending.type != DANTE_HUB_ROUTING_FLOW)
            setState(device, DR_DEVICE_STATE_ERROR);
        return;
    }
    switch (pending.type) {
    case DANTE_HUB_ROUTING_OPEN:
        setState(device, DR_DEVICE_STATE_RESOLVED);
        break;
    case DANTE_HUB_ROUTING_CAPABILITIES:
        std::fill(std::begin(device->stale), std::end(device->stale), true);
        setState(device, DR_DEVICE_STATE_ACTIVE);
        break;
    case DANTE_HUB_ROUTING_UPDATE: {
        // The answer may predate a change the device announced meanwhile.
        if (device->staleMarks[pending.component] == pending.staleMarks)
            device->stale[pending.component] = false;
        const uint32_t changes = takeComponent(device, pending.component, data);
        if (changes != 0 && device->changed)
            device->changed(device, changes);
        break;
    }
    default:
        break;
    }
}

} // namespace

aud_result dr_devices_create(aud_env* environment, dr_devices** devices)
{
    if (!environment || !devices)
        return AUD_RESULT_BAD_ARGUMENT;
    sockaddr_in hub{};
    int fd = -1;
    const aud_result opened = dante_hub_open_link(&hub, &fd);
    if (opened != AUD_RESULT_OK)
        return opened;
    dr_devices* made = new dr_devices;
    made->hub = hub;
    made->socket = fd;
    made->requestLimit = kRequestLimitDefault;
    *devices = made;
    return AUD_RESULT_OK;
}

aud_result dr_devices_set_request_limit(dr_devices* devices, uint32_t limit)
{
    if (!devices || limit == 0)
        return AUD_RESULT_BAD_ARGUMENT;
    devices->requestLimit = limit;
    return AUD_RESULT_OK;
}

uint32_t dr_devices_request_limit(dr_devices* devices)
{
    return devices ? devices->requestLimit : 0;
}

void dr_devices_attach_context(dr_devices* devices, void* context)
{
    if (devices)
        devices->context = context;
}

void* dr_devices_attached_context(dr_devices* devices)
{
    return devices ? devices->context : nullptr;
}

// The collection keeps its one socket for its whole life, so the handler
// is never called.
void dr_devices_on_sockets_changed(dr_devices* devices, dr_devices_sockets_changed_handler* handler)
{
    if (devices)
        devices->socketsChanged = handler;
}

aud_result dr_devices_get_sockets(dr_devices* devices, conmon_socket_list* sockets)
{
    if (!devices || !sockets)
        return AUD_RESULT_BAD_ARGUMENT;
    sockets->count = 1;
    sockets->socket[0] = devices->socket;
    return AUD_RESULT_OK;
}

aud_result dr_devices_process(dr_devices* devices, const conmon_socket_list* ready)
{
    if (!devices)
        return AUD_RESULT_BAD_ARGUMENT;
    const bool readable = dante_hub_socket_ready(ready, devices->socket);
    DanteHubReceived received;
    while (readable && dante_hub_receive(devices->socket, devices->hub, &received))
        dr_routing_answer(devices, received);
    return AUD_RESULT_OK;
}

uint32_t dr_devices_requests_in_flight(dr_devices* devices)
{
    return devices ? static_cast<uint32_t>(devices->requests.size()) : 0;
}

void dr_devices_delete(dr_devices* devices)
{
    if (!devices)
        return;
    while (!devices->devices.empty())
        dr_device_close(devices->devices.back());
    close(devices->socket);
    delete devices;
}

aud_result dr_routing_send(dr_device* device, uint16_t type, const void* body, size_t size,
                           dr_device_response_fn* callback, uint32_t component, dr_request_id* request)
{
    dr_devices* devices = device->devices;
    if (devices->requests.size() >= devices->requestLimit)
        return AUD_RESULT_TABLE_FULL;
    dr_request_id id = ++devices->lastRequest;
    if (id == DR_REQUEST_ID_NONE)
        id = ++devices->lastRequest;
    if (!dante_hub_send(devices->socket, devices->hub, type, id, body, size))
        return AUD_RESULT_SYSTEM_ERROR;
    const uint32_t marks = component < DR_DEVICE_COMPONENT_COUNT ? device->staleMarks[component] : 0;
    devices->requests[id] = dr_routing_request{device, callback, type, component, marks};
    if (request)
        *request = id;
    return AUD_RESULT_OK;
}

void dr_routing_answer(dr_devices* devices, const DanteHubReceived& received)
{
    const auto found = devices->requests.find(received.header.request);
    if (found == devices->requests.end())
        return;
    const dr_routing_request pending = found->second;
    const dr_request_id id = found->first;
    devices->requests.erase(found);
    aud_result result = resultOf(received);
    answerRequest(pending, received, &result);
    if (pending.callback)
        pending.callback(pending.device, id, result);
}
