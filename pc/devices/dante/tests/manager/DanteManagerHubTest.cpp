#include "devices/dante/tests/manager/ManagerFixture.h"

#include "sim/dante/SimDanteController.h"
#include "devices/dante/tests/HubFixture.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace zok::managertest {
namespace {

const char pcName[] = "SonoplexisPC";
const char peerName[] = "Peer-1";

// The manager connected to a hub in the test process, and a second device
// on the network that plays a loudspeaker.
class ManagerHubTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(dantetest::startHubForManager(hub));
        setenv("SONOPLEXIS_DANTE_NAME", pcName, 1);
        peer = std::make_unique<sim::SimDanteController>(hub.port(), peerName);
        ASSERT_TRUE(peer->connected());
        posted = std::make_unique<PostedMessages>(manager);
        manager->connectNetwork();
    }

    void TearDown() override
    {
        manager->disconnectNetwork();
        posted.reset();
        peer.reset();
        hub.stop();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
        ManagerTest::TearDown();
    }

    // The MAC text the hub gives the device, as the table writes ids.
    QString hubMacText(const std::string& device) { return listedMacText(peer->command("devices"), device); }

    // The hub routes to the PC's client by name once it is listed, but the
    // client takes control messages only from the later step of its opening
    // that registers for them, and drops what came before. The opening posts
    // the client's interfaces after that step.
    bool pcTakesControlMessages()
    {
        return testing::runEventLoopUntil(
            [this] {
                return !hubMacText(pcName).isEmpty() && !posted->of(DanteManagerMessage::InterfacesChanged).empty();
            },
            10000);
    }

    sim::SimDanteHub hub;
    std::unique_ptr<sim::SimDanteController> peer;
    std::unique_ptr<PostedMessages> posted;
};

TEST_F(ManagerHubTest, OnlyControlMessagesWithTheOwnVendorIdArePosted)
{
    ASSERT_TRUE(pcTakesControlMessages());
    ASSERT_TRUE(peer->sendControl(pcName, {0x07, 0x26, 0x00, 0x63, 0x00, 0x0F, 0x42, 0x40}, true));
    ASSERT_TRUE(peer->sendControl(pcName, {0xAC, 0x03, 0x04}));
    ASSERT_TRUE(testing::runEventLoopUntil(
        [this] { return !posted->of(DanteManagerMessage::VendorMessage).empty(); }, 10000));
    testing::runEventLoopFor(200);

    const std::vector<PostedCopy> vendor = posted->of(DanteManagerMessage::VendorMessage);
    ASSERT_EQ(vendor.size(), 1u);
    EXPECT_EQ(vendor[0].name, QString::fromLatin1(peerName));
    EXPECT_EQ(vendor[0].body, std::vector<quint8>({0xAC, 0x03, 0x04}));
}

TEST_F(ManagerHubTest, BrowsedDeviceReachesTheTableUnderItsMacText)
{
    DanteDevice* device = nullptr;
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] { return (device = manager->getDevice(QString::fromLatin1(peerName))) != nullptr; }, 15000));
    EXPECT_TRUE(listener.events.contains(QStringLiteral("added ") + peerName));
    EXPECT_EQ(device->id(), hubMacText(peerName));
    EXPECT_TRUE(worker->isRunning());
}

TEST_F(ManagerHubTest, IdleLoopTicksAtMostOncePerSecond)
{
    // The client's interfaces come once it connected.
    ASSERT_TRUE(testing::runEventLoopUntil(
        [this] { return !posted->of(DanteManagerMessage::InterfacesChanged).empty(); }, 10000));
    EXPECT_GE(posted->of(DanteManagerMessage::InterfacesChanged).back().interfaces, 1u);

    ASSERT_TRUE(testing::runEventLoopUntil(
        [this] { return posted->of(DanteManagerMessage::PollTick).size() >= 3; }, 20000));
    const std::vector<PostedCopy> ticks = posted->of(DanteManagerMessage::PollTick);
    expectTicksASecondApart(ticks);
}

} // namespace
} // namespace zok::managertest
