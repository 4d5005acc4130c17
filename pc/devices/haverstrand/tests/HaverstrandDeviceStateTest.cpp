/*
 * Checks the table of group patterns, then drives a state capture against a simulated amplifier
 * running as its own process. The fixture connects a device to the simulator, attaches a state
 * object to it and records the state's signals in results and deviceChanges. A test first tells
 * the simulator how to misbehave, then calls capture() and runs the event loop until a result
 * arrives. Afterwards it compares the simulator's log of received lines with the entries the
 * capture stored. Control commands have to come before capture() if they are to affect its first
 * queries.
 */
#include "SimAmplifierProcess.h"

#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceState.h"
#include "devices/haverstrand/HvSyncPattern.h"
#include "testing/MessageCapture.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zok {
namespace {

using testing::MessageCapture;
using testing::SimAmplifierProcess;

// The positions matter as well as the counts: indexes 19 to 23 are the five get-only groups, and
// the 25 around them can also be set. Moving a group within the table breaks this test and the
// order of queries checked further down.
TEST(HvSyncPattern, TheTableHoldsTwentyFiveGetAndSetAndFiveGetOnlyGroups)
{
    const QVector<HvSyncPattern>& table = syncPatterns();
    ASSERT_EQ(table.size(), 30);
    for (int i = 0; i < table.size(); ++i)
        EXPECT_EQ(table[i].kind, i >= 19 && i <= 23 ? HvSyncPattern::getOnly : HvSyncPattern::getAndSet)
            << table[i].pattern.toStdString();
    EXPECT_EQ(table.first().pattern, QStringLiteral("IN-1*"));
    EXPECT_EQ(table[19].pattern, QStringLiteral("SYSTEM.DEVICE.*"));
    EXPECT_EQ(table.last().pattern, QStringLiteral("VC-?.NAME"));
}

class HaverstrandDeviceStateCapture : public ::testing::Test
{
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs, possibly with device and
    // state empty. The connection has to be up before the state is used, because a capture sends
    // nothing to a disconnected device.
    void SetUp() override
    {
        ASSERT_TRUE(sim.started());
        device = std::make_unique<HaverstrandDevice>(QHostAddress(QHostAddress::LocalHost), sim.linePort(),
                                                     QMap<QString, QString>{{"serial", "2226000001"}});
        device->netConnect();
        ASSERT_TRUE(testing::runEventLoopUntil([this] { return device->isConnected(); }, 5000)) << sim.printed();
        state = std::make_unique<HaverstrandDeviceState>(device.get());
        // The lambda has no context object, so this connection lasts until state is destroyed. It
        // writes to the fixture, which therefore has to outlive state.
        QObject::connect(state.get(), &HaverstrandDeviceState::stateCaptured,
                         [this](bool success) { results.push_back(success); });
        QObject::connect(state.get(), &HaverstrandDeviceState::onlineDeviceChanged, [this] { ++deviceChanges; });
    }

    // The state goes before the device it points to. Resetting both here, rather than leaving it
    // to the members' destructors, also keeps results and deviceChanges alive meanwhile, since
    // they are declared after state and would be destroyed before it.
    void TearDown() override
    {
        state.reset();
        device.reset();
    }

    // The default wait is two seconds longer than the capture's own timeout, so a capture that
    // times out is seen as a reported false and not as a wait that ran dry.
    bool waitForResult(int timeoutMs = HaverstrandDeviceState::timeoutMs + 2000)
    {
        return testing::runEventLoopUntil([this] { return !results.empty(); }, timeoutMs);
    }

    // Counts matches instead of stopping at the first, so that an entry stored twice shows up as
    // 2.
    int entriesNamed(const QString& name) const
    {
        int count = 0;
        for (const HvStateEntry& entry : state->capturedEntries)
            count += entry.name == name;
        return count;
    }

