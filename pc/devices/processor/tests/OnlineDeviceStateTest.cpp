#include "devices/processor/OnDevStateGetter.h"
#include "devices/processor/OnlineDeviceState.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/tests/ScriptedOnlineDevice.h"
#include "testing/TestSupport.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {
namespace {

using Mode = OnDevState::ParmVec::Mode;
using Value = PParam::ParamValue;
using OnDevState::StateGetter;

PParam floatParam(int id, float value, int access = ProcParamI::ReadWrite)
{
    PParam parameter(QStringLiteral("Param%1").arg(id), id, 0u, 0u, 0u);
    parameter.setRecord(PParam::ValueRecord, Value::real(value));
    parameter.setRecord(PParam::MinimumRecord, Value::real(-100.0f));
    parameter.setRecord(PParam::MaximumRecord, Value::real(100.0f));
    parameter.setAccess(access);
    return parameter;
}

// A state of one input and one output, bound to a scripted device: device-level
// entries 1 and 2, input entry 3, output entry 4.
class DeviceState : public ::testing::Test
{
protected:
    DeviceState() : amp(std::make_unique<ScriptedOnlineDevice>()), state(std::make_unique<OnlineDeviceState>())
    {
        state->setTimeoutMs(300);
        state->setChannelCounts(1, 1);
        state->addEntry(state->deviceValues(), 1, Mode::Ordinary);
        state->addEntry(state->deviceValues(), 2, Mode::Ordinary);
        state->addEntry(input(), 3, Mode::Ordinary);
        state->addEntry(output(), 4, Mode::Ordinary);
        state->setDevice(amp.get());
    }

    OnDevState::ParmVec& input() { return state->inputValues()[0]; }
    OnDevState::ParmVec& output() { return state->outputValues()[0]; }

    bool forgotEveryLevel() const
    {
        return amp->forgotten.contains(&state->deviceValues()) && amp->forgotten.contains(&state->inputValues()[0]) &&
               amp->forgotten.contains(&state->outputValues()[0]);
    }

