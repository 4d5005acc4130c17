/*
 * Times the life of a link against simulated loudspeakers: short periodic visits to unbound
 * devices, lasting links to bound ones, and the retries after a drop, a hang, a refusal or a
 * restart. Each test drives the simulator by commands and measures the gaps between the lines it
 * logs, with earliest and latest giving the tolerated limits around a nominal time. The nominal
 * times are 2 s for a visit or a hanging attempt, 5 s before a dropped link is tried again and 3 s
 * after a failed attempt. Binding is what separates the two kinds of link, so tests of lasting
 * links bind the device or use settledDevice.
 */
#include "devices/kestor/tests/link/KestorLinkFixture.h"

#include "testing/MessageCapture.h"

namespace zok::kestortest {
namespace {

using Payload = std::vector<uint32_t>;

std::vector<std::pair<int, Payload>> idsAndPayloads(const std::vector<SimKestorProcess::Heard>& heard)
{
    // Keeps only the id and the payload, since times and sequence numbers differ from one visit to
    // the next and would defeat a comparison of whole visits.
    std::vector<std::pair<int, Payload>> messages;
    for (const SimKestorProcess::Heard& message : heard)
        messages.emplace_back(message.id, message.payload);
    return messages;
}

TEST_F(KestorLinks, AnUnboundDeviceIsVisitedShortlyAndAgainEachPeriod)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    addDevice(QStringLiteral("ORVO-1"), {QStringLiteral("127.0.0.2")});
    const int connected = sim.waitFor(QStringLiteral("connected"));
    ASSERT_GE(connected, 0) << sim.printed();
    const int closed = sim.waitFor(QStringLiteral("closed"), QString(), 4000);
    ASSERT_GE(closed, 0) << sim.printed();
    const std::vector<std::pair<int, Payload>> visit = {
        {SoftwareInfoId, {}}, {HardwareInfoId, {2}}, {SystemEventId, {0, 4, 0}}};
    // The close has already been seen, so the log holds the whole visit and an extra message would
    // fail the comparison too.
    EXPECT_EQ(idsAndPayloads(sim.heard(connected)), visit);
    const qint64 at = sim.lines(QStringLiteral("connected")).first().time;
    EXPECT_GE(msBetween(at, sim.lines(QStringLiteral("closed")).first().time), earliest(2000));
    EXPECT_LE(msBetween(at, sim.lines(QStringLiteral("closed")).first().time), latest(2000));

    // The period runs from connect to connect. The search starts at the close, about 2 s into it,
    // so a wait of one full period leaves about 2 s to spare.
    const int again = sim.waitFor(QStringLiteral("connected"), QString(), VisitPeriodMs, closed);
    ASSERT_GE(again, 0) << sim.printed();
    const qint64 next = sim.lines(QStringLiteral("connected")).at(1).time;
    EXPECT_GE(msBetween(at, next), earliest(VisitPeriodMs));
    EXPECT_LE(msBetween(at, next), latest(VisitPeriodMs));
    ASSERT_GE(sim.waitFor(QStringLiteral("closed"), QString(), 4000, again), 0);
    EXPECT_EQ(idsAndPayloads(sim.heard(again)), visit);
}

TEST_F(KestorLinks, ABoundDeviceStaysOpenAnswersTheKeepAliveAndReconnectsAfterADrop)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    DanteDevice* device = settledDevice(sim);
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return heardId(sim, ParameterListId); }, 2000)) << sim.printed();
    // A bound link opens with the event {0, 0}, whereas a visit sends {0, 4, 0} as its last
    // message.
    EXPECT_EQ(sim.heard().front().id, int(SystemEventId));
    EXPECT_EQ(sim.heard().front().payload, (Payload{0, 0}));
    const qint64 opened = sim.lines(QStringLiteral("connected")).first().time;
    // Waits until the link is 2.5 s old, past the 2 s at which a visit would be closed. If the
    // handshake took longer than that, max keeps the wait from going below zero.
    testing::runEventLoopFor(int(std::max<qint64>(0, 2500 - msBetween(opened, SimKestorProcess::nowMicroseconds()))));
    EXPECT_TRUE(sim.lines(QStringLiteral("closed")).isEmpty()) << sim.printed();

    // Messages of the handshake lie before this position, so only the two pings asked for below
    // are counted.
    const int before = sim.size();
    kestorOf(device)->keepAlive();
    kestorOf(device)->keepAlive();
    // Both conditions are needed: two pings show that each call sent one, and a count of 0 shows
    // that the answers came back.
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] {
            int pings = 0;
            for (const SimKestorProcess::Heard& message : sim.heard(before))
                pings += message.id == PingId;
            return pings == 2 && kestorOf(device)->missedKeepAlives() == 0;
        },
        2000))
        << sim.printed();

    ASSERT_TRUE(sim.command(QStringLiteral("drop")));
    const int dropped = sim.waitFor(QStringLiteral("closed"));
    ASSERT_GE(dropped, 0);
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return kestorOf(device)->missedKeepAlives() == 2; }, 1000));
    EXPECT_FALSE(kestorOf(device)->handshakeDone);
    // 7000 ms leaves room for the 5 s pause before the reconnect.
    const int back = sim.waitFor(QStringLiteral("connected"), QString(), 7000, dropped);
    ASSERT_GE(back, 0) << sim.printed();
    const qint64 gap = msBetween(sim.lines(QStringLiteral("closed")).first().time, sim.lines(QStringLiteral("connected")).at(1).time);
    EXPECT_GE(gap, earliest(5000));
    EXPECT_LE(gap, latest(5000));
}

