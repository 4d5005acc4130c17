/*
 * Exercises a Tarix device over a real link to a simulated amplifier: values written and read,
 * subscriptions, blocked ids, and one-shot exchanges that open and close the link by themselves.
 * Each test compares two views, the messages the amplifier received and the shared log of state
 * signals and listener calls. Messages at the amplifier are counted from the start of the test, so
 * later checks expect running totals. To show that something was not sent, the tests first push a
 * later message through and then count.
 */
#include "OnlineTestSupport.h"

#include "../TarixTestProduct.h"
#include "devices/tarix/TarixClock.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixLibrary.h"
#include "testing/TestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace zok;
using namespace zok::testing;
namespace product = zok::testing::testProduct;
using tarix::DataType;
using tarix::MethodCode;

constexpr quint32 ampAddress = 0x7F000002;
constexpr quint32 pcAddress = 0x7F000001;

// One Tarix device of the test product, its endpoint pointed at the simulated
// amplifier, its link closed as discovery leaves it.
class TarixDeviceOnLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The library and the definition come before the device, because its parameter table is
        // found through the model name.
        initTarixLibrary();
        ASSERT_TRUE(addTestProductDefinition());
        ASSERT_TRUE(sim.started()) << sim.printed().join('\n').toStdString();
        auto* connection =
            new TarixConnection(0x12340000, sim.tcpPort(0), ampAddress, pcAddress, 0, 0, "Amp1", "Tovra");
        connection->identity().modelName = product::modelName;
        connection->identity().modelNumber = product::modelNumber;
        connection->identity().firmwareVersion = 1638;
        endpoint = std::make_unique<TarixDeviceT>(connection);
        device = std::make_unique<TarixDevice>(endpoint.get());
        // The signals go to the same log that the value listeners write to, so the tests can check
        // the order between a state change and a value.
        const std::pair<void (TarixDevice::*)(TarixDevice*), QString> states[] = {
            {&TarixDevice::goConnecting, "goConnecting"},
            {&TarixDevice::goConnected, "goConnected"},
            {&TarixDevice::goDisconnecting, "goDisconnecting"},
            {&TarixDevice::goDisconnected, "goDisconnected"},
        };
        // The name is copied into the lambda because the array ends with SetUp, and a structured
        // binding cannot be captured directly in C++17.
        for (const auto& [signal, name] : states)
            QObject::connect(device.get(), signal, [this, name = name] { log.append(name); });
    }

    void TearDown() override
    {
        // The device holds a plain pointer to the endpoint, so it is destroyed first.
        device.reset();
        endpoint.reset();
    }

    bool connectLink()
    {
        device->connectDevice();
        return sim.waitFor([&] { return device->isConnected(); });
    }

    bool waitAtSim(int code, int object, int methodIndex, int count = 1)
    {
        // At least count and not exactly, since the total includes everything received since the
        // simulation started. Waiting for a second flush, for example, takes a count of 2.
        return sim.waitFor([&] { return countAtSim(sim, code, object, methodIndex) >= count; });
    }

    // A message the link sends after everything asked before it, so that what has
    // not reached the amplifier by then was not sent.
    bool fence()
    {
        // The value alternates, true on the first call and false on the second, so each write
        // differs from the one before. The counter is also the number of standby writes to wait
        // for, so a test that uses the fence must not write standby itself.
        device->setParameter(product::standby, bool(++fences % 2));
        return waitAtSim(MethodCode::SetParam, product::standbyObject, 1, fences);
    }

    // Declared first and so destroyed last, after the device and the endpoint that talk to it.
    SimTarixProcess sim{{"address=127.0.0.2;name=Amp1;params=" + testProductParametersPath()}};
    std::unique_ptr<TarixDeviceT> endpoint;
    std::unique_ptr<TarixDevice> device;
    QStringList log;
    int fences = 0;
};

TEST_F(TarixDeviceOnLink, KilohertzValuesTravelInKilohertzAndArriveInHertz)
{
    ValueRecorder listener(log, "A");
    ASSERT_TRUE(connectLink());
    ASSERT_TRUE(device->subscribeParameter(&listener, product::frequency));
    device->setParameter(product::frequency, 2000.0);
    ASSERT_TRUE(waitAtSim(MethodCode::SetParam, product::frequencyObject, product::frequencyMethod));
    const QVector<WireMessage> sent = messagesAtSim(sim);
    // The wait above guarantees a SetParam in the list, so the iterator can be used without a
    // check against the end.
    const auto set = std::find_if(sent.begin(), sent.end(), [](const WireMessage& m) { return m.code == MethodCode::SetParam; });
    EXPECT_EQ(set->dataType, DataType::kHz);
    // 2 kHz on the wire: 4000 log10(2).
    EXPECT_EQ(set->value, 1204);

    // The amplifier pushes the change to the assignment.
    ASSERT_TRUE(sim.waitFor([&] { return !listener.values.isEmpty(); }));
    EXPECT_EQ(listener.values[0].first, product::frequency);
    EXPECT_EQ(listener.values[0].second.userType(), QMetaType::Float);
    // The rounding to whole steps shows on the way back: 1204 / 4000 gives 10 to the power 0.301,
    // about 1.99986 kHz or 1999.86 Hz, hence the tolerance.
    EXPECT_NEAR(listener.values[0].second.toFloat(), 2000.0f, 0.5f);
}

