#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// One message a controller received from the network.
struct SimDanteMessage {
    std::string source;
    uint16_t channel;
    std::vector<uint8_t> vendorId;
    std::vector<uint8_t> body;
};

// A controller on the simulated Dante network that plays the PC program in
// tests: it registers with the hub under its own name through the platform's
// ConMon client, subscribes to every device's status messages, sends control
// messages to a device by name and keeps what it receives. Its event loop
// runs on a thread of its own.
class SimDanteController {
public:
    explicit SimDanteController(uint16_t hubPort, const std::string& name = "SonoplexisPC");
    ~SimDanteController();
    SimDanteController(const SimDanteController&) = delete;
    SimDanteController& operator=(const SimDanteController&) = delete;

    // Waits until the hub has taken the registration and subscriptions.
    bool connected(int timeoutMs = 5000);
    // A control message with the maker's vendor id ("ZOK" and five zero
    // bytes), or with the Audinate vendor id.
    bool sendControl(const std::string& device, const std::vector<uint8_t>& body, bool audinate = false);
    bool subscribeMetering(const std::string& device);

    std::vector<SimDanteMessage> received() const;
    // Waits for a received message, from the given index on, that the test
    // accepts; the first one found is stored when found is not null.
    bool waitFor(const std::function<bool(const SimDanteMessage&)>& accept, int timeoutMs, size_t from = 0,
                 SimDanteMessage* found = nullptr) const;

    // A command on the hub's control channel, and its answer text.
    std::string command(const std::string& text);
    // The names of the devices the hub lists when browsed.
    std::vector<std::string> browse();

private:
    struct PrivateImpl;
    std::unique_ptr<PrivateImpl> impl_;
};

} // namespace sim
