/*
 * Runs the host query against simulated loudspeakers on loopback addresses and follows it from the
 * first datagram to the link it leads to. A test starts the simulators, sets how they answer, adds
 * a device and then reads the simulators' logs and the connection manager's state. The cases cover
 * a good answer, answers that are ignored, silence, repeated answers, removal of the device and a
 * change of address. Answer modes are set before the query they are meant for, because the reply
 * depends on the mode in force when the query arrives.
 */
#include "devices/kestor/tests/link/KestorLinkFixture.h"

#include <QSignalSpy>

namespace zok::kestortest {
namespace {

// The query's nine bytes, in the hex form in which the simulator prints them.
const QString queryHex = QStringLiteral("476574486f73744950");

TEST_F(KestorLinks, TheQueryGoesToTheFirstInterfaceAddressAndItsAnswerMakesTheLink)
{
    SimKestorProcess& first = startSim(QStringLiteral("127.0.0.2"));
    SimKestorProcess& second = startSim(QStringLiteral("127.0.0.3"));
    QSignalSpy unified(links, &KestorConnectionManager::deviceUnified);
    DanteDevice* device = addDevice(QStringLiteral("ORVO-1"), {QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")});

    // waitFor gives the position of the matching line, or a number below 0 when the time runs out,
    // so a failure adds the whole log.
    ASSERT_GE(first.waitFor(QStringLiteral("query")), 0) << first.printed();
    EXPECT_EQ(first.lines(QStringLiteral("query")).first().text, queryHex);
    ASSERT_GE(first.waitFor(QStringLiteral("connected")), 0) << first.printed();
    // Starts as true so that the false expected below can only come from hostAddress.
    bool manual = true;
    EXPECT_EQ(links->hostAddress(device, &manual), QHostAddress(QStringLiteral("127.0.0.2")));
    EXPECT_FALSE(manual);
    ASSERT_EQ(unified.count(), 1);
    EXPECT_EQ(unified.at(0).at(0).toString(), device->name());
    // Both simulators are running, so an empty log here shows that the second address was not
    // tried.
    EXPECT_TRUE(second.lines(QStringLiteral("query")).isEmpty());
    EXPECT_TRUE(second.lines(QStringLiteral("connected")).isEmpty());
}

TEST_F(KestorLinks, RepliesOfAnyOtherLengthAreIgnoredUntilTheRetryIsAnswered)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(sim.command(QStringLiteral("answer short")));
    DanteDevice* device = addDevice(QStringLiteral("ORVO-1"), {QStringLiteral("127.0.0.2")});
    ASSERT_GE(sim.waitFor(QStringLiteral("query")), 0);
    // The mode changes only after a query has been seen, so the three queries get a short, a long
    // and then a proper reply, in that order.
    ASSERT_TRUE(sim.command(QStringLiteral("answer long")));
    // The inner waitFor finds the first query, already in the log, and the search begins one past
    // it. Without the + 1 it would find that same line again.
    const int second = sim.waitFor(QStringLiteral("query"), QString(), 5000, sim.waitFor(QStringLiteral("query")) + 1);
    ASSERT_GE(second, 0) << sim.printed();
    ASSERT_TRUE(sim.command(QStringLiteral("answer host")));
    EXPECT_TRUE(links->hostAddress(device, nullptr).isNull());

    ASSERT_GE(sim.waitFor(QStringLiteral("connected"), QString(), 5000), 0) << sim.printed();
    EXPECT_EQ(sim.lines(QStringLiteral("query")).size(), 3);
    EXPECT_EQ(links->hostAddress(device, nullptr), QHostAddress(QStringLiteral("127.0.0.2")));
}

TEST_F(KestorLinks, AnUnknownAddressLeavesTheQueryToTimeOutAndEveryOpenQueryIsRepeated)
{
    SimKestorProcess& zero = startSim(QStringLiteral("127.0.0.2"));
    SimKestorProcess& silent = startSim(QStringLiteral("127.0.0.3"));
    ASSERT_TRUE(zero.command(QStringLiteral("answer zero")));
    ASSERT_TRUE(silent.command(QStringLiteral("answer silent")));
    DanteDevice* answered = addDevice(QStringLiteral("ORVO-1"), {QStringLiteral("127.0.0.2")});
    DanteDevice* quiet = addDevice(QStringLiteral("ORVO-2"), {QStringLiteral("127.0.0.3")});
    ASSERT_GE(zero.waitFor(QStringLiteral("query")), 0);
    const qint64 asked = zero.lines(QStringLiteral("query")).first().time;

    // The count goes to 2 when the query has gone 1 s without a usable answer, which makes it the
    // sign of the timeout here.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return kestorOf(answered)->missedKeepAlives() == 2; }, 3000));
    const qint64 silenced = SimKestorProcess::nowMicroseconds();
    EXPECT_GE(msBetween(asked, silenced), earliest(1000));
    EXPECT_LE(msBetween(asked, silenced), latest(1000));
    // The second device was asked a moment later, so its time runs out a moment later.
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return kestorOf(quiet)->missedKeepAlives() == 2; }, 1000));
    EXPECT_TRUE(links->hostAddress(answered, nullptr).isNull());

