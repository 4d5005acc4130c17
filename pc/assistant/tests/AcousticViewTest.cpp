/*
 * Tests the acoustic panel against plain equalizers and the zone equalizer of an array, together
 * with the filter lists and the Q conversion behind it. Values go both ways: some tests change the
 * equalizer and read the widgets, others work the widgets and read the equalizer. Most of them set
 * up the data, call open() and then find widgets by object name. Refreshes after a reset are
 * queued, so a test that expects one has to run the event loop first.
 */
#include "assistant/tests/AcousticViewTestSupport.h"

#include "model/Equalizer.h"
#include "model/EqualizerZone.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"
#include "model/ZoneEqualizer.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

using AcousticViewPanel = PanelFixture;

TEST(AcousticViewLists, PassFilterListsTypeTableAndBandwidthRule)
{
    const std::vector<PassFilterEntry>& standard = standardPassFilterTypes();
    // Fatal, because front(), back() and the fixed indices below need a filled list.
    ASSERT_EQ(standard.size(), 18u);
    EXPECT_STREQ(standard.front().text, "Through");
    EXPECT_EQ(standard.front().code, 0u);
    EXPECT_STREQ(standard.back().text, "48dB Linkwitz Riley");
    EXPECT_EQ(standard.back().code, 17u);

    const std::vector<PassFilterEntry>& dmv = dmvPassFilterTypes();
    ASSERT_EQ(dmv.size(), 19u);
    EXPECT_STREQ(dmv.front().text, "6dB Bessel");
    EXPECT_STREQ(dmv[3].text, "12dB Linkwitz Riley");
    EXPECT_STREQ(dmv[4].text, "18dB Butterworth");
    // Row and code part ways here: row 4 has code 19 and row 5 has code 18. Code that turns a row
    // into a filter type must read the entry's code and not use the row number.
    EXPECT_EQ(dmv[4].code, 19u);
    EXPECT_STREQ(dmv[5].text, "18dB Bessel");
    EXPECT_EQ(dmv[5].code, 18u);
    for (const PassFilterEntry& entry : dmv)
        EXPECT_STRNE(entry.text, "Through");

    // A pair that matches no entry gives -1, not the first row.
    EXPECT_EQ(parametricTypeEntry(1, 0), -1);

    // Without gain the result is the plain reciprocal, 1 / 2.0 = 0.5. With 12 dB the same Q gives
    // about 0.705, and converting that again at 12 dB leads back to 2.0, so one function serves
    // both directions as long as the gain is the same.
    EXPECT_DOUBLE_EQ(qBandwidthConversion(2.0, 0.0), 0.5);
    EXPECT_NEAR(qBandwidthConversion(2.0, 12.0), 0.705, 0.001);
    EXPECT_NEAR(qBandwidthConversion(qBandwidthConversion(2.0, 12.0), 12.0), 2.0, 1e-9);
}

