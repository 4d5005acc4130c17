#pragma once

#include "platform/dante/DanteKit.h"

#include "dantekit/DanteHubLink.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <netinet/in.h>
#include <string>
#include <vector>

// The routing API's own objects, shared by its files.

struct dr_txchannel {
    uint32_t id = 0;
    std::string name;
    uint32_t sampleRate = 0;
    bool muted = false;
    bool enabled = true;
    bool stale = true;
    std::vector<std::string> labels;
};

struct dr_rxchannel {
    dr_device* device = nullptr;
    uint32_t id = 0;
    std::string name;
    uint32_t sampleRate = 0;
    uint32_t latency = 0;
    uint32_t status = 0;
    bool muted = false;
    bool selfSubscribed = false;
    bool stale = true;
    std::string txChannel;
    std::string txDevice;
};

// A flow as the device sent it; one it sent with absurd counts is kept in
// its place but cannot be read.
struct dr_routing_flow {
    bool readable = false;
    dr_txflow_info info{};
};

// Everything one routing-data answer of the hub holds.
struct dr_routing_data {
    dr_device_properties properties{};
    std::vector<dr_txchannel> txChannels;
    std::vector<dr_rxchannel> rxChannels;
    std::vector<dr_routing_flow> flows;
};

// Reads an answer's body; false, with nothing taken, when its counts do not
// match its length or exceed what a device has.
bool dr_routing_data_parse(const uint8_t* body, size_t size, dr_routing_data* data);

struct dr_device {
    dr_devices* devices = nullptr;
    std::string name;
    uint32_t interfaces[DR_INTERFACES_MAX] = {};
    dr_device_state state = DR_DEVICE_STATE_RESOLVING;
    void* context = nullptr;
    dr_device_changed_fn* changed = nullptr;
    bool stale[DR_DEVICE_COMPONENT_COUNT] = {};
    // Counts the marks of each component, so that an update already on its
    // way when the component changed again does not clear the newer mark.
    uint32_t staleMarks[DR_DEVICE_COMPONENT_COUNT] = {};
    dr_device_properties properties{};
    std::vector<dr_txchannel> txChannels;
    std::vector<dr_rxchannel> rxChannels;
    std::vector<dr_routing_flow> flows;
};

struct dr_txflow_config {
    dr_device* device = nullptr;
    uint32_t flowId = 0;
    std::string name;
    std::vector<uint32_t> slotChannels;
};

struct dr_routing_request {
    dr_device* device = nullptr;
    dr_device_response_fn* callback = nullptr;
    uint16_t type = 0;
    uint32_t component = 0;
    // The component's mark count when the request was sent.
    uint32_t staleMarks = 0;
};

struct dr_devices {
    sockaddr_in hub{};
    int socket = -1;
    uint32_t requestLimit = 0;
    void* context = nullptr;
    dr_devices_sockets_changed_handler* socketsChanged = nullptr;
    std::vector<dr_device*> devices;
    std::map<dr_request_id, dr_routing_request> requests;
    dr_request_id lastRequest = 0;
};

// Sends one request about the device; AUD_RESULT_TABLE_FULL at the limit.
aud_result dr_routing_send(dr_device* device, uint16_t type, const void* body, size_t size,
                           dr_device_response_fn* callback, uint32_t component, dr_request_id* request);
// Takes a hub answer to a request of the collection.
void dr_routing_answer(dr_devices* devices, const DanteHubReceived& received);
