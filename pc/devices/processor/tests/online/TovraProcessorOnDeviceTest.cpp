/*
 * Takes a whole amplifier of the document, an AmplifierKVQ7120, through its online life with a
 * simulated device: discovery, connection, capture of the device's values, comparison with the
 * project, binding, and letting go. The processor must be online and the device connected before a
 * capture starts, and onlineDevice() stays null until the capture has been answered and settled.
 * The fixture's SynchroAnswer stands in for the user when project and device differ, and counts
 * how often it was asked. Most checks compare message counts at the simulator, taken after a fence
 * so that nothing is still on its way.
 */
#include "devices/processor/OnlineDeviceState.h"
#include "devices/processor/SynchroMessageBox.h"
#include "devices/processor/tests/SynchroAnswer.h"
#include "devices/processor/tests/TovraMapFixture.h"
#include "devices/processor/tests/TovraProcessorFixture.h"
#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/TarixMethodCode.h"
#include "devices/tarix/services/TarixDataType.h"
#include "devices/tarix/services/TovraParameterXML.h"
#include "devices/tarix/tests/online/OnlineTestSupport.h"
#include "model/AbstractNetworkDevice.h"
#include "win/IpHelper.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zok::testing {
namespace {

using tarix::MethodCode;
namespace amp = tovraAmp;

// Has to spell the same hardware address as the neighbour table below, because discover() looks
// the device up by it and the amplifier's network-device node is matched by it.
const QString macKey = QStringLiteral("00:1D:C1:0A:0B:02");
constexpr int gainObject = 301;
constexpr int gainMethod = 1;
constexpr int environmentObject = 4;
constexpr int temperatureMethod = 1;
constexpr int humidityMethod = 2;

// A simulated KVQ7120 found by discovery, and an amplifier of the document whose
// network-device node names it.
class TovraProcessorOnDevice : public TovraProcessors
{
protected:
    void SetUp() override
    {
        TovraProcessors::SetUp();
        // The table is handed over as a pointer to a member of this fixture, so TearDown() has to
        // take it back before the fixture is destroyed. It is set before discovery, which needs it
        // to tell the hardware address.
        win::setNeighbourTable(&neighbours);
        amplifier = std::make_unique<AmplifierKVQ7120>(nullptr);
        ASSERT_NE(amplifier->networkDevice(), nullptr);
        ASSERT_TRUE(amplifier->networkDevice()->setDeviceFromTexts(macKey, QStringLiteral("Stage")));
    }

    void discover()
    {
        discoverAmps(sim, {"Amp1"});
        // The manager keeps the device; the fixture only borrows the pointer.
        device = OnlineDeviceManager::instance()->findTarixDevice(macKey);
        ASSERT_NE(device, nullptr);
    }

    void TearDown() override
    {
        // The amplifier goes first, while what the base fixture set up still stands.
        amplifier.reset();
        TovraProcessors::TearDown();
        win::setNeighbourTable(nullptr);
    }

    // Messages of the code for the product's parameters (the device's own objects,
    // the channels'), or for one address.
    int countAt(int code, int object = -1, int methodIndex = -1) const
    {
        int count = 0;
        for (const WireMessage& message : messagesAtSim(sim)) {
            // Without an address, messages to objects outside the product's parameters are left
            // out, so they cannot upset the totals.
            const bool product = message.object == amp::deviceObject || message.object == amp::deviceObject + 1 ||
                                 message.object > 100;
            // An address needs both numbers: object and methodIndex must match together.
            count += message.code == code && (object < 0 ? product
                                                         : message.object == object && message.methodIndex == methodIndex);
        }
        return count;
    }

    // Everything asked before it has reached the amplifier once it has.
    bool fence()
    {
        // The written value alternates, true for the first fence, false for the second, so each
        // one is a real change. The third fence waits until three standby messages have arrived.
        // These writes go straight to the device, not through the amplifier, and have to be
        // subtracted from totals of SetParam.
        device->setParameter(amp::standby, bool(++fences % 2));
        return sim.waitFor([&] { return countAt(MethodCode::SetParam, amp::deviceObject, amp::standbyMethod) >= fences; });
    }

    size_t listedIds() const
    {
        // Counts the entries of the device and of all channels. As each entry is requested once,
        // this is also the number of GetParam messages a capture should cause.
        const OnlineDeviceState& state = *amplifier->deviceState();
        size_t ids = state.deviceValues().entries.size();
        for (const auto& values : state.inputValues())
            ids += values.entries.size();
        for (const auto& values : state.outputValues())
            ids += values.entries.size();
        return ids;
    }

