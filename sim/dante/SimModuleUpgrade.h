#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace sim {

struct SimModuleState;

// How the module's firmware misbehaves during an upgrade, for tests.
struct SimUpgradeKnobs {
    // The first arrival of this block goes unacknowledged.
    uint16_t dropAckOf = 0;
    // Arrivals of this block answered with the previous block's
    // acknowledgement, so many times.
    uint16_t repeatAckOf = 0;
    uint32_t repeatAckTimes = 0;
    bool noReadRequest = false;
    // The image arrives whole and the upgrade then fails (status 3).
    bool failAtEnd = false;
};

// One upgrade of the module: it fetches the image from the PC's TFTP server
// named in the request, and reports how far it got.
struct SimModuleUpgrade;

// The answer of the module's firmware to an upgrade request (opcode 117):
// status 1 to a request with a parameter block, after which the module
// sends its read request; the upgrade status to the status request. Empty
// for any other body.
std::vector<uint8_t> simModuleUpgradeAnswer(SimModuleState& module, const uint8_t* body, size_t size);

// The socket the running upgrade receives the image on; -1 without one.
int simModuleUpgradeSocket(const SimModuleState& module);

// Takes what arrived on the upgrade's socket and answers it; the upgrade
// status bodies the module reports on its own meanwhile.
std::vector<std::vector<uint8_t>> simModuleUpgradeService(SimModuleState& module);

// The "module <device> upgrade-..." commands (see SimDanteHub.h).
std::string simModuleUpgradeCommand(SimModuleState& module, const std::string& what, std::istringstream& words);

} // namespace sim