    std::unique_ptr<ScriptedOnlineDevice> amp;
    std::unique_ptr<OnlineDeviceState> state;
};

TEST_F(DeviceState, EachEntryCountsOnceWithItsFirstValidAnswer)
{
    amp->connected = false;
    QSignalSpy synchronized(state.get(), &OnlineDeviceState::notifyParamsSynchronized);
    state->startRequest();
    EXPECT_EQ(amp->connects, 1);
    EXPECT_EQ(amp->requests, (QVector<int>{1, 2, 3, 4}));
    EXPECT_EQ(state->status(), OnlineDeviceState::Requested);
    EXPECT_EQ(state->pending(), 4);
    EXPECT_TRUE(state->timer()->isActive());

    state->startRequest();
    EXPECT_EQ(amp->requests.size(), 4);

    // Ids nobody asked for, repeated answers and invalid values leave the count alone.
    state->deviceValues().parameterValue(amp.get(), 99, 1.0f);
    state->deviceValues().parameterValue(amp.get(), 1, 0.5f);
    state->deviceValues().parameterValue(amp.get(), 1, 0.75f);
    input().parameterValue(amp.get(), 3, QVariant());
    EXPECT_EQ(state->pending(), 3);
    EXPECT_TRUE(input().entries[0].received);
    EXPECT_EQ(state->value(1), QVariant(0.75f));

    amp->answer(2, 1.0f);
    amp->answer(3, 2.0f);
    EXPECT_EQ(synchronized.count(), 0);
    amp->answer(4, 3.0f);
    EXPECT_EQ(synchronized.count(), 1);
    EXPECT_EQ(state->status(), OnlineDeviceState::Synchronized);
    EXPECT_FALSE(state->timer()->isActive());

    // Synchronized, a new request starts from nothing.
    state->startRequest();
    EXPECT_EQ(amp->requests.size(), 8);
    EXPECT_EQ(state->pending(), 4);
    EXPECT_FALSE(state->value(4).isValid());
}

TEST_F(DeviceState, ADeviceThatAnswersDuringTheRequestsLeavesNoTimer)
{
    for (int id = 1; id <= 4; ++id)
        amp->answerAtOnce(id, float(id));
    QSignalSpy synchronized(state.get(), &OnlineDeviceState::notifyParamsSynchronized);
    QSignalSpy timedOut(state.get(), &OnlineDeviceState::notifySyncTimeout);
    state->startRequest();
    EXPECT_EQ(synchronized.count(), 1);
    EXPECT_EQ(state->status(), OnlineDeviceState::Synchronized);
    EXPECT_FALSE(state->timer()->isActive());
    runEventLoopFor(2 * state->timeoutMs());
    EXPECT_EQ(timedOut.count(), 0);
}

TEST_F(DeviceState, NothingToAskIsACompleteCaptureNotATimeOut)
{
    // A model without parameter tables captures no entries.
    state->setChannelCounts(0, 0);
    amp->connected = false;
    QSignalSpy synchronized(state.get(), &OnlineDeviceState::notifyParamsSynchronized);
    QSignalSpy timedOut(state.get(), &OnlineDeviceState::notifySyncTimeout);
    state->startRequest();
    EXPECT_EQ(amp->connects, 1);
    EXPECT_TRUE(amp->requests.isEmpty());
    EXPECT_EQ(synchronized.count(), 1);
    EXPECT_EQ(state->status(), OnlineDeviceState::Synchronized);
    EXPECT_FALSE(state->timer()->isActive());
    runEventLoopFor(2 * state->timeoutMs());
    EXPECT_EQ(timedOut.count(), 0);
    EXPECT_FALSE(state->isTimedOut());
}

TEST_F(DeviceState, ATimeOutForgetsTheLevelsAndKeepsTheValues)
{
    QSignalSpy timedOut(state.get(), &OnlineDeviceState::notifySyncTimeout);
    state->startRequest();
    amp->answer(3, 2.0f);
    ASSERT_TRUE(timedOut.wait(5 * state->timeoutMs()));
    EXPECT_TRUE(state->isTimedOut());
    EXPECT_EQ(state->status(), OnlineDeviceState::Idle);
    EXPECT_TRUE(forgotEveryLevel());
    EXPECT_EQ(amp->waitingFor(1), 0);
    EXPECT_EQ(state->value(3), QVariant(2.0f));

    state->startRequest();
    EXPECT_FALSE(state->isTimedOut());
}

TEST_F(DeviceState, ValuesAreFoundAtTheDeviceLevelFirstThenInputsThenOutputs)
{
    state->setChannelCounts(2, 1);
    state->addEntry(state->inputValues()[1], 5, Mode::Ordinary);
    state->addEntry(output(), 5, Mode::Ordinary);
    state->addEntry(output(), 6, Mode::Ordinary);
    state->addEntry(state->deviceValues(), 6, Mode::Ordinary);
    state->addEntry(output(), 7, Mode::Ordinary);
    state->inputValues()[1].entries[0].value = 1;
    output().entries[0].value = 2;
    output().entries[1].value = 3;
    state->deviceValues().entries[0].value = 4;
    EXPECT_EQ(state->value(5), QVariant(1));
    EXPECT_EQ(state->value(6), QVariant(4));
    // The first entry holds no value yet: no later one is looked at.
    EXPECT_FALSE(state->value(7).isValid());
    EXPECT_FALSE(state->value(8).isValid());
}

TEST_F(DeviceState, ApplyWritesTheProcessorsValuesAndTakesTheDevicesAsTold)
{
    TovraParamMap map;
    map.appendInput(std::make_unique<TovraChanMap>(&map, 2, TovraParamMap::InputKind));
    map.insertParam(floatParam(11, 1.0f, ProcParamI::Readable));
    map.insertParam(floatParam(12, 2.0f));
    for (int id = 13; id <= 16; ++id)
        map.input(0)->insertParam(floatParam(id, 0.0f));
    state->setChannelCounts(1, 1);
    auto& top = state->deviceValues();
    state->addEntry(top, 11, Mode::ProcessorOwned);
    state->addEntry(top, 12, Mode::ProcessorOwned);
    state->addEntry(input(), 13, Mode::DeviceOwned);
    state->addEntry(input(), 14, Mode::Ordinary);
    state->addEntry(input(), 15, Mode::Ordinary);
    state->addEntry(input(), 16, Mode::Ordinary);
    for (auto* entries : {&top.entries, &input().entries})
        for (auto& entry : *entries)
            entry.value = 9.0f;
    input().entries[1].pullAlways = true;
    input().entries[2].pullOnce = true;

    state->applyAll(map, nullptr);
    EXPECT_EQ(amp->written, (QVector<QPair<int, QVariant>>{{12, 2.0f}}));
    TovraChanMap& channel = *map.input(0);
    EXPECT_EQ(channel.param(13)->value(), QVariant(9.0f));
    EXPECT_EQ(channel.param(14)->value(), QVariant(9.0f));
    EXPECT_EQ(channel.param(15)->value(), QVariant(9.0f));
    EXPECT_EQ(channel.param(16)->value(), QVariant(0.0f));
    EXPECT_FALSE(input().entries[2].pullOnce);
    EXPECT_FALSE(map.isSynced());

    // pullOnce was spent: only the owned and always-pulled values come again.
    for (auto& entry : input().entries)
        entry.value = 8.0f;
    state->applyAll(map, nullptr);
    EXPECT_EQ(channel.param(13)->value(), QVariant(8.0f));
    EXPECT_EQ(channel.param(14)->value(), QVariant(8.0f));
    EXPECT_EQ(channel.param(15)->value(), QVariant(9.0f));

    // With a getter its values count, and only those it received.
    StateGetter getter(100, 100);
    getter.beginCollection();
    getter.await(15);
    getter.await(16);
    getter.parameterValue(amp.get(), 16, 7.0f);
    getter.endCollection();
    state->applyAll(map, &getter);
    EXPECT_EQ(channel.param(15)->value(), QVariant(9.0f));
    EXPECT_EQ(channel.param(16)->value(), QVariant(7.0f));
    EXPECT_EQ(channel.param(13)->value(), QVariant(8.0f));
    EXPECT_EQ(amp->written.size(), 3);

    // Unbound, nothing goes to a device.
    state->setDevice(nullptr);
    state->applyAll(map, nullptr);
    EXPECT_EQ(amp->written.size(), 3);
}

TEST_F(DeviceState, ReconcileMovesOnlyWhatDiffers)
{
    TovraParamMap map;
    map.insertParam(floatParam(11, 1.0f));
    map.insertParam(floatParam(12, 2.0f));
    map.insertParam(floatParam(13, 3.0f, ProcParamI::Readable));
    map.insertParam(floatParam(14, 4.0f));
    map.insertParam(floatParam(15, 5.0f));
    state->setChannelCounts(0, 0);
    auto& top = state->deviceValues();
    state->addEntry(top, 11, Mode::ProcessorOwned);
    state->addEntry(top, 12, Mode::ProcessorOwned);
    state->addEntry(top, 13, Mode::ProcessorOwned);
    state->addEntry(top, 14, Mode::DeviceOwned);
    state->addEntry(top, 15, Mode::Ordinary);
    state->addEntry(top, 99, Mode::ProcessorOwned);
    top.entries[0].value = 1.0f;
    top.entries[2].value = 0.0f;
    top.entries[3].value = 6.0f;
    top.entries[4].value = 7.0f;
    top.entries[4].pullOnce = true;

    state->reconcile(&map, top);
    EXPECT_EQ(amp->written, (QVector<QPair<int, QVariant>>{{12, 2.0f}}));
    EXPECT_EQ(map.param(14)->value(), QVariant(6.0f));
    EXPECT_EQ(map.param(15)->value(), QVariant(7.0f));
    EXPECT_FALSE(top.entries[4].pullOnce);

    top.entries[0].value = 0.5f;
    top.entries[4].value = 8.0f;
    state->reconcile(&map, top);
    // A value the device did not report goes out every time.
    EXPECT_EQ(amp->written, (QVector<QPair<int, QVariant>>{{12, 2.0f}, {11, 1.0f}, {12, 2.0f}}));
    EXPECT_EQ(map.param(15)->value(), QVariant(7.0f));
}

TEST_F(DeviceState, ARemovedDeviceUnbindsTheStateDuringARequest)
{
    QSignalSpy changed(state.get(), &OnlineDeviceState::onlineDeviceChanged);
    state->startRequest();
    amp->notifyChangedFlags(node::BaseNode::Notice::DeviceParameter, "other notice");
    EXPECT_EQ(state->device(), amp.get());

    const QPointer<QTimer> timer = state->timer();
    amp.reset();
    EXPECT_EQ(state->device(), nullptr);
    EXPECT_EQ(state->status(), OnlineDeviceState::Idle);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(changed.count(), 1);
    state->startRequest();
    EXPECT_EQ(state->status(), OnlineDeviceState::Idle);
}

TEST_F(DeviceState, ADestroyedStateLeavesNoTimerAndNoListenerBehind)
{
    state->startRequest();
    int changes = 0;
    QObject watcher;
    QObject::connect(state.get(), &OnlineDeviceState::onlineDeviceChanged, &watcher, [&] { ++changes; });
    const QPointer<QTimer> timer = state->timer();
    OnDevState::ParmVec* top = &state->deviceValues();
    state.reset();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(timer.isNull());
    EXPECT_TRUE(amp->forgotten.contains(top));
    EXPECT_EQ(amp->waitingFor(1), 0);
    EXPECT_TRUE(amp->listeners().empty());
    amp->answer(1, 1.0f);
    runEventLoopFor(400);
}

TEST_F(DeviceState, AnotherDeviceTakesTheStateOver)
{
    QSignalSpy changed(state.get(), &OnlineDeviceState::onlineDeviceChanged);
    state->setDevice(amp.get());
    EXPECT_EQ(changed.count(), 0);
    state->startRequest();

    ScriptedOnlineDevice other(QStringLiteral("Other"));
    state->setDevice(&other);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(forgotEveryLevel());
    EXPECT_TRUE(amp->listeners().empty());
    EXPECT_FALSE(state->timer()->isActive());
    EXPECT_EQ(state->status(), OnlineDeviceState::Idle);
    state->setDevice(nullptr);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(DeviceState, NewChannelCountsEndARunningRequest)
{
    state->startRequest();
    OnDevState::ParmVec* oldInput = &input();
    state->setChannelCounts(3, 2);
    EXPECT_TRUE(amp->forgotten.contains(oldInput));
    EXPECT_EQ(amp->waitingFor(3), 0);
    EXPECT_EQ(state->status(), OnlineDeviceState::Idle);
    EXPECT_FALSE(state->timer()->isActive());
    EXPECT_TRUE(state->deviceValues().entries.empty());
    EXPECT_EQ(state->outputValues()[1].owner, state.get());
}

// The getter as the device state fills it.
class Getter : public DeviceState
{
protected:
    static constexpr int firstWaitMs = 240;
    static constexpr int valueWaitMs = 160;

    QSignalSpy* spy()
    {
        if (!successes)
            successes = std::make_unique<QSignalSpy>(&getter, &StateGetter::success);
        return successes.get();
    }

    StateGetter getter{firstWaitMs, valueWaitMs};
    std::unique_ptr<QSignalSpy> successes;
};

TEST_F(Getter, EveryValueDuringTheRequestsSucceedsAtOnce)
{
    for (int id = 1; id <= 4; ++id)
        amp->answerAtOnce(id, float(id));
    QSignalSpy& told = *spy();
    state->queryState(getter);
    ASSERT_EQ(told.count(), 1);
    EXPECT_TRUE(told.at(0).at(0).toBool());
    EXPECT_FALSE(getter.timer().isActive());
    EXPECT_EQ(getter.awaited().at(3).value, QVariant(3.0f));
    runEventLoopFor(firstWaitMs + 2 * valueWaitMs);
    EXPECT_EQ(told.count(), 1);

    // Used again with a silent device, it starts clean.
    ScriptedOnlineDevice silent;
    state->setDevice(&silent);
    state->queryState(getter);
    EXPECT_EQ(told.count(), 1);
    EXPECT_FALSE(getter.hasCompletedDuringBatch());
    EXPECT_EQ(getter.pendingCount(), 4);
    EXPECT_TRUE(getter.timer().isActive());
    EXPECT_EQ(getter.timer().interval(), firstWaitMs);
    EXPECT_EQ(silent.requests, (QVector<int>{1, 2, 3, 4}));
    state->setDevice(nullptr);
}

TEST_F(Getter, AValueAfterTheFirstExpiryStillSucceeds)
{
    QSignalSpy& told = *spy();
    state->queryState(getter);
    EXPECT_FALSE(getter.isBatching());
    amp->answer(1, 1.0f);
    amp->answer(1, 1.0f);
    EXPECT_EQ(getter.pendingCount(), 3);
    EXPECT_EQ(getter.timer().interval(), valueWaitMs);
    ASSERT_TRUE(runEventLoopUntil([&] { return getter.hasTimedOutOnce(); }, 5 * firstWaitMs));
    EXPECT_EQ(told.count(), 0);
    amp->answer(2, 2.0f);
    amp->answer(3, 3.0f);
    EXPECT_TRUE(getter.hasTimedOutOnce());
    getter.parameterValue(amp.get(), 42, 1.0f);
    amp->answer(4, 4.0f);
    ASSERT_EQ(told.count(), 1);
    EXPECT_TRUE(told.at(0).at(0).toBool());
    EXPECT_FALSE(getter.timer().isActive());
}

TEST_F(Getter, TheSecondExpiryFailsOnce)
{
    QSignalSpy& told = *spy();
    state->queryState(getter);
    amp->answer(1, 1.0f);
    ASSERT_TRUE(told.wait(5 * firstWaitMs));
    ASSERT_EQ(told.count(), 1);
    EXPECT_FALSE(told.at(0).at(0).toBool());
    EXPECT_FALSE(getter.timer().isActive());

    // Late answers change nothing.
    for (int id = 2; id <= 4; ++id)
        amp->answer(id, 1.0f);
    runEventLoopFor(3 * valueWaitMs);
    EXPECT_EQ(told.count(), 1);
    EXPECT_FALSE(getter.awaited().at(2).received);
}

TEST_F(Getter, WithoutADeviceNothingIsAskedAndTheCollectionFails)
{
    state->setDevice(nullptr);
    QSignalSpy& told = *spy();
    state->queryState(getter);
    EXPECT_TRUE(getter.awaited().empty());
    EXPECT_TRUE(amp->requests.isEmpty());
    ASSERT_TRUE(told.wait(5 * firstWaitMs));
    EXPECT_FALSE(told.at(0).at(0).toBool());
}

} // namespace
} // namespace zok::testing
