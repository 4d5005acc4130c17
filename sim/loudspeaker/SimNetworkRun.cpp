#include "sim/loudspeaker/SimNetworkRun.h"

#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"
#include "sim/dante/SimDanteController.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimFrames.h"
#include "sim/loudspeaker/SimHubPort.h"
#include "sim/loudspeaker/SimLoudspeaker.h"
#include "sim/loudspeaker/SimRunOutput.h"
#include "sim/loudspeaker/SimSpiPipeLink.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace sim {

namespace {

typedef std::vector<uint8_t> Bytes;

const uint64_t pcClient = 0x5043000000000001ull;
const char* const deviceName = "Loudspeaker-1";
const char* const pcName = "SonoplexisPC";
// Long runs in the pipe are shown by their start.
const size_t pipeShown = 48;

void showPipe(bool towardsGovernor, const Bytes& bytes)
{
    Bytes start(bytes.begin(), bytes.begin() + long(std::min(bytes.size(), pipeShown)));
    std::printf("  pipe| %s, %zu bytes: %s%s\n", towardsGovernor ? "bridge -> governor" : "governor -> bridge",
                bytes.size(), runHex(start).c_str(), bytes.size() > pipeShown ? " ..." : "");
}

// Sends a request from the PC as a control message to the loudspeaker and
// waits, showing the daemons, for the answer frame in a status message.
bool exchange(SimDanteController& pc, std::vector<RunEcho>& daemons, const char* what, const Bytes& request,
              const Bytes& answer)
{
    size_t before = pc.received().size();
    std::printf("PC -> %s, control message, %s:\n  %s\n", deviceName, what, runHex(request).c_str());
    if (!pc.sendControl(deviceName, request)) {
        std::printf("the PC could not send\n");
        return false;
    }
    auto accept = [&answer](const SimDanteMessage& message) {
        return message.channel == 2 && message.body == answer;
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        runEchoFor(daemons, 20);
        SimDanteMessage found;
        if (pc.waitFor(accept, 0, before, &found)) {
            runEchoFor(daemons, 0);
            std::printf("%s -> PC, status message:\n  %s\n", found.source.c_str(), runHex(found.body).c_str());
            return true;
        }
    }
    std::printf("no answer reached the PC\n");
    return false;
}

Bytes setRequest(uint8_t sequence, uint32_t target, uint32_t number, uint32_t value)
{
    return SimCMWrapFrame(CMWRAP_FLAG_REQUEST, pcClient,
                          SimMandolinMessage(sequence, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0,
                                             {number, 0x20000000u | target << 8, value}));
}

Bytes reply(uint8_t sequence, uint8_t id)
{
    return SimCMWrapFrame(CMWRAP_FLAG_REPLY, pcClient, SimMandolinMessage(sequence, id, MANDOLIN_FLAG_REPLY));
}

// The PC's part, once every daemon runs.
bool pcWrites(SimLoudspeaker& loudspeaker, uint16_t port, std::vector<RunEcho>& daemons)
{
    std::printf("--- %s on the network\n", pcName);
    SimDanteController pc(port, pcName);
    if (!pc.connected()) {
        std::printf("the PC could not join the network\n");
        return false;
    }
    Bytes ping = SimCMWrapFrame(CMWRAP_FLAG_REQUEST, pcClient, SimMandolinMessage(1, MANDOLIN_MSG_PING, 0));
    bool answered = exchange(pc, daemons, "PING", ping, reply(1, MANDOLIN_MSG_PING))
                    && exchange(pc, daemons, "input source (target 3, parameter 1) = 4, network",
                                setRequest(2, 3, 1, 4), reply(2, MANDOLIN_MSG_SET_APPLICATION_PARAMETER));
    if (!answered || !loudspeaker.dsp().waitForMessage(MANDOLIN_MSG_SET_APPLICATION_PARAMETER, std::chrono::seconds(2)))
        return false;
    runEchoFor(daemons, 0);
    std::printf("DSP holds input source %u\n", loudspeaker.dsp().parameter(3, 1));
    return loudspeaker.dsp().parameter(3, 1) == 4;
}

} // namespace

int runOverTheNetwork(const char* governorPath, const char* bridgePath, const char* hubPath, const std::string& base)
{
    const std::string hubRoot = base + "/hub";
    const std::string governorRoot = base + "/governor";
    const std::string bridgeRoot = base + "/bridge";
    for (const std::string& folder : {hubRoot, governorRoot, bridgeRoot}) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error)
            return 1;
    }

    std::printf("--- SimDanteHub, the simulated Dante network, folder %s\n", hubRoot.c_str());
    DaemonProcess hub(hubPath, hubRoot, {"--port=0"}, true);
    uint16_t port = SimHubPort(hub);
    if (port == 0) {
        std::printf("the hub did not start:\n%s\n", hub.printed().c_str());
        return 1;
    }
    std::printf("  hub| SimDanteHub listening on 127.0.0.1:%u\n", port);

    SimLoudspeaker loudspeaker(governorRoot);
    SimSpiPipeLink link(bridgeRoot + "/dev/spi/pipe8", loudspeaker.module());
    if (!loudspeaker.ready() || !link.ready()) {
        std::printf("the simulated hardware did not come up under %s\n", base.c_str());
        return 1;
    }
    link.setObserver(showPipe);

    std::printf("--- LoskGovernorApp in a simulated loudspeaker, root folder %s\n", governorRoot.c_str());
    DaemonProcess governor(governorPath, governorRoot, {});
    std::vector<RunEcho> daemons = {{&governor, "governor", 0}};
    bool started = governor.waitFor("main - starting main loop\n");
    runEchoFor(daemons, 0);
    if (!started) {
        std::printf("the governor did not start\n");
        return 1;
    }

    std::printf("--- dived on the loudspeaker's Dante module \"%s\", root folder %s\n", deviceName, bridgeRoot.c_str());
    DaemonProcess bridge(bridgePath, bridgeRoot, {}, true,
                         {"SONOPLEXIS_DANTE_HUB=127.0.0.1:" + std::to_string(port),
                          std::string("SONOPLEXIS_DANTE_NAME=") + deviceName});
    daemons.push_back({&bridge, "bridge", 0});
    // The bridge reports its networks once its ConMon client takes control
    // messages.
    started = bridge.waitFor("conmon_handle_networks_changed\n");
    runEchoFor(daemons, 0);
    if (!started) {
        std::printf("the bridge did not reach the network\n");
        return 1;
    }

    bool written = pcWrites(loudspeaker, port, daemons);
    link.setObserver(nullptr);
    bridge.kill(SIGTERM);
    governor.kill(SIGTERM);
    runEchoFor(daemons, 0);
    return written ? 0 : 1;
}

} // namespace sim
