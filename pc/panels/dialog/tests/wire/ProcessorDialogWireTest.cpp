// The processor window's connection light against a simulated Tarix amplifier on
// loopback: it shows the live link and its traffic, and closing the window leaves
// the link to the processor.
#include "../../../../devices/tarix/tests/online/OnlineTestSupport.h"

#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixMethodCode.h"
#include "model/AbstractNetworkDevice.h"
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

constexpr int dialogWireWaitMs = 10000;
// Output 1's amplifier object and its bridge method.
constexpr int dialogWireOutput1Amp = 503;
constexpr int dialogWireBridgeMethod = 2;

class ProcessorDialogOnTheWire : public TovraPanelProducts
{
protected:
    void SetUp() override
    {
        TovraPanelProducts::SetUp();
        win::setNeighbourTable(&neighbours);
        sim = std::make_unique<SimTarixProcess>(QStringList{
            QStringLiteral("address=127.0.0.2;name=Amp1;modelname=KVQ7116;devname=Demo;firmware=1638;params=") +
            tovraPanelsProductPath()});
        OnlineDeviceManager::instance();
        ASSERT_NO_FATAL_FAILURE(discoverAmps(*sim, {"Amp1"}));
        device = TarixManager::instance()->findDeviceByName(QStringLiteral("Amp1"));
        ASSERT_TRUE(device);
        device->connectDevice();
        ASSERT_TRUE(runEventLoopUntil([&] { return device->isConnected() && device->isOnline(); }, dialogWireWaitMs));
        amplifier = std::make_unique<TovraProcessor>(nullptr, QStringLiteral("KVQ7116"));
        ASSERT_TRUE(amplifier->networkDevice());
        ASSERT_TRUE(amplifier->networkDevice()->setDeviceFromTexts(device->macAddress(), QStringLiteral("Amp1")));
        amplifier->attachOnlineDevice(device);
    }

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

    int bridgeWrites() const
    {
        int writes = 0;
        for (const WireMessage& message : messagesAtSim(*sim))
            writes += message.code == MethodCode::SetParam && message.object == dialogWireOutput1Amp &&
                      message.methodIndex == dialogWireBridgeMethod;
        return writes;
    }

    const QHash<win::IPAddr, quint64> neighbours{{0x7F000002, 0x001DC10A0B02ull}};
    std::unique_ptr<SimTarixProcess> sim;
    TarixDevice* device = nullptr;
    std::unique_ptr<TovraProcessor> amplifier;
};

TEST_F(ProcessorDialogOnTheWire, ClosingTheWindowLeavesTheAmplifiersLinkUp)
{
    auto* dialog = new ProcessorDialog(nullptr, amplifier.get());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ProcessorStatusItem* light = dialog->metersTitleBar()->statusLight()->statusItem();
    EXPECT_EQ(light->watchedTarixDevice(), device);
    ASSERT_TRUE(runEventLoopUntil([&] { return light->lightColour() == QColor(Qt::darkGreen); }, dialogWireWaitMs))
        << light->lightColour().name().toStdString();
    saveShot(dialog, QStringLiteral("processor-dialog-tovra-online"));

    delete dialog;
    runEventLoopFor(300);
    EXPECT_TRUE(device->isConnected()) << "the window only stopped watching";
    const int before = bridgeWrites();
    TovraChanMap* output1 = amplifier->paramMap()->output(0);
    output1->setParam(paramId(output1, "AmpBridge"), true, ParamManagerI::FromProgram, false);
    EXPECT_TRUE(sim->waitFor([&] { return bridgeWrites() > before; }, dialogWireWaitMs))
        << "an edit after closing still reaches the amplifier";
}

} // namespace
