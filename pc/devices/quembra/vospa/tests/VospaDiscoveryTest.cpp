#include "VospaLinkFixture.h"

namespace zok {
namespace {

using namespace vospa_test;

const QRegularExpression discoveryRequest(QStringLiteral("^rx \\w+ type=0 code=1 .*path=\\.vospa/discovery"));

class VospaDiscoveryTest : public VospaLinkFixture
{
};

TEST_F(VospaDiscoveryTest, OneConnectionPerDeviceKeepingTheFirstAddress)
{
    SimAmpProcess sim({QStringLiteral("--second-delay-ms=100")});
    SimAmpProcess other({QStringLiteral("--uid=0a0b0c0d0e0f101112131415"), QStringLiteral("--name=Other")});
    ASSERT_TRUE(other.running());
    addTarget(other, false);
    start(sim, 1, true);

    ASSERT_TRUE(waitUntil([&] { return added_.size() == 2 && updated_.size() == 1; }, 3000));
    pause(200);
    EXPECT_EQ(added_.size(), 2u);
    EXPECT_EQ(updated_.size(), 1u);
    EXPECT_EQ(QByteArray(updated_[0]), simUid);
    EXPECT_EQ(manager_->connectionCount(), 2);

    VospaConnection* link = connection();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->port(), sim.primaryPort);
    EXPECT_EQ(link->address(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(link->info().nameText(), "Sim amp");
    EXPECT_EQ(link->info().makerId, 0x80);
    EXPECT_EQ(link->info().modelId, 61);
    VospaConnection* second = connection(QByteArray::fromHex("0a0b0c0d0e0f101112131415"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->port(), other.primaryPort);
    EXPECT_EQ(second->info().nameText(), "Other");

    manager_->stopDiscovery();
    EXPECT_FALSE(manager_->isDiscovering());
    EXPECT_EQ(manager_->connectionCount(), 0);
    // A stop without discovery only stops the timers.
    manager_->stopDiscovery();
    manager_->requestDiscovery();
    EXPECT_FALSE(manager_->isDiscovering());
}

TEST_F(VospaDiscoveryTest, OnlyAnAcknowledgedContentReplyNamesADevice)
{
    SimAmpProcess sim({});
    ASSERT_TRUE(sim.command(QStringLiteral("discovery-code 0x44")));
    start(sim, 1);
    ASSERT_TRUE(sim.waitForLine(discoveryRequest, 3000));
    // The 2.04 acknowledgement still ends the request's retransmission (due after 250-300 ms).
    pause(800);
    EXPECT_EQ(sim.count(discoveryRequest), 1);
    EXPECT_EQ(manager_->connectionCount(), 0);

    ASSERT_TRUE(sim.command(QStringLiteral("discovery-code 0x45")));
    ASSERT_TRUE(sim.command(QStringLiteral("discovery-type con")));
    manager_->requestDiscovery();
    // A Confirmable 2.05 acknowledges nothing: the request is repeated.
    ASSERT_TRUE(waitUntil([&] { return sim.count(discoveryRequest) >= 3; }, 3000));
    EXPECT_EQ(manager_->connectionCount(), 0);
    EXPECT_TRUE(added_.empty());
}

TEST_F(VospaDiscoveryTest, OnlyARealChangeOfTheRecordIsAnnounced)
{
    SimAmpProcess sim({});
    start(sim, 10);
    VospaConnection* link = connection();
    ASSERT_NE(link, nullptr);
    int changes = 0;
    QObject::connect(link, &VospaConnection::connectionDataChanged, [&] { ++changes; });

    ASSERT_TRUE(sim.command(QStringLiteral("trailer 7")));
    size_t seen = updated_.size();
    ASSERT_TRUE(waitUntil([&] { return updated_.size() >= seen + 2; }, 3000));
    EXPECT_EQ(changes, 0);

    ASSERT_TRUE(sim.command(QStringLiteral("name Renamed")));
    seen = updated_.size();
    ASSERT_TRUE(waitUntil([&] { return updated_.size() >= seen + 2; }, 3000));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(link->info().nameText(), "Renamed");
}

TEST_F(VospaDiscoveryTest, AnotherIdOnAKnownAddressLeavesTheFirstConnectionAlone)
{
    SimAmpProcess sim({});
    start(sim, 10);
    VospaConnection* first = connection();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(sim.command(QStringLiteral("uid 0a0b0c0d0e0f101112131415")));
    ASSERT_TRUE(waitUntil([&] { return added_.size() == 2; }, 3000));
    EXPECT_EQ(QByteArray(first->uid()), simUid);
    EXPECT_EQ(first->port(), sim.primaryPort);
    VospaConnection* second = connection(QByteArray::fromHex("0a0b0c0d0e0f101112131415"));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
}

TEST_F(VospaDiscoveryTest, TwoExtraRequestsCloseTogetherSendOne)
{
    SimAmpProcess sim({});
    start(sim, 1);
    ASSERT_TRUE(sim.waitForLine(discoveryRequest, 3000));
    ASSERT_NE(connection(), nullptr);
    manager_->requestDiscovery();
    pause(100);
    manager_->requestDiscovery();
    pause(1000);
    EXPECT_EQ(sim.count(discoveryRequest), 2);
    EXPECT_EQ(added_.size(), 1u);
    EXPECT_EQ(updated_.size(), 1u);
}

} // namespace
} // namespace zok
