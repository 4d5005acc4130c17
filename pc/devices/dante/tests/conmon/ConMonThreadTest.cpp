/*
 * Runs cmc_thread_func for real and checks what its owner sees. The first fixture starts it on a
 * thread of its own against a hub in the process; the module's callbacks then count events in
 * atomics or store data under seenLock_, and the tests poll these from their own thread. The
 * context's plain pointers are compared with null mostly after the join. The second fixture calls
 * the function directly on the test's thread, with a hub address that gives no answer, and checks
 * how a failed start ends.
 */
#include "conmon/tests/ConMonTestSupport.h"
#include "devices/dante/ConMonServices.h"
#include "sim/dante/SimDanteController.h"
#include "sim/dante/SimDanteHub.h"
#include "sim/dante/tests/RawHubSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace zok {
namespace {

using cmctest::cmcRecord;
using cmctest::ownVendor;
using cmctest::peerName;
using cmctest::waitUntil;
// As the Dante manager's worker owns it: the context with the manager fields.
using ConMonOwner = cmctest::ConMonOwnerOf<CmcManagerContext>;

const std::string ownName = "CmcThread";

// The module's thread with every service open, as the Dante manager's worker
// runs it, against a hub in this process; a controller on the hub plays a
// loudspeaker.
class ConMonThreadTest : public ::testing::Test,
                         protected ConMonOwner,
                         protected cmctest::ConMonHubWithPeer {
protected:
    void SetUp() override { startHub(ownName); }

    // The thread is joined before the hub goes away. This also covers a test left early by an
    // ASSERT, since destroying a std::thread that is still joinable would terminate the process.
    void TearDown() override
    {
        stopThread();
        stopHub();
    }

    // Fills the context before the thread exists, so the module sees all callbacks from its first
    // pass. The lambdas capture nothing, as they must become plain function pointers, and find the
    // test again through self().
    void startThread()
    {
        context.vendorId = ownVendor;
        context.callbackShouldStop = [](CmcContext* c) { return int(self(c)->stop_.load()); };
        context.callbackPeriodic = [](CmcContext* c) { ++self(c)->passes_; };
        context.callbackControlMessage = [](conmon_client* client, const conmon_message_info* head,
                                            const conmon_message_data* body) {
            ConMonThreadTest* test = self(static_cast<CmcContext*>(conmon_client_attached_context(client)));
            std::lock_guard<std::mutex> hold(test->seenLock_);
            // Copies bodySize bytes out of the message, so waitControl() compares data the test
            // owns.
            test->controls_.emplace_back(body->data, body->data + head->bodySize);
        };
        context.callbackMonitoringMessage = [](conmon_client*, const conmon_message_info*,
                                               const conmon_message_data*) {};
        context.callbackNetworksChanged = [](conmon_client* client) {
            ++self(static_cast<CmcContext*>(conmon_client_attached_context(client)))->networksCalls_;
        };
        context.callbackBrowseDevice = [](dante_browse* browse, const dante_browse_device* device, uint32_t event) {
            ConMonThreadTest* test = self(static_cast<CmcContext*>(dante_browse_attached_context(browse)));
            std::lock_guard<std::mutex> hold(test->seenLock_);
            // Only additions are stored. A browse that is reopened reports the peer again and so
            // leaves a second entry with the same name.
            if (event == DANTE_BROWSE_DEVICE_ADDED)
                test->browsed_.push_back(device->name);
        };
        context.callbackRoutingTick = [](CmcContext* c, dr_devices* routing) {
            // A tick counts only if the handle is the one the context holds at that moment.
            if (routing == c->routing)
                ++self(c)->routingTicks_;
        };
        context.callbackRoutingReset = [](CmcContext* c) { ++self(c)->routingResets_; };
        // Counts only while context.routing still holds the handle, so the expected totals also
        // prove that the callback comes before the field is cleared.
        context.callbackRoutingClosing = [](CmcContext* c, dr_devices* routing) {
            if (routing == c->routing)
                ++self(c)->routingClosings_;
        };
        context.callbackConfigurationChanged = [](CmcContext* c) { ++self(c)->configurationEvents_; };
        context.callbackOptionsChanged = [](CmcContext* c) { ++self(c)->optionsEvents_; };
        thread_ = std::thread([this] { cmc_thread_func(&context); });
        // The first periodic call marks the loop as running, so the opening of the services is
        // over when this returns.
        ASSERT_TRUE(waitUntil([this] { return passes_ > 0; }, 10000))
            << "the loop never began, error " << context.lastError;
    }

    // The flag has to be set before the join, or the loop would have no reason to end. A second
    // call, as from TearDown() after a test that stopped the thread itself, finds nothing to join.
    void stopThread()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }

