#pragma once

#include "platform/dante/DanteDeviceStatus.h"
#include "sim/dante/SimRouting.h"
#include "sim/dante/SimModuleUpgrade.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace sim {

struct SimTxChannel {
    uint32_t id = 0; // 1-based
    uint32_t sampleRate = 0;
    std::string name;
    std::vector<std::string> labels;
};

// What a device's Dante module knows of itself and reports to the network:
// browsing's default name, status and transmit channels, and the firmware's
// versions and manufacturer versions. The hub keeps one per MAC address, so
// a module keeps it across its daemon's reconnects and renames.
struct SimModuleState {
    std::string defaultName;
    uint32_t browseStatus = 0;
    std::vector<SimTxChannel> txChannels;
    // 0 while the module has no channels (see DanteHubDevice).
    uint32_t channelsRevision = 0;
    dante_status_versions versions{};
    dante_status_manf_versions manfVersions{};
    // The address its interface reports; 0.0.0.0 for a module that has none yet.
    uint8_t ipv4[4] = {127, 0, 0, 1};
    // Routing: the receive channels with their subscriptions, the transmit
    // flows, and how many routing requests still fail on purpose.
    std::vector<SimRxChannel> rxChannels;
    std::vector<SimTxFlow> txFlows;
    uint32_t routingFailures = 0;
    SimUpgradeKnobs upgradeKnobs;
    // The last upgrade asked for; null before the first.
    std::shared_ptr<SimModuleUpgrade> upgrade;
};

// A governor-based loudspeaker's Brooklyn 3 module, newly named.
SimModuleState simModuleDefaults(const std::string& name, const uint8_t* mac);

// The 64-bit Dante id of the device with this MAC address.
void simModuleDeviceId(const uint8_t* mac, uint8_t* id);

// The status body the module's firmware answers an Audinate request with:
// interface, versions or manufacturer versions; empty for any other request
// and for a body shorter than a request's header.
std::vector<uint8_t> simModuleAnswer(const SimModuleState& module, const uint8_t* mac, bool linkUp,
                                     const uint8_t* body, size_t size);

// One "module" command, from the words after the device's name (see
// SimDanteHub.h); a change of the channels takes the revision after
// lastRevision. Answers "ok ..." or "error ...".
std::string simModuleCommand(SimModuleState& module, std::istringstream& words, uint32_t& lastRevision);

} // namespace sim