TEST_F(TarixDeviceOnLink, ARequestIsAnsweredOnceAndThenForgotten)
{
    ValueRecorder listener(log, "A");
    ASSERT_TRUE(connectLink());
    // The level is set before the request, so the answer has to carry it: fb50 is -1200 as a
    // signed 16-bit number, and at 200 steps per dB that is -6 dB.
    ASSERT_TRUE(sim.command("set 0 102 1 fb50"));
    device->requestParameter(product::level, &listener);
    ASSERT_TRUE(sim.waitFor([&] { return !listener.values.isEmpty(); }));
    ASSERT_EQ(listener.values.size(), 1);
    EXPECT_EQ(listener.values[0].first, product::level);
    EXPECT_FLOAT_EQ(listener.values[0].second.toFloat(), -6.0f);
    EXPECT_EQ(countAtSim(sim, MethodCode::GetParam, product::levelObject, product::levelMethod), 1);

    // Counts messages at the device, to show that the pushed frame did arrive and that the
    // listener's unchanged count is not just a matter of time.
    int received = 0;
    QObject::connect(device.get(), &OnlineDevice::messageReceived, [&] { ++received; });
    ASSERT_TRUE(sim.command("send 0 " + setParamFrameHex(product::levelObject, product::levelMethod, DataType::dB, 0)));
    ASSERT_TRUE(sim.waitFor([&] { return received > 0; }));
    EXPECT_EQ(listener.values.size(), 1);
}

TEST_F(TarixDeviceOnLink, ASubscriptionUpgradesAOneShotEntryWithOnePlantAssign)
{
    ValueRecorder listener(log, "A");
    ASSERT_TRUE(connectLink());
    // With answers off the request stays open, so the subscription meets an entry that is still
    // one-shot. An answer would have removed it.
    ASSERT_TRUE(sim.command("answers off"));
    device->requestParameter(product::level, &listener);
    EXPECT_TRUE(device->subscribeParameter(&listener, product::level));
    // Subscribing again succeeds but must send nothing, as the single PlantAssign counted below
    // shows.
    EXPECT_TRUE(device->subscribeParameter(&listener, product::level));
    ASSERT_TRUE(waitAtSim(MethodCode::PlantAssign, product::levelObject, product::levelMethod));
    ASSERT_TRUE(sim.command("answers on"));
    // Serves as a marker: once this later assignment has arrived, a second one for the level would
    // have arrived too.
    device->subscribeParameter(&listener, product::mute);
    ASSERT_TRUE(waitAtSim(MethodCode::PlantAssign, product::muteObject, product::muteMethod));
    EXPECT_EQ(countAtSim(sim, MethodCode::PlantAssign, product::levelObject, product::levelMethod), 1);
    for (const WireMessage& message : messagesAtSim(sim)) {
        if (message.code != MethodCode::PlantAssign)
            continue;
        EXPECT_EQ(message.dataType, DataType::Blob);
        ASSERT_EQ(message.blob.size(), 12);
        // Back to the same object, on change, no flags.
        EXPECT_EQ(bigEndianAt(message.blob, 0, 4), 0xFF000000u | quint32(message.object));
        EXPECT_EQ(bigEndianAt(message.blob, 8, 2), 0u);
        EXPECT_EQ(bigEndianAt(message.blob, 10, 2), 0u);
    }

    // Permanent now: every change arrives.
    ASSERT_TRUE(sim.command("set 0 102 1 fb50"));
    ASSERT_TRUE(sim.command("set 0 102 1 0000"));
    // A one-shot entry would have been dropped after the first value, so the second one proves
    // that the upgrade took effect.
    ASSERT_TRUE(sim.waitFor([&] { return listener.values.size() == 2; }));
    EXPECT_FLOAT_EQ(listener.values[0].second.toFloat(), -6.0f);
    EXPECT_FLOAT_EQ(listener.values[1].second.toFloat(), 0.0f);
}

