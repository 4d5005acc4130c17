/*
 * Checks when the connection manager opens, holds, closes and reopens the link to a loudspeaker,
 * and which kind of handshake a new link carries. A test starts one simulated loudspeaker, adds a
 * Dante device with its address, changes a binding, a flag or a request, and then reads the lines
 * the simulation printed. Those lines form one growing list, so a test notes its size before it
 * acts and searches from that index, which keeps earlier connections from counting. The simulation
 * has to start before the device is added, because it puts the ports into the settings.
 */
#include "devices/kestor/tests/link/KestorLinkFixture.h"

#include "testing/MessageCapture.h"

namespace zok::kestortest {
namespace {

using Payload = std::vector<uint32_t>;

// Waits for the connection to close and a new one to open at once; the
// index of the new one's line.
int reconnected(SimKestorProcess& sim, int from)
{
    const int closed = sim.waitFor(QStringLiteral("closed"), QString(), 2000, from);
    EXPECT_GE(closed, 0) << sim.printed();
    const int opened = sim.waitFor(QStringLiteral("connected"), QString(), 1000, closed);
    EXPECT_GE(opened, 0) << sim.printed();
    return opened;
}

// Whether the connection opened at the index carries the CONNECT event
// with the payload, which tells a full handshake ({0, 0}) from a visit
// ({0, 4, 0}). A message the previous connection left queued may lead.
bool connectsWith(SimKestorProcess& sim, int opened, const Payload& payload)
{
    // The helper above records a failed wait without ending the test, so a negative index can
    // arrive here and must fail before it is used as a start.
    return opened >= 0 && testing::runEventLoopUntil(
                              [&] {
                                  for (const SimKestorProcess::Heard& message : sim.heard(opened))
                                      if (message.id == SystemEventId && message.payload == payload)
                                          return true;
                                  return false;
                              },
                              3000);
}

const Payload fullConnect = {0, 0};
const Payload visitConnect = {0, 4, 0};

TEST_F(KestorLinks, BindingsOfTheDocumentDecideWhichLinksStayOpen)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    DanteDevice* device = addDevice(QStringLiteral("ORVO-1"), {QStringLiteral("127.0.0.2")});
    // The document reaches the manager while it is still empty, so the first connection belongs to
    // a device that nothing binds.
    model();
    ASSERT_GE(sim.waitFor(QStringLiteral("connected")), 0);

    // An array bound to the device is added: a full handshake follows.
    int from = sim.size();
    LineArray* array = bind(device);
    EXPECT_TRUE(connectsWith(sim, reconnected(sim, from), fullConnect)) << sim.printed();

    // Its binding lets go of the device: the next connection is a visit.
    NetworkDanteDevice* binding = array->firstItem()->networkDevice();
    from = sim.size();
    binding->clearDevice();
    EXPECT_TRUE(connectsWith(sim, reconnected(sim, from), visitConnect)) << sim.printed();

    from = sim.size();
    // The array is already in the document here, so the links have to notice the change of the
    // binding itself; in bind() the item is bound first and the links learn of it when the array
    // is added.
    ASSERT_TRUE(binding->setDeviceFromTexts(device->id(), device->name()));
    EXPECT_TRUE(connectsWith(sim, reconnected(sim, from), fullConnect)) << sim.printed();

    // The array goes with its binding.
    from = sim.size();
    model().removeArray(array);
    EXPECT_TRUE(connectsWith(sim, reconnected(sim, from), visitConnect)) << sim.printed();

