#pragma once

#include <cstdint>
#include <memory>

namespace sim {

// The hub of the simulated Dante network, on one UDP socket at 127.0.0.1:
// it stands in for every registered module's own Dante firmware (its name,
// MAC address and interface) and routes ConMon messages between them:
// control messages to the named device, status and metering messages to the
// devices subscribed to them, local messages kept per device. The same
// socket answers browsing and a text control channel for tests, which can
// drop, delay or duplicate routed messages and remove, rename or unplug
// devices. It also keeps the machine's own Dante interface configuration
// and pushes every change of it to the ConMon-manager clients connected.
//
// Each module's firmware answers the Audinate interface (19), versions (97)
// and manufacturer-versions (193) queries that reach its device (none for a
// dropped query, two for a duplicated one) with a status message of that
// device; by default it is a governor-based loudspeaker's Brooklyn 3 module
// (manufacturer "ZOK", model "LOSK", firmware 1.1.0.1).
// Tests change a module with these commands on the control channel, each
// answered "ok ..." or "error ...":
//   module <device> firmware <major.minor.patch> <build>
//   module <device> model <id, 1 to 8 characters> <text>   (manufacturer versions)
//   module <device> capabilities <decimal>                 (both version records)
//   module <device> browse-status <decimal>
//   module <device> tx-channels <rate> [<name>[,<label>[,<label>]] ...]
//       at most 16 channels, ids from 1 in the order given; none clears them
// The module's routing (answered to the routing API of any controller, which
// the device's status subscribers hear of as routing status messages):
//   routing <device> rx-channels <rate> [<name> ...]   ids from 1; none clears them
//   routing <device> fail <count>     the next routing requests of the device fail
//   routing <device> broken-flow      adds a flow with an absurd slot count
//   routing <device> notice <type> [<channel id> ...]   sends that routing status
//   routing <device> flows            lists "<id> <slot count> <name> <channel ids>"
//   routing <device> subscriptions    lists "<id> <name> <channel>@<device> <status>"
//   routing-delay <ms>                holds every routing answer that long
//   routing-log                       the routing requests served, oldest first
class SimDanteHub {
public:
    // Port 0 picks a free one.
    explicit SimDanteHub(uint16_t port = 0);
    ~SimDanteHub();
    SimDanteHub(const SimDanteHub&) = delete;
    SimDanteHub& operator=(const SimDanteHub&) = delete;

    bool listening() const;
    uint16_t port() const;

    // Serves on the calling thread until stop().
    void run();
    // Serves on a thread of the hub's own until stop() or destruction.
    void start();
    void stop();

private:
    struct PrivateImpl;
    std::unique_ptr<PrivateImpl> impl_;
};

} // namespace sim
