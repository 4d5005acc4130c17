#include "bridge/tests/BridgeFixture.h"

#include "bridge/tests/FreeUdpPort.h"
#include "sim/loudspeaker/SimFrames.h"
#include "sim/loudspeaker/SimHubPort.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

const std::string stars(60, '*');

} // namespace

void BridgeProcessTest::SetUp()
{
    char pattern[] = "/tmp/sonoplexis-bridge-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    coapPort_ = freeUdpPort();
    ASSERT_NE(coapPort_, 0);

    hub_ = std::make_unique<sim::DaemonProcess>(SIM_DANTE_HUB_APP, root_, std::vector<std::string>{"--port=0"},
                                                true);
    ASSERT_TRUE(hub_->started());
    hubPort_ = sim::SimHubPort(*hub_);
    ASSERT_NE(hubPort_, 0) << hub_->printed();

    pc_ = std::make_unique<sim::SimDanteController>(hubPort_);
    ASSERT_TRUE(pc_->connected()) << hub_->printed();
}

void BridgeProcessTest::TearDown()
{
    // The bridge goes before its pipe, so it never reads a hang-up.
    bridge_.reset();
    pipe_.reset();
    pc_.reset();
    hub_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void BridgeProcessTest::startBridge(const std::string& program, bool withPipe, int velmaric)
{
    if (withPipe) {
        pipe_ = std::make_unique<sim::SimPty>(root_ + "/dev/spi/pipe8");
        ASSERT_TRUE(pipe_->ready());
    }
    if (velmaric >= 0) {
        std::filesystem::create_directories(root_ + "/etc/config");
        std::ofstream(root_ + "/etc/config/zok_velmaric_api.conf") << velmaric;
    }
    bridge_ = std::make_unique<sim::DaemonProcess>(
        program, root_, std::vector<std::string>{}, true,
        std::vector<std::string>{"SONOPLEXIS_DANTE_HUB=127.0.0.1:" + std::to_string(hubPort_),
                                 "SONOPLEXIS_DANTE_NAME=" + deviceName_,
                                 "SONOPLEXIS_COAP_PORT=" + std::to_string(coapPort_)});
    ASSERT_TRUE(bridge_->started());
    ASSERT_TRUE(bridge_->waitFor(" Version ")) << bridge_->printed();
    size_t banner = bridge_->printed().find(" Version ");
    ASSERT_TRUE(bridge_->waitFor(stars + "\n", 10000, banner)) << bridge_->printed();
}

bool BridgeProcessTest::waitForBridgeOnHub(int timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool listed = false;
    while (!listed && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& name : pc_->browse())
            listed = listed || name == deviceName_;
        if (!listed)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The client reports the networks once it has registered for control
    // messages, the last step before it takes them.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return listed && bridge_->waitFor("conmon_handle_networks_changed\n", int(std::max<long>(left.count(), 0)));
}

std::vector<BridgeTestFrame> BridgeProcessTest::piped() const
{
    return bridgeTestFrames(pipe_->received(), false);
}

bool BridgeProcessTest::waitForPipeFrame(const std::function<bool(const BridgeTestFrame&)>& accept,
                                         int timeoutMs) const
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        for (const BridgeTestFrame& frame : piped())
            if (accept(frame))
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

std::vector<uint8_t> BridgeProcessTest::frame(uint8_t cmwrapFlags, uint64_t client,
                                              const std::vector<uint8_t>& message)
{
    return sim::SimCMWrapFrame(cmwrapFlags, client, message);
}
