#pragma once

#include "dantekit/DanteHubWire.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// What the machine's ConMon service keeps for its manager clients: the Dante
// interface configuration, the machine's network interfaces when a test has
// listed them (until then each client reads the machine's own), and how many
// new configurations managers have set.
struct SimManagerState {
    DanteHubManagerConfig config{};
    bool listed = false;
    std::vector<DanteHubManagerInterface> interfaces;
    uint32_t sets = 0;
};

// One datagram body for every connected manager, pushed with id 0.
struct SimManagerPush {
    uint16_t type;
    std::vector<uint8_t> body;
};

// The primary interface 1, no secondary, status 0 and the machine's host
// name as the Dante device name.
SimManagerState simManagerDefaults();

// The interface list as DANTE_HUB_MANAGER_OPTIONS carries it.
std::vector<uint8_t> simManagerInterfacesBody(const SimManagerState& state);
std::vector<uint8_t> simManagerConfigBody(const SimManagerState& state);

// A manager's DanteHubManagerSetConfig: refused (false, nothing kept) when
// it is cut short or too long, names a part other than the interfaces, or an
// interface index the hub's list does not hold (0 is an empty slot).
bool simManagerSetConfig(SimManagerState& state, const uint8_t* body, size_t size);

// The control channel's manager commands, answered "ok ..." or "error ...":
//   manager-config <primary> <flags> <secondary> <flags>   sets the configuration
//   manager-options                                         an empty options event
//   manager-interfaces                                      the machine's interfaces:
//       one further line each, "<MAC> <name>", the name the rest of the line
//       (UTF-8, may be empty; cut at a character to 63 bytes); at most 16;
//       their indexes count from 1 in the order given
//   manager-state   -> "ok manager-state <sets> <primary> <flags> <secondary> <flags>"
// What a change makes the hub push to every manager is appended to pushes.
std::string simManagerCommand(SimManagerState& state, const std::string& text, std::vector<SimManagerPush>* pushes);

} // namespace sim
