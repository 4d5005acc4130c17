// The Tovra amplifier and limiter panels against a simulated Tarix amplifier on
// loopback that serves the demo amplifier's parameters.
#include "../../../devices/tarix/tests/online/OnlineTestSupport.h"

#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixMethodCode.h"
#include "devices/tarix/services/TarixDataType.h"
#include "devices/tarix/services/TovraParameterXML.h"
#include "panels/AmpWidgetTovra.h"
#include "panels/LimiterWidgetTovra.h"
#include "panels/OffThresholdDoubleSpinBox.h"
#include "panels/tests/RowPanelFixture.h"
#include "panels/tests/TovraPanelsFixture.h"
#include "platform/win/IpHelper.h"
#include "testing/TestSupport.h"

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zok;
using namespace zok::processor_ui;
using namespace zok::testing;
using tarix::MethodCode;

constexpr int waitMs = 10000;
// Output 1's amplifier object and its bridge method; its limiter object and the Tmax
// attack method.
constexpr int output1Amp = 503;
constexpr int bridgeMethod = 2;
constexpr int output1Limiter = 505;
constexpr int tmaxAttackMethod = 2;

// Hears a parameter so that the amplifier reports it.
struct Subscriber : ParamChangeListener
{
    // The value is ignored; the test reads it from the panel's spin box.
    void valueChanged(int, const QVariant&) override {}
};

// Each test runs against its own simulator process and builds its panel on the stack, so the panel
// is gone before TearDown destroys the amplifier it points to. One test follows a click out to the
// simulator's log, the other follows a value from the simulator back into a row.
class TovraPanelsOnTheWire : public TovraPanelProducts
{
protected:
    void SetUp() override
    {
        TovraPanelProducts::SetUp();
        // Set before the simulator starts and before discovery, which has to find it under the
        // loopback address.
        win::setNeighbourTable(&neighbours);
        sim = std::make_unique<SimTarixProcess>(QStringList{
            QStringLiteral("address=127.0.0.2;name=Amp1;modelname=KVQ7116;devname=Demo;firmware=1638;params=") +
            tovraPanelsProductPath()});
        OnlineDeviceManager::instance();
        ASSERT_NO_FATAL_FAILURE(discoverAmps(*sim, {"Amp1"}));
        device = TarixManager::instance()->findDeviceByName(QStringLiteral("Amp1"));
        ASSERT_TRUE(device);
        device->connectDevice();
        ASSERT_TRUE(runEventLoopUntil([&] { return device->isOnline(); }, waitMs));
        // The amplifier is made and attached once the device is online, so a failure further up
        // leaves it null.
        amplifier = std::make_unique<TovraProcessor>(nullptr, QStringLiteral("KVQ7116"));
        amplifier->attachOnlineDevice(device);
    }

    void TearDown() override
    {
        // The amplifier goes first, while the device it is attached to is still connected.
        amplifier.reset();
        // Still null when SetUp stopped before the device was found.
        if (device)
            device->disconnectDevice();
        runEventLoopFor(50);
        sim.reset();
        // The table is a member of this fixture and was passed by address, so the pointer must not
        // outlast it.
        win::setNeighbourTable(nullptr);
        TovraPanelProducts::TearDown();
    }

    // Returns the messages themselves, so a test can check the value as well as the number. The
    // whole log is searched on each call, from the simulator's start.
    QVector<WireMessage> bridgeWrites() const
    {
        QVector<WireMessage> writes;
        for (const WireMessage& message : messagesAtSim(*sim))
            if (message.code == MethodCode::SetParam && message.object == output1Amp &&
                message.methodIndex == bridgeMethod)
                writes.append(message);
        return writes;
    }

    const QHash<win::IPAddr, quint64> neighbours{{0x7F000002, 0x001DC10A0B02ull}};
    std::unique_ptr<SimTarixProcess> sim;
    TarixDevice* device = nullptr;
    std::unique_ptr<TovraProcessor> amplifier;
};

