#pragma once

#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimDisplayLoudspeaker.h"
#include "sim/loudspeaker/SimLoudspeaker.h"
#include "sim/loudspeaker/SimRunOutput.h"
#include "sim/loudspeaker/SimSpiPipeLink.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// The programs a simulated loudspeaker on the network runs, and the board
// its governor build stands on.
struct SimNetworkPrograms {
    std::string governor;
    std::string bridge;
    std::string hub;
    SimLoudspeaker::Board board = SimLoudspeaker::Board::LOSK;
    // The display line's hardware around the governor (its front panel and
    // three DSPs) in place of the board's.
    bool displayLine = false;
};

// One simulated loudspeaker on the simulated Dante network, started in the
// order each needs the last: the hub, the loudspeaker's hardware with the
// SPI pipe between its Dante module and the governor, the governor, and the
// bridge on the Dante module, each in a folder of its own under the base
// folder ("hub", "governor", "bridge"). Every start is printed as it
// happens, and from then on the bytes in the pipe; the daemons' consoles
// are shown whenever the owner echoes them.
class SimNetwork {
public:
    // The name the loudspeaker's Dante module has on the network.
    static const char* const deviceName;

    SimNetwork(const SimNetworkPrograms& programs, const std::string& base);
    // A loudspeaker under its own name; with a hub's port it joins that hub
    // (of another loudspeaker) and starts none, with 0 it starts its own.
    SimNetwork(const SimNetworkPrograms& programs, const std::string& base, const std::string& name,
               uint16_t hubPort);
    // Stops what still runs, the last started first.
    ~SimNetwork();
    SimNetwork(const SimNetwork&) = delete;
    SimNetwork& operator=(const SimNetwork&) = delete;

    // True once the bridge has reached the network.
    bool ready() const { return ready_; }
    uint16_t hubPort() const { return hubPort_; }
    const std::string& name() const { return name_; }
    // The board's hardware; only without the display line.
    SimLoudspeaker& loudspeaker() { return *loudspeaker_; }
    // The display line's hardware; null without it.
    SimDisplayLoudspeaker* displayLoudspeaker() { return display_.get(); }
    // The SPI pipe between the bridge and the governor, which keeps what the bridge
    // wrote into it.
    SimSpiPipeLink& pipe() { return *link_; }
    // The governor, whose console tells what it made of a request.
    DaemonProcess& governor() { return *governor_; }
    // Gives each daemon up to the time to print a line, then shows what came.
    void echo(int waitMs) { runEchoFor(daemons_, waitMs); }
    // Ends the bridge and the governor and shows their last lines.
    void stop();

private:
    bool start(const SimNetworkPrograms& programs, const std::string& base);

    std::unique_ptr<DaemonProcess> hub_;
    std::unique_ptr<SimLoudspeaker> loudspeaker_;
    std::unique_ptr<SimDisplayLoudspeaker> display_;
    std::unique_ptr<SimSpiPipeLink> link_;
    std::unique_ptr<DaemonProcess> governor_;
    std::unique_ptr<DaemonProcess> bridge_;
    std::vector<RunEcho> daemons_;
    std::string name_ = deviceName;
    uint16_t hubPort_ = 0;
    bool ready_ = false;
};

} // namespace sim
