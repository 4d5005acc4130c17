// The EQ view of an amplifier bound to the simulated amplifier, run as a process on
// loopback: the curve and the editor reach the amplifier as "SET" lines, one for each
// change, and what the amplifier announces moves both without a line back.
#include "assistant/EqualizerView.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "model/ProcessorEqualizer.h"
#include "panels/OffThresholdDoubleSpinBox.h"
#include "panels/haverstrand/EQWidgetHaverstrand.h"
#include "panels/haverstrand/HvEqualizerView.h"
#include "panels/haverstrand/tests/HvEqFixture.h"
#include "panels/haverstrand/tests/wire/HvWireFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>

namespace zok::processor_ui {
namespace {

using testing::hvWireWaitMs;
using Role = ProcParamI::EqRole;

// Puts the wire fixture around the EQ fixture and shows a view of output(1), whose parameters are
// OUT-2. The tests note the number of lines printed so far, act, and then look only at lines from
// that index on.
class HvEqWire : public testing::HvWireFixture<testing::HvEqFixture>
{
protected:
    void SetUp() override
    {
        HvEqFixture::SetUp();
        connectDevice();
        // An ASSERT that fails inside connectDevice() only leaves that function, so the set-up has
        // to check for it before going on.
        if (HasFatalFailure())
            return;
        view = std::make_unique<HvEqualizerView>(amplifier.get(), HvChannelInfo::output(1));
        view->setChannel(HvChannelInfo::output(1));
        view->resize(900, 520);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // The device is attached last, so the view is already on screen when the amplifier's
        // values arrive.
        attachDevice();
    }

    void TearDown() override
    {
        // The view is built on the amplifier, so it goes before the base tears the rest down.
        view.reset();
        HvWireFixture::TearDown();
    }

    // A later change of another channel shows that everything before it has gone out.
    void flushWith(float gain, int from)
    {
        // The tests watch OUT-2, so this write to OUT-1 does not disturb their counts. The gain
        // prints without needless decimals: -3.0f is awaited as "SET OUT-1.GAIN -3".
        parameter(QStringLiteral("OUT-1.GAIN")).setFloat(gain);
        ASSERT_TRUE(received(QStringLiteral("SET OUT-1.GAIN %1").arg(gain), from)) << sim.printed();
    }
    QWidget* control(int kind) const
    {
        // The row is looked up in the band selected at the time of the call. A kind without a row
        // gives null, which the callers see as a failed cast.
        const EQFilterW* band = view->editor()->channel()->currentFilterW();
        for (const EQRow& row : band->rows)
            if (row.attributeCode == kind)
                return row.control->control;
        return nullptr;
    }

    std::unique_ptr<HvEqualizerView> view;
};

TEST_F(HvEqWire, DraggingTheCurveSendsOneLineForThatBand)
{
    const int from = sim.allLines().size();
    // The curve's signal is emitted directly instead of moving the mouse. It counts bands from 0,
    // the wire from 1, so band 0 becomes EQ-1.
    emit view->curve()->draggerFilterGainChanged(0, 3.0f);
    ASSERT_TRUE(received(QStringLiteral("SET OUT-2.EQ-1.GAIN 3"), from)) << sim.printed();
    flushWith(-3.0f, from);
    // The prefix stops before the band number, so a stray line for another band or attribute would
    // be counted too.
    EXPECT_EQ(count(QStringLiteral("SET OUT-2.EQ-"), from), 1) << sim.printed();
    EXPECT_DOUBLE_EQ(qobject_cast<OffThresholdDoubleSpinBox*>(control(Role::GainRole))->value(), 3.0);
}

TEST_F(HvEqWire, TheEditorsTypeAndEnableRowsSendTheirWords)
{
    int from = sim.allLines().size();
    auto* type = qobject_cast<QComboBox*>(control(Role::BandTypeRole));
    ASSERT_TRUE(type);
    type->setCurrentIndex(type->findText(QStringLiteral("High Shelf Q")));
    // The box shows a readable text, while the wire carries the amplifier's own word for it.
    EXPECT_TRUE(received(QStringLiteral("SET OUT-2.EQ-1.TYPE HIGH_SHELF_Q"), from)) << sim.printed();

    from = sim.allLines().size();
    auto* enable = qobject_cast<QCheckBox*>(control(Role::EnableRole));
    ASSERT_TRUE(enable && enable->isChecked());
    // The row shows enable but the wire carries bypass, so unticking sends 1 and ticking again
    // sends 0.
    enable->click();
    EXPECT_TRUE(received(QStringLiteral("SET OUT-2.EQ-1.BYPASS 1"), from)) << sim.printed();
    from = sim.allLines().size();
    enable->click();
    EXPECT_TRUE(received(QStringLiteral("SET OUT-2.EQ-1.BYPASS 0"), from)) << sim.printed();
}

TEST_F(HvEqWire, AnAnnouncedValueMovesCurveAndRowWithoutALineBack)
{
    // The index is taken before the announcement, so that a line sent back in answer to it would
    // be counted below.
    const int from = sim.allLines().size();
    announce(QStringLiteral("OUT-2.EQ-1.GAIN"), QStringLiteral("-4"));
    auto* gain = qobject_cast<OffThresholdDoubleSpinBox*>(control(Role::GainRole));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return gain->value() == -4.0; }, hvWireWaitMs)) << sim.printed();
    EXPECT_FLOAT_EQ(view->curve()->eqData()->peqGain(0), -4.0f);
    flushWith(-2.0f, from);
    // Zero means something only after flushWith(): by then an echo would have gone out ahead of
    // the OUT-1 line.
    EXPECT_EQ(count(QStringLiteral("SET OUT-2."), from), 0) << sim.printed();
}

} // namespace
} // namespace zok::processor_ui
