#include "platform/dante/DanteRoutingInternal.h"

#include <algorithm>
#include <cstring>

namespace {

DanteHubRoutingQuery queryOf(const dr_device* device, uint32_t component)
{
    DanteHubRoutingQuery query{};
    std::strncpy(query.device, device->name.c_str(), sizeof query.device - 1);
    query.component = component;
    return query;
}

template <size_t N>
void copyText(char (&field)[N], const char* text)
{
    if (text)
        std::strncpy(field, text, N - 1);
}

} // namespace

aud_result dr_device_open_with_config(dr_devices* devices, const dr_device_open_config* config, dr_device** device)
{
    if (!devices || !config || !config->name || !device)
        return AUD_RESULT_BAD_ARGUMENT;
    const size_t length = std::strlen(config->name);
    if (length == 0 || length >= DANTE_HUB_NAME_BYTES)
        return AUD_RESULT_BAD_ARGUMENT;
    auto* made = new dr_device;
    made->devices = devices;
    made->name = config->name;
    made->interfaces[0] = config->primaryInterface;
    made->interfaces[1] = config->secondaryInterface;
    // Resolving is the kit's own business and does not count against the
    // limit of the owner's requests.
    DanteHubRoutingOpen query{};
    copyText(query.device, config->name);
    query.interfaces[0] = config->primaryInterface;
    query.interfaces[1] = config->secondaryInterface;
    const uint32_t limit = devices->requestLimit;
    devices->requestLimit = UINT32_MAX;
    const aud_result sent = dr_routing_send(made, DANTE_HUB_ROUTING_OPEN, &query, sizeof query, nullptr, 0, nullptr);
    devices->requestLimit = limit;
    if (sent != AUD_RESULT_OK) {
        delete made;
        return sent;
    }
    devices->devices.push_back(made);
    *device = made;
    return AUD_RESULT_OK;
}

void dr_device_close(dr_device* device)
{
    if (!device)
        return;
    dr_devices* devices = device->devices;
    for (auto it = devices->requests.begin(); it != devices->requests.end();) {
        if (it->second.device == device)
            it = devices->requests.erase(it);
        else
            ++it;
    }
    devices->devices.erase(std::remove(devices->devices.begin(), devices->devices.end(), device),
                           devices->devices.end());
    delete device;
}

const char* dr_device_get_name(dr_device* device)
{
    return device->name.c_str();
}

dr_device_state dr_device_get_state(dr_device* device)
{
    return device->state;
}

dr_devices* dr_device_get_devices(dr_device* device)
{
    return device->devices;
}

void dr_device_set_context(dr_device* device, void* context)
{
    device->context = context;
}

void* dr_device_get_context(dr_device* device)
{
    return device->context;
}

void dr_device_set_changed_callback(dr_device* device, dr_device_changed_fn* callback)
{
    device->changed = callback;
}

aud_result dr_device_query_capabilities(dr_device* device, dr_device_response_fn* callback, dr_request_id* request)
{
    if (!device || device->state != DR_DEVICE_STATE_RESOLVED)
        return AUD_RESULT_BAD_ARGUMENT;
    const DanteHubRoutingQuery query = queryOf(device, 0);
    const aud_result sent =
        dr_routing_send(device, DANTE_HUB_ROUTING_CAPABILITIES, &query, sizeof query, callback, 0, request);
    if (sent == AUD_RESULT_OK)
        device->state = DR_DEVICE_STATE_QUERYING;
    return sent;
}

bool dr_device_is_component_stale(dr_device* device, uint32_t component)
{
    return device && component < DR_DEVICE_COMPONENT_COUNT && device->stale[component];
}

void dr_device_mark_component_stale(dr_device* device, uint32_t component)
{
    if (device && component < DR_DEVICE_COMPONENT_COUNT) {
        device->stale[component] = true;
        ++device->staleMarks[component];
    }
}

aud_result dr_device_update_component(dr_device* device, dr_device_response_fn* callback, dr_request_id* request,
                                      uint32_t component)
{
    if (!device || component >= DR_DEVICE_COMPONENT_COUNT || device->state != DR_DEVICE_STATE_ACTIVE)
        return AUD_RESULT_BAD_ARGUMENT;
    const DanteHubRoutingQuery query = queryOf(device, component);
    return dr_routing_send(device, DANTE_HUB_ROUTING_UPDATE, &query, sizeof query, callback, component, request);
}

void dr_device_cancel_request(dr_device* device, dr_request_id request)
{
    if (!device)
        return;
    const auto found = device->devices->requests.find(request);
    if (found == device->devices->requests.end() || found->second.device != device)
        return;
    // A capability query given up leaves the device resolved, to be asked
    // again.
    if (found->second.type == DANTE_HUB_ROUTING_CAPABILITIES && device->state == DR_DEVICE_STATE_QUERYING)
        device->state = DR_DEVICE_STATE_RESOLVED;
    device->devices->requests.erase(found);
}

aud_result dr_device_get_properties(dr_device* device, dr_device_properties* properties)
{
    if (!device || !properties || device->state != DR_DEVICE_STATE_ACTIVE)
        return AUD_RESULT_BAD_ARGUMENT;
    *properties = device->properties;
    return AUD_RESULT_OK;
}

uint16_t dr_device_txchannel_count(dr_device* device)
{
    return static_cast<uint16_t>(device->txChannels.size());
}

uint16_t dr_device_rxchannel_count(dr_device* device)
{
    return device->state == DR_DEVICE_STATE_ACTIVE ? static_cast<uint16_t>(device->rxChannels.size()) : 0;
}

dr_txchannel* dr_device_txchannel_at(dr_device* device, uint16_t index)
{
    return index < device->txChannels.size() ? &device->txChannels[index] : nullptr;
}

