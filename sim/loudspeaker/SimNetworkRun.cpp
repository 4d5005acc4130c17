/*
 * Plays a PC that reaches the loudspeaker through the simulated Dante network, the bridge and the
 * governor. runOverTheNetwork starts everything and goes on only when the network is ready;
 * pcWrites then joins the hub, sends a ping and one parameter, and checks the value at the DSP.
 * Each request waits for its exact reply frame before the next is sent.
 */
#include "sim/loudspeaker/SimNetworkRun.h"

#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"
#include "sim/dante/SimDanteController.h"
#include "sim/loudspeaker/SimFrames.h"
#include "sim/loudspeaker/SimNetwork.h"
#include "sim/loudspeaker/SimRunOutput.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace sim {

namespace {

typedef std::vector<uint8_t> Bytes;

const uint64_t pcClient = 0x5043000000000001ull;
const char* const pcName = "SonoplexisPC";

// Sends a request from the PC as a control message to the loudspeaker and
// waits, showing the daemons, for the answer frame in a status message.
bool exchange(SimDanteController& pc, SimNetwork& network, const char* what, const Bytes& request,
              const Bytes& answer)
{
    size_t before = pc.received().size();
    std::printf("PC -> %s, control message, %s:\n  %s\n", SimNetwork::deviceName, what, runHex(request).c_str());
    // The default device name is the right one here because runOverTheNetwork builds the network
    // without giving a name.
    if (!pc.sendControl(SimNetwork::deviceName, request)) {
        std::printf("the PC could not send\n");
        return false;
    }
    auto accept = [&answer](const SimDanteMessage& message) {
        // The whole body must equal the expected frame, so other messages that arrive meanwhile
        // are passed over.
        return message.channel == 2 && message.body == answer;
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        // Echoing for up to 20 ms a daemon paces the loop, as the check for the answer does not
        // wait.
        network.echo(20);
        SimDanteMessage found;
        if (pc.waitFor(accept, 0, before, &found)) {
            network.echo(0);
            std::printf("%s -> PC, status message:\n  %s\n", found.source.c_str(), runHex(found.body).c_str());
            return true;
        }
    }
    std::printf("no answer reached the PC\n");
    return false;
}

Bytes setRequest(uint8_t sequence, uint32_t target, uint32_t number, uint32_t value)
{
    // For sequence 2, target 3, number 1 and value 4 the words are 1, 0x20000300 and 4.
    return SimCMWrapFrame(CMWRAP_FLAG_REQUEST, pcClient,
                          SimMandolinMessage(sequence, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0,
                                             {number, 0x20000000u | target << 8, value}));
}

Bytes reply(uint8_t sequence, uint8_t id)
{
    return SimCMWrapFrame(CMWRAP_FLAG_REPLY, pcClient, SimMandolinMessage(sequence, id, MANDOLIN_FLAG_REPLY));
}

// The PC's part, once every daemon runs.
bool pcWrites(SimNetwork& network)
{
    std::printf("--- %s on the network\n", pcName);
    SimDanteController pc(network.hubPort(), pcName);
    if (!pc.connected()) {
        std::printf("the PC could not join the network\n");
        return false;
    }
    SimLoudspeaker& loudspeaker = network.loudspeaker();
    Bytes ping = SimCMWrapFrame(CMWRAP_FLAG_REQUEST, pcClient, SimMandolinMessage(1, MANDOLIN_MSG_PING, 0));
    bool answered = exchange(pc, network, "PING", ping, reply(1, MANDOLIN_MSG_PING))
                    && exchange(pc, network, "input source (target 3, parameter 1) = 4, network",
                                setRequest(2, 3, 1, 4), reply(2, MANDOLIN_MSG_SET_APPLICATION_PARAMETER));
    // The reply comes from the governor, so the DSP is given two more seconds to receive the set
    // message itself.
    if (!answered || !loudspeaker.dsp().waitForMessage(MANDOLIN_MSG_SET_APPLICATION_PARAMETER, std::chrono::seconds(2)))
        return false;
    network.echo(0);
    std::printf("DSP holds input source %u\n", loudspeaker.dsp().parameter(3, 1));
    // An acknowledged write is not enough: the run succeeds only if the DSP holds the 4 that was
    // sent.
    return loudspeaker.dsp().parameter(3, 1) == 4;
}

} // namespace

int runOverTheNetwork(const char* governorPath, const char* bridgePath, const char* hubPath, const std::string& base)
{
    // The board and displayLine keep their defaults, which is what makes network.loudspeaker()
    // usable in pcWrites.
    SimNetwork network({governorPath, bridgePath, hubPath}, base);
    if (!network.ready())
        return 1;
    bool written = pcWrites(network);
    // The PC has already left, its controller being local to pcWrites, when the bridge and the
    // governor are ended.
    network.stop();
    return written ? 0 : 1;
}

} // namespace sim
