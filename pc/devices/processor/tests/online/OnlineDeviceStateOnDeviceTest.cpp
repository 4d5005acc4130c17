/*
 * Runs OnlineDeviceState against a simulated amplifier and checks what it requests, in which
 * order, and when it reports Synchronized, times out or loses its device. Each test lists entries
 * by parameter id, hands the state a device and calls startRequest(); the results are then read
 * from two sides, the messages the simulator received and the state's own status, values and
 * signals. Where a test needs a request to stay open, it switches the simulator's answers off and
 * sends the answer frames itself. Entries have to be listed after the channel counts are set,
 * because they go into per-channel slots.
 */
#include "devices/processor/OnlineDeviceState.h"
#include "devices/processor/tests/online/TovraSimAmps.h"
#include "testing/TestSupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

using tarix::MethodCode;
using Mode = OnDevState::ParmVec::Mode;
namespace product = tovraProduct;

// What the state asks for, by the amplifier's Tarix addresses.
struct Asked
{
    // The id is how the state knows the parameter; object and methodIndex are how the same
    // parameter appears on the wire. Both are needed, since values are checked by id and messages
    // by address.
    int id;
    int object;
    int methodIndex;
};

const Asked level{product::level, product::levelObject, product::levelMethod};
const Asked trims[2] = {{product::input(0).aesTrim(), 109, 2}, {product::input(1).aesTrim(), 209, 2}};
const Asked gains[2] = {{product::output(0).gain(), 301, 1}, {product::output(1).gain(), 401, 1}};

// A capture of the first simulated amplifier, whose amplifiers are not linked yet.
class CaptureOnAmp : public TovraSimAmps
{
protected:
    // The flag has to be set in the constructor: gtest calls SetUp() after it, and by then the
    // choice must be made.
    CaptureOnAmp() { linkAtSetUp = false; }

    // Every GetParam of the addresses, in the order the amplifier received them.
    QVector<QPair<int, int>> requestsAtAmp(std::initializer_list<Asked> addresses) const
    {
        QVector<QPair<int, int>> requests;
        for (const WireMessage& message : messagesAtSim(sim, 0)) {
            const bool listed = std::any_of(addresses.begin(), addresses.end(), [&](const Asked& asked) {
                return asked.object == message.object && asked.methodIndex == message.methodIndex;
            });
            // Requests for addresses outside the list are dropped, so a test can list more entries
            // than it compares.
            if (message.code == MethodCode::GetParam && listed)
                requests.append({message.object, message.methodIndex});
        }
        return requests;
    }

    // The amplifier answers as if asked, with the 16-bit field of a dB value.
    bool answer(const Asked& asked)
    {
        // The command sends a ready-made frame from amplifier 0. It serves while "answers off"
        // keeps the simulator from replying itself, and the field of 0 reads back as 0.0f.
        return sim.command(QStringLiteral("send 0 ") +
                           setParamFrameHex(asked.object, asked.methodIndex, tarix::DataType::dB, 0));
    }

    // The level, the first input's trim and the first output's gain, on the first
    // amplifier.
    void listOnePerLevel()
    {
        // The counts come first, because the lines below index the first input and the first
        // output.
        state.setChannelCounts(1, 1);
        state.addEntry(state.deviceValues(), level.id, Mode::Ordinary);
        state.addEntry(state.inputValues()[0], trims[0].id, Mode::Ordinary);
        state.addEntry(state.outputValues()[0], gains[0].id, Mode::Ordinary);
        state.setDevice(devices[0].get());
    }

    bool link()
    {
        // Returns true only once the device reports the connection; a test that switches answers
        // off links first, so that the silence affects its requests and not the link.
        devices[0]->connectDevice();
        return sim.waitFor([&] { return devices[0]->isConnected(); });
    }

    OnlineDeviceState state;
};