dr_rxchannel* dr_device_rxchannel_at(dr_device* device, uint16_t index)
{
    return index < dr_device_rxchannel_count(device) ? &device->rxChannels[index] : nullptr;
}

uint32_t dr_txchannel_get_id(dr_txchannel* channel)
{
    return channel->id;
}

const char* dr_txchannel_get_name(dr_txchannel* channel)
{
    return channel->name.c_str();
}

uint32_t dr_txchannel_get_sample_rate(dr_txchannel* channel)
{
    return channel->sampleRate;
}

void dr_txchannel_get_flags(dr_txchannel* channel, uint32_t* muted, uint32_t* enabled, uint32_t* stale)
{
    *muted = channel->muted ? 1 : 0;
    *enabled = channel->enabled ? 1 : 0;
    *stale = channel->stale ? 1 : 0;
}

uint16_t dr_txchannel_label_count(dr_txchannel* channel)
{
    return static_cast<uint16_t>(channel->labels.size());
}

const char* dr_txchannel_label_at(dr_txchannel* channel, uint16_t index)
{
    return index < channel->labels.size() ? channel->labels[index].c_str() : "";
}

void dr_txchannel_mark_stale(dr_txchannel* channel)
{
    channel->stale = true;
}

uint32_t dr_rxchannel_get_id(dr_rxchannel* channel)
{
    return channel->id;
}

const char* dr_rxchannel_get_name(dr_rxchannel* channel)
{
    return channel->name.c_str();
}

uint32_t dr_rxchannel_get_sample_rate(dr_rxchannel* channel)
{
    return channel->sampleRate;
}

const char* dr_rxchannel_get_subscribed_channel(dr_rxchannel* channel)
{
    return channel->txChannel.c_str();
}

const char* dr_rxchannel_get_subscribed_device(dr_rxchannel* channel)
{
    return channel->txDevice.c_str();
}

uint32_t dr_rxchannel_get_latency(dr_rxchannel* channel)
{
    return channel->latency;
}

uint32_t dr_rxchannel_get_status(dr_rxchannel* channel)
{
    return channel->status;
}

void dr_rxchannel_get_flags(dr_rxchannel* channel, uint32_t* muted, uint32_t* selfSubscribed, uint32_t* stale)
{
    *muted = channel->muted ? 1 : 0;
    *selfSubscribed = channel->selfSubscribed ? 1 : 0;
    *stale = channel->stale ? 1 : 0;
}

void dr_rxchannel_mark_stale(dr_rxchannel* channel)
{
    channel->stale = true;
}

aud_result dr_rxchannel_subscribe(dr_rxchannel* channel, dr_device_response_fn* callback, dr_request_id* request,
                                  const char* txChannel, const char* txDevice)
{
    if (!channel || !channel->device)
        return AUD_RESULT_BAD_ARGUMENT;
    DanteHubRoutingSubscribe body{};
    copyText(body.device, channel->device->name.c_str());
    body.rxChannel = channel->id;
    copyText(body.txChannel, txChannel);
    copyText(body.txDevice, txDevice);
    return dr_routing_send(channel->device, DANTE_HUB_ROUTING_SUBSCRIBE, &body, sizeof body, callback, 0, request);
}

uint16_t dr_device_txflow_count(dr_device* device)
{
    return static_cast<uint16_t>(device->flows.size());
}

aud_result dr_device_txflow_read(dr_device* device, uint16_t index, dr_txflow_info* flow)
{
    if (!device || !flow || index >= device->flows.size() || !device->flows[index].readable)
        return AUD_RESULT_BAD_ARGUMENT;
    *flow = device->flows[index].info;
    return AUD_RESULT_OK;
}

aud_result dr_txflow_config_new(dr_device* device, uint32_t flowId, uint16_t slotCount, dr_txflow_config** config)
{
    if (!device || !config || slotCount == 0 || slotCount > DR_TXFLOW_SLOTS_MAX || device->state != DR_DEVICE_STATE_ACTIVE)
        return AUD_RESULT_BAD_ARGUMENT;
    auto* made = new dr_txflow_config;
    made->device = device;
    made->flowId = flowId;
    made->slotChannels.assign(slotCount, 0);
    *config = made;
    return AUD_RESULT_OK;
}

aud_result dr_txflow_config_set_name(dr_txflow_config* config, const char* name)
{
    if (!config || !name || std::strlen(name) >= DANTE_HUB_CHANNEL_NAME_BYTES)
        return AUD_RESULT_BAD_ARGUMENT;
    config->name = name;
    return AUD_RESULT_OK;
}

aud_result dr_txflow_config_add_channel(dr_txflow_config* config, dr_txchannel* channel, uint16_t slot)
{
    if (!config || !channel || slot >= config->slotChannels.size())
        return AUD_RESULT_BAD_ARGUMENT;
    config->slotChannels[slot] = channel->id;
    return AUD_RESULT_OK;
}

aud_result dr_txflow_config_commit(dr_txflow_config* config, dr_device_response_fn* callback, dr_request_id* request)
{
    if (!config)
        return AUD_RESULT_BAD_ARGUMENT;
    DanteHubRoutingFlow body{};
    copyText(body.device, config->device->name.c_str());
    body.flowId = config->flowId;
    body.slotCount = static_cast<uint32_t>(config->slotChannels.size());
    std::copy(config->slotChannels.begin(), config->slotChannels.end(), body.slotChannels);
    copyText(body.name, config->name.c_str());
    const aud_result sent =
        dr_routing_send(config->device, DANTE_HUB_ROUTING_FLOW, &body, sizeof body, callback, 0, request);
    delete config;
    return sent;
}

void dr_txflow_config_discard(dr_txflow_config* config)
{
    delete config;
}
