// What the processor window's meters show of their channels' parameters: mute,
// name, colour, bridge and the limiter or driver protection, and what the meters
// write back.
#include "panels/AudioLabelledMeter.h"
#include "panels/AudioMeterBank.h"
#include "panels/AudioMeterWidget.h"
#include "panels/ProcessorMetersTitleBar.h"
#include "panels/ProcessorStatusItem.h"
#include "panels/dialog/ProcessorDialog.h"
#include "devices/processor/tests/TarixProductFixture.h"
#include "devices/processor/tests/TarixProductLibrary.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "testing/ShotFolder.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace zok;

// The tests load two amplifier products that differ in their parameter file, one with driver
// protection and one with a limiter, and give both the same layout of four inputs and four
// outputs. Values then travel both ways: setParam() on a channel's map has to reach the meters of
// a ProcessorDialog, and the meters' own controls have to write back to the map. Some tests skip
// the map and hand a value straight to paramValueChanged(). The last test covers the warning
// switch, which is shared by all windows.
MeterLayout meterBindingsLayout()
{
    MeterLayout layout;
    MeterDefinition inputs;
    inputs.input_range = {0, 3};
    MeterDefinition outputs;
    outputs.output_range = {0, 3};
    layout.inputs = {inputs};
    layout.outputs = {outputs};
    return layout;
}

int meterParamId(TovraChanMap* channel, const char* suffix)
{
    // The id stays -1 when no parameter has the suffix; the failure is reported but doesn't stop
    // the test, as a function returning a value can't use ASSERT.
    int id = -1;
    EXPECT_TRUE(channel->findParamBySuffix(QLatin1String(suffix), &id)) << suffix;
    return id;
}

// Registers the products once per test, so each TovraProcessor is created just by naming KVQ7116
// for driver protection or KVQ7120 for the limiter.
class TovraDialogMeterBindings : public zok::testing::TarixProductLibrary
{
protected:
    void SetUp() override
    {
        TarixProductLibrary::SetUp();
        ASSERT_TRUE(zok::testing::addTarixProductFile(QStringLiteral("KVQ7116"), AcousticType::Amplifier,
                                                      QStringLiteral(TOVRA_DIALOG_DATA "/tovra-dialog-meters-protect.xml"),
                                                      meterBindingsLayout()));
        ASSERT_TRUE(zok::testing::addTarixProductFile(QStringLiteral("KVQ7120"), AcousticType::Amplifier,
                                                      QStringLiteral(TOVRA_DIALOG_DATA "/tovra-dialog-meters-limiter.xml"),
                                                      meterBindingsLayout()));
    }

    static int bindingsOf(const ProcessorDialog& dialog, int role, const AudioLabelledMeter* meter)
    {
        int count = 0;
        for (const ProcessorDialog::MeterBinding& binding : dialog.meterParameterBindings())
            count += binding.role == role && binding.meter == meter;
        return count;
    }
};