TEST_F(KestorLinks, AnAttemptThatHangsIsGivenUpAndABoundLinkTriesAgain)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(sim.command(QStringLiteral("stall")));
    DanteDevice* device = addDevice(QStringLiteral("ORVO-1"), {QStringLiteral("127.0.0.2")});
    bind(device);
    ASSERT_GE(sim.waitFor(QStringLiteral("query")), 0);
    const qint64 asked = sim.lines(QStringLiteral("query")).first().time;
    // The query is answered at once, so its time stands for the start of the attempt, and the
    // count goes to 2 when the attempt is given up 2 s later.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return kestorOf(device)->missedKeepAlives() == 2; }, 4000));
    const qint64 gaveUp = SimKestorProcess::nowMicroseconds();
    EXPECT_GE(msBetween(asked, gaveUp), earliest(2000));
    EXPECT_LE(msBetween(asked, gaveUp), latest(2000));
    // Must happen within the 3 s pause that follows, or the next attempt would hang as well.
    ASSERT_TRUE(sim.command(QStringLiteral("unstall")));

    ASSERT_GE(sim.waitFor(QStringLiteral("connected"), QString(), 5000), 0) << sim.printed();
    const qint64 retried = sim.lines(QStringLiteral("connected")).first().time;
    EXPECT_GE(msBetween(gaveUp, retried), earliest(3000));
    EXPECT_LE(msBetween(gaveUp, retried), latest(3000));
}

TEST_F(KestorLinks, AConnectionRefusedWhileTheLoudspeakerRestartsIsTriedAgain)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(sim.command(QStringLiteral("refuse 1000")));
    DanteDevice* device = addDevice(QStringLiteral("ORVO-1"), {QStringLiteral("127.0.0.2")});
    bind(device);
    ASSERT_GE(sim.waitFor(QStringLiteral("query")), 0);
    const qint64 asked = sim.lines(QStringLiteral("query")).first().time;
    ASSERT_GE(sim.waitFor(QStringLiteral("listening")), 0);
    ASSERT_GE(sim.waitFor(QStringLiteral("connected"), QString(), 5000), 0) << sim.printed();
    const qint64 retried = sim.lines(QStringLiteral("connected")).first().time;
    // The first attempt is refused almost as soon as the query is answered, so the 3 s pause can
    // be measured from the query. The loudspeaker listens again after 1 s, well before the retry.
    EXPECT_GE(msBetween(asked, retried), earliest(3000));
    EXPECT_LE(msBetween(asked, retried), latest(3000));
}

