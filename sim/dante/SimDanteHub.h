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