TEST_F(TovraPanelsOnTheWire, BridgeOnOutputTwoWritesOutputOnesBridgeOnlyOnYes)
{
    AmpWidgetTovra panel(amplifier.get());
    panel.show();
    // Channels count from zero, so this is output 2, while bridgeWrites looks at output 1's
    // object: the pair's bridge is stored with its first output.
    panel.setCurrentChannel(AudioChannelInfo::output(1));
    auto* box = panel.ampControls->findChild<QCheckBox*>();
    ASSERT_TRUE(box && box->isVisible());
    runEventLoopFor(300);
    // Showing the panel must not write the bridge by itself; the checks below rely on starting
    // from an empty list.
    ASSERT_TRUE(bridgeWrites().isEmpty());
    {
        // The block ends this answerer's life before the one that says Yes is made, so each
        // question meets one answer.
        BoxAnswerer no(QMessageBox::No);
        QTest::mouseClick(box, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(no.shown, 1);
    }
    // Nothing can be waited for when no write is expected, so a late one gets half a second to
    // appear.
    runEventLoopFor(500);
    EXPECT_TRUE(bridgeWrites().isEmpty()) << "No puts nothing on the wire";
    {
        BoxAnswerer yes(QMessageBox::Yes);
        QTest::mouseClick(box, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(yes.shown, 1);
    }
    ASSERT_TRUE(sim->waitFor([&] { return !bridgeWrites().isEmpty(); }, waitMs));
    // The wait above ends at the first write; this pause lets a duplicate arrive before the count
    // is checked.
    runEventLoopFor(300);
    const QVector<WireMessage> writes = bridgeWrites();
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes.front().value, 1);
}

TEST_F(TovraPanelsOnTheWire, AValueTheAmplifierReportsShowsInItsLimiterRow)
{
    TovraChanMap* output = amplifier->paramMap()->output(0);
    Subscriber subscriber;
    // Subscribed before the panel is made. The listener lives on this test's stack while the
    // output belongs to the fixture, hence the release at the end.
    ASSERT_TRUE(output->requestSubscription(paramId(output, "VxLimiterTmaxAttack"), &subscriber, true));
    LimiterWidgetTovra panel(amplifier.get());
    panel.show();
    panel.setCurrentChannel(AudioChannelInfo::output(0));
    OffThresholdDoubleSpinBox* attack = nullptr;
    // Rows are found by their label. A missing row and a row with another kind of control both
    // leave the pointer null, which the assertion catches.
    for (const ProcRowControl* control : panel.rowControls())
        if (control->label && control->label->text() == QStringLiteral("Attack"))
            attack = qobject_cast<OffThresholdDoubleSpinBox*>(control->control);
    ASSERT_TRUE(attack);
    // The starting value differs from the 2.5 set below, so the later match can only come from a
    // change.
    EXPECT_DOUBLE_EQ(attack->value(), 1.0);
    runEventLoopFor(300);
    // The simulator takes the raw 16-bit form, so the seconds are converted with the parameter
    // code's own function.
    const quint16 raw = TovraParameterXML::rawFromVariant(tarix::DataType::Seconds, 2.5);
    // The value goes out as four hexadecimal digits padded with zeros: a raw value of 31 would be
    // sent as 001f.
    ASSERT_TRUE(sim->command(QStringLiteral("set 0 %1 %2 %3")
                                 .arg(output1Limiter)
                                 .arg(tmaxAttackMethod)
                                 .arg(QString::number(raw, 16).rightJustified(4, QLatin1Char('0')))));
    // The tolerance leaves room for what the conversion to 16 bits and back rounds away.
    EXPECT_TRUE(runEventLoopUntil([&] { return std::abs(attack->value() - 2.5) < 0.01; }, waitMs))
        << attack->value();
    EXPECT_EQ(attack->text(), QStringLiteral("2.50s"));
    output->releaseListener(&subscriber);
}

} // namespace