TEST_F(CaptureOnAmp, OneRequestPerEntryDeviceLevelFirstOnALinkItOpens)
{
    // Listed from the outputs up: the levels decide the order, not the listing.
    state.setChannelCounts(2, 2);
    for (int i = 1; i >= 0; --i)
        state.addEntry(state.outputValues()[size_t(i)], gains[i].id, Mode::Ordinary);
    for (int i = 1; i >= 0; --i)
        state.addEntry(state.inputValues()[size_t(i)], trims[i].id, Mode::Ordinary);
    // With this the listing order is gain 1, gain 0, trim 1, trim 0, level, while the wire must
    // show level, trim 0, trim 1, gain 0, gain 1.
    state.addEntry(state.deviceValues(), level.id, Mode::ProcessorOwned);
    // The serial is not among the addresses compared below, but it is an entry like the others and
    // has to be answered before pending() reaches 0.
    state.addEntry(state.deviceValues(), product::serial, Mode::ProcessorOwned);
    state.setDevice(devices[0].get());
    QSignalSpy synchronized(&state, &OnlineDeviceState::notifyParamsSynchronized);
    ASSERT_FALSE(devices[0]->isConnected());

    state.startRequest();
    // The status changes at once, although the link is still closed; no connectDevice() is called
    // here, so the connection seen below is the state's doing.
    EXPECT_EQ(state.status(), OnlineDeviceState::Requested);
    ASSERT_TRUE(sim.waitFor([&] { return synchronized.count() == 1; }));
    EXPECT_TRUE(devices[0]->isConnected());
    const std::initializer_list<Asked> all = {level, trims[0], trims[1], gains[0], gains[1]};
    EXPECT_EQ(requestsAtAmp(all), (QVector<QPair<int, int>>{{3, 2}, {109, 2}, {209, 2}, {301, 1}, {401, 1}}));
    EXPECT_EQ(state.status(), OnlineDeviceState::Synchronized);
    EXPECT_EQ(state.pending(), 0);
    EXPECT_FALSE(state.timer()->isActive());
    EXPECT_EQ(state.value(level.id), QVariant(0.0f));
    // Leaves time for a second signal, which the wait above, ending at the first, would miss.
    runEventLoopFor(100);
    EXPECT_EQ(synchronized.count(), 1);

    // The processor's values go out, once each, to writable parameters only.
    auto map = build("KV72");
    // The map is not given a device in this test, so the SetParam counted below comes from
    // applyAll().
    ASSERT_TRUE(map->setParam(level.id, -6.0f, ParamManagerI::FromProgram, false));
    state.applyAll(*map, nullptr);
    ASSERT_TRUE(fence(0));
    EXPECT_EQ(countAt(0, MethodCode::SetParam, level.object, level.methodIndex), 1);
    EXPECT_EQ(countAt(0, MethodCode::SetParam, product::levelObject, 4), 0);
}

TEST_F(CaptureOnAmp, ARunningRequestIsNotSentAgainAndARepeatedAnswerCountsOnce)
{
    ASSERT_TRUE(link());
    ASSERT_TRUE(sim.command("answers off"));
    listOnePerLevel();
    QSignalSpy synchronized(&state, &OnlineDeviceState::notifyParamsSynchronized);
    state.startRequest();
    state.startRequest();
    ASSERT_TRUE(fence(0));
    // Two calls and three entries: a request sent again would make this six.
    EXPECT_EQ(requestsAtAmp({level, trims[0], gains[0]}).size(), 3);

    ASSERT_TRUE(answer(level));
    // Three entries are open. The level takes the count to 2, its repeat leaves it there, and the
    // trim takes it to 1. Were the repeat counted, the state would be synchronized with the gain
    // still unanswered.
    ASSERT_TRUE(answer(level));
    ASSERT_TRUE(answer(trims[0]));
    // The trim was sent last, so once its value is in, both level answers have been handled too.
    ASSERT_TRUE(sim.waitFor([&] { return state.value(trims[0].id).isValid(); }));
    EXPECT_EQ(state.pending(), 1);
    EXPECT_EQ(state.status(), OnlineDeviceState::Requested);
    ASSERT_TRUE(answer(gains[0]));
    ASSERT_TRUE(sim.waitFor([&] { return synchronized.count() == 1; }));
    EXPECT_EQ(state.pending(), 0);
    EXPECT_EQ(state.status(), OnlineDeviceState::Synchronized);
}

