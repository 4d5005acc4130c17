// The processor window against a simulated Tarix amplifier on loopback: its light
// shows the live link and its traffic, its meters run while the amplifier is
// online, and closing the window leaves the link to the processor.
#include "../../../../devices/tarix/tests/online/OnlineTestSupport.h"

#include "definitions/MeterLayout.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixMethodCode.h"
#include "devices/tarix/services/TarixDataType.h"
#include "devices/tarix/services/TovraParameterXML.h"
#include "model/AbstractNetworkDevice.h"
#include "panels/AudioLabelledMeter.h"
#include "panels/AudioMeterBank.h"
#include "panels/AudioMeterWidget.h"
#include "panels/ProcessorMetersTitleBar.h"
#include "panels/ProcessorStatusItem.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/tests/TovraPanelsFixture.h"
#include "platform/win/IpHelper.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zok;
using namespace zok::testing;
using tarix::MethodCode;

// Upper limit in milliseconds for each wait on the link, the light or a level.
constexpr int dialogWireWaitMs = 10000;
// Output 1's amplifier object and its bridge method.
constexpr int dialogWireOutput1Amp = 503;
constexpr int dialogWireBridgeMethod = 2;
// The amplifier with level meters, and the level objects of input A and output 1.
const QString dialogWireMeteredProduct = QStringLiteral(TOVRA_PANELS_DATA "/tovra-meters-amplifier.xml");
// These address the level objects in the simulator's set command, so they have to agree with the
// product file above, which the simulator loads as its params.
constexpr int dialogWireInputALevel = 110;
constexpr int dialogWireOutput1Level = 510;
constexpr int dialogWireLevelMethod = 1;

// Gives channel ranges only, four inputs and four outputs, hence the eight meters expected below.
// No level is named, so the tests compare a resting meter with the bottom of its own settings and
// not with a fixed number.
MeterLayout dialogWireMeters()
{
    MeterLayout layout;
    layout.inputs.resize(1);
    layout.inputs.first().input_range = {0, 3};
    layout.outputs.resize(1);
    layout.outputs.first().output_range = {0, 3};
    return layout;
}

// Writes a level the way the simulator's set command takes it: the raw dB value in hex, padded
// with zeros to at least four digits. A raw value of 156 becomes "9c" and then "009c"; a longer
// one keeps all its digits. As raw is unsigned, a negative level carries no minus sign.
QString dialogWireLevelHex(double decibels)
{
    const quint32 raw = TovraParameterXML::rawFromVariant(tarix::DataType::dB, decibels);
    return QString::number(raw, 16).rightJustified(4, QLatin1Char('0'));
}

// Gives each test a live link before any window exists: the simulator is started, discovered and
// connected, and only then is a processor bound to the device and attached to it. The tests rely
// on this, since they expect a new window to have its device at once.
class ProcessorDialogOnTheWire : public TovraPanelProducts
{
protected:
    void SetUp() override
    {
        TovraPanelProducts::SetUp();
        ASSERT_TRUE(addTarixProductFile(QStringLiteral("KVQ7116"), AcousticType::Amplifier, dialogWireMeteredProduct,
                                        dialogWireMeters()));
        // The table is passed by pointer to a member of this fixture, so TearDown has to take it
        // back before the fixture is destroyed. It is in place before discovery starts.
        win::setNeighbourTable(&neighbours);
        sim = std::make_unique<SimTarixProcess>(QStringList{
            QStringLiteral("address=127.0.0.2;name=Amp1;modelname=KVQ7116;devname=Demo;firmware=1638;params=") +
            dialogWireMeteredProduct});
        OnlineDeviceManager::instance();
        // A fatal failure inside a helper only leaves that helper; the wrapper makes it end SetUp
        // as well.
        ASSERT_NO_FATAL_FAILURE(discoverAmps(*sim, {"Amp1"}));
        device = TarixManager::instance()->findDeviceByName(QStringLiteral("Amp1"));
        ASSERT_TRUE(device);
        device->connectDevice();
        // Both states are needed, because a test checks right after building the window that its
        // interface is enabled.
        ASSERT_TRUE(runEventLoopUntil([&] { return device->isConnected() && device->isOnline(); }, dialogWireWaitMs));
        amplifier = std::make_unique<TovraProcessor>(nullptr, QStringLiteral("KVQ7116"));
        ASSERT_TRUE(amplifier->networkDevice());
        // The binding is by hardware address, with the name beside it; boundDeviceName() later
        // returns that address.
        ASSERT_TRUE(amplifier->networkDevice()->setDeviceFromTexts(device->macAddress(), QStringLiteral("Amp1")));
        amplifier->attachOnlineDevice(device);
    }

    // Takes things down against the order of SetUp. The processor goes before its device is
    // disconnected, and the event loop then runs for a moment while the simulator still lives, so
    // that the disconnection can be handled. The device is null if SetUp stopped early, and
    // resetting sim again is harmless when a test has already ended it.
    void TearDown() override
    {
        amplifier.reset();
        if (device)
            device->disconnectDevice();
        runEventLoopFor(50);
        sim.reset();
        win::setNeighbourTable(nullptr);
        TovraPanelProducts::TearDown();
    }

    // Counts the bridge writes for output 1 among the messages at the simulator by adding up true
    // comparisons. The count is a running total, so a caller has to take it before an edit and
    // look for a rise.
    int bridgeWrites() const
    {
        int writes = 0;
        for (const WireMessage& message : messagesAtSim(*sim))
            writes += message.code == MethodCode::SetParam && message.object == dialogWireOutput1Amp &&
                      message.methodIndex == dialogWireBridgeMethod;
        return writes;
    }