    // So does the whole document.
    bind(device);
    // The index is taken after this wait, so that the reconnection bind() sets off is not mistaken
    // for the one the reset causes.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return kestorOf(device)->handshakeDone.load(); }, 3000));
    from = sim.size();
    document.reset();
    EXPECT_TRUE(connectsWith(sim, reconnected(sim, from), visitConnect)) << sim.printed();
    // Nothing here tells the manager to let go, so it has to drop its pointer itself when the
    // document is destroyed.
    EXPECT_EQ(links->model(), nullptr);
}

TEST_F(KestorLinks, AnUpgradeHoldsTheLinkOpenFromTheNextRescan)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    DanteDevice* device = addDevice(QStringLiteral("ORVO-1"), {QStringLiteral("127.0.0.2")});
    ASSERT_GE(sim.waitFor(QStringLiteral("connected")), 0);
    const int from = sim.size();
    kestorOf(device)->privateState()->upgradeInProgress = true;
    links->requestRescan(device->name(), true);

    const int opened = reconnected(sim, from);
    ASSERT_GE(opened, 0);
    const qint64 at = sim.lines(QStringLiteral("connected")).last().time;
    // The 2500 ms count from the time stamped on the new connection, not from now: if 300 ms have
    // passed, the loop runs for 2200. The lower bound of 0 covers a machine so slow that the time
    // is already over.
    testing::runEventLoopFor(int(std::max<qint64>(0, 2500 - msBetween(at, SimKestorProcess::nowMicroseconds()))));
    // The one close is that of the connection the rescan replaced; a second would mean the held
    // link was let go.
    EXPECT_EQ(sim.lines(QStringLiteral("closed"), from).size(), 1) << sim.printed();
    EXPECT_TRUE(kestorOf(device)->handshakeDone);
    // A held link only asks the device what it is.
    EXPECT_TRUE(heardId(sim, HardwareInfoId, opened));
}

TEST_F(KestorLinks, AReconnectRequestClosesAndReopensAtOnce)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    DanteDevice* device = settledDevice(sim);
    const int from = sim.size();
    post(KestorConnectionManagerMessage::Reconnect, device);
    EXPECT_TRUE(connectsWith(sim, reconnected(sim, from), fullConnect)) << sim.printed();
}

TEST_F(KestorLinks, ResolvingTheAddressAgainForgetsTheLinkUnlessOnlyLinkLocalOnesWereMeant)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    DanteDevice* device = settledDevice(sim);
    int from = sim.size();
    post(KestorConnectionManagerMessage::ResolveAddress, device, {}, true);
    // The loudspeaker's address is not a link-local one, so this request must leave the link
    // alone; the wait gives a wrong close or query time to show up.
    testing::runEventLoopFor(300);
    EXPECT_TRUE(sim.lines(QStringLiteral("closed"), from).isEmpty()) << sim.printed();
    EXPECT_TRUE(sim.lines(QStringLiteral("query"), from).isEmpty());
    EXPECT_FALSE(links->hostAddress(device, nullptr).isNull());

    post(KestorConnectionManagerMessage::ResolveAddress, device);
    // No event loop runs between the post and this check, so the address has to be forgotten
    // within the post itself.
    EXPECT_TRUE(links->hostAddress(device, nullptr).isNull());
    const int closed = sim.waitFor(QStringLiteral("closed"), QString(), 2000, from);
    ASSERT_GE(closed, 0);
    // The query is searched from the older index because it may be printed before the close; only
    // the new connection must come after it.
    EXPECT_GE(sim.waitFor(QStringLiteral("query"), QString(), 1000, from), 0);
    EXPECT_GE(sim.waitFor(QStringLiteral("connected"), QString(), 2000, closed), 0) << sim.printed();
}

TEST_F(KestorLinks, AFailedSetUpClosesTheConnection)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    // Muted before the device exists, so that even the first message of the set-up gets no answer
    // although the connection opens.
    ASSERT_TRUE(sim.command(QStringLiteral("mute on")));
    testing::MessageCapture log;
    DanteDevice* device = addDevice(QStringLiteral("ORVO-1"), {QStringLiteral("127.0.0.2")});
    bind(device);
    ASSERT_GE(sim.waitFor(QStringLiteral("connected")), 0);
    ASSERT_GE(sim.waitFor(QStringLiteral("closed"), QString(), 3000), 0) << sim.printed();
    const qint64 gap =
        msBetween(sim.lines(QStringLiteral("connected")).first().time, sim.lines(QStringLiteral("closed")).first().time);
    // The CONNECT went unanswered for its second.
    EXPECT_GE(gap, earliest(1000));
    // With 1000 ms the bounds come to 940 and 1550.
    EXPECT_LE(gap, latest(1000));
    EXPECT_EQ(log.lines.filter(QStringLiteral(" ended with 2")).size(), 1) << log.lines.join('\n').toStdString();
}