    // Counts from the value at the call: with 12 passes seen and a count of 5 it waits for 17.
    // Tests use it to give the loop time for a reaction that must not come.
    bool waitPasses(unsigned count)
    {
        unsigned seen = passes_;
        return waitUntil([&] { return passes_ >= seen + count; });
    }

    // Counts duplicates on purpose: 1 after the first browse, 2 once a new browse has reported the
    // same device.
    size_t browsedCount(const std::string& name)
    {
        std::lock_guard<std::mutex> hold(seenLock_);
        size_t count = 0;
        for (const std::string& seen : browsed_)
            count += seen == name;
        return count;
    }

    // Looks for an exact match anywhere in the stored bodies. The lock is taken anew for each
    // poll, so the callback can add messages in between.
    bool waitControl(const std::vector<uint8_t>& body)
    {
        return waitUntil([&] {
            std::lock_guard<std::mutex> hold(seenLock_);
            for (const std::vector<uint8_t>& seen : controls_)
                if (seen == body)
                    return true;
            return false;
        });
    }

    bool peerReceives(const std::vector<uint8_t>& body)
    {
        return peer_->waitFor([&](const sim::SimDanteMessage& m) { return m.source == ownName && m.body == body; },
                              5000);
    }

    // of() yields the owner part, which need not lie at the address of the whole test because the
    // fixture has several bases. The static_cast makes that adjustment; casting the raw owner
    // pointer straight to the test would not.
    static ConMonThreadTest* self(CmcContext* c) { return static_cast<ConMonThreadTest*>(ConMonOwner::of(c)); }

    std::thread thread_;
    // The counters and the flag are shared between the module's thread and the test's thread,
    // hence atomic.
    std::atomic<bool> stop_{false};
    std::atomic<unsigned> passes_{0};
    std::atomic<int> networksCalls_{0};
    std::atomic<int> routingTicks_{0};
    std::atomic<int> routingResets_{0};
    std::atomic<int> routingClosings_{0};
    std::atomic<int> configurationEvents_{0};
    std::atomic<int> optionsEvents_{0};
    // Guards controls_ and browsed_, which the module's thread fills while the test reads them.
    std::mutex seenLock_;
    std::vector<std::vector<uint8_t>> controls_;
    std::vector<std::string> browsed_;
};