    // The key is the simulator's loopback address as one number with the first octet on top: 0x7F
    // is 127 and the last byte is 2. It has to match the address in the simulator's arguments.
    const QHash<win::IPAddr, quint64> neighbours{{0x7F000002, 0x001DC10A0B02ull}};
    std::unique_ptr<SimTarixProcess> sim;
    // Found through the manager and not owned here; TearDown only disconnects it.
    TarixDevice* device = nullptr;
    std::unique_ptr<TovraProcessor> amplifier;
};

TEST_F(ProcessorDialogOnTheWire, ClosingTheWindowLeavesTheAmplifiersLinkUp)
{
    // Made on the heap so that the window can end in the middle of the test while the processor
    // and the device live on.
    auto* dialog = new ProcessorDialog(nullptr, amplifier.get());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ProcessorStatusItem* light = dialog->metersTitleBar()->statusLight()->statusItem();
    EXPECT_EQ(light->watchedTarixDevice(), device);
    ASSERT_TRUE(runEventLoopUntil([&] { return light->lightColour() == QColor(Qt::darkGreen); }, dialogWireWaitMs))
        << light->lightColour().name().toStdString();
    saveShot(dialog, QStringLiteral("processor-dialog-tovra-online"));

    delete dialog;
    // Time for a disconnection to take effect if closing had caused one. Checked at once, the link
    // could look up merely because its events were still waiting.
    runEventLoopFor(300);
    EXPECT_TRUE(device->isConnected()) << "the window only stopped watching";
    // Earlier traffic may already hold bridge writes, so only a count above this one proves the
    // edit arrived.
    const int before = bridgeWrites();
    TovraChanMap* output1 = amplifier->paramMap()->output(0);
    output1->setParam(paramId(output1, "AmpBridge"), true, ParamManagerI::FromProgram, false);
    EXPECT_TRUE(sim->waitFor([&] { return bridgeWrites() > before; }, dialogWireWaitMs))
        << "an edit after closing still reaches the amplifier";
}

TEST_F(ProcessorDialogOnTheWire, TheMetersRunWhileTheAmplifierIsOnline)
{
    ProcessorDialog dialog(nullptr, amplifier.get());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.boundDeviceName(), device->macAddress());
    EXPECT_EQ(dialog.onlineDevice(), device);
    EXPECT_TRUE(dialog.isInterfaceEnabled());
    AudioMeterBank* bank = dialog.meterBank();
    ASSERT_EQ(bank->meterCount(), 8);
    // Expands to object 110, method 1 and the hex of -3 dB, which is input A's level at the
    // amplifier.
    ASSERT_TRUE(sim->command(QStringLiteral("set 0 %1 %2 %3")
                                 .arg(dialogWireInputALevel)
                                 .arg(dialogWireLevelMethod)
                                 .arg(dialogWireLevelHex(-3))));
    ASSERT_TRUE(sim->command(QStringLiteral("set 0 %1 %2 %3")
                                 .arg(dialogWireOutput1Level)
                                 .arg(dialogWireLevelMethod)
                                 .arg(dialogWireLevelHex(-12))));
    const AudioMeterWidget* inputA = bank->meter(0)->meter();
    // The four input meters come first, so output 1 is meter 4.
    const AudioMeterWidget* output1 = bank->meter(4)->meter();
    // The levels are compared exactly, so these whole decibels have to come through the raw
    // encoding unrounded.
    EXPECT_TRUE(runEventLoopUntil([&] { return inputA->level() == -3 && output1->level() == -12; }, dialogWireWaitMs))
        << inputA->level() << " " << output1->level();
    saveShot(&dialog, QStringLiteral("processor-dialog-tovra-levels"));

    // The program disconnects and connects again: the window follows.
    device->disconnectDevice();
    EXPECT_TRUE(runEventLoopUntil([&] { return !dialog.isInterfaceEnabled(); }, dialogWireWaitMs));
    // Read without another wait: by the time the window counts as disabled, its meters must
    // already be back at the bottom of their scales.
    EXPECT_EQ(inputA->level(), inputA->settings().bottom);
    device->connectDevice();
    EXPECT_TRUE(runEventLoopUntil([&] { return dialog.isInterfaceEnabled(); }, dialogWireWaitMs));
    // A value other than the earlier -3 shows that readings flow again after the reconnection and
    // that the meter is not showing an old one.
    ASSERT_TRUE(sim->command(QStringLiteral("set 0 %1 %2 %3")
                                 .arg(dialogWireInputALevel)
                                 .arg(dialogWireLevelMethod)
                                 .arg(dialogWireLevelHex(-6))));
    EXPECT_TRUE(runEventLoopUntil([&] { return inputA->level() == -6; }, dialogWireWaitMs)) << inputA->level();

    // The amplifier goes away: the window is disabled and its levels rest.
    ProcessorStatusItem* light = dialog.metersTitleBar()->statusLight()->statusItem();
    // Ends the simulator without disconnecting the device first, so the loss has to be noticed
    // from the link itself.
    sim.reset();
    EXPECT_TRUE(runEventLoopUntil([&] { return light->lightColour() == QColor(Qt::red); }, dialogWireWaitMs))
        << light->lightColour().name().toStdString();
    EXPECT_TRUE(runEventLoopUntil([&] { return !dialog.isInterfaceEnabled(); }, dialogWireWaitMs));
    EXPECT_EQ(inputA->level(), inputA->settings().bottom);
    EXPECT_EQ(output1->level(), output1->settings().bottom);
}

} // namespace