TEST_F(CaptureOnAmp, TheTimeOutMeasuresTheSilenceSinceTheLastNewAnswer)
{
    ASSERT_TRUE(link());
    ASSERT_TRUE(sim.command("answers off"));
    constexpr int timeoutMs = 1000;
    // 800 ms of a 1000 ms limit. Three such gaps make 2400 ms, so the request survives only if
    // each new answer starts the time afresh.
    constexpr int gapMs = timeoutMs * 8 / 10;
    state.setTimeoutMs(timeoutMs);
    listOnePerLevel();
    QSignalSpy synchronized(&state, &OnlineDeviceState::notifyParamsSynchronized);
    QSignalSpy timedOut(&state, &OnlineDeviceState::notifySyncTimeout);

    // Each answer a little before the time is up.
    state.startRequest();
    for (const Asked& asked : {level, trims[0], gains[0]}) {
        runEventLoopFor(gapMs);
        ASSERT_TRUE(answer(asked));
    }
    ASSERT_TRUE(sim.waitFor([&] { return synchronized.count() == 1; }));
    EXPECT_EQ(timedOut.count(), 0);

    // The last one never comes.
    state.startRequest();
    // Started as the device hands the state a new answer.
    QElapsedTimer sinceLastAnswer;
    int pending = state.pending();
    // Qt calls directly connected slots in the order they were connected. The state connected
    // earlier, so pending() is already lowered when this lambda compares it, and answers that
    // change nothing do not restart the clock.
    QObject::connect(devices[0].get(), &OnlineDevice::messageReceived, &state, [&] {
        if (state.pending() < pending)
            sinceLastAnswer.start();
        pending = state.pending();
    });
    for (const Asked& asked : {level, trims[0]}) {
        runEventLoopFor(gapMs);
        const int before = state.pending();
        ASSERT_TRUE(answer(asked));
        // The answer has to be counted before the next gap starts, or the gap would be measured
        // from the wrong moment.
        ASSERT_TRUE(sim.waitFor([&] { return state.pending() < before; }));
    }
    ASSERT_TRUE(sim.waitFor([&] { return timedOut.count() == 1; }, 4 * timeoutMs));
    // The state restarts its timer in its own slot of the answer, before this clock
    // starts: a moment of a loaded machine may lie between.
    constexpr qint64 restartSlackMs = 50;
    EXPECT_GE(sinceLastAnswer.elapsed(), timeoutMs - restartSlackMs);
    EXPECT_LT(sinceLastAnswer.elapsed(), timeoutMs + 1000);
    // Still the one signal of the first request; the second ended by time-out.
    EXPECT_EQ(synchronized.count(), 1);
    EXPECT_TRUE(state.isTimedOut());
    EXPECT_EQ(state.status(), OnlineDeviceState::Idle);
    EXPECT_EQ(state.value(level.id), QVariant(0.0f));
    EXPECT_EQ(state.value(trims[0].id), QVariant(0.0f));
    // The first request did get an answer for this gain, so an invalid value shows that the old
    // one does not outlast a new request left unanswered.
    EXPECT_FALSE(state.value(gains[0].id).isValid());

    // Forgotten: a late answer reaches no entry.
    ASSERT_TRUE(answer(gains[0]));
    ASSERT_TRUE(fence(0));
    runEventLoopFor(100);
    EXPECT_FALSE(state.value(gains[0].id).isValid());
}

TEST_F(CaptureOnAmp, AnAmplifierThatGoesDuringARequestUnbindsTheState)
{
    ASSERT_TRUE(link());
    ASSERT_TRUE(sim.command("answers off"));
    state.setChannelCounts(1, 0);
    state.addEntry(state.inputValues()[0], trims[0].id, Mode::Ordinary);
    state.setDevice(devices[0].get());
    QSignalSpy changed(&state, &OnlineDeviceState::onlineDeviceChanged);
    QSignalSpy timedOut(&state, &OnlineDeviceState::notifySyncTimeout);
    state.setTimeoutMs(300);
    state.startRequest();
    // Makes sure the request has really gone out, so the device is lost in the middle of it.
    ASSERT_TRUE(fence(0));

    // No event loop runs between this and the checks below, so the state has to let go while the
    // device is being destroyed.
    devices[0].reset();
    EXPECT_EQ(state.device(), nullptr);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(state.status(), OnlineDeviceState::Idle);
    EXPECT_FALSE(state.timer()->isActive());
    // Twice the 300 ms limit: a timer left running would have fired by now.
    runEventLoopFor(2 * state.timeoutMs());
    EXPECT_EQ(timedOut.count(), 0);
}

} // namespace
} // namespace zok::testing
