#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace sim {

// One simulated device node: a Unix sequenced-packet socket at a host path
// (a device path under a daemon's root) that the daemon opens as its device.
// Each request packet is handed to the handler on the server's own thread
// and its answer sent back, one request at a time over every connection: a
// daemon may keep the node open (a line it reads again and again) while it or
// another one opens it to write.
class SimDeviceServer {
public:
    using Handler = std::function<std::vector<uint8_t>(const std::vector<uint8_t>& request)>;

    SimDeviceServer(const std::string& hostPath, Handler handler);
    ~SimDeviceServer();
    SimDeviceServer(const SimDeviceServer&) = delete;
    SimDeviceServer& operator=(const SimDeviceServer&) = delete;

    bool listening() const { return listener_ >= 0; }
    // How many times a daemon has opened the node.
    int connections() const { return connections_; }

private:
    void run();
    // Answers one request waiting on a connection: false once it has gone.
    bool answer(int connection, std::vector<uint8_t>& request);

    std::string path_;
    Handler handler_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// The model behind a simulated SPI device: one full-duplex transfer.
class SimSpiPeer {
public:
    virtual ~SimSpiPeer() = default;
    virtual std::vector<uint8_t> transfer(const std::vector<uint8_t>& clockedOut, uint32_t speedHz) = 0;
};

// Serves an SPI model at a host path; unreadable requests get no answer
// bytes, which the daemon's side reports as a failed transfer.
SimDeviceServer::Handler SimSpiHandler(SimSpiPeer& peer);

} // namespace sim