    ASSERT_GE(zero.waitFor(QStringLiteral("query"), QString(), 4000, zero.waitFor(QStringLiteral("query")) + 1), 0);
    ASSERT_GE(silent.waitFor(QStringLiteral("query"), QString(), 2000, silent.waitFor(QStringLiteral("query")) + 1), 0);
    const qint64 repeated = zero.lines(QStringLiteral("query")).at(1).time;
    // The retry pause begins when the query times out, so two queries lie 1000 ms plus
    // QueryRetryMs apart.
    EXPECT_GE(msBetween(asked, repeated), earliest(1000 + QueryRetryMs));
    EXPECT_LE(msBetween(asked, repeated), latest(1000 + QueryRetryMs));
    EXPECT_TRUE(links->hostAddress(answered, nullptr).isNull());
}

TEST_F(KestorLinks, AFloodOfAnswersMakesOneLink)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(sim.command(QStringLiteral("answer copies 50")));
    QSignalSpy unified(links, &KestorConnectionManager::deviceUnified);
    addDevice(QStringLiteral("ORVO-1"), {QStringLiteral("127.0.0.2")});
    ASSERT_GE(sim.waitFor(QStringLiteral("connected")), 0) << sim.printed();
    // Gives the remaining copies time to arrive after the link is made, so that a second link
    // would show in the counts.
    testing::runEventLoopFor(300);
    EXPECT_EQ(unified.count(), 1);
    EXPECT_EQ(sim.lines(QStringLiteral("connected")).size(), 1);
    EXPECT_EQ(sim.lines(QStringLiteral("query")).size(), 1);
}

TEST_F(KestorLinks, ARemovedDeviceTakesItsQueryAlong)
{
    SimKestorProcess& sim = startSim(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(sim.command(QStringLiteral("answer silent")));
    DanteDevice* device = addDevice(QStringLiteral("ORVO-1"), {QStringLiteral("127.0.0.2")});
    ASSERT_GE(sim.waitFor(QStringLiteral("query")), 0);
    removeDevice(device);
    ASSERT_TRUE(sim.command(QStringLiteral("answer host")));
    // Covers the timeout, the retry pause and 500 ms more. The simulator would now answer
    // properly, so a query that outlived its device would appear as a second query and a
    // connection.
    testing::runEventLoopFor(1000 + QueryRetryMs + 500);
    EXPECT_EQ(sim.lines(QStringLiteral("query")).size(), 1) << sim.printed();
    EXPECT_TRUE(sim.lines(QStringLiteral("connected")).isEmpty());
}

TEST_F(KestorLinks, AnUnchangedAddressChangesNothingAndAChangedOneMovesTheLink)
{
    SimKestorProcess& first = startSim(QStringLiteral("127.0.0.2"));
    SimKestorProcess& second = startSim(QStringLiteral("127.0.0.3"));
    DanteDevice* device = settledDevice(first);
    QSignalSpy unified(links, &KestorConnectionManager::deviceUnified);
    // The 3 is a marker: the same address must leave it alone, while a new address sets it back to
    // 0.
    kestorOf(device)->setMissedKeepAlives(3);

    links->handleUnified(device->id(), QHostAddress(QStringLiteral("127.0.0.2")));
    EXPECT_EQ(unified.count(), 0);
    EXPECT_EQ(kestorOf(device)->missedKeepAlives(), 3);

    links->handleUnified(device->id(), QHostAddress(QStringLiteral("127.0.0.3")));
    EXPECT_EQ(kestorOf(device)->missedKeepAlives(), 0);
    ASSERT_EQ(unified.count(), 1);
    EXPECT_EQ(unified.at(0).at(0).toString(), device->name());
    EXPECT_GE(first.waitFor(QStringLiteral("closed")), 0) << first.printed();
    EXPECT_GE(second.waitFor(QStringLiteral("connected"), QString(), 1000), 0) << second.printed();
    // The new address was handed in directly, so the link moves without asking the second
    // loudspeaker.
    EXPECT_TRUE(second.lines(QStringLiteral("query")).isEmpty());

    // An address assigned by name counts as manual, unlike the one found by the query in the first
    // test.
    links->assignHostAddress(device->name(), QHostAddress(QStringLiteral("127.0.0.2")));
    bool manual = false;
    EXPECT_EQ(links->hostAddress(device, &manual), QHostAddress(QStringLiteral("127.0.0.2")));
    EXPECT_TRUE(manual);
    EXPECT_EQ(unified.count(), 2);
    // The search starts at the close because the log already holds a connected line from the first
    // link.
    const int reconnected = first.waitFor(QStringLiteral("connected"), QString(), 1000,
                                          first.waitFor(QStringLiteral("closed")));
    EXPECT_GE(reconnected, 0) << first.printed();
}

} // namespace
} // namespace zok::kestortest