TEST_F(ConMonThreadTest, EveryServiceRunsUntilStoppedAndRecordsAreRefusedAfterwards)
{
    startThread();
    EXPECT_EQ(context.lastError, AUD_RESULT_OK);
    EXPECT_NE(context.managerClient, nullptr);
    EXPECT_EQ(networksCalls_.load(), 1);
    EXPECT_NE(std::vector<uint8_t>(context.localMac, context.localMac + 6), std::vector<uint8_t>(6, 0));

    const std::vector<uint8_t> fromPeer = {0x00, 0x01, 0xAB, 0xCD};
    ASSERT_TRUE(peer_->sendControl(ownName, fromPeer));
    EXPECT_TRUE(waitControl(fromPeer)) << "the peer's control message never reached the owner";
    CmcMessage toPeer = cmcRecord(CMC_KIND_CONTROL, ownVendor, peerName.c_str(), {0x51, 0x52});
    ASSERT_EQ(cmc_enqueue_message(&context, &toPeer), 1);
    EXPECT_TRUE(peerReceives({0x51, 0x52}));
    EXPECT_TRUE(waitUntil([&] { return browsedCount(peerName) == 1; })) << "browsing never reported the peer";
    EXPECT_TRUE(waitUntil([&] { return routingTicks_ > 2; }));
    // No reset may come while the loop runs undisturbed; the single one expected below belongs to
    // the shutdown.
    EXPECT_EQ(routingResets_.load(), 0);

    stopThread();
    EXPECT_EQ(context.lastError, AUD_RESULT_OK);
    EXPECT_EQ(context.running, 0u);
    EXPECT_EQ(routingResets_.load(), 1);
    EXPECT_EQ(routingClosings_.load(), 1);
    EXPECT_EQ(context.client, nullptr);
    EXPECT_EQ(context.managerClient, nullptr);
    EXPECT_EQ(context.browse, nullptr);
    EXPECT_EQ(context.routing, nullptr);
    EXPECT_EQ(context.environment, nullptr);

    // With the thread gone nobody would drain the queues, so each enqueue must return 0 and leave
    // nothing behind, whatever the record kind.
    CmcMessage late = cmcRecord(CMC_KIND_STATUS, ownVendor, nullptr, {0x1A});
    EXPECT_EQ(cmc_enqueue_message(&context, &late), 0);
    late.kind = CMC_KIND_METERING;
    EXPECT_EQ(cmc_enqueue_message(&context, &late), 0);
    EXPECT_EQ(cmc_enqueue_subscription(&context, CMC_SUBSCRIBE, peerName.c_str()), 0);
    EXPECT_TRUE(queuesEmpty());
}

TEST_F(ConMonThreadTest, AnInterfaceChangeReopensConMonBrowsingAndRouting)
{
    startThread();
    // The peer and the first configuration report must both have arrived before the command below,
    // or the later totals of 2 could not be told from a late first report.
    ASSERT_TRUE(waitUntil([&] { return browsedCount(peerName) == 1; }));
    // The manager reports the configuration the connect brought, which is
    // no change.
    ASSERT_TRUE(waitUntil([&] { return configurationEvents_ == 1; }));
    ASSERT_TRUE(waitPasses(5));
    EXPECT_EQ(routingResets_.load(), 0);

    // rfind with position 0 finds "ok" only at the very start of the reply, so this checks a
    // prefix.
    EXPECT_EQ(peer_->command("manager-config 3 1 0 0").rfind("ok", 0), 0u);
    ASSERT_TRUE(waitUntil([&] { return routingResets_ == 1; })) << "no reconnect, error " << context.lastError;
    EXPECT_EQ(configurationEvents_.load(), 2);
    EXPECT_EQ(routingClosings_.load(), 1);
    EXPECT_EQ(networksCalls_.load(), 2);
    // A fresh browse reports the peer anew; the new client takes messages.
    EXPECT_TRUE(waitUntil([&] { return browsedCount(peerName) == 2; }));
    const std::vector<uint8_t> fromPeer = {0x00, 0x02, 0x0F};
    ASSERT_TRUE(peer_->sendControl(ownName, fromPeer));
    EXPECT_TRUE(waitControl(fromPeer));

    // The same configuration again, then a change of the secondary alone.
    EXPECT_EQ(peer_->command("manager-config 3 1 0 0").rfind("ok", 0), 0u);
    ASSERT_TRUE(waitUntil([&] { return configurationEvents_ == 3; }));
    // Twenty more passes give an unwanted reconnect the chance to show before the count is
    // compared.
    ASSERT_TRUE(waitPasses(20));
    EXPECT_EQ(routingResets_.load(), 1) << "an unchanged configuration reconnected";
    EXPECT_EQ(peer_->command("manager-config 3 1 4 2").rfind("ok", 0), 0u);
    ASSERT_TRUE(waitUntil([&] { return routingResets_ == 2; }));
    EXPECT_EQ(networksCalls_.load(), 3);

    stopThread();
    EXPECT_EQ(context.lastError, AUD_RESULT_OK);
    // Two reconnects and the final stop make three; each closes the routing handle once and resets
    // once.
    EXPECT_EQ(routingResets_.load(), 3);
    EXPECT_EQ(routingClosings_.load(), 3);
}

