/*
 * Opens a processor window on a product with four inputs and four outputs and checks its meter
 * strip: the order, titles and scales of the meters, the selection they share with the panels, and
 * the dropping of readings from a device the window is not bound to. The fixture registers the
 * product with fourByFour() as its meter layout once the base set-up has run. Each test then
 * builds a processor of that model name and a dialog on it, so the scales the first test expects
 * come from that layout.
 */
#include "panels/AmpWidgetTovra.h"
#include "panels/AudioLabelledMeter.h"
#include "panels/AudioMeterBank.h"
#include "panels/AudioMeterWidget.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/tests/TovraPanelsFixture.h"
#include "devices/tarix/tests/StubOnlineDevice.h"
#include "testing/ShotFolder.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace zok;

// The clip and limit marks follow from max: a max of 6 gives clip 5 and limit 0, a max of 0 gives
// -1 and -6. A meter at rest stands at min.
MeterLevel meterLevel(const QString& name, float max, float min)
{
    MeterLevel level;
    level.name = name;
    level.ref = QStringLiteral("dBFS");
    level.max = max;
    level.clip = max - 1;
    level.limit = max - 6;
    level.min = min;
    level.defaultLevel = min;
    return level;
}

// Four inputs and four outputs, the outputs with a gain reduction range.
MeterLayout fourByFour()
{
    MeterLayout layout;
    MeterDefinition inputs;
    // Ranges start at 0 and include both ends, so {0, 3} is four channels and this one definition
    // yields four meters.
    inputs.input_range = {0, 3};
    inputs.levels = {meterLevel(QStringLiteral("in"), 6, -54)};
    MeterDefinition outputs;
    outputs.output_range = {0, 3};
    // The second level sets the outputs' reductionMaximum of 24; the inputs have none, and the
    // test expects 40 there.
    outputs.levels = {meterLevel(QStringLiteral("out"), 0, -48), meterLevel(QStringLiteral("gainreduce"), 24, 0)};
    layout.inputs = {inputs};
    layout.outputs = {outputs};
    return layout;
}

// Records who listens to its meters.
class MeteredDevice : public zok::testing::StubOnlineDevice
{
public:
    MeteredDevice() : StubOnlineDevice(QStringLiteral("KVQ7116")) {}
    void subscribeToMeters(bool on, OnlineMeterListener* listener) override
    {
        if (on)
            listeners.push_back(listener);
        else
            listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }
    // Subscribing appends without looking for duplicates, and unsubscribing removes each entry
    // equal to the listener.
    std::vector<OnlineMeterListener*> listeners;
};

class TovraDialogMeters : public zok::testing::TovraPanelProducts
{
protected:
    void SetUp() override
    {
        TovraPanelProducts::SetUp();
        ASSERT_TRUE(zok::testing::addTarixProductFile(QStringLiteral("KVQ7116"), AcousticType::Amplifier,
                                                      zok::testing::tovraPanelsProductPath(), fourByFour()));
    }
};

TEST_F(TovraDialogMeters, TheBottomStripShowsTheProductsMetersWithTheirScales)
{
    // Declared before the dialog, which is given its address, so that it is destroyed after it.
    TovraProcessor amplifier(nullptr, QStringLiteral("KVQ7116"));
    ProcessorDialog dialog(nullptr, &amplifier);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* strip = dialog.findChild<QWidget*>("widgetBottom");
    AudioMeterBank* bank = dialog.meterBank();
    ASSERT_TRUE(strip && bank);
    EXPECT_TRUE(strip->isAncestorOf(bank));
    ASSERT_EQ(bank->meterCount(), 8);
    const QStringList titles = {"A Custom", "B Custom", "C Custom", "D Custom",
                                "1 Custom", "2 Custom", "3 Custom", "4 Custom"};
    for (int i = 0; i < 8; ++i) {
        AudioLabelledMeter* meter = bank->meter(i);
        EXPECT_EQ(meter->nameLabel()->text(), titles[i]);
        // Inputs count from 1 (meter 0 has status 1, meter 3 has 4), while the outputs all have
        // status 0.
        EXPECT_EQ(meter->status(), i < 4 ? i + 1 : 0) << i;
        const AudioMeterSettings& scale = meter->meter()->settings();
        EXPECT_EQ(scale.top, i < 4 ? 6.0f : 0.0f) << i;
        EXPECT_EQ(scale.bottom, i < 4 ? -54.0f : -48.0f) << i;
        EXPECT_EQ(scale.reductionMaximum, i < 4 ? 40.0f : 24.0f) << i;
        EXPECT_EQ(meter->meter()->hasOption(AudioMeterWidget::LimiterIndicator), i >= 4) << i;
    }
    EXPECT_TRUE(bank->meter(0)->meter()->isSelected()) << "the first meter is selected once placed";
    EXPECT_EQ(dialog.currentChannel(), AudioChannelInfo::input(0));
    saveShot(&dialog, QStringLiteral("processor-dialog-tovra-meters"));

    // Clicking output 1's meter shows that output on the output panels.
    AudioMeterWidget* output1 = bank->meter(4)->meter();
    // mouseClick takes a position in the widget's own coordinates, so the centre of the bar is
    // used as it is, rounded to whole pixels.
    QTest::mouseClick(output1, Qt::LeftButton, Qt::NoModifier, output1->barRect().center().toPoint());
    EXPECT_EQ(dialog.currentChannel(), AudioChannelInfo::output(0));
    ASSERT_TRUE(dialog.ampPanel());
    EXPECT_EQ(dialog.ampPanel()->currentDataIndex(), 0);
    EXPECT_TRUE(output1->isSelected());

    dialog.selectChannel(AudioChannelInfo::output(3));
    // output(3) lands on meter 6: the four inputs come first and the number counts from 1 here, so
    // 4 + 3 - 1 = 6. The click on meter 4 above reported output(0).
    EXPECT_TRUE(bank->meter(6)->meter()->isSelected());
    EXPECT_FALSE(output1->isSelected());
}

// The levels of the bound amplifier flow as the wire test shows; any other device's
// are dropped, and without a device the window stays disabled.
TEST_F(TovraDialogMeters, LevelsOfADeviceTheWindowIsNotBoundToAreIgnored)
{
    TovraProcessor amplifier(nullptr, QStringLiteral("KVQ7116"));
    MeteredDevice stranger;
    ProcessorDialog dialog(nullptr, &amplifier);
    AudioMeterBank* bank = dialog.meterBank();
    EXPECT_EQ(dialog.onlineDevice(), nullptr);
    EXPECT_FALSE(dialog.isInterfaceEnabled());
    // Ten readings from -10 down to -19, all well above the inputs' floor of -54, so a reading let
    // through would show on meter 0.
    OnlineMeterValues values(10);
    for (int i = 0; i < values.size(); ++i)
        values[i].level = -10.0f - i;
    dialog.onlineMetersReceived(&stranger, values);
    // The window's own device is null here too, so merely comparing the sender with it would let
    // this call through.
    dialog.onlineMetersReceived(nullptr, values);
    EXPECT_DOUBLE_EQ(bank->meter(0)->meter()->level(), -54.0);
    EXPECT_TRUE(stranger.listeners.empty());
}

} // namespace