    SimAmplifierProcess sim;
    std::unique_ptr<HaverstrandDevice> device;
    std::unique_ptr<HaverstrandDeviceState> state;
    std::vector<bool> results;
    int deviceChanges = 0;
};

TEST_F(HaverstrandDeviceStateCapture, AllPatternsGoOutInTableOrderAndTheAnswersComeBackInArrivalOrder)
{
    // The simulated amplifier knows few of the groups: the others are error answers,
    // which count as answered.
    const int first = sim.allLines().size();
    state->capture();
    ASSERT_TRUE(waitForResult()) << sim.printed();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(state->failed);
    EXPECT_TRUE(state->pendingQueries.isEmpty());

    // Reading starts at the log length noted before capture(), which leaves out whatever the
    // device sent while connecting.
    QStringList sent;
    for (const auto& line : sim.lines(QStringLiteral("rx"), first))
        sent << line.text;
    QStringList expected;
    for (const HvSyncPattern& entry : syncPatterns())
        expected << QStringLiteral("GET ") + entry.pattern;
    EXPECT_EQ(sent, expected);

    // Twenty entries come from thirty queries, since one pattern can bring several entries, as
    // OUT-?.GAIN brings four, and an error answer brings none.
    QStringList names;
    for (const HvStateEntry& entry : state->capturedEntries)
        names << entry.name;
    EXPECT_EQ(names, (QStringList{"ZONE-1.GAIN", "OUT-1.GAIN", "OUT-2.GAIN", "OUT-3.GAIN", "OUT-4.GAIN",
                                  "OUT-1.MUTE", "OUT-2.MUTE", "OUT-3.MUTE", "OUT-4.MUTE", "OUT-1.PRESET.ID",
                                  "OUT-2.PRESET.ID", "OUT-3.PRESET.ID", "OUT-4.PRESET.ID", "SYSTEM.DEVICE.SERIAL",
                                  "SYSTEM.STATUS.POWER", "SYSTEM.DANTE.MAC", "SETUP.WIFI.ENABLE", "SETUP.LAN.IP",
                                  "SETUP.SYSTEM.DEVICE_NAME", "MIX-1.MUTE"}));
    const HvStateEntry& zone = state->capturedEntries.front();
    EXPECT_FLOAT_EQ(zone.value.toFloat(), -3.5f);
    EXPECT_EQ(zone.type, HaverstrandValue::numberKind);
    EXPECT_TRUE(zone.gettable);
    EXPECT_TRUE(zone.settable);
    // Index 13 is SYSTEM.DEVICE.SERIAL in the list above. Its pattern SYSTEM.DEVICE.* is table
    // entry 19, a get-only group, which is why settable is false here and true for the zone gain.
    const HvStateEntry& serial = state->capturedEntries[13];
    EXPECT_EQ(serial.value.toString(), QStringLiteral("2226000001"));
    EXPECT_EQ(serial.type, HaverstrandValue::textKind);
    EXPECT_FALSE(serial.settable);
}

TEST_F(HaverstrandDeviceStateCapture, AnErrorAnswerCountsAndAnUnaskedNoticeChangesNothing)
{
    // A refused query is still answered, with an error, so the capture can succeed without it. The
    // delay keeps the capture running long enough for the notices below to arrive in the middle of
    // it.
    ASSERT_TRUE(sim.control(QStringLiteral("refuse GET OUT-?.GAIN")));
    ASSERT_TRUE(sim.control(QStringLiteral("delay 50")));
    // A notice read together with the first answer travels in that answer.
    ASSERT_TRUE(sim.control(QStringLiteral("announce-with-reply OUT-2.GAIN")));
    state->capture();
    // Once the query after the gains is out, the gains' query has had its answer, so
    // the notices below cannot be taken for a part of it.
    ASSERT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("GET OUT-?.MUTE")), 0) << sim.printed();
    ASSERT_TRUE(sim.control(QStringLiteral("announce ZONE-1.GAIN")));
    ASSERT_TRUE(sim.control(QStringLiteral("announce OUT-1.GAIN")));
    ASSERT_TRUE(waitForResult()) << sim.printed();
    EXPECT_EQ(results, std::vector<bool>{true});
    // ZONE-1.GAIN was answered and later announced, yet is stored once. OUT-1.GAIN and OUT-2.GAIN
    // were only announced, their query having been refused, so neither is stored.
    EXPECT_EQ(entriesNamed(QStringLiteral("ZONE-1.GAIN")), 1);
    EXPECT_EQ(entriesNamed(QStringLiteral("OUT-1.GAIN")), 0);
    EXPECT_EQ(entriesNamed(QStringLiteral("OUT-2.GAIN")), 0);
    // The undisturbed capture gives 20 entries; the refused query takes away the four output gains
    // and leaves 16.
    EXPECT_EQ(state->capturedEntries.size(), 16u);
}

TEST_F(HaverstrandDeviceStateCapture, AMissingAnswerFailsTheCaptureNamingIt)
{
    // Unlike a refused query, an ignored one gets no answer at all, so the capture can end only by
    // its timeout.
    ASSERT_TRUE(sim.control(QStringLiteral("ignore GET OUT-?.MUTE")));
    MessageCapture log;
    state->capture();
    ASSERT_TRUE(waitForResult()) << sim.printed();
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(state->failed);
    // Comparing the whole filtered list shows that the one lost query is named and no answered
    // query is.
    EXPECT_EQ(log.lines.filter(QStringLiteral("== HAVERSTRAND STATE TIMEOUT MISSED")),
              QStringList{QStringLiteral("== HAVERSTRAND STATE TIMEOUT MISSED GET OUT-?.MUTE")});
    // Everything after the lost answer still arrived.
    EXPECT_EQ(entriesNamed(QStringLiteral("SETUP.SYSTEM.DEVICE_NAME")), 1);
}

TEST_F(HaverstrandDeviceStateCapture, ADeviceDeletedMidCaptureEndsItWithoutAResult)
{
    ASSERT_TRUE(sim.control(QStringLiteral("delay 100")));
    state->capture();
    // Waiting for this query proves that the capture is under way, with answers still to come,
    // when the device is deleted.
    ASSERT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("GET IN-3*")), 0) << sim.printed();
    device.reset();
    // No event loop runs between the deletion and these checks, so the state has to let go of its
    // device while the device is being destroyed.
    EXPECT_EQ(deviceChanges, 1);
    EXPECT_EQ(state->device(), nullptr);
    // Past the time a running capture would have failed.
    testing::runEventLoopFor(HaverstrandDeviceState::timeoutMs + 500);
    EXPECT_TRUE(results.empty());
}

TEST_F(HaverstrandDeviceStateCapture, NothingIsSentToADisconnectedDevice)
{
    // The address and port are those of the running simulator, but netConnect() is not called.
    // That alone has to keep capture() from queuing queries.
    HaverstrandDevice offline(QHostAddress(QHostAddress::LocalHost), sim.linePort(), {});
    HaverstrandDeviceState idle(&offline);
    idle.capture();
    EXPECT_TRUE(idle.pendingQueries.isEmpty());
    // Here detach() clears the pointer while the device still exists, in contrast to the test
    // above, where the deletion does it.
    idle.detach();
    EXPECT_EQ(idle.device(), nullptr);
}

} // namespace
} // namespace zok
