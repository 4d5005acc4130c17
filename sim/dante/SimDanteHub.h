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
// drop, delay or duplicate routed messages ("drop <n>", "duplicate <n>", "delay
// <ms>"; "drop-from <device> <n>" drops only what that device sends) and remove,
// rename or unplug devices. It also keeps the machine's own Dante interface configuration,
// which ConMon-manager clients may set, and its network interfaces when a
// test lists them, and pushes every change of either to the manager clients
// connected (the manager commands: SimManagerState.h).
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
//   module <device> maker <id, 1 to 8 characters> <number> (manufacturer id and a numeric model id)
//   module <device> manufacturer <text>                    (the manufacturer versions' maker name)
//   module <device> capabilities <decimal>                 (both version records)
//   module <device> type <text>                            (the versions' model text)
//   module <device> address <a.b.c.d>                      (its interface's; 0.0.0.0 for none)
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
//   routing <device> rx-status <channel id> <code>   sets the status the channel reports
//   routing <device> subscriptions    lists "<id> <name> <channel>@<device> <status>"
//   routing-delay <ms>                holds every routing answer that long
//   routing-log                       the routing requests served, oldest first
// A module also takes firmware upgrades (117): it answers status 1, fetches
// the image by TFTP from the port and address of the request, reports its
// progress as upgrade status messages (4) and answers status requests: the
// first after the transfer finds the installation half way (4, 1 of 2), the
// later ones its end (2 done, 3 failed). For its tests:
//   module <device> upgrade-drop-ack <block>        (its first arrival)
//   module <device> upgrade-repeat-ack <block> <n>  (acknowledges the block before, n times)
//   module <device> upgrade-no-read-request
//   module <device> upgrade-fail                    (status 3 once the image is in)
//   module <device> upgrade-normal                  (clears the above)
//   module <device> upgrade-state  -> status, request port, the port the
//                                     blocks come from (the first block's
//                                     sender; others are ignored), bytes
//                                     received, the request and the image in hex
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