TEST_F(TarixDeviceOnLink, UnsubscribingFlushesOnceTheIdHasNoListeners)
{
    ValueRecorder first(log, "A");
    ValueRecorder stranger(log, "B");
    ASSERT_TRUE(connectLink());
    ASSERT_TRUE(device->subscribeParameter(&first, product::level));
    ASSERT_TRUE(device->subscribeParameter(&first, product::mute));
    // The stranger does not listen to the level and first still does, so nothing may be flushed.
    device->unsubscribeParameter(product::level, &stranger);
    ASSERT_TRUE(fence());
    EXPECT_EQ(countAtSim(sim, MethodCode::FlushAssign, product::levelObject, product::levelMethod), 0);

    // Takes the listener off every id it had, so the level and the mute are flushed once each. The
    // wait is for the mute, the later subscription, and the level's flush must be there by then.
    device->removeParameterListener(&first);
    ASSERT_TRUE(waitAtSim(MethodCode::FlushAssign, product::muteObject, product::muteMethod));
    EXPECT_EQ(countAtSim(sim, MethodCode::FlushAssign, product::levelObject, product::levelMethod), 1);
    // A listener that never subscribed still flushes an id nobody listens to.
    device->unsubscribeParameter(product::level, &stranger);
    ASSERT_TRUE(waitAtSim(MethodCode::FlushAssign, product::levelObject, product::levelMethod, 2));

    // Forgetting tells the device nothing; nothing reaches the forgotten listener.
    ASSERT_TRUE(device->subscribeParameter(&first, product::level));
    // Unlike removeParameterListener(), this sends no flush, so the total stays at 2 even after
    // the fence.
    device->forgetListener(&first);
    ASSERT_TRUE(sim.command("set 0 102 1 fb50"));
    ASSERT_TRUE(fence());
    EXPECT_EQ(countAtSim(sim, MethodCode::FlushAssign, product::levelObject, product::levelMethod), 2);
    EXPECT_TRUE(first.values.isEmpty());
}

TEST_F(TarixDeviceOnLink, ABlockedIdIsWrittenByNeitherSetterUntilUnblocked)
{
    ValueRecorder listener(log, "A");
    ASSERT_TRUE(connectLink());
    device->setParameterBlocked(product::mute, true);
    device->setParameter(product::mute, true);
    // A one-shot both writes and reads back, so a blocked id must keep the GetParam from going out
    // as well as the SetParam.
    device->setParameterOneShot(product::mute, true, &listener);
    ASSERT_TRUE(fence());
    EXPECT_EQ(countAtSim(sim, MethodCode::SetParam, product::muteObject, product::muteMethod), 0);
    EXPECT_EQ(countAtSim(sim, MethodCode::GetParam, product::muteObject, product::muteMethod), 0);

    device->setParameterBlocked(product::mute, false);
    device->setParameter(product::mute, true);
    device->setParameterOneShot(product::mute, false, &listener);
    ASSERT_TRUE(sim.waitFor([&] { return !listener.values.isEmpty(); }));
    // One write comes from each setter after unblocking; the two blocked attempts add nothing to
    // the total.
    EXPECT_EQ(countAtSim(sim, MethodCode::SetParam, product::muteObject, product::muteMethod), 2);
    // The one-shot wrote false after the plain setter had written true, so the value read back has
    // to be the later one.
    EXPECT_EQ(listener.values[0].second, QVariant(false));
}

TEST_F(TarixDeviceOnLink, IdsOutsideTheTableAreRefused)
{
    ValueRecorder listener(log, "A");
    ASSERT_TRUE(connectLink());
    // Neither 5 nor -1 is an id in the test product's table.
    EXPECT_FALSE(device->subscribeParameter(&listener, 5));
    EXPECT_FALSE(device->subscribeParameter(&listener, -1));
    device->setParameter(5, 1.0);
    device->requestParameter(5, &listener);
    // The fence's own standby write is the only message expected, so one for any other object
    // would mean that a refused id was sent.
    ASSERT_TRUE(fence());
    for (const WireMessage& message : messagesAtSim(sim))
        EXPECT_EQ(message.object, product::standbyObject);

    // A model without a definition has no table to look in.
    endpoint->connection()->identity().modelName = "KVQ7111";
    // Built after the name was changed, on the same endpoint, so the missing table is the only
    // difference from the fixture's device.
    TarixDevice unknown(endpoint.get());
    EXPECT_FALSE(unknown.subscribeParameter(&listener, product::level));
}