TEST_F(ConMonThreadTest, AChangeOfTheManagerOptionsIsReportedWithoutAReconnect)
{
    startThread();
    // The first report is the connect's.
    ASSERT_TRUE(waitUntil([&] { return optionsEvents_ == 1; }));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(peer_->command("manager-options").rfind("ok", 0), 0u);
    // The results are kept in variables and asserted after the capture has ended, because an
    // ASSERT that returned earlier would leave stdout captured for the tests that follow.
    bool reported = waitUntil([&] { return optionsEvents_ == 2; });
    bool passed = waitPasses(5);
    std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(reported);
    ASSERT_TRUE(passed);
    EXPECT_NE(printed.find("cmm_options_changed!\n"), std::string::npos) << printed;
    // The flag was raised for the report and must be cleared again by the loop, or the same change
    // would be reported on later passes.
    EXPECT_EQ(context.managerOptionsChanged, 0u);
    EXPECT_EQ(routingResets_.load(), 0);
    EXPECT_EQ(networksCalls_.load(), 1);
}

class ConMonSilentHubTest : public ::testing::Test, protected ConMonOwner {
protected:
    void SetUp() override
    {
        ASSERT_NE(silent_.port(), 0);
        // The address must be in the environment before cmc_thread_func runs. TearDown() removes
        // it so that later tests in the process don't inherit it.
        setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(silent_.port())).c_str(), 1);
        context.vendorId = ownVendor;
        context.callbackPeriodic = [](CmcContext* c) {
            ++static_cast<ConMonSilentHubTest*>(ConMonOwner::of(c))->passes_;
        };
        context.callbackBrowseDevice = [](dante_browse*, const dante_browse_device*, uint32_t) {};
        context.callbackRoutingTick = [](CmcContext*, dr_devices*) {};
    }
    void TearDown() override { unsetenv("SONOPLEXIS_DANTE_HUB"); }

    // A hub address where nothing ever answers.
    simtest::RawSocket silent_;
    // A plain int is enough, since these tests run the loop function on their own thread.
    int passes_ = 0;
};

TEST_F(ConMonSilentHubTest, AConnectNeverAnsweredEndsTheThreadWithTimedOutAfterTwoSeconds)
{
    // Without the manager client the thread goes straight to the ConMon connect, whose wait is
    // measured here. The next test leaves the manager on and fails earlier, with another error.
    context.useManagerClient = 0;
    auto started = std::chrono::steady_clock::now();
    // The return value is 0 even for a failed start; the reason is found in lastError.
    EXPECT_EQ(cmc_thread_func(&context), 0);
    auto took = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(context.lastError, AUD_RESULT_TIMED_OUT);
    EXPECT_GE(took, std::chrono::milliseconds(CMC_OPEN_WAIT_MS));
    // The kit's own request time-out is longer: this is the module's wait.
    EXPECT_LT(took, std::chrono::milliseconds(CONMON_REQUEST_TIMEOUT_MS));
    EXPECT_EQ(passes_, 0);
    EXPECT_EQ(context.running, 0u);
    EXPECT_EQ(context.client, nullptr);
    EXPECT_EQ(context.browse, nullptr);
    EXPECT_EQ(context.routing, nullptr);
    EXPECT_EQ(context.environment, nullptr);
}

TEST_F(ConMonSilentHubTest, AManagerServiceThatIsNotThereEndsTheThreadBeforeConMonOpens)
{
    EXPECT_EQ(cmc_thread_func(&context), 0);
    EXPECT_EQ(context.lastError, AUD_RESULT_CONNECTION_RESET);
    EXPECT_EQ(passes_, 0);
    EXPECT_EQ(context.running, 0u);
    EXPECT_EQ(context.managerClient, nullptr);
    EXPECT_EQ(context.client, nullptr);
}

} // namespace
} // namespace zok
