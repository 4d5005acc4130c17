/*
 * Drives the acoustic panel the way a user or its slots would and checks what reaches the
 * equalizer or the array behind it. Each test prepares a model object, opens it through the
 * fixture, then works the panel's widgets by object name or calls its slots directly. Results are
 * read from the signals the panel sends, from the model and from the widgets, since a command has
 * to leave all of them in agreement.
 */
#include "assistant/tests/AcousticViewTestSupport.h"

#include "model/Equalizer.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"
#include "model/ZoneEqualizer.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

namespace zok::testing {
namespace {

using AcousticViewCommands = PanelFixture;

TEST_F(AcousticViewCommands, TypeEntriesMapBothWaysAndTheEntryOutsideTheBoxLeavesIt)
{
    // The position in the table is the entry number and each pair is type and subtype. Type 3
    // takes up entries 3 to 6, one per subtype, so neither number of a pair can be derived from
    // the entry alone.
    const std::pair<uint32_t, uint32_t> pairs[] = {{0, 0}, {1, 2}, {2, 2}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {4, 0}};
    for (int entry = 0; entry < 8; ++entry) {
        // 99 occurs in no pair, so an output that was left unwritten shows up in the comparison.
        uint32_t type = 99;
        uint32_t subtype = 99;
        ASSERT_TRUE(parametricTypeOf(entry, type, subtype)) << entry;
        EXPECT_EQ(std::make_pair(type, subtype), pairs[entry]) << entry;
        EXPECT_EQ(parametricTypeEntry(pairs[entry].first, pairs[entry].second), entry) << entry;
    }
    uint32_t type = 0;
    uint32_t subtype = 0;
    EXPECT_FALSE(parametricTypeOf(8, type, subtype));
    EXPECT_FALSE(parametricTypeOf(-1, type, subtype));

    Equalizer equalizer(nullptr);
    open(&equalizer);
    auto* box = find<QComboBox>("peqTypeComboBox");
    // The box has one entry fewer than the table: entry 7 can be translated but not picked.
    ASSERT_EQ(box->count(), 7);
    std::vector<std::tuple<int, uint32_t, uint32_t>> types;
    QObject::connect(panel.get(), &AcousticView::peqTypeChanged,
                     [&types](int idx, uint32_t type, uint32_t subtype) { types.emplace_back(idx, type, subtype); });
    // A combo box reports a new index only when it differs from the current one, and every step
    // here moves to another entry.
    for (int entry = 1; entry < 7; ++entry) {
        box->setCurrentIndex(entry);
        ASSERT_FALSE(types.empty());
        EXPECT_EQ(types.back(), std::make_tuple(0, pairs[entry].first, pairs[entry].second)) << entry;
    }
    // The slot still sends the pair of entry 7, although the box has no such line.
    panel->setPEQType(7);
    EXPECT_EQ(types.back(), std::make_tuple(0, 4u, 0u));
    // A band of that pair shown in the box would empty it.
    panel->setFilterType(0, 4, 0);
    EXPECT_EQ(box->count(), 7);
    // 6 is where the loop left the box. Passing 7 to a box of seven entries would set its index to
    // -1 and show nothing.
    EXPECT_EQ(box->currentIndex(), 6);
}

TEST_F(AcousticViewCommands, BandwidthRuleQOfAPassBandAndPassTypesPastTheList)
{
    Equalizer equalizer(nullptr);
    open(&equalizer);
    auto* q = find<QDoubleSpinBox>("peqQSpinBox");
    auto* units = find<QComboBox>("peqQComboBox");
    // Index 1 makes the spin box take a bandwidth, which the panel converts to a Q before it
    // reaches the equalizer.
    units->setCurrentIndex(1);
    ASSERT_FALSE(panel->qMeasuredInQ());
    // The conversion depends on the gain, so the value expected next holds for 0 dB only: a
    // bandwidth of 0.5 gives a Q of 2.
    ASSERT_FLOAT_EQ(equalizer.peqGain(0), 0.0f);
    q->setValue(0.5);
    EXPECT_NEAR(equalizer.peqQ(0), 2.0, 1e-5);
    equalizer.setPEQGain(0, 12.0f);
    q->setValue(1.0);
    // With 12 dB the gain factor is 10^0.6 = 3.981; half of that is 1.991 and its root 1.411. The
    // gain is set before the bandwidth, because the rule uses the gain present when the value is
    // entered.
    EXPECT_NEAR(equalizer.peqQ(0), std::sqrt(std::pow(10.0, 12.0 / 20.0) * 0.5), 1e-5);
    EXPECT_NEAR(equalizer.peqQ(0), 1.41, 0.005);

    ASSERT_GE(panel->highPassIndex(), 0);
    panel->setSelectedPEQ(panel->highPassIndex());
    // Read before the units change: on a pass band the switch must leave the number as it is,
    // without the conversion used for parametric bands.
    const double shown = q->value();
    units->setCurrentIndex(0);
    EXPECT_TRUE(panel->qMeasuredInQ());
    EXPECT_DOUBLE_EQ(q->value(), shown);

    auto* highType = find<QComboBox>("highTypeComboBox");
    const int hpf = panel->highPassIndex();
    const int before = equalizer.subtypeAt(hpf);
    int subtypes = 0;
    // The signal is overloaded, so the wanted signature has to be named. Counting its calls shows
    // that a refused index does not even write the old value again.
    QObject::connect(&equalizer, qOverload<int, uint32_t>(&EQData::filterSubtypeChanged),
                     [&subtypes](int, uint32_t) { ++subtypes; });
    // count() is the first index past the list and -1 the one before it; both must be ignored.
    panel->setHighTypeChanged(highType->count());
    panel->setHighTypeChanged(-1);
    EXPECT_EQ(subtypes, 0);
    EXPECT_EQ(equalizer.subtypeAt(hpf), before);
    const int last = highType->count() - 1;
    panel->setHighTypeChanged(last);
    // The subtype comes from the data stored with the entry. List position and subtype are
    // separate numbers.
    EXPECT_EQ(equalizer.subtypeAt(hpf), highType->itemData(last).toInt());
}

TEST_F(AcousticViewCommands, TypedEndAngleSendsBothAnglesInRadians)
{
    // Works on a copy of the library's entry, which is added back before the array is filled with
    // it.
    ZokDefinitionFile steer = *DefinitionLibrary::instance()->findByIdent(QStringLiteral("STEER"));
    steer.acousticData->positive_vertical = 0.5;
    steer.acousticData->negative_vertical = -0.5;
    DefinitionLibrary::instance()->addDefinition(steer);
    LineArray array;
    fill(array, {"STEER", "STEER"});
    array.setVerticalCoverageMethod(true);
    ZoneEqualizer* zones = array.zoneEqualizer();
    ASSERT_NE(zones, nullptr);
    open(zones);
    ASSERT_TRUE(panel->zonesByAngle());
    ASSERT_EQ(find<QLabel>("labelPEQZoneStart")->text(), "End Angle");
    auto* upper = find<QDoubleSpinBox>("doubleSpinBoxPEQZoneStart");
    auto* lower = find<QDoubleSpinBox>("doubleSpinBoxPEQZoneEnd");
    // Half-way between the current value and the maximum is a real change that stays in range.
    // Rounding down gives a whole number, so the typed text needs no decimal separator.
    const double typed = std::floor((upper->value() + upper->maximum()) / 2.0);
    ASSERT_LT(typed, upper->maximum());
    ASSERT_NE(typed, upper->value());

    QSignalSpy angles(panel.get(), &AcousticView::peqZoneCoverageAnglesChanged);
    // Taken before anything is typed, since the signal carries both angles and the untouched one
    // must be sent unchanged.
    const float lowerAngle = fromDisplayAngle(float(lower->value()));
    upper->setFocus();
    // Selecting the text makes the keys replace the old number, and Return then commits the new
    // one.
    upper->selectAll();
    QTest::keyClicks(upper, QString::number(typed));
    QTest::keyClick(upper, Qt::Key_Return);
    ASSERT_FALSE(angles.isEmpty());
    EXPECT_EQ(angles.first().at(0).toInt(), panel->selectedBand());
    // The lower angle comes first in the signal and the upper one last, although the upper one
    // belongs to the box named Start.
    EXPECT_FLOAT_EQ(angles.first().at(1).toFloat(), lowerAngle);
    EXPECT_FLOAT_EQ(angles.first().at(2).toFloat(), fromDisplayAngle(float(typed)));
}

TEST_F(AcousticViewCommands, OperatingModeLockGivesTheArrayTheModeShownOnlyWhenItChangedModules)
{
    LineArray array;
    fill(array, {"LOCKA", "LOCKA"});
    Speaker* first = array.items()[0]->speaker();
    Speaker* second = array.items()[1]->speaker();
    // The lock has to be off, so that the two modules can be given different modes.
    array.setLockOp(false);
    first->setOperatingMode("Mode 1", false);
    second->setOperatingMode("Mode 2", false);
    open(second->equalizer());
    auto* lock = find<QCheckBox>("speakerOpModeLockCheckBox");
    auto* modes = find<QComboBox>("speakerOpModeComboBox");
    ASSERT_TRUE(lock->isVisibleTo(panel.get()));
    ASSERT_FALSE(lock->isChecked());
    ASSERT_EQ(modes->currentText(), "Mode 2");

    // Locking aligns the second module on the first; the mode the panel showed is
    // then given to both.
    QStyleOptionButton option;
    // Asks the style where the tick box lies inside the widget, so that the click lands on it
    // whatever the width of the widget.
    option.initFrom(lock);
    const QRect indicator = lock->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, lock);
    QTest::mouseClick(lock, Qt::LeftButton, {}, indicator.center());
    ASSERT_TRUE(array.lockOp());
    // The alignment alone would leave Mode 1, the first module's mode, on both. Mode 2 here proves
    // that the panel's mode was applied afterwards.
    EXPECT_EQ(first->operatingMode(), "Mode 2");
    EXPECT_EQ(second->operatingMode(), "Mode 2");
    EXPECT_EQ(modes->currentText(), "Mode 2");

    // With nothing to align, nothing is applied again: a box that shows another
    // entry than its module stays unapplied.
    lock->setChecked(false);
    {
        // Blocking the signals keeps the box from applying Mode 1, so box and modules disagree on
        // purpose. The blocker ends with this block, before the lock is set again.
        const QSignalBlocker blocker(modes);
        modes->setCurrentIndex(modes->findText("Mode 1"));
    }
    panel->setOpModeLock(Qt::Checked);
    ASSERT_TRUE(array.lockOp());
    // Both modules already agreed when the lock was set. Had the panel applied its box regardless,
    // they would now be in Mode 1.
    EXPECT_EQ(first->operatingMode(), "Mode 2");
    EXPECT_EQ(second->operatingMode(), "Mode 2");
}

} // namespace
} // namespace zok::testing