    // Goes online and connects the device; true once the amplifier is bound.
    bool bindByConnecting()
    {
        discover();
        // Online first, then connected: the connection is what starts the capture. The long wait
        // covers a request and an answer for every listed parameter.
        amplifier->goOnline();
        device->connectDevice();
        return sim.waitFor([&] { return amplifier->onlineDevice() == device; }, 10000);
    }

    // Maps the simulator's loopback address, written as a number, to the hardware address that
    // macKey spells as text.
    const QHash<win::IPAddr, quint64> neighbours{{0x7F000002, 0x001DC10A0B02ull}};
    SimTarixProcess sim{{"address=127.0.0.2;name=Amp1;modelname=KVQ7120;devname=Stage;firmware=1638;params=" +
                         tovraAmpProductPath()}};
    std::unique_ptr<AmplifierKVQ7120> amplifier;
    OnlineDevice* device = nullptr;
    // How many standby writes fence() has made so far, which is the count it waits for.
    int fences = 0;
    // The simulated amplifier's values start at zero, not at the product's defaults:
    // the project is pushed.
    SynchroAnswer answer{SynchroMessageBox::PushChoice};
};

TEST_F(TovraProcessorOnDevice, TheCaptureStartsWhenTheDeviceConnectsAndTheBindingWaitsForIt)
{
    // Online before the device is known.
    amplifier->goOnline();
    discover();
    ASSERT_FALSE(device->isConnected());
    QSignalSpy bound(amplifier.get(), &Processor::onlineDeviceChanged);
    QSignalSpy synchronized(amplifier->deviceState(), &OnlineDeviceState::notifyParamsSynchronized);
    // With no answers the capture stays open, so its requests can be counted and the missing
    // binding observed.
    ASSERT_TRUE(sim.command("answers off"));
    device->connectDevice();
    // First wait for at least the expected number, then fence and compare exactly: a surplus
    // request would slip past the wait alone.
    ASSERT_TRUE(sim.waitFor([&] { return size_t(countAt(MethodCode::GetParam)) >= listedIds(); }, 10000));
    ASSERT_TRUE(fence());
    EXPECT_EQ(size_t(countAt(MethodCode::GetParam)), listedIds());
    EXPECT_EQ(countAt(MethodCode::GetParam, amp::deviceObject, amp::nameMethod), 1);
    EXPECT_EQ(amplifier->onlineDevice(), nullptr);
    EXPECT_EQ(bound.count(), 0);

    ASSERT_TRUE(sim.command("answers on"));
    // A request that is still running is not sent again, so the unanswered one has to be forgotten
    // before a new capture can start.
    amplifier->deviceState()->forget();
    amplifier->startSynchro(device);
    ASSERT_TRUE(sim.waitFor([&] { return amplifier->onlineDevice() == device; }));
    // Two captures were started, but the first never completed, hence one signal.
    EXPECT_EQ(synchronized.count(), 1);
    EXPECT_EQ(bound.count(), 1);
    EXPECT_EQ(amplifier->paramMap()->device(), device);
    EXPECT_EQ(amplifier->selectedChannel(), AudioChannelInfo::input(0));
}

TEST_F(TovraProcessorOnDevice, ValuesFollowBothWaysWithoutEchoes)
{
    ASSERT_TRUE(bindByConnecting());
    HeardValues panel;
    const int gain = amp::output(0).gain();
    amplifier->addParamListener(gain, &panel);
    // The amplifier pushes the gain only once it is subscribed, so the change below has to wait
    // for this.
    ASSERT_TRUE(sim.waitFor([&] { return countAt(MethodCode::PlantAssign, gainObject, gainMethod) >= 1; }));
    // What the push at the binding sent.
    ASSERT_TRUE(fence());
    // The push at the binding has already sent gains and names, in numbers that do not matter
    // here. They are taken as a baseline, and the later checks look at the difference.
    const int gainsPushed = countAt(MethodCode::SetParam, gainObject, gainMethod);
    const int namesPushed = countAt(MethodCode::SetParam, amp::deviceObject, amp::nameMethod);
    EXPECT_EQ(answer.asked, 1);

    // -6 dB at the amplifier.
    ASSERT_TRUE(sim.command("set 0 301 1 fb50"));
    // The value set above, fb50, is -1200 as a signed field, and at 200 steps to the dB that is -6
    // dB.
    TovraChanMap& output = *amplifier->paramMap()->output(0);
    ASSERT_TRUE(sim.waitFor([&] { return output.param(gain)->value().toFloat() == -6.0f; }));
    ASSERT_TRUE(fence());
    EXPECT_EQ(countAt(MethodCode::SetParam, gainObject, gainMethod), gainsPushed);
    EXPECT_GE(panel.count(gain), 1);

    // -12 dB in the project: once, in the wire's 16-bit field.
    ASSERT_TRUE(output.setParam(gain, -12.0f, ParamManagerI::FromProgram, false));
    ASSERT_TRUE(fence());
    ASSERT_EQ(countAt(MethodCode::SetParam, gainObject, gainMethod), gainsPushed + 1);
    const QVector<WireMessage> sent = messagesAtSim(sim);
    // Searches from the end, since the push at the binding may have sent the same address earlier.
    const auto lastGain = std::find_if(sent.rbegin(), sent.rend(), [](const WireMessage& message) {
        return message.code == MethodCode::SetParam && message.object == gainObject && message.methodIndex == gainMethod;
    });
    ASSERT_NE(lastGain, sent.rend());
    // -12 dB times 200 is -2400, compared as the unsigned field the message carries.
    EXPECT_EQ(lastGain->value, quint16(-2400));

    // A new name goes out, then is asked back.
    const int asked = countAt(MethodCode::GetParam, amp::deviceObject, amp::nameMethod);
    amplifier->setDeviceName(QStringLiteral("Stage Right"));
    ASSERT_TRUE(sim.waitFor([&] { return countAt(MethodCode::GetParam, amp::deviceObject, amp::nameMethod) > asked; }));
    int setAt = -1;
    int getAt = -1;
    const QVector<WireMessage> messages = messagesAtSim(sim);
    int namesSeen = 0;
    for (int i = 0; i < messages.size(); ++i) {
        if (messages[i].object != amp::deviceObject || messages[i].methodIndex != amp::nameMethod)
            continue;
        // Skips the names sent at the binding: with one pushed, the second SetParam is the new
        // name. Requests are noted only after that, so an earlier GetParam from the capture cannot
        // pass for the read-back.
        if (messages[i].code == MethodCode::SetParam && ++namesSeen > namesPushed) {
            setAt = i;
            // Compares the 11 characters of the name and ignores whatever follows them in the
            // blob.
            EXPECT_EQ(messages[i].blob.left(11), QByteArray("Stage Right"));
        } else if (messages[i].code == MethodCode::GetParam && setAt >= 0) {
            getAt = i;
        }
    }
    EXPECT_GE(setAt, 0);
    EXPECT_GT(getAt, setAt);
    EXPECT_EQ(device->deviceName(), QStringLiteral("Stage Right"));
    ASSERT_TRUE(sim.waitFor([&] { return amplifier->deviceName() == QStringLiteral("Stage Right"); }));
    ASSERT_TRUE(fence());
    // The name read back from the device must not be sent out again.
    EXPECT_EQ(countAt(MethodCode::SetParam, amp::deviceObject, amp::nameMethod), namesPushed + 1);
    // The panel is a local and the amplifier outlives it, so it has to be removed here.
    amplifier->removeParamListener(&panel);
}

TEST_F(TovraProcessorOnDevice, ADeviceThatDisconnectsOrGoesIsLetGo)
{
    ASSERT_TRUE(bindByConnecting());
    // Made after the binding, so the counts start at the disconnection: 1 for letting go, 2 for
    // binding again, 3 for the shutdown.
    QSignalSpy changed(amplifier.get(), &Processor::onlineDeviceChanged);
    device->disconnectDevice();
    ASSERT_TRUE(sim.waitFor([&] { return amplifier->onlineDevice() == nullptr; }));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(amplifier->paramMap()->device(), nullptr);

    // Connected again, it is captured and bound again.
    device->connectDevice();
    ASSERT_TRUE(sim.waitFor([&] { return amplifier->onlineDevice() == device; }, 10000));
    EXPECT_EQ(changed.count(), 2);

    TarixManager::instance()->shutdown();
    // Checked with no event loop in between: the amplifier must have let go by the time shutdown()
    // returns. The device pointer is not used after this.
    EXPECT_EQ(amplifier->onlineDevice(), nullptr);
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(TovraProcessorOnDevice, AnOfflineProcessorSendsNothing)
{
    discover();
    device->connectDevice();
    ASSERT_TRUE(sim.waitFor([&] { return device->isConnected(); }));
    // The device is connected, yet the amplifier was never put online, so even a direct call must
    // not start a capture.
    amplifier->startSynchro(device);
    ASSERT_TRUE(amplifier->paramMap()->output(0)->setParam(amp::output(0).gain(), -3.0f, ParamManagerI::FromProgram,
                                                           false));
    amplifier->setDeviceName(QStringLiteral("Quiet"));
    ASSERT_TRUE(fence());
    // Gives anything sent late by a timer or a queued call the chance to show itself before the
    // zeros are checked.
    runEventLoopFor(200);
    EXPECT_EQ(countAt(MethodCode::GetParam), 0);
    EXPECT_EQ(countAt(MethodCode::SetParam, gainObject, gainMethod), 0);
    EXPECT_EQ(countAt(MethodCode::SetParam, amp::deviceObject, amp::nameMethod), 0);
    EXPECT_EQ(amplifier->onlineDevice(), nullptr);

    // Online, then offline again before the capture is heard: nothing binds.
    amplifier->goOnline();
    amplifier->goOffline();
    ASSERT_TRUE(fence());
    // The short time online may already have started a capture, so its answers get time to come
    // in; they must not bind an amplifier that is offline again.
    runEventLoopFor(300);
    EXPECT_EQ(amplifier->onlineDevice(), nullptr);
}

TEST_F(TovraProcessorOnDevice, ACaptureThatAgreesBindsWithoutAskingAndSendsTheProjectsValuesTheDeviceHoldsOtherwise)
{
    // The amplifier holds the project's values where the amplifier's count (its band
    // frequencies and widths start out of range) and the project's own air temperature,
    // but not the project's air humidity: 0 % against 50.
    struct Held
    {
        // The map that holds the id: the device map or one of the input maps.
        ParamManagerI* level;
        int id;
        int object;
        int method;
        int dataType;
        // Left invalid, it means that the project's own value is to be filled in; a value given
        // here is what the device holds instead.
        QVariant value;
    };
    std::vector<Held> held = {
        {amplifier->paramMap(), amp::airTemperature, environmentObject, temperatureMethod, tarix::DataType::Celsius, {}},
        {amplifier->paramMap(), amp::airHumidity, environmentObject, humidityMethod, tarix::DataType::Percent, 0.0f}};
    for (int i = 0; i < amp::inputCount; ++i) {
        // These two ids, next to the peqGain() id, are the band's frequency and width. They start
        // out of range on the simulator, so without a valid value they would differ from the
        // project and bring up the question.
        held.push_back({amplifier->paramMap()->input(i), amp::input(i).peqGain() + 1, amp::inputObject(i) + 2, 2,
                        tarix::DataType::Multiply, {}});
        held.push_back({amplifier->paramMap()->input(i), amp::input(i).peqGain() + 2, amp::inputObject(i) + 2, 3,
                        tarix::DataType::Octaves, {}});
    }
    for (Held& value : held) {
        if (!value.value.isValid()) {
            ASSERT_TRUE(value.level->getParam(value.id, &value.value, ParamManagerI::FromDevice));
        }
        // A linear number is read back as the field holds it, unscaled.
        const quint16 field = tarix::dataTypeClass(value.dataType) == tarix::DataClass::Linear
                                  ? quint16(std::lround(value.value.toDouble()))
                                  : TovraParameterXML::rawFromVariant(value.dataType, value.value);
        ASSERT_TRUE(sim.command(
            QStringLiteral("set 0 %1 %2 %3").arg(value.object).arg(value.method).arg(field, 4, 16, QLatin1Char('0'))));
    }

    // Connects only after the values are in place, since the capture reads them as soon as the
    // link is up.
    ASSERT_TRUE(bindByConnecting());
    ASSERT_TRUE(fence());
    EXPECT_EQ(answer.asked, 0) << "no question when the capture agrees";
    EXPECT_EQ(countAt(MethodCode::SetParam, environmentObject, humidityMethod), 1);
    EXPECT_EQ(countAt(MethodCode::SetParam, environmentObject, temperatureMethod), 0);
    // The fence's own standby write is subtracted; the one message left is the humidity counted
    // above.
    EXPECT_EQ(countAt(MethodCode::SetParam) - countAt(MethodCode::SetParam, amp::deviceObject, amp::standbyMethod), 1)
        << "nothing else is sent";
    // The project keeps its 50 % and does not take over the device's 0 %.
    EXPECT_FLOAT_EQ(amplifier->paramMap()->param(amp::airHumidity)->value().toFloat(), 50.0f);
    // The state holds the device only for the capture; once bound, the amplifier and its map have
    // it and the state has let go.
    EXPECT_EQ(amplifier->deviceState()->device(), nullptr);
}

} // namespace
} // namespace zok::testing
