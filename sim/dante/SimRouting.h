#pragma once

#include "dantekit/DanteHubWire.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace sim {

struct SimModuleState;

struct SimRxChannel {
    uint32_t id = 0; // 1-based
    uint32_t sampleRate = 0;
    std::string name;
    std::string txChannel;
    std::string txDevice;
    uint32_t status = 0;
};

struct SimTxFlow {
    uint32_t id = 0;
    std::string name;
    // Channel ids, 0 for an empty slot; a count above the slots a flow has
    // stands for a flow whose data a module garbles.
    uint32_t slotCount = 0;
    std::vector<uint32_t> slotChannels;
    uint32_t address = 0; // network order
    uint32_t port = 0;
};

// The hub's routing faults and what routing requests it served.
struct SimRoutingHub {
    int delayMs = 0;
    std::vector<std::string> log;
};

// The answer to one routing request: a DANTE_HUB_RESULT or a
// DANTE_HUB_ROUTING_DATA body, and the status bodies the device sends
// because its routing changed.
struct SimRoutingAnswer {
    uint16_t type = DANTE_HUB_RESULT;
    std::vector<uint8_t> body;
    std::vector<std::vector<uint8_t>> notices;
};

// Whether the named device offers a transmit channel of that name.
using SimTxLookup = std::function<bool(const std::string& device, const std::string& channel)>;

// Subscription states the module reports: none, waiting for its
// transmitter, and subscribed.
enum : uint32_t {
    SIM_SUBSCRIPTION_NONE = 0,
    SIM_SUBSCRIPTION_UNRESOLVED = 1,
    SIM_SUBSCRIPTION_DYNAMIC = 9
};

// The routing data body of the device with this name.
std::vector<uint8_t> simRoutingData(const std::string& name, const SimModuleState& module);

// A routing status body of the type; channel notices carry a bitmap of the
// channel ids.
std::vector<uint8_t> simRoutingNotice(uint16_t type, const std::vector<uint32_t>& channels = {});

// Serves one routing request of the hub's wire for the named device's
// module; the request is logged.
SimRoutingAnswer simRoutingRequest(SimRoutingHub& hub, SimModuleState& module, const std::string& name,
                                   uint16_t type, const uint8_t* body, size_t size, const SimTxLookup& lookup);

// One "routing <device>" command, from the words after the device's name
// (see SimDanteHub.h); the notices the change makes the device send are
// appended.
std::string simRoutingCommand(SimModuleState& module, std::istringstream& words,
                              std::vector<std::vector<uint8_t>>* notices);

} // namespace sim
