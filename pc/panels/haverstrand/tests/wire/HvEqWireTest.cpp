// The EQ view of an amplifier bound to the simulated amplifier, run as a process on
// loopback: the curve and the editor reach the amplifier as "SET" lines, one for each
// change, and what the amplifier announces moves both without a line back.
#include "assistant/EqualizerView.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "devices/haverstrand/tests/SimAmplifierProcess.h"
#include "model/ProcessorEqualizer.h"
#include "panels/OffThresholdDoubleSpinBox.h"
#include "panels/haverstrand/EQWidgetHaverstrand.h"
#include "panels/haverstrand/HvEqualizerView.h"
#include "panels/haverstrand/tests/HvEqFixture.h"
#include "testing/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>

namespace zok::processor_ui {
namespace {

using testing::SimAmplifierProcess;
using Role = ProcParamI::EqRole;

class HvEqWire : public testing::HvEqFixture
{
protected:
    void SetUp() override
    {
        HvEqFixture::SetUp();
        ASSERT_TRUE(sim.started());
        device = std::make_unique<HaverstrandDevice>(QHostAddress(QHostAddress::LocalHost), sim.linePort(),
                                                     QMap<QString, QString>{{"device_name", "Stage left"}});
        device->connection().setHttpPort(sim.httpPort());
        device->netConnect();
        ASSERT_TRUE(testing::runEventLoopUntil([&] { return device->isConnected(); }, 5000)) << sim.printed();
        view = std::make_unique<HvEqualizerView>(amplifier.get(), HvChannelInfo::output(1));
        view->setChannel(HvChannelInfo::output(1));
        view->resize(900, 520);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        map().attachDevice(device.get());
        map().subscribe();
        ASSERT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SUBSCRIBE")), 0) << sim.printed();
    }

    void TearDown() override
    {
        view.reset();
        map().attachDevice(nullptr);
        device.reset();
    }

    bool received(const QString& line, int from) { return sim.waitFor(QStringLiteral("rx"), line, 5000, from) >= 0; }
    int count(const QString& start, int from) const
    {
        int found = 0;
        for (const auto& line : sim.lines(QStringLiteral("rx"), from))
            found += line.text.startsWith(start);
        return found;
    }
    void announce(const QString& name, const QString& value)
    {
        ASSERT_TRUE(sim.control(QStringLiteral("value %1 %2").arg(name, value)));
        ASSERT_TRUE(sim.control(QStringLiteral("announce ") + name));
    }
    // A later change of another channel shows that everything before it has gone out.
    void flushWith(float gain, int from)
    {
        parameter(QStringLiteral("OUT-1.GAIN")).setFloat(gain);
        ASSERT_TRUE(received(QStringLiteral("SET OUT-1.GAIN %1").arg(gain), from)) << sim.printed();
    }
    QWidget* control(int kind) const
    {
        const EQFilterW* band = view->editor()->channel()->currentFilterW();
        for (const EQRow& row : band->rows)
            if (row.attributeCode == kind)
                return row.control->control;
        return nullptr;
    }

    SimAmplifierProcess sim{QStringLiteral("127.0.0.1"), {QStringLiteral("--strip-channels")}};
    std::unique_ptr<HaverstrandDevice> device;
    std::unique_ptr<HvEqualizerView> view;
};

TEST_F(HvEqWire, DraggingTheCurveSendsOneLineForThatBand)
{
    const int from = sim.allLines().size();
    emit view->curve()->draggerFilterGainChanged(0, 3.0f);
    ASSERT_TRUE(received(QStringLiteral("SET OUT-2.EQ-1.GAIN 3"), from)) << sim.printed();
    flushWith(-3.0f, from);
    EXPECT_EQ(count(QStringLiteral("SET OUT-2.EQ-"), from), 1) << sim.printed();
    EXPECT_DOUBLE_EQ(qobject_cast<OffThresholdDoubleSpinBox*>(control(Role::GainRole))->value(), 3.0);
}

TEST_F(HvEqWire, TheEditorsTypeAndEnableRowsSendTheirWords)
{
    int from = sim.allLines().size();
    auto* type = qobject_cast<QComboBox*>(control(Role::BandTypeRole));
    ASSERT_TRUE(type);
    type->setCurrentIndex(type->findText(QStringLiteral("High Shelf Q")));
    EXPECT_TRUE(received(QStringLiteral("SET OUT-2.EQ-1.TYPE HIGH_SHELF_Q"), from)) << sim.printed();

    from = sim.allLines().size();
    auto* enable = qobject_cast<QCheckBox*>(control(Role::EnableRole));
    ASSERT_TRUE(enable && enable->isChecked());
    enable->click();
    EXPECT_TRUE(received(QStringLiteral("SET OUT-2.EQ-1.BYPASS 1"), from)) << sim.printed();
    from = sim.allLines().size();
    enable->click();
    EXPECT_TRUE(received(QStringLiteral("SET OUT-2.EQ-1.BYPASS 0"), from)) << sim.printed();
}

TEST_F(HvEqWire, AnAnnouncedValueMovesCurveAndRowWithoutALineBack)
{
    const int from = sim.allLines().size();
    announce(QStringLiteral("OUT-2.EQ-1.GAIN"), QStringLiteral("-4"));
    auto* gain = qobject_cast<OffThresholdDoubleSpinBox*>(control(Role::GainRole));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return gain->value() == -4.0; }, 5000)) << sim.printed();
    EXPECT_FLOAT_EQ(view->curve()->eqData()->peqGain(0), -4.0f);
    flushWith(-2.0f, from);
    EXPECT_EQ(count(QStringLiteral("SET OUT-2."), from), 0) << sim.printed();
}

} // namespace
} // namespace zok::processor_ui
