#include "devices/quembra/vospa/COAPMessage.h"

#include "VospaLinkFixture.h"

#include "testing/MessageCapture.h"

#include <QLoggingCategory>

namespace zok {
namespace {

using namespace vospa_test;

const QRegularExpression echoOnce = rx(QStringLiteral("^echo mid=\\d+ count=1 match=1$"));
const QRegularExpression echoAgain = rx(QStringLiteral("^echo mid=\\d+ count=2"));
const QRegularExpression deregistration = rx(QStringLiteral("^rx primary type=0 code=1 .*observe=1 path=\\.vospa/writers"));

class VospaLinkTest : public VospaLinkFixture
{
};

TEST_F(VospaLinkTest, RegistersAndEchoesEveryHeartbeatOnce)
{
    SimAmpProcess sim({});
    ASSERT_TRUE(sim.command(QStringLiteral("heartbeats off")));
    start(sim, 1);
    VospaConnection* link = openLink(sim);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(sim.count(rx(QStringLiteral(
                  "^rx primary type=0 code=1 mid=4097 token=00000801 observe=0 path=\\.vospa/writers payload=$"))),
        1);

    // The acknowledgement of the registration alone makes no link.
    pause(300);
    EXPECT_NE(link->state(), VospaConnection::Connected);
    const VospaConnection::ConnectionState before = link->state();

    ASSERT_TRUE(sim.command(QStringLiteral("notify")));
    ASSERT_TRUE(waitUntil([&] { return link->state() == VospaConnection::Connected; }, 3000));
    ASSERT_FALSE(states_.empty());
    EXPECT_EQ(states_.back().current, VospaConnection::Connected);
    EXPECT_EQ(states_.back().previous, before);
    ASSERT_TRUE(sim.waitForLine(echoOnce, 3000));
    pause(400);
    EXPECT_EQ(sim.count(echoAgain), 0);

    ASSERT_TRUE(sim.command(QStringLiteral("heartbeat-type non")));
    ASSERT_TRUE(sim.command(QStringLiteral("notify")));
    ASSERT_TRUE(waitUntil([&] { return sim.count(echoOnce) == 2; }, 3000));

    // Anything else the device sends is handed on, whatever its token.
    int received = 0;
    QObject::connect(link, &VospaConnection::messageReceived, [&](const QByteArray&) { ++received; });
    ASSERT_TRUE(sim.command(QStringLiteral("flood 3")));
    EXPECT_TRUE(waitUntil([&] { return received == 3; }, 3000));
}

TEST_F(VospaLinkTest, WithoutHeartbeatsTheLinkFallsBackToTheSightings)
{
    SimAmpProcess sim({QStringLiteral("--heartbeat-ms=100")});
    start(sim, 10);
    VospaConnection* link = openLink(sim);
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(waitUntil([&] { return link->state() == VospaConnection::Connected; }, 3000));

    ASSERT_TRUE(sim.command(QStringLiteral("heartbeats off")));
    ASSERT_TRUE(waitUntil([&] { return link->state() != VospaConnection::Connected; }, 3000));
    EXPECT_EQ(link->state(), VospaConnection::Online);
    EXPECT_EQ(states_.back().previous, VospaConnection::Connected);
    EXPECT_TRUE(link->hasLink());

    ASSERT_TRUE(sim.command(QStringLiteral("discovery off")));
    ASSERT_TRUE(waitUntil([&] { return link->state() == VospaConnection::Offline; }, 3000));
    EXPECT_EQ(states_.back().previous, VospaConnection::Online);
}

TEST_F(VospaLinkTest, DisconnectingAConnectedLinkDeregistersAndBlocks)
{
    QLoggingCategory::setFilterRules(QStringLiteral("sonoplexis.vospa.debug=true"));
    testing::MessageCapture log;
    SimAmpProcess sim({QStringLiteral("--heartbeat-ms=50")});
    ASSERT_TRUE(sim.command(QStringLiteral("deregistration-answer off")));
    start(sim, 4);
    VospaConnection* link = openLink(sim);
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(waitUntil([&] { return link->state() == VospaConnection::Connected; }, 3000));

    link->netDisconnect(true);
    ASSERT_TRUE(sim.waitForLine(deregistration, 3000));
    const QStringList lines = sim.lines().filter(deregistration);
    EXPECT_FALSE(lines.first().contains(QStringLiteral("token=00000801")));
    COAPMessage request(COAPMessage::Confirmable, COAPMessage::codeGet);
    request.setUriPath(QStringLiteral("status/ampli"));
    link->sendMessage(request.toByteArray());

    const QString finish = QStringLiteral("========= FINISH DISCONNECT ============");
    ASSERT_TRUE(waitUntil([&] { return !log.lines.filter(finish).isEmpty(); }, 3000));
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(link->hasLink());
    EXPECT_EQ(link->state(), VospaConnection::Offline);
    pause(200);
    EXPECT_EQ(sim.count(rx(QStringLiteral("path=status/ampli"))), 0);
}

TEST_F(VospaLinkTest, DisconnectingALinkThatIsOnlyOnlineSendsNothing)
{
    SimAmpProcess sim({});
    ASSERT_TRUE(sim.command(QStringLiteral("heartbeats off")));
    start(sim, 10);
    VospaConnection* link = openLink(sim);
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(waitUntil([&] { return link->state() == VospaConnection::Online; }, 3000));
    link->netDisconnect(false);
    EXPECT_FALSE(link->hasLink());
    pause(300);
    EXPECT_EQ(sim.count(deregistration), 0);
    // With no link a disconnect request does nothing at all.
    link->netDisconnect(false);
    EXPECT_FALSE(link->hasLink());
}

TEST_F(VospaLinkTest, DatagramsFromAnotherPortNeverReachTheLink)
{
    SimAmpProcess sim({});
    ASSERT_TRUE(sim.command(QStringLiteral("heartbeats off")));
    ASSERT_TRUE(sim.command(QStringLiteral("heartbeat-from second")));
    start(sim, 1);
    VospaConnection* link = openLink(sim);
    ASSERT_NE(link, nullptr);
    int received = 0;
    QObject::connect(link, &VospaConnection::messageReceived, [&](const QByteArray&) { ++received; });
    ASSERT_TRUE(sim.command(QStringLiteral("notify")));
    pause(500);
    EXPECT_NE(link->state(), VospaConnection::Connected);
    EXPECT_EQ(sim.count(rx(QStringLiteral("^echo "))), 0);
    EXPECT_EQ(received, 0);
}

TEST_F(VospaLinkTest, StoppingWhileALinkDeliversIsSafe)
{
    SimAmpProcess sim({QStringLiteral("--heartbeat-ms=20")});
    start(sim, 1);
    QPointer<VospaConnection> link = openLink(sim);
    ASSERT_FALSE(link.isNull());
    ASSERT_TRUE(waitUntil([&] { return link->state() == VospaConnection::Connected; }, 3000));
    int received = 0;
    QObject::connect(link, &VospaConnection::messageReceived, [&](const QByteArray&) { ++received; });
    sim.post(QStringLiteral("flood 2000"));
    ASSERT_TRUE(waitUntil([&] { return received > 0; }, 3000));
    manager_->stopDiscovery();
    EXPECT_EQ(manager_->connectionCount(), 0);
    ASSERT_TRUE(waitUntil([&] { return link.isNull(); }, 3000));
    ASSERT_TRUE(sim.command(QStringLiteral("flood 200")));
    pause(200);
}

} // namespace
} // namespace zok
