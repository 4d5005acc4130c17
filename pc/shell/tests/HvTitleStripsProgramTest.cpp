// The Haverstrand channel title strips in the running program: the demo KVQ7113 bound
// to the simulated amplifier, whose window the explorer's "Processing" opens.
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceConnection.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/tests/SimAmplifierProcess.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/processor/SynchroMessageBox.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "panels/AudioMeterWidget.h"
#include "panels/GainSlider.h"
#include "panels/IdentNum.h"
#include "panels/ProcessorTabBar.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/haverstrand/HaverstrandPages.h"
#include "panels/haverstrand/HvEqualizerView.h"
#include "panels/haverstrand/HvInputAudioWidget.h"
#include "panels/haverstrand/HvOutputWidget.h"
#include "panels/haverstrand/HvTitleWidget.h"
#include "assistant/EqualizerView.h"
#include "panels/ProcessorButtons.h"
#include "shell/ContextActionManager.h"
#include "shell/ObjectInspector.h"
#include "shell/tests/HvProgramFixture.h"
#include "testing/ShotFolder.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::testing;

// All waits in these tests share the fixture's limit.
constexpr int hvStripWaitMs = hvProgramWaitMs;

// Adds nothing to the fixture; it gives the tests a suite name of their own. Each test still gets
// its own simulator, window and processor, so neither depends on what the other changed.
class HvTitleStripsInTheProgram : public HvAmplifierInTheProgram
{
};

// Goes through the zone, input and output pages in one window. On the zone page it tests both
// directions, an edit that reaches the amplifier and a change announced by it.
TEST_F(HvTitleStripsInTheProgram, ProcessingOpensTheWindowWhosePagesShowAStripPerChannel)
{
    ProcessorDialog* dialog = openFromExplorer();
    ASSERT_TRUE(dialog && dialog->isVisible());
    dialog->resize(1300, 700);

    // "Zone": the four zones, A and B with the amplifier's names and gains.
    auto* zones = showPage<processor_ui::HvZonePageWidget>(*dialog, 2);
    ASSERT_TRUE(zones);
    const QList<processor_ui::HvTitleWidget*> zoneStrips = zones->titleStrips();
    // The count is asserted, not merely expected, because the strips are used by index from here
    // on.
    ASSERT_EQ(zoneStrips.size(), 4);
    processor_ui::HvTitleWidget* zoneA = zoneStrips.first();
    EXPECT_EQ(zoneA->nameEdit()->text(), QStringLiteral("Zone A"));
    EXPECT_EQ(zoneStrips.at(1)->nameEdit()->text(), QStringLiteral("Zone B"));
    // Both figures come from the amplifier: the gain itself and the lower end of its range, so the
    // slider's scale is not fixed in the program.
    EXPECT_DOUBLE_EQ(zoneA->gainSlider()->readOut()->value(), -20.0);
    EXPECT_DOUBLE_EQ(zoneA->gainSlider()->readOut()->minimum(), -30.0) << "the amplifier's GAIN_MIN";
    for (processor_ui::HvTitleWidget* strip : zoneStrips)
        EXPECT_TRUE(strip->isVisible());
    // The starting level is only a reference; any change from it shows that the meter lines reach
    // the bar.
    const double initial = zoneA->meter()->level();
    ASSERT_TRUE(runEventLoopUntil([&] { return zoneA->meter()->level() != initial; }, hvStripWaitMs))
        << "the amplifier's meter lines move zone A's bar";

    // An edit reaches the amplifier.
    int from = sim.allLines().size();
    QSlider* slider = zoneA->gainSlider()->slider();
    // The slider counts in positions, not in decibels, so the gain is translated first. The
    // read-out must give exactly -12.5 again, which shows that nothing was lost to rounding before
    // the written line is examined.
    slider->setValue(zoneA->gainSlider()->positionForValue(-12.5));
    ASSERT_DOUBLE_EQ(zoneA->gainSlider()->readOut()->value(), -12.5);
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET ZONE-A.GAIN -12.5"), hvStripWaitMs, from), 0)
        << sim.printed();
    saveShot(dialog, QStringLiteral("hv-title-strips-zone-page"));

    // A joined pair from the amplifier hides zone B's strip.
    ASSERT_TRUE(sim.control(QStringLiteral("value ZONE-A.STEREO 1")));
    ASSERT_TRUE(sim.control(QStringLiteral("announce ZONE-A.STEREO")));
    // The strip is hidden when the announcement has been processed, not when the control line
    // returns, hence the wait. The list still holds zone B's strip, so its index stays valid.
    ASSERT_TRUE(runEventLoopUntil([&] { return zoneStrips.at(1)->isHidden(); }, hvStripWaitMs)) << sim.printed();
    EXPECT_EQ(zoneA->badge()->text(), QStringLiteral("A+B"));

    // "Input": the four analogue inputs, whose first column shows the generator on its
    // tab; "Output": the four outputs.
    auto* inputs = showPage<processor_ui::HvInputPageWidget>(*dialog, 1);
    ASSERT_TRUE(inputs);
    ASSERT_EQ(inputs->titleStrips().size(), 4);
    QTest::mouseClick(inputs->tabButtons().buttons().last(), Qt::LeftButton);
    EXPECT_EQ(inputs->titleStrips().first()->findChild<QLabel*>("labelChannelTitle")->text(), QStringLiteral("Generator"));
    saveShot(dialog, QStringLiteral("hv-title-strips-input-page"));
    auto* outputs = showPage<processor_ui::HvOutputPageWidget>(*dialog, 3);
    ASSERT_TRUE(outputs);
    ASSERT_EQ(outputs->titleStrips().size(), 4);
    // The mark comes right before the click, so a mute line from an earlier step would not count.
    from = sim.allLines().size();
    QTest::mouseClick(outputs->titleStrips().first()->muteButton(), Qt::LeftButton);
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET OUT-1.MUTE 1"), hvStripWaitMs, from), 0)
        << sim.printed();
    saveShot(dialog, QStringLiteral("hv-title-strips-output-page"));
}

