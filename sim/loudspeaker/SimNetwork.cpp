/*
 * Brings up a hub, the simulated hardware, a governor and a bridge in that order, and takes the
 * daemons down again. Both constructors hand over to start, which gives up at the first step that
 * fails and leaves the outcome in ready_. What was already started stays in its member until stop
 * or the destructor deals with it, so the accessors that dereference a pointer are for use only
 * after ready() is true.
 */
#include "sim/loudspeaker/SimNetwork.h"

#include "sim/loudspeaker/SimHubPort.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>

namespace sim {

namespace {

typedef std::vector<uint8_t> Bytes;

// Long runs in the pipe are shown by their start.
const size_t pipeShown = 48;

void showPipe(bool towardsGovernor, const Bytes& bytes)
{
    // Clamped to the run's length: 60 bytes show 48 and the dots, while 48 or fewer are shown
    // whole.
    Bytes start(bytes.begin(), bytes.begin() + long(std::min(bytes.size(), pipeShown)));
    std::printf("  pipe| %s, %zu bytes: %s%s\n", towardsGovernor ? "bridge -> governor" : "governor -> bridge",
                bytes.size(), runHex(start).c_str(), bytes.size() > pipeShown ? " ..." : "");
}

} // namespace

const char* const SimNetwork::deviceName = "Loudspeaker-1";

SimNetwork::SimNetwork(const SimNetworkPrograms& programs, const std::string& base)
{
    ready_ = start(programs, base);
}

SimNetwork::SimNetwork(const SimNetworkPrograms& programs, const std::string& base, const std::string& name,
                       uint16_t hubPort)
    : name_(name), hubPort_(hubPort)
{
    ready_ = start(programs, base);
}

SimNetwork::~SimNetwork()
{
    stop();
}

bool SimNetwork::start(const SimNetworkPrograms& programs, const std::string& base)
{
    const std::string hubRoot = base + "/hub";
    const std::string governorRoot = base + "/governor";
    const std::string bridgeRoot = base + "/bridge";
    for (const std::string& folder : {hubRoot, governorRoot, bridgeRoot}) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error)
            return false;
    }

    // Port 0 means that no hub was given. The new hub is also started with port 0, and the port it
    // really got is read back for the bridge and for others that join.
    if (hubPort_ == 0) {
        std::printf("--- SimDanteHub, the simulated Dante network, folder %s\n", hubRoot.c_str());
        hub_ = std::make_unique<DaemonProcess>(programs.hub, hubRoot, std::vector<std::string>{"--port=0"}, true);
        hubPort_ = SimHubPort(*hub_);
        if (hubPort_ == 0) {
            std::printf("the hub did not start:\n%s\n", hub_->printed().c_str());
            return false;
        }
        std::printf("  hub| SimDanteHub listening on 127.0.0.1:%u\n", hubPort_);
    }

    bool hardwareReady = false;
    if (programs.displayLine) {
        display_ = std::make_unique<SimDisplayLoudspeaker>(governorRoot);
        link_ = std::make_unique<SimSpiPipeLink>(bridgeRoot + "/dev/spi/pipe8", display_->module());
        hardwareReady = display_->ready();
    } else {
        loudspeaker_ = std::make_unique<SimLoudspeaker>(governorRoot, programs.board);
        link_ = std::make_unique<SimSpiPipeLink>(bridgeRoot + "/dev/spi/pipe8", loudspeaker_->module());
        hardwareReady = loudspeaker_->ready();
    }
    if (!hardwareReady || !link_->ready()) {
        std::printf("the simulated hardware did not come up under %s\n", base.c_str());
        return false;
    }
    // Set before either daemon starts, so that the first bytes in the pipe are shown too.
    link_->setObserver(showPipe);

    std::printf("--- %s in a simulated loudspeaker, root folder %s\n",
                std::filesystem::path(programs.governor).filename().c_str(), governorRoot.c_str());
    governor_ = std::make_unique<DaemonProcess>(programs.governor, governorRoot, std::vector<std::string>{});
    // Holds a bare pointer into governor_, so the entry must be gone before that is reset.
    daemons_.push_back({governor_.get(), "governor", 0});
    bool started = governor_->waitFor("main - starting main loop\n");
    echo(0);
    if (!started) {
        std::printf("the governor did not start\n");
        return false;
    }

    std::printf("--- dived on the loudspeaker's Dante module \"%s\", root folder %s\n", name_.c_str(),
                bridgeRoot.c_str());
    bridge_ = std::make_unique<DaemonProcess>(
        programs.bridge, bridgeRoot, std::vector<std::string>{}, true,
        std::vector<std::string>{"SONOPLEXIS_DANTE_HUB=127.0.0.1:" + std::to_string(hubPort_),
                                 "SONOPLEXIS_DANTE_NAME=" + name_});
    daemons_.push_back({bridge_.get(), "bridge", 0});
    // The bridge reports its networks once its ConMon client takes control
    // messages.
    started = bridge_->waitFor("conmon_handle_networks_changed\n");
    echo(0);
    if (!started)
        std::printf("the bridge did not reach the network\n");
    return started;
}

// May run twice, as when the owner calls it and the destructor follows: the daemons are null by
// then and the list is empty. The hub and the hardware are kept until the object goes, so the DSP
// can still be read afterwards.
void SimNetwork::stop()
{
    if (link_)
        link_->setObserver(nullptr);
    for (DaemonProcess* daemon : {bridge_.get(), governor_.get()})
        if (daemon)
            daemon->kill(SIGTERM);
    echo(0);
    // Cleared after the last echo, which still needs the entries, and before the resets that would
    // leave their pointers dangling.
    daemons_.clear();
    bridge_.reset();
    governor_.reset();
}

} // namespace sim
