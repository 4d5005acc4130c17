/*
 * Lets the manager's own worker run against a hub in the test process and checks the outcome from
 * outside, in the hub's log, the device records and the posted messages. Peer-1 plays the
 * receiving device and Peer-2 the transmitting one; their channels are set up before the manager
 * connects. The worker keeps its own pace, so tests do not tick but run the event loop until a
 * condition holds, for at most 15 seconds.
 */
#include "devices/dante/tests/manager/ManagerFixture.h"

#include "devices/dante/DanteRxChannel.h"
#include "sim/dante/SimDanteController.h"
#include "devices/dante/tests/HubFixture.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace zok::managertest {
namespace {

// The running worker against a hub in the test process, with two devices
// that play loudspeakers.
class RoutingWorkerTest : public ManagerTest
{
protected:
    // The order matters: the controllers need the port of the running hub, and the channels and
    // environment must be in place before connectNetwork() starts the worker, so that its first
    // read finds them.
    void SetUp() override
    {
        ManagerTest::SetUp();
        // A fatal failure inside the helper ends just the helper. The macro makes SetUp() stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(dantetest::startHubForManager(hub));
        setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
        receiver = std::make_unique<sim::SimDanteController>(hub.port(), "Peer-1");
        transmitter = std::make_unique<sim::SimDanteController>(hub.port(), "Peer-2");
        ASSERT_TRUE(receiver->connected());
        ASSERT_TRUE(transmitter->connected());
        ASSERT_EQ(receiver->command("routing Peer-1 rx-channels 48000 In1 In2").rfind("ok", 0), 0u);
        ASSERT_EQ(receiver->command("module Peer-2 tx-channels 48000 Out1 Out2").rfind("ok", 0), 0u);
        manager->connectNetwork();
    }

    // The worker is stopped while its hub still runs, then the controllers go, then the hub. The
    // variables are cleared because the tests of one binary share the process environment.
    void TearDown() override
    {
        manager->disconnectNetwork();
        receiver.reset();
        transmitter.reset();
        hub.stop();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
        ManagerTest::TearDown();
    }

    // Finds the text at the start of a log line. It matches beginnings, so trailing fields may be
    // left out, and the reply's first line cannot match because no newline stands before it.
    bool logHas(const std::string& line)
    {
        const std::string log = receiver->command("routing-log");
        return log.find("\n" + line) != std::string::npos;
    }

    // Null while the record or the channel is not there yet, which lets the waits below use it as
    // their condition.
    DanteRxChannel* rxChannel(const char* device, size_t index)
    {
        DanteDevice* record = manager->getDevice(QString::fromLatin1(device));
        return record && record->rxChannels().size() > index ? record->rxChannels()[index] : nullptr;
    }

    // Declared ahead of the controllers so that it is destroyed after them.
    sim::SimDanteHub hub;
    std::unique_ptr<sim::SimDanteController> receiver;
    std::unique_ptr<sim::SimDanteController> transmitter;
};

TEST_F(RoutingWorkerTest, LiveDeviceIsOpenedOnTheClientsInterfaceAndItsChannelsReachTheRecord)
{
    ASSERT_TRUE(testing::runEventLoopUntil([this] { return logHas("open Peer-1 1 0"); }, 15000));
    // Index 1 is the second channel, so waiting for it means that both have arrived.
    ASSERT_TRUE(testing::runEventLoopUntil([this] { return rxChannel("Peer-1", 1) != nullptr; }, 15000));
    EXPECT_EQ(rxChannel("Peer-1", 1)->name, QStringLiteral("In2"));
}

TEST_F(RoutingWorkerTest, SubscriptionReachesTheHubAndComesBackAsAChangedReceiveChannel)
{
    ASSERT_TRUE(testing::runEventLoopUntil([this] { return rxChannel("Peer-1", 1) != nullptr; }, 15000));
    // Collecting starts before the subscription is queued, so the update it causes cannot be
    // missed.
    PostedMessages posted(manager);
    manager->subscribeChannel(QStringLiteral("Peer-1"), QStringLiteral("In2"), QStringLiteral("Out2"),
                              QStringLiteral("Peer-2"));
    ASSERT_TRUE(testing::runEventLoopUntil(
        [this] {
            DanteRxChannel* channel = rxChannel("Peer-1", 1);
            return channel && channel->subscribedDevice == QStringLiteral("Peer-2");
        },
        15000));
    EXPECT_EQ(rxChannel("Peer-1", 1)->subscribedChannel, QStringLiteral("Out2"));
    EXPECT_EQ(rxChannel("Peer-1", 1)->subscriptionStatus, 9u);
    EXPECT_EQ(receiver->command("routing Peer-1 subscriptions"), "ok 2\n1 In1 @ 0\n2 In2 Out2@Peer-2 9");
    bool flagged = false;
    // Other updates of the device may be posted as well; one with bit 0x40 is enough. That is the
    // flag routingChangeFlags() gives for the kit bits 0x002 and 0x010.
    for (const PostedCopy& copy : posted.of(DanteManagerMessage::DeviceUpdate))
        flagged = flagged || (copy.name == QStringLiteral("Peer-1") && (copy.flags & 0x40));
    EXPECT_TRUE(flagged);
}

TEST_F(RoutingWorkerTest, RoutingStatusFromTheDeviceMakesTheWorkerReadItsComponentsAgain)
{
    // Component 5 is the last one of a read pass, so once it is logged the first pass has asked
    // for everything.
    ASSERT_TRUE(testing::runEventLoopUntil([this] { return logHas("update Peer-1 5"); }, 15000));
    const std::string before = receiver->command("routing-log");
    EXPECT_EQ(receiver->command("routing Peer-1 notice 262"), "ok notice 262");
    // A read pass already under way when the notice arrives may finish its last
    // components first, so wait for every component to be read after it.
    const auto readAgain = [&] {
        const std::string log = receiver->command("routing-log");
        if (log.size() <= before.size())
            return false;
        // What lies beyond the earlier length was logged after the notice. Type 262 marks all six
        // components, so each must appear there, in whatever order.
        const std::string after = log.substr(before.size());
        for (int component = 0; component < 6; ++component) {
            if (after.find("update Peer-1 " + std::to_string(component)) == std::string::npos)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(testing::runEventLoopUntil(readAgain, 15000));
}

} // namespace
} // namespace zok::managertest