// Follows the first input and the first output through their panels. Besides checking that edits
// arrive, it limits how much is sent: one write for a curve change, none to a source and one
// request for clearing a preset.
TEST_F(HvTitleStripsInTheProgram, TheInputAndOutputPanelsShowAndWriteTheAmplifiersChannels)
{
    ProcessorDialog* dialog = openFromExplorer();
    ASSERT_TRUE(dialog && dialog->isVisible());
    dialog->resize(1300, 760);
    // Kept until the output page has been shown, where the log from here on is searched for writes
    // to a source.
    const int opened = sim.allLines().size();

    // "Input": the amplifier's sensitivity, and a click writes another.
    auto* inputs = showPage<processor_ui::HvInputPageWidget>(*dialog, 1);
    ASSERT_TRUE(inputs);
    // value(0) gives null for an empty list where at(0) would fail, and the cast passes null on,
    // so the assertion below covers both a missing panel and one of another type.
    auto* input = qobject_cast<processor_ui::HvInputAudioWidget*>(inputs->columnAt(0)->panels().value(0));
    ASSERT_TRUE(input);
    EXPECT_EQ(input->sensitivityButton(2)->text(), QStringLiteral("+4 dBu"));
    EXPECT_TRUE(input->sensitivityButton(2)->isChecked());
    int from = sim.allLines().size();
    // Button 2 was the checked one, so button 0 is a change; the amplifier is sent the number 0,
    // not the text on the button.
    QTest::mouseClick(input->sensitivityButton(0), Qt::LeftButton);
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET IN-100.SENS 0"), hvStripWaitMs, from), 0)
        << sim.printed();

    // "Show" opens the EQ view beside the column; a drag in its curve writes one band.
    QTest::mouseClick(input->showEqButton(), Qt::LeftButton);
    ASSERT_TRUE(inputs->eqView() && inputs->eqView()->isVisible());
    // The first column keeps its place next to the curve, while the second gives up its room to
    // it.
    EXPECT_TRUE(inputs->columnAt(0)->isVisible());
    EXPECT_FALSE(inputs->columnAt(1)->isVisible());
    saveShot(dialog, QStringLiteral("hv-channel-panels-input-eq"));
    from = sim.allLines().size();
    // The curve's signal is emitted directly in place of a mouse drag, so the path from the signal
    // to the amplifier is tested, not the hit on the handle. Filter 0 in the view is EQ-1 on the
    // amplifier, and 3.0 is written as 3.
    emit inputs->eqView()->curve()->draggerFilterGainChanged(0, 3.0f);
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET IN-100.EQ-1.GAIN 3"), hvStripWaitMs, from), 0)
        << sim.printed();
    // The expected line has arrived, but surplus ones might still follow. The loop runs on for 300
    // ms so that they would be in the log before the writes are counted.
    runEventLoopFor(300);
    int sets = 0;
    // Only lines that begin with "SET " count; other requests the program may send meanwhile do
    // not spoil the result.
    for (const auto& line : sim.lines(QStringLiteral("rx"), from))
        sets += line.text.startsWith(QLatin1String("SET ")) ? 1 : 0;
    EXPECT_EQ(sets, 1);
    QTest::mouseClick(input->showEqButton(), Qt::LeftButton);
    EXPECT_FALSE(inputs->eqView()->isVisible());

    // "Output": the delay in samples, the polarity and the preset.
    auto* outputs = showPage<processor_ui::HvOutputPageWidget>(*dialog, 3);
    ASSERT_TRUE(outputs);
    auto* output = qobject_cast<processor_ui::HvOutputWidget*>(outputs->columnAt(0)->panels().value(0));
    ASSERT_TRUE(output);
    // The four lines express one delay: 20 ms at 48000 samples a second is 960 samples, and sound
    // at 343 metres a second covers 6.86 metres in that time.
    EXPECT_EQ(output->delayInfo()->text(), QStringLiteral("20.00 ms\n960 samples\n22.50 feet\n6.86 meters"));
    for (const auto& line : sim.lines(QStringLiteral("rx"), opened))
        EXPECT_FALSE(line.text.contains(QLatin1String(".SRC"))) << "opening routes nothing: " << line.text.toStdString();
    // The unit is changed before the value is entered, because the box's number is read in the
    // current unit. In samples, 480 at 48000 a second is 0.01 seconds, the form in which the
    // amplifier is sent the delay.
    output->delayUnitList()->setCurrentIndex(processor_ui::HvOutputWidget::DelaySamples);
    from = sim.allLines().size();
    output->delayBox()->setValue(480);
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET OUT-1.DELAY.TIME 0.01"), hvStripWaitMs, from), 0)
        << sim.printed();

    ASSERT_TRUE(sim.control(QStringLiteral("value OUT-1.POLARITY -1")));
    ASSERT_TRUE(sim.control(QStringLiteral("announce OUT-1.POLARITY")));
    // The amplifier's -1 shows as a checked button. The wait is needed before the click, which
    // toggles: from checked it writes 1, from unchecked it would write the opposite.
    ASSERT_TRUE(runEventLoopUntil([&] { return output->polarityButton()->isChecked(); }, hvStripWaitMs))
        << sim.printed();
    from = sim.allLines().size();
    QTest::mouseClick(output->polarityButton(), Qt::LeftButton);
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET OUT-1.POLARITY 1"), hvStripWaitMs, from), 0)
        << sim.printed();

    // The amplifier's own presets are marked. The program asks amplifiers on the
    // standard HTTP port; the simulated one listens on another.
    ASSERT_TRUE(amplifier->dataMap()->device());
    // The port has to be in place before the library is requested on the next line.
    amplifier->dataMap()->device()->connection().setHttpPort(sim.httpPort());
    amplifier->dataMap()->getPresetLibraryFromDevice(0);
    QComboBox* presets = output->presetList();
    // The package's own family is listed at once; the amplifier's join it.
    ASSERT_TRUE(runEventLoopUntil([&] { return presets->findText(QStringLiteral("Family: Line")) > 0; }, hvStripWaitMs))
        << sim.printed();
    EXPECT_EQ(presets->itemText(1), QStringLiteral("Family: Line"));
    // The family's heading is entry 1 and its first preset entry 2; the trailing asterisks mark
    // that preset as the amplifier's own.
    EXPECT_TRUE(presets->itemText(2).endsWith(QLatin1String(" **"))) << presets->itemText(2).toStdString();
    presets->setCurrentIndex(2);
    // The request for the chosen preset must be seen before the next mark is taken; arriving
    // later, it would be counted among the requests for clearing.
    ASSERT_GE(sim.waitFor(QStringLiteral("http"), QStringLiteral("POST /jrpc"), hvStripWaitMs, from), 0)
        << sim.printed();
    from = sim.allLines().size();
    QTest::mouseClick(output->clearPresetButton(), Qt::LeftButton);
    // Clearing resets three values, each with its own line. All are searched from the same mark,
    // so they may arrive in any order.
    for (const char* line : {"SET OUT-1.OUTPUT_MODE 8R", "SET OUT-1.PRESET.NAME \"\"", "SET OUT-1.PRESET.ID \"\""})
        EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QLatin1String(line), hvStripWaitMs, from), 0) << line << sim.printed();
    const QString clear = QStringLiteral(R"({"jsonrpc":"2.0","id":1,"method":"clear_preset","params":{"channel":1}})");
    EXPECT_GE(sim.waitFor(QStringLiteral("jrpc"), clear, hvStripWaitMs, from), 0) << sim.printed();
    // Time for a surplus request to arrive, so that the count of one below means that clearing the
    // preset made a single HTTP request.
    runEventLoopFor(300);
    EXPECT_EQ(sim.lines(QStringLiteral("http"), from).size(), 1) << sim.printed();
    saveShot(dialog, QStringLiteral("hv-channel-panels-output"));
}

} // namespace