TEST_F(AcousticViewPanel, ZoneEqualizerLayout)
{
    LineArray array;
    fill(array, {"STEER", "STEER"});
    ZoneEqualizer* zones = array.zoneEqualizer();
    ASSERT_NE(zones, nullptr);
    // Set before the panel exists and on the second zone, so the value can only show up once that
    // zone is selected.
    zones->setPEQFreq(1, 5000.0f);
    open(zones);
    // shown() needs the widget to exist, so this list checks that the controls are hidden for
    // zones, not that they are gone from the form.
    for (const char* hidden : {"processingGainSpinBox", "processingGainLabel", "processingDelaySpinBox",
                               "processingInvertCheckBox", "processingMuteCheckBox", "highPassFilter",
                               "lowPassFilter", "peqTypeComboBox", "peqTypeLabel", "peqEnableAllCheckBox",
                               "doubleSpinBoxModifier"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_TRUE(shown("widgetZoneControls"));
    auto* grid = qobject_cast<QGridLayout*>(find<QGroupBox>("processingSettings")->layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->itemAtPosition(0, 0)->widget(), find("processingResetAllButton"));
    auto* freq = find<QDoubleSpinBox>("peqFreqSpinBox");
    auto* gain = find<QDoubleSpinBox>("peqGainSpinBox");
    EXPECT_DOUBLE_EQ(freq->minimum(), 1000.0);
    EXPECT_DOUBLE_EQ(gain->minimum(), -6.0);
    EXPECT_DOUBLE_EQ(gain->maximum(), 6.0);
    QTest::mouseClick(find<QPushButton>("peqNextPEQ"), Qt::LeftButton);
    EXPECT_EQ(panel->selectedBand(), 1);
    // A spin box clamps a value to the range it has at that moment. When the zones differ in
    // range, the new limits must be in place before the new value, or 5000 could be cut.
    EXPECT_DOUBLE_EQ(freq->minimum(), zones->peqFreqMinimum(1));
    EXPECT_DOUBLE_EQ(freq->maximum(), zones->peqFreqMaximum(1));
    EXPECT_NEAR(freq->value(), 5000.0, 0.05);
    // Labels count from 1 while bands count from 0, so band 1 reads "Zone 2".
    EXPECT_EQ(find<QLabel>("peqSelectLabel")->text(), "Zone 2 PEQ");
}

TEST_F(AcousticViewPanel, WithoutHighPassBandTheGroupHidesAndItsBoxNeverChanges)
{
    // Ten parametric bands, no high pass, but a low pass.
    Equalizer equalizer(nullptr, Equalizer::PlainPreset, 10, false, true);
    open(&equalizer);
    EXPECT_FALSE(shown("highPassFilter"));
    EXPECT_TRUE(shown("lowPassFilter"));
    EXPECT_FALSE(shown("doubleSpinBoxModifier"));
    EXPECT_FALSE(shown("widgetZoneControls"));
    auto* high = find<QDoubleSpinBox>("highFreqSpinBox");
    const double before = high->value();
    // The low pass gets its value before the two high pass calls, so the last check also shows
    // that neither of them landed on the low pass band.
    equalizer.setFilterFreq(panel->lowPassIndex(), 5000.0f);
    panel->spinboxChangedHPFFreq(100.0);
    // highPassIndex() is -1 here; the panel must ignore that index instead of looking up a band
    // with it.
    panel->setFilterFreq(panel->highPassIndex(), 123.0f);
    EXPECT_EQ(panel->highPassIndex(), -1);
    EXPECT_DOUBLE_EQ(high->value(), before);
    EXPECT_NEAR(find<QDoubleSpinBox>("lowFreqSpinBox")->value(), 5000.0, 0.05);
}

TEST_F(AcousticViewPanel, BindingShowsDataWithoutEchoAndTakesTypedValuesOnEnter)
{
    Equalizer equalizer(nullptr);
    open(&equalizer);
    // Counts the model's own signals. A single one after setGain() shows that the box, on taking
    // the value, did not write it back.
    QSignalSpy gains(&equalizer, &EQData::gainChanged);
    equalizer.setGain(3.0f);
    auto* gain = find<QDoubleSpinBox>("processingGainSpinBox");
    EXPECT_DOUBLE_EQ(gain->value(), 3.0);
    EXPECT_EQ(gains.count(), 1);

    gain->setFocus();
    gain->selectAll();
    // The selected text is replaced by "5", but the model keeps 3 until Return is pressed, so
    // half-typed numbers never reach the equalizer.
    QTest::keyClicks(gain, "5");
    EXPECT_FLOAT_EQ(equalizer.gain(), 3.0f);
    QTest::keyClick(gain, Qt::Key_Return);
    EXPECT_FLOAT_EQ(equalizer.gain(), 5.0f);

    auto* bandFreq = find<QDoubleSpinBox>("peqFreqSpinBox");
    EXPECT_DOUBLE_EQ(bandFreq->maximum(), equalizer.peqFreqMaximum(0));
    // The box clamps the huge value to its maximum, which is the band's own limit, and that limit
    // is what arrives in the model.
    bandFreq->setValue(1e9);
    EXPECT_FLOAT_EQ(equalizer.peqFreq(0), equalizer.peqFreqMaximum(0));

    QSignalSpy refreshes(panel.get(), &AcousticView::enabled);
    // Three resets in a row must lead to one refresh, and only when the event loop runs. Code that
    // reads widgets straight after a reset still sees the old values.
    equalizer.reset();
    equalizer.reset();
    equalizer.reset();
    EXPECT_EQ(refreshes.count(), 0);
    QApplication::processEvents();
    EXPECT_EQ(refreshes.count(), 1);
    EXPECT_DOUBLE_EQ(gain->value(), 0.0);
}

TEST_F(AcousticViewPanel, StepsThroughBandsAndResetsAllOnlyWhenConfirmed)
{
    Equalizer equalizer(nullptr);
    ASSERT_EQ(equalizer.peqBandCount(), 10);
    open(&equalizer);
    // Stepping wraps at both ends: back from band 0 goes to band 9, shown as "PEQ 10", and forward
    // from there returns to 0.
    QTest::mouseClick(find<QPushButton>("peqPrevPEQ"), Qt::LeftButton);
    EXPECT_EQ(panel->selectedBand(), 9);
    EXPECT_EQ(find<QLabel>("peqSelectLabel")->text(), "PEQ 10");
    QTest::mouseClick(find<QPushButton>("peqNextPEQ"), Qt::LeftButton);
    EXPECT_EQ(panel->selectedBand(), 0);

    equalizer.setGain(4.0f);
    QString title;
    QString text;
    // The answer has to be queued before the click, since the click does not return until the
    // question is closed.
    answerNextBox(QMessageBox::Cancel, &title, &text);
    QTest::mouseClick(find<QPushButton>("processingResetAllButton"), Qt::LeftButton);
    EXPECT_EQ(title, "Reset All");
    EXPECT_EQ(text, "Are you sure you want to reset all the equalizer settings?");
    EXPECT_FLOAT_EQ(equalizer.gain(), 4.0f);
    answerNextBox(QMessageBox::Reset, &title, &text);
    QTest::mouseClick(find<QPushButton>("processingResetAllButton"), Qt::LeftButton);
    EXPECT_FLOAT_EQ(equalizer.gain(), 0.0f);
}

TEST_F(AcousticViewPanel, StepsNothingWithoutParametricBands)
{
    // With zero bands there is nothing to wrap around to, so both buttons must leave the selection
    // as it is.
    Equalizer equalizer(nullptr, Equalizer::PlainPreset, 0, true, true);
    open(&equalizer);
    const int before = panel->selectedBand();
    QTest::mouseClick(find<QPushButton>("peqNextPEQ"), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>("peqPrevPEQ"), Qt::LeftButton);
    EXPECT_EQ(panel->selectedBand(), before);
}

TEST_F(AcousticViewPanel, EnableSwitchesEditingControls)
{
    Equalizer equalizer(nullptr);
    open(&equalizer);
    auto* enable = find<QCheckBox>("processingEnableCheckBox");
    auto* bandEnable = find<QCheckBox>("peqEnableCheckBox");
    const char* editing[] = {"processingGainSpinBox", "processingDelaySpinBox", "processingMuteCheckBox",
                             "highFreqSpinBox", "lowTypeComboBox", "peqPrevPEQ", "peqTypeComboBox",
                             "peqFreqSpinBox", "peqGainSpinBox", "peqQSpinBox", "peqResetButton"};
    // The click lands 8 pixels from the right edge, not on an indicator at the left, so the box
    // must react over its full width.
    QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(enable->width() - 8, enable->height() / 2));
    ASSERT_FALSE(equalizer.isEnabled());
    for (const char* name : editing)
        EXPECT_FALSE(find(name)->isEnabled()) << name;
    // A try to step to another band must not switch the band's controls back on while the
    // equalizer is off.
    QTest::mouseClick(find<QPushButton>("peqNextPEQ"), Qt::LeftButton);
    EXPECT_FALSE(find("peqFreqSpinBox")->isEnabled());

    enable->setChecked(true);
    for (const char* name : editing)
        EXPECT_TRUE(find(name)->isEnabled()) << name;
    bandEnable->setChecked(false);
    EXPECT_FALSE(equalizer.isPEQEnabled(panel->selectedBand()));
    EXPECT_FALSE(find("peqFreqSpinBox")->isEnabled());
    // Reset stays usable for a band that is switched off, unlike the band's frequency box.
    EXPECT_TRUE(find("peqResetButton")->isEnabled());
    // Turning the whole equalizer off and on must not revive the band: its controls need both
    // switches on, while the overall gain needs just the equalizer's.
    enable->setChecked(false);
    enable->setChecked(true);
    EXPECT_FALSE(find("peqFreqSpinBox")->isEnabled());
    EXPECT_TRUE(find("processingGainSpinBox")->isEnabled());
}

TEST_F(AcousticViewPanel, QUnitsTypesAndCurvePicks)
{
    Equalizer equalizer(nullptr);
    equalizer.setPEQQ(0, 2.0f);
    open(&equalizer);
    auto* q = find<QDoubleSpinBox>("peqQSpinBox");
    // The second entry shows bandwidth in place of Q, so a Q of 2.0 without gain reads 0.5.
    find<QComboBox>("peqQComboBox")->setCurrentIndex(1);
    EXPECT_NEAR(q->value(), 0.5, 0.01);
    // The conversion depends on the gain: at 12 dB the same Q of 2.0 reads 0.71, which is 0.705 at
    // two decimals.
    equalizer.setPEQGain(0, 12.0f);
    panel->setFilterQFactor(0, 2.0f);
    EXPECT_NEAR(q->value(), 0.71, 0.01);
    q->setValue(0.5);
    // A typed bandwidth is turned back into Q with the band's current gain before it is stored.
    EXPECT_NEAR(equalizer.peqQ(0), qBandwidthConversion(0.5, 12.0), 0.01);

    auto* type = find<QComboBox>("peqTypeComboBox");
    type->setCurrentIndex(1);
    EXPECT_FALSE(shown("peqGainSpinBox"));
    EXPECT_FALSE(shown("peqQSpinBox"));
    type->setCurrentIndex(3);
    EXPECT_TRUE(shown("peqGainSpinBox"));
    EXPECT_FALSE(shown("peqQComboBox"));
    type->setCurrentIndex(0);
    EXPECT_TRUE(shown("peqQSpinBox"));
    // No type matches this pair, so the box keeps its entry instead of going blank.
    panel->setFilterType(0, 9, 9);
    EXPECT_EQ(type->currentIndex(), 0);

    QTest::mouseClick(find<QPushButton>("peqNextPEQ"), Qt::LeftButton);
    ASSERT_GE(panel->highPassIndex(), 0);
    // Picking the high pass on the curve selects no parametric band, so the PEQ section stays on
    // band 1.
    panel->curveView()->setSelectedFilter(panel->highPassIndex());
    EXPECT_EQ(panel->selectedBand(), 1);
    EXPECT_EQ(find<QLabel>("peqSelectLabel")->text(), "PEQ 2");
}

TEST_F(AcousticViewPanel, ZoneBoxesFollowUnitsAngleModeAndOverride)
{
    settings->setValue("metric", false);
    LineArray array;
    fill(array, {"STEER", "STEER"});
    // Following the floors is turned off before the end is set by hand. The end of 30000 leaves
    // room for the zone end of 9144 below.
    array.setCoverageFollowsFloors(false);
    array.setCoverageEnd(30000.0f, false);
    ZoneEqualizer* zones = array.zoneEqualizer();
    ASSERT_NE(zones, nullptr);
    zones->setPEQZoneEnd(0, 9144.0f);
    open(zones);
    auto* start = find<QDoubleSpinBox>("doubleSpinBoxPEQZoneStart");
    auto* end = find<QDoubleSpinBox>("doubleSpinBoxPEQZoneEnd");
    for (const char* name : {"doubleSpinBoxPEQZoneStart", "doubleSpinBoxPEQZoneEnd", "doubleSpinBoxPEQZoneStartZ",
                             "doubleSpinBoxPEQZoneEndZ"})
        EXPECT_EQ(find<QDoubleSpinBox>(name)->suffix(), " ft") << name;
    // Lengths are kept in millimetres: 9144 / 304.8 = 30 ft, and after the switch to metric 9.144
    // m shows as 9.1.
    EXPECT_NEAR(end->value(), 30.0, 0.1);

    settings->setValue("metric", true);
    // Tells listeners of the new unit at once, so the boxes can be checked without running the
    // event loop.
    WorkspaceSettings::instance()->sendSynchronousChangeMessage();
    for (const char* name : {"doubleSpinBoxPEQZoneStart", "doubleSpinBoxPEQZoneEnd", "doubleSpinBoxPEQZoneStartZ",
                             "doubleSpinBoxPEQZoneEndZ"})
        EXPECT_EQ(find<QDoubleSpinBox>(name)->suffix(), " m") << name;
    EXPECT_NEAR(end->value(), 9.1, 0.1);

    auto* overrideZ = find<QCheckBox>("checkBoxPEQZOverride");
    EXPECT_FALSE(find("doubleSpinBoxPEQZoneStartZ")->isEnabled());
    overrideZ->setChecked(true);
    EXPECT_TRUE(zones->zones()[0]->overrideZ());
    EXPECT_TRUE(find("doubleSpinBoxPEQZoneStartZ")->isEnabled());
    overrideZ->setChecked(false);
    EXPECT_FALSE(find("doubleSpinBoxPEQZoneEndZ")->isEnabled());

    array.setVerticalCoverageMethod(true);
    EXPECT_TRUE(panel->zonesByAngle());
    // In angle mode the two boxes trade meaning: the one named Start carries the zone's end angle
    // and the one named End its start angle.
    EXPECT_EQ(find<QLabel>("labelPEQZoneStart")->text(), "End Angle");
    EXPECT_EQ(find<QLabel>("labelPEQZoneEnd")->text(), "Start Angle");
    EXPECT_NEAR(start->value(), toDisplayAngle(zones->zones()[0]->endAngle()), 0.1);
    EXPECT_FALSE(shown("widgetZoneZBounds"));
}

} // namespace
} // namespace zok::testing
