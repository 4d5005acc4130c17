/*
 * Runs a governor daemon against simulated hardware in a temporary folder and reports through the
 * exit status whether it behaved. The hardware is stood up first, then the daemon, and once its
 * main loop has begun three requests go out one after another, each sent only when the one before
 * was answered. Every expected answer is built in advance and looked for among the frames the
 * module received. Status 0 needs all three answers and a set message at the DSP; the panel and
 * LED readings are only printed.
 */
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimFrames.h"
#include "sim/loudspeaker/SimLoudspeaker.h"
#include "sim/loudspeaker/SimNetworkRun.h"
#include "sim/loudspeaker/SimRunOutput.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// One simulated loudspeaker with its governor daemon: the client on the far
// side of the Dante module pings the governor and writes two parameters, and
// what travels and what the hardware then shows is printed as it happens.
// Given the bridge and the hub as well, the client is a PC on the simulated
// Dante network instead (SimNetworkRun.h).

namespace {

typedef std::vector<uint8_t> Bytes;

// Stands in both the requests and the expected replies, so an answer matches only when the
// governor addresses it to the same client.
const uint64_t simClient = 0x0123456789ABCDEFull;

// Sends a request from the client and waits for the answer frame.
bool simExchange(sim::SimLoudspeaker& loudspeaker, sim::RunEcho& governor, const char* what, const Bytes& request,
                 const Bytes& answer)
{
    // Counted before the request goes out, so that a quick answer is not missed and an equal frame
    // from earlier is not taken for it.
    size_t before = loudspeaker.module().received().size();
    std::printf("client -> governor, %s:\n  %s\n", what, sim::runHex(request).c_str());
    loudspeaker.module().send(request);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        // This wait for fresh console output paces the loop, since the look for the answer below
        // is given no time of its own.
        governor.daemon->waitFor("\n", 50, governor.daemon->printed().size());
        sim::runEcho(governor);
        if (loudspeaker.module().waitForBytes(answer, before, 0)) {
            std::printf("governor -> client:\n  %s\n", sim::runHex(answer).c_str());
            return true;
        }
    }
    std::printf("governor did not answer\n");
    return false;
}

// Waits, echoing the governor, until the front panel and the indicator LED
// show the settings the client made, or the time runs out.
void simAwaitSettings(sim::SimLoudspeaker& loudspeaker, sim::RunEcho& governor)
{
    // Running out of time is not reported: the caller then prints whatever the panel and the
    // register hold.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((loudspeaker.sysfs().ledBrightness("fp-orange-input_network") != "1"
            || loudspeaker.bus().reg(sim::SimLoudspeaker::LED_DRIVER_ADDRESS, 0x58) != 1)
           && std::chrono::steady_clock::now() < deadline) {
        governor.daemon->waitFor("\n", 50, governor.daemon->printed().size());
        sim::runEcho(governor);
    }
}

Bytes simSetMessage(uint8_t sequence, uint32_t target, uint32_t number, uint32_t value)
{
    // The second word packs the target above the low byte: target 3 gives 0x20000300, target 2
    // gives 0x20000200. A target above 0x1FFFFF would run into the fixed upper bits.
    return sim::SimMandolinMessage(sequence, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0,
                                   {number, 0x20000000u | target << 8, value});
}

Bytes simAck(uint8_t sequence, uint8_t id)
{
    // The acknowledgement repeats the request's sequence and id and carries no words, which is why
    // it can be written down before the governor answers.
    return sim::SimMandolinMessage(sequence, id, MANDOLIN_FLAG_REPLY);
}

int simGovernorRun(const char* governorPath, const std::string& root)
{
    // Declared ahead of the governor, so the hardware is there when the daemon starts and is
    // destroyed after it.
    sim::SimLoudspeaker loudspeaker(root);
    if (!loudspeaker.ready()) {
        std::printf("the simulated hardware did not come up under %s\n", root.c_str());
        return 1;
    }
    std::printf("--- LoskGovernorApp in a simulated loudspeaker, root folder %s\n", root.c_str());
    sim::DaemonProcess governor(governorPath, root, {});
    sim::RunEcho echo = {&governor, "governor", 0};
    bool started = governor.waitFor("main - starting main loop\n");
    sim::runEcho(echo);
    // A failed start does not return here: started short-circuits the exchanges below, and the
    // daemon is still ended and its output shown.
    if (!started)
        std::printf("the governor did not start:\n%s\n", governor.printed().c_str());
    const uint8_t set = MANDOLIN_MSG_SET_APPLICATION_PARAMETER;
    Bytes ping = sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, simClient, sim::SimMandolinMessage(1, MANDOLIN_MSG_PING, 0));
    Bytes pingReply = sim::SimCMWrapFrame(CMWRAP_FLAG_REPLY, simClient, simAck(1, MANDOLIN_MSG_PING));
    // The LED flags travel as the bit pattern of a float, 3.0f being 0x40400000, while the input
    // source is sent as a plain integer.
    float flags = 3.0f;
    uint32_t flagsWord;
    std::memcpy(&flagsWord, &flags, sizeof flagsWord);
    Bytes setSource = sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, simClient, simSetMessage(2, 3, 1, 4));
    Bytes setFlags = sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, simClient, simSetMessage(3, 2, 8, flagsWord));
    bool answered = started && simExchange(loudspeaker, echo, "PING", ping, pingReply)
                    && simExchange(loudspeaker, echo, "input source (target 3, parameter 1) = 4, network", setSource,
                                   sim::SimCMWrapFrame(CMWRAP_FLAG_REPLY, simClient, simAck(2, set)))
                    && simExchange(loudspeaker, echo, "indicator LED flags (target 2, parameter 8) = 3", setFlags,
                                   sim::SimCMWrapFrame(CMWRAP_FLAG_REPLY, simClient, simAck(3, set)));
    int status = 1;
    // The governor's answer does not show that the DSP was told, so the message is awaited at the
    // DSP as well.
    if (answered && loudspeaker.dsp().waitForMessage(set, std::chrono::seconds(2))) {
        std::printf("DSP holds input source %u\n", loudspeaker.dsp().parameter(3, 1));
        simAwaitSettings(loudspeaker, echo);
        std::printf("front panel: fp-orange-input_network brightness \"%s\"\n",
                    loudspeaker.sysfs().ledBrightness("fp-orange-input_network").c_str());
        std::printf("indicator LED driver 0x49, register 0x58 = %u\n",
                    loudspeaker.bus().reg(sim::SimLoudspeaker::LED_DRIVER_ADDRESS, 0x58));
        status = 0;
    }
    // Signalled before the last echo, so that lines printed on the way out can still be shown.
    governor.kill(SIGTERM);
    sim::runEcho(echo);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // Line buffering makes each line appear as it happens even when the output goes to a pipe or a
    // file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s GOVERNOR [BRIDGE HUB]\n", argv[0]);
        return 2;
    }
    // mkdtemp writes the folder's name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/sonoplexis-loudspeaker-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string root = pattern;
    int status = argc == 2 ? simGovernorRun(argv[1], root) : sim::runOverTheNetwork(argv[1], argv[2], argv[3], root);
    // With an error code the removal cannot throw over a file system error, and a leftover folder
    // does not change the run's status.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return status;
}