TEST_F(KestorLinks, ADroppedConnectionCancelsItsRunningSetUp)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    testing::MessageCapture log;
    DanteDevice* device = waitingDevice(sim);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(sim.command(QStringLiteral("drop")));
    const qint64 dropped = SimKestorProcess::nowMicroseconds();
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !kestorOf(device)->isBusy(); }, 2000));
    EXPECT_LE(msBetween(dropped, SimKestorProcess::nowMicroseconds()), 500);
    testing::runEventLoopFor(50);
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("handleConnect => COMPLETED"), std::string::npos) << output;
    // A cancelled set-up ends with 11, while one whose CONNECT goes unanswered ends with 2.
    EXPECT_EQ(log.lines.filter(QStringLiteral(" ended with 11")).size(), 1) << log.lines.join('\n').toStdString();
}

TEST_F(KestorLinks, ADeviceRemovedDuringItsSetUpEndsItAndItsLink)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    testing::MessageCapture log;
    DanteDevice* device = waitingDevice(sim);
    // This deletes the device, so the checks below use only the simulation and the log.
    removeDevice(device);

    EXPECT_GE(sim.waitFor(QStringLiteral("closed"), QString(), 1000), 0) << sim.printed();
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !log.lines.filter(QStringLiteral(" ended with ")).isEmpty(); },
                                           1000));
    EXPECT_TRUE(log.lines.filter(QStringLiteral(" ended with ")).first().endsWith(QStringLiteral(" 11")));
    // No visit and no query follow for the device that went.
    testing::runEventLoopFor(1000 + QueryRetryMs);
    EXPECT_EQ(sim.lines(QStringLiteral("connected")).size(), 1);
    EXPECT_EQ(sim.lines(QStringLiteral("query")).size(), 1);
}

TEST_F(KestorLinks, DisconnectingAllForgetsTheLinksButKeepsQueuedBytes)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    DanteDevice* device = settledDevice(sim);
    // The sequence number 0x77 marks this message, so that it can be recognised on the next
    // connection. The links are disconnected before the event loop runs again.
    post(KestorConnectionManagerMessage::SendBytes, device,
         encoded(sim::kestorwire::Message{0x77, 0, sim::kestorwire::Ping, {}}));
    links->disconnectAll();

    EXPECT_TRUE(links->hostAddress(device, nullptr).isNull());
    EXPECT_FALSE(kestorOf(device)->handshakeDone);
    EXPECT_FALSE(kestorOf(device)->linkLocal);
    const int closed = sim.waitFor(QStringLiteral("closed"));
    ASSERT_GE(closed, 0);
    // No timer is left to reconnect or to send.
    testing::runEventLoopFor(1000);
    // The index of the close plus one equals the size only if nothing was printed after it.
    EXPECT_EQ(sim.size(), closed + 1) << sim.printed();

    links->deviceChanged(device);
    EXPECT_GE(sim.waitFor(QStringLiteral("query"), QString(), 1000, closed), 0);
    const int opened = sim.waitFor(QStringLiteral("connected"), QString(), 2000, closed);
    ASSERT_GE(opened, 0);
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !sim.heard(opened).empty(); }, 2000));
    // The kept message leads on the new connection, ahead of the handshake's own.
    EXPECT_EQ(sim.heard(opened).front().sequence, 0x77);
}

} // namespace
} // namespace zok::kestortest