TEST_F(TovraDialogMeterBindings, EachMeterShowsItsChannelsParametersAndFollowsThem)
{
    TovraProcessor amplifier(nullptr, QStringLiteral("KVQ7116"));
    TovraParamMap* map = amplifier.paramMap();
    ASSERT_TRUE(map && map->outputCount() == 4);
    // Set before the window is built, so the colour and name checked below must come from reading
    // the current values, not from a change notice.
    map->output(2)->setParam(meterParamId(map->output(2), "BandColour"), 3, ParamManagerI::FromProgram, false);
    map->output(0)->setParam(meterParamId(map->output(0), "BandName"), QStringLiteral("Left"), ParamManagerI::FromProgram,
                             false);
    ProcessorDialog dialog(nullptr, &amplifier);
    dialog.resize(1100, 700);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    AudioMeterBank* bank = dialog.meterBank();
    ASSERT_EQ(bank->meterCount(), 8);
    ASSERT_TRUE(dialog.metersTitleBar());
    EXPECT_TRUE(dialog.metersTitleBar()->statusLight()->isVisible());

    for (int i = 0; i < 8; ++i) {
        AudioLabelledMeter* meter = bank->meter(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(bindingsOf(dialog, ProcessorDialog::MeterBinding::Mute, meter), 1);
        EXPECT_EQ(bindingsOf(dialog, ProcessorDialog::MeterBinding::Name, meter), 1);
        EXPECT_EQ(meter->nameEditor()->maxLength(), 12) << "the name parameter's size";
        EXPECT_TRUE(meter->isEditable());
        // Only outputs, meters 4 to 7, are bound to colour, bridge and gain reduction; inputs have
        // mute and name alone.
        EXPECT_EQ(bindingsOf(dialog, ProcessorDialog::MeterBinding::Colour, meter), i >= 4 ? 1 : 0);
        EXPECT_EQ(bindingsOf(dialog, ProcessorDialog::MeterBinding::Bridge, meter), i >= 4 ? 1 : 0);
        EXPECT_EQ(bindingsOf(dialog, ProcessorDialog::MeterBinding::GainReduction, meter), i >= 4 ? 1 : 0);
    }
    EXPECT_EQ(bank->meter(0)->status(), 1) << "inputs keep their own colours";
    EXPECT_EQ(bank->meter(6)->status(), 3) << "output 3's index-1 parameter gives its colour";
    // Outputs are labelled by number and inputs by letter, followed by the name: "1 Left" here and
    // "B Vox" further down.
    EXPECT_EQ(bank->meter(4)->nameLabel()->text(), QStringLiteral("1 Left"));
    // Outputs pair up in twos, 1 with 2 and 3 with 4, and each meter of a pair points to the
    // other.
    EXPECT_EQ(bank->meter(6)->bridgePartner(), bank->meter(7)) << "output 3 pairs with output 4";
    EXPECT_EQ(bank->meter(7)->bridgePartner(), bank->meter(6));
    EXPECT_EQ(bank->meter(4)->bridgePartner(), bank->meter(5));
    EXPECT_EQ(bank->meter(3)->bridgePartner(), nullptr) << "inputs are not paired";

    // Driver protection: the protect bar is ranged by the parameter and full.
    AudioMeterWidget* protect = bank->meter(5)->meter();
    EXPECT_TRUE(protect->hasOption(AudioMeterWidget::InvertedIndicator));
    EXPECT_FLOAT_EQ(protect->settings().reductionMinimum, -12.0f);
    EXPECT_FLOAT_EQ(protect->settings().reductionMaximum, 0.0f);
    EXPECT_DOUBLE_EQ(protect->limiterFraction(), 0.0) << "inverted: the maximum shows empty";

    // The device's values reach the meters through the listener registrations.
    const int mute2 = meterParamId(map->output(1), "GainMute");
    // The value is marked as coming from the device and goes in through the channel's map, so the
    // meter can only change if the window is registered there.
    map->output(1)->setParam(mute2, true, ParamManagerI::FromDevice, false);
    EXPECT_FALSE(bank->meter(5)->muteButton()->styleSheet().isEmpty()) << "muted shows the red style";
    EXPECT_TRUE(bank->meter(5)->meter()->isGreyed());
    // Unmuting has to take the style away again, not just leave the button as it was.
    map->output(1)->setParam(mute2, false, ParamManagerI::FromDevice, false);
    EXPECT_TRUE(bank->meter(5)->muteButton()->styleSheet().isEmpty());
    map->output(3)->setParam(meterParamId(map->output(3), "BandColour"), 2, ParamManagerI::FromDevice, false);
    EXPECT_EQ(bank->meter(7)->status(), 2);
    map->input(1)->setParam(meterParamId(map->input(1), "BandName"), QStringLiteral("Vox"), ParamManagerI::FromDevice,
                            false);
    EXPECT_EQ(bank->meter(1)->nameLabel()->text(), QStringLiteral("B Vox"));
    // The spy has to exist before the parameter changes, because the signal is sent during
    // setParam().
    QSignalSpy bridged(bank->meter(6), &AudioLabelledMeter::ampBridgeChanged);
    map->output(2)->setParam(meterParamId(map->output(2), "AmpBridge"), true, ParamManagerI::FromDevice, false);
    // The count is asserted before the first signal's arguments are read, since there would be
    // nothing at index 0 otherwise.
    ASSERT_EQ(bridged.count(), 1);
    EXPECT_TRUE(bridged.at(0).at(1).toBool());
    saveShot(&dialog, QStringLiteral("processor-dialog-tovra-meter-bindings"));

    // The meter's own controls write their channel's parameters.
    bank->meter(0)->muteButton()->click();
    QVariant muted;
    // Reading the parameter back from the map proves that the click got past the button and into
    // the channel.
    ASSERT_TRUE(map->input(0)->getParam(meterParamId(map->input(0), "GainMute"), &muted, ParamManagerI::FromProgram));
    EXPECT_TRUE(muted.toBool());
    bank->meter(2)->nameEditor()->setText(QStringLiteral("  Kick  "));
    // QLineEdit::setText() doesn't emit editingFinished or textEdited as typing would, so the test
    // reports the new name itself.
    dialog.meterNameChanged(bank->meter(2));
    QVariant name;
    ASSERT_TRUE(map->input(2)->getParam(meterParamId(map->input(2), "BandName"), &name, ParamManagerI::FromProgram));
    EXPECT_EQ(name.toString(), QStringLiteral("Kick")) << "trimmed";

    // Values for parameters no meter shows are ignored.
    dialog.paramValueChanged(999999, 5);
}

TEST_F(TovraDialogMeterBindings, WithoutDriverProtectionOutputsShowTheLimitersGainReduction)
{
    TovraProcessor amplifier(nullptr, QStringLiteral("KVQ7120"));
    ProcessorDialog dialog(nullptr, &amplifier);
    AudioMeterBank* bank = dialog.meterBank();
    ASSERT_EQ(bank->meterCount(), 8);
    AudioMeterWidget* reduction = bank->meter(4)->meter();
    EXPECT_TRUE(reduction->hasOption(AudioMeterWidget::LimiterIndicator));
    // Without driver protection the bar isn't inverted, so a larger reduction fills more of it.
    EXPECT_FALSE(reduction->hasOption(AudioMeterWidget::InvertedIndicator));
    EXPECT_FLOAT_EQ(reduction->settings().reductionMaximum, 24.0f) << "ranged by the first output's limiter";
    const int id = meterParamId(amplifier.paramMap()->output(0), "VxLimiterTmaxGainReduction");
    dialog.paramValueChanged(id, 12.0);
    // The fraction is the value over the limiter's range: 12 / 24 = 0.5.
    EXPECT_DOUBLE_EQ(reduction->limiterFraction(), 0.5);
    dialog.paramValueChanged(id, true);
    EXPECT_DOUBLE_EQ(reduction->limiterFraction(), 1.0 / 24.0) << "a boolean reads 0 or 1";
}

TEST_F(TovraDialogMeterBindings, TheWarningSwitchReachesEveryOpenWindowAndLaterOnes)
{
    TovraProcessor first(nullptr, QStringLiteral("KVQ7116"));
    TovraProcessor second(nullptr, QStringLiteral("KVQ7120"));
    // Both windows are on the heap so that they can be deleted at chosen points, while the
    // processors on the stack outlive them.
    auto* a = new ProcessorDialog(nullptr, &first);
    auto* b = new ProcessorDialog(nullptr, &second);
    ProcessorDialog::addOpenDialog(a);
    ProcessorDialog::addOpenDialog(b);
    // The switch is static: one call has to reach each window added to the open list.
    ProcessorDialog::setHideWarnings(true);
    EXPECT_TRUE(a->metersTitleBar()->statusLight()->hidesWarnings());
    EXPECT_TRUE(b->metersTitleBar()->statusLight()->hidesWarnings());
    delete b;
    // This window was never added to the open list and is built after the call, so it can only
    // learn of the setting by reading the shared state itself.
    ProcessorDialog later(nullptr, &second);
    EXPECT_TRUE(later.warningsHidden());
    // Switching it back also keeps the shared setting from carrying over into tests that run later
    // in the same process.
    ProcessorDialog::setHideWarnings(false);
    EXPECT_FALSE(a->warningsHidden());
    delete a;
    // The later window still exists here but was never added, so an empty list shows that the two
    // added windows left it when they were deleted.
    EXPECT_TRUE(ProcessorDialog::openDialogs().empty());
}

} // namespace
