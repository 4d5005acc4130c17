// The stand-alone simulated Dante module against a hub process: its ready
// line, what browsing and the hub list of it, a subscription through the
// routing API and its leaving when ended.
#include "platform/dante/DanteKit.h"
#include "sim/dante/SimDanteController.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimHubPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Limits each wait on its own, so a step that waits several times, as open() does, can take a
// multiple of it.
constexpr int moduleProgramWaitMs = 10000;

bool moduleProgramLists(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The condition is tested before the clock, so it runs at least once even with a timeout of 0. It
// may have side effects, such as sending a command, and is repeated about every 20 ms.
bool moduleProgramEventually(const std::function<bool()>& done, int timeoutMs = moduleProgramWaitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The routing API's side of one device: opened by name, its channels read.
class ModuleProgramRouting {
public:
    // When the environment does not open, devices_ stays null and open() answers null, so the test
    // fails at its check of the devices instead of in the constructor.
    explicit ModuleProgramRouting(uint16_t hubPort)
    {
        const std::string hub = "127.0.0.1:" + std::to_string(hubPort);
        // Set before the API is opened below, as the address reaches it through the process
        // environment and not through an argument.
        setenv("SONOPLEXIS_DANTE_HUB", hub.c_str(), 1);
        if (aud_env_open(&environment_) == AUD_RESULT_OK)
            dr_devices_create(environment_, &devices_);
    }
    // The devices go before the environment they were created from. The variable is removed last,
    // so that a later test in this process does not find the port of a hub that has ended.
    ~ModuleProgramRouting()
    {
        if (devices_)
            dr_devices_delete(devices_);
        if (environment_)
            aud_env_release(environment_);
        unsetenv("SONOPLEXIS_DANTE_HUB");
    }
    ModuleProgramRouting(const ModuleProgramRouting&) = delete;
    ModuleProgramRouting& operator=(const ModuleProgramRouting&) = delete;

    // Takes the device through three stages, each needing the one before: the name is resolved,
    // the capabilities query makes it active, then the channel lists are fetched. Null means that
    // some stage failed or timed out.
    dr_device* open(const std::string& name)
    {
        const dr_device_open_config config{name.c_str(), 0, 0};
        dr_device* device = nullptr;
        if (!devices_ || dr_device_open_with_config(devices_, &config, &device) != AUD_RESULT_OK)
            return nullptr;
        if (!pump([&] { return dr_device_get_state(device) == DR_DEVICE_STATE_RESOLVED; }))
            return nullptr;
        // A successful answer is not enough: the device must also have become active before its
        // channels are asked for.
        if (!request([&](dr_request_id* id) { return dr_device_query_capabilities(device, onDone, id); }) ||
            dr_device_get_state(device) != DR_DEVICE_STATE_ACTIVE)
            return nullptr;
        for (uint32_t component : {DR_DEVICE_COMPONENT_TXCHANNELS, DR_DEVICE_COMPONENT_RXCHANNELS}) {
            // A component that is not stale is already up to date, so no request is sent and there
            // is no answer to wait for.
            if (dr_device_is_component_stale(device, component) &&
                !request([&](dr_request_id* id) { return dr_device_update_component(device, onDone, id, component); }))
                return nullptr;
        }
        return device;
    }

    // True says that the request was answered with success. What the hub then lists is a separate
    // matter, which the test polls for through the watcher.
    bool subscribe(dr_rxchannel* channel, const char* txChannel, const char* txDevice)
    {
        return request(
            [&](dr_request_id* id) { return dr_rxchannel_subscribe(channel, onDone, id, txChannel, txDevice); });
    }

private:
    // Sends the request and processes until its answer; true when it succeeded.
    bool request(const std::function<aud_result(dr_request_id*)>& send)
    {
        // Cleared before sending, so that the answer to the previous request cannot end this wait,
        // while one arriving during the call itself still counts.
        answered_ = false;
        dr_request_id id = DR_REQUEST_ID_NONE;
        if (send(&id) != AUD_RESULT_OK)
            return false;
        // The order matters: result_ belongs to this request only once the pump has seen the
        // answer.
        return pump([this] { return answered_; }) && result_ == AUD_RESULT_OK;
    }

    // Plain function for the C interface, which finds its object through the context that pump()
    // attached. The request id is not compared, so only one request may be under way at a time.
    static void onDone(dr_device* device, dr_request_id, aud_result result)
    {
        auto* self = static_cast<ModuleProgramRouting*>(dr_devices_attached_context(dr_device_get_devices(device)));
        self->result_ = result;
        self->answered_ = true;
    }

    bool pump(const std::function<bool()>& done)
    {
        // Attached before anything is processed, because onDone() casts this context back without
        // testing it.
        dr_devices_attach_context(devices_, this);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(moduleProgramWaitMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // The socket is asked for anew in each round instead of being kept from an earlier
            // one.
            conmon_socket_list sockets{};
            if (dr_devices_get_sockets(devices_, &sockets) != AUD_RESULT_OK || sockets.count == 0)
                return false;
            pollfd ready{sockets.socket[0], POLLIN, 0};
            // The result is ignored on purpose of the loop: after 20 ms without data the devices
            // are processed all the same, and the condition and deadline are looked at again.
            poll(&ready, 1, 20);
            dr_devices_process(devices_, nullptr);
        }
        return true;
    }

    aud_env* environment_ = nullptr;
    dr_devices* devices_ = nullptr;
    bool answered_ = false;
    aud_result result_ = AUD_RESULT_OK;
};

std::string moduleProgramSubscriptions(sim::SimDanteController& watcher, const char* device)
{
    return watcher.command(std::string("routing ") + device + " subscriptions");
}

TEST(SimDanteModuleProgram, RegistersIsBrowsedTakesASubscriptionAndLeavesWhenEnded)
{
    // Port 0 is asked for and the real one read back, so no fixed port has to be free. Declared
    // first, the hub is also destroyed last, after the modules and clients that use it.
    sim::DaemonProcess hub(SIM_DANTE_HUB_APP, "/", {"--port=0"}, true);
    const uint16_t port = sim::SimHubPort(hub);
    ASSERT_GT(port, 0) << hub.printed();
    const std::string at = "--hub=127.0.0.1:" + std::to_string(port);

    sim::DaemonProcess module(SIM_DANTE_MODULE_APP, "/", {at, "--name=Amp-Module", "--rx=8"}, true);
    sim::DaemonProcess desk(SIM_DANTE_MODULE_APP, "/", {at, "--name=Desk", "--tx=2"}, true);
    // The ready lines are awaited before the hub is asked for its devices.
    ASSERT_TRUE(module.waitFor("\n")) << module.printed();
    ASSERT_TRUE(desk.waitFor("\n")) << desk.printed();
    sim::SimDanteController watcher(port, "Watcher");
    ASSERT_TRUE(watcher.connected());
    const std::string devices = watcher.command("devices");
    const size_t listed = devices.find("\nAmp-Module ");
    ASSERT_NE(listed, std::string::npos) << devices;
    // The text searched for is 12 characters long, a newline, the ten of the name and a space, so
    // the address starts at listed + 12. Its 17 characters are six pairs of digits and five
    // separators.
    const std::string mac = devices.substr(listed + 12, 17);
    EXPECT_EQ(module.printed(),
              "SimDanteModule Amp-Module registered on 127.0.0.1:" + std::to_string(port) + " mac " + mac + "\n");
    const std::vector<std::string> browsed = watcher.browse();
    EXPECT_TRUE(moduleProgramLists(browsed, "Amp-Module") && moduleProgramLists(browsed, "Desk"));
    // Nothing stands around the "@" while a channel has no subscription; once channel 3 takes "02"
    // from Desk, its line begins "3 03 02@Desk".
    EXPECT_EQ(moduleProgramSubscriptions(watcher, "Amp-Module"),
              "ok 8\n1 01 @ 0\n2 02 @ 0\n3 03 @ 0\n4 04 @ 0\n5 05 @ 0\n6 06 @ "
              "0\n7 07 @ 0\n8 08 @ 0");

    ModuleProgramRouting routing(port);
    dr_device* amp = routing.open("Amp-Module");
    dr_device* source = routing.open("Desk");
    ASSERT_TRUE(amp && source);
    EXPECT_EQ(dr_device_rxchannel_count(amp), 8u);
    EXPECT_EQ(dr_device_txchannel_count(amp), 0u);
    ASSERT_EQ(dr_device_txchannel_count(source), 2u);
    EXPECT_STREQ(dr_txchannel_get_name(dr_device_txchannel_at(source, 1)), "02");
    // Indexes count from 0 and channel numbers from 1, so index 2 is the channel listed as 3.
    dr_rxchannel* third = dr_device_rxchannel_at(amp, 2);
    ASSERT_TRUE(routing.subscribe(third, "02", "Desk"));
    EXPECT_TRUE(moduleProgramEventually([&] {
        return moduleProgramSubscriptions(watcher, "Amp-Module").find("\n3 03 02@Desk ") != std::string::npos;
    })) << moduleProgramSubscriptions(watcher, "Amp-Module");

    module.kill(SIGTERM);
    EXPECT_TRUE(moduleProgramEventually([&] { return !moduleProgramLists(watcher.browse(), "Amp-Module"); }));
    // Desk still being listed shows that one module left, and not that browsing came back empty.
    EXPECT_TRUE(moduleProgramLists(watcher.browse(), "Desk"));
}

TEST(SimDanteModuleProgram, RefusesBadArguments)
{
    // The first two rows lack the hub or the name. The others give both and have one thing wrong,
    // such as a port of 70000, above the highest possible 65535, or an unknown option.
    const std::vector<std::vector<std::string>> refused = {
        {"--name=Amp"},
        {"--hub=127.0.0.1:9", ""},
        {"--hub=10.0.0.1:4440", "--name=Amp"},
        {"--hub=127.0.0.1:", "--name=Amp"},
        {"--hub=127.0.0.1:70000", "--name=Amp"},
        {"--hub=127.0.0.1:4440", "--name=Two words"},
        {"--hub=127.0.0.1:4440", "--name=Amp", "--rx=17"},
        {"--hub=127.0.0.1:4440", "--name=Amp", "--tx=-1"},
        {"--hub=127.0.0.1:4440", "--name=Amp", "--colour=red"},
    };
    for (const std::vector<std::string>& arguments : refused) {
        sim::DaemonProcess wrong(SIM_DANTE_MODULE_APP, "/", arguments, true);
        EXPECT_EQ(wrong.exitStatus(), 2) << arguments.front();
    }
}

} // namespace