TEST_F(TarixDeviceOnLink, AOneShotOnADisconnectedDeviceConnectsWritesReadsAndLeaves)
{
    ValueRecorder listener(log, "A");
    ASSERT_FALSE(device->isConnected());
    device->setParameterOneShot(product::level, -6.0, &listener);
    ASSERT_TRUE(sim.waitFor([&] { return log.contains("goDisconnected"); }));
    // There is no goConnected in the list: a link opened just for a one-shot is not announced as
    // connected. The 3 is the id of the level, and the value arrives before the link is taken
    // down.
    EXPECT_EQ(log, (QStringList{"goConnecting", "A value 3", "goDisconnecting", "goDisconnected"}));
    ASSERT_EQ(listener.values.size(), 1);
    EXPECT_FLOAT_EQ(listener.values[0].second.toFloat(), -6.0f);
    EXPECT_EQ(listener.timeouts, 0);

    // On the link: the connect code, the value written, then read back.
    const QVector<WireMessage> messages = messagesAtSim(sim);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].code, MethodCode::SetParam);
    // The level travels at 200 steps per dB, so -6.0 becomes -1200, or 64336 as an unsigned
    // number.
    EXPECT_EQ(messages[0].value, quint16(-1200));
    EXPECT_EQ(messages[1].code, MethodCode::GetParam);
    // The connect frame is not among the two messages above, as messagesAtSim() passes over frames
    // that are not data or are too short.
    EXPECT_EQ(sim.received(0).first().mid(17), QByteArray("C"));
    // The device reports goDisconnected on its own side, so the amplifier may need a moment to
    // notice the close.
    EXPECT_TRUE(sim.waitFor([&] { return sim.count("closed 0") == 1; }));
}

TEST_F(TarixDeviceOnLink, AOneShotWithoutAnAnswerTimesOutAndDisconnects)
{
    ValueRecorder listener(log, "A");
    ValueRecorder second(log, "B");
    ASSERT_TRUE(sim.command("answers off"));
    QElapsedTimer armed;
    armed.start();
    // The device is not connected yet, so this opens the link first, and the exchange is already
    // under way when the next call is made.
    device->setParameterOneShot(product::level, -6.0, &listener);
    // One exchange at a time: the second hears at once that it cannot run.
    device->setParameterOneShot(product::mute, true, &second);
    // Checked without running the event loop, so the refusal has to come from within the call
    // itself.
    EXPECT_EQ(second.timeouts, 1);

    ASSERT_TRUE(sim.waitFor([&] { return listener.timeouts == 1; }, 5000));
    // The exchange waits at least 2 seconds for its answer, and the wait of 5 seconds above leaves
    // room for that.
    EXPECT_GE(armed.elapsed(), 2000);
    ASSERT_TRUE(sim.waitFor([&] { return log.contains("goDisconnected"); }));
    EXPECT_EQ(log, (QStringList{"goConnecting", "B timed out", "A timed out", "goDisconnecting", "goDisconnected"}));
    EXPECT_TRUE(listener.values.isEmpty());
    EXPECT_EQ(countAtSim(sim, MethodCode::SetParam, product::muteObject, product::muteMethod), 0);
    // The read did go out once, so the timeout is due to the missing answer and not to a request
    // that was never sent.
    EXPECT_EQ(countAtSim(sim, MethodCode::GetParam, product::levelObject, product::levelMethod), 1);
}

TEST_F(TarixDeviceOnLink, AOneShotWhoseLinkGoesDownTellsItsListenerAtOnce)
{
    ValueRecorder listener(log, "A");
    ValueRecorder second(log, "B");
    // The amplifier takes the link but never answers on it.
    ASSERT_TRUE(sim.command("heartbeat off"));
    device->setParameterOneShot(product::level, -6.0, &listener);
    // The amplifier must have taken the link before the clock moves, so that there is a link to
    // age out.
    ASSERT_TRUE(sim.waitFor([&] { return sim.count("connected 0") == 1; }));

    // Aged out, as discovery finds it: the exchange is over, nothing is announced.
    tarix::advanceClock(7.0);
    // Called directly, in place of a discovery tick, so that only the link's age is at work. The 7
    // seconds exist on the test clock alone, which is why the exchange's own timeout cannot be the
    // cause.
    endpoint->connection()->checkResponseTime();
    EXPECT_EQ(listener.timeouts, 1);
    EXPECT_EQ(log, (QStringList{"goConnecting", "A timed out"}));

    // Closed by hand while another exchange waits.
    device->setParameterOneShot(product::mute, true, &second);
    EXPECT_EQ(second.timeouts, 0);
    device->disconnectDevice();
    EXPECT_EQ(second.timeouts, 1);
    // Closing by hand tells the waiting listener first and then announces both states, unlike the
    // ageing above. The second exchange adds no goConnecting of its own.
    EXPECT_EQ(log, (QStringList{"goConnecting", "A timed out", "B timed out", "goDisconnecting", "goDisconnected"}));
    // Runs past the 2 seconds an exchange waits, so a timer still armed for either one would fire
    // here and push the total above 2.
    zok::testing::runEventLoopFor(2200);
    EXPECT_EQ(listener.timeouts + second.timeouts, 2);
}

} // namespace