TEST_F(KestorLinks, ALoudspeakerThatRestartsIsReachedAgainOnceItListens)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    settledDevice(sim);
    ASSERT_TRUE(sim.command(QStringLiteral("reboot 6000")));
    const int closed = sim.waitFor(QStringLiteral("closed"));
    ASSERT_GE(closed, 0);
    // The reconnect after 5 s is refused; the next try comes 3 s later.
    ASSERT_GE(sim.waitFor(QStringLiteral("connected"), QString(), 10000, closed), 0) << sim.printed();
    const qint64 gap = msBetween(sim.lines(QStringLiteral("closed")).first().time,
                                 sim.lines(QStringLiteral("connected")).at(1).time);
    // 5 s until the refused try and 3 s until the next add up to 8 s. The loudspeaker is back
    // after 6 s, between the two.
    EXPECT_GE(gap, earliest(8000));
    EXPECT_LE(gap, latest(8000));
}

TEST_F(KestorLinks, AHandshakeWhoseAnswersArriveInPiecesCompletes)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(sim.command(QStringLiteral("split on")));
    // Set up before the device, so that it catches the line which ends the handshake.
    testing::MessageCapture log;
    settledDevice(sim);
    EXPECT_EQ(log.lines.filter(QStringLiteral(" ended with 0")).size(), 1) << log.lines.join('\n').toStdString();
}

TEST_F(KestorLinks, TwoLoudspeakersAreServedAtOnce)
{
    SimKestorProcess& bound = startSim(QStringLiteral("127.0.0.2"));
    SimKestorProcess& visited = startSim(QStringLiteral("127.0.0.3"));
    DanteDevice* kept = addDevice(QStringLiteral("ORVO-1"), {QStringLiteral("127.0.0.2")});
    DanteDevice* other = addDevice(QStringLiteral("ORVO-2"), {QStringLiteral("127.0.0.3")});
    bind(kept);
    // Waiting for the visit to end first shows that the bound link's longer handshake does not
    // hold up the other device.
    ASSERT_GE(visited.waitFor(QStringLiteral("closed"), QString(), 5000), 0) << visited.printed();
    settle(kept, bound);
    EXPECT_EQ(visited.heard().back().payload, (Payload{0, 4, 0}));
    EXPECT_EQ(bound.heard().front().payload, (Payload{0, 0}));
    // A visit runs no handshake, so the flag stays false even though the visit went through.
    EXPECT_FALSE(kestorOf(other)->handshakeDone);
    EXPECT_TRUE(bound.lines(QStringLiteral("closed")).isEmpty());
}

// A drop after the handshake's exchange, while its set-up still runs, leaves
// the handshake undone however the run ends.
TEST_F(KestorLinks, ALinkThatDropsWhileTheSetUpRunsStaysUndone)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    DanteDevice* device = addDevice(QStringLiteral("ORVO-1"), {sim.address()});
    bind(device);
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] { return heardId(sim, sim::kestorwire::TriggerApplicationEvent); }, 5000))
        << sim.printed();
    // Makes sure that the drop falls within the set-up; if the run were already over, the test
    // would prove nothing.
    ASSERT_TRUE(kestorOf(device)->isBusy());
    ASSERT_TRUE(sim.command(QStringLiteral("drop")));
    const int dropped = sim.waitFor(QStringLiteral("closed"));
    ASSERT_GE(dropped, 0) << sim.printed();

    // The run ends well before the link is tried again 5 s later.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !kestorOf(device)->isBusy(); }, 4000));
    EXPECT_FALSE(kestorOf(device)->handshakeDone);
    // Gives anything still queued at the end of the run a chance to set the flag by mistake.
    testing::runEventLoopFor(300);
    EXPECT_FALSE(kestorOf(device)->handshakeDone);
    // find looks at the log without waiting. With no new connection since the drop, the false flag
    // belongs to the dropped link and not to a fresh handshake under way.
    EXPECT_LT(sim.find(QStringLiteral("connected"), QString(), dropped), 0);
}

} // namespace
} // namespace zok::kestortest
