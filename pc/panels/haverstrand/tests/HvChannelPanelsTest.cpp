/*
 * Checks the input and output panels against a test amplifier in both directions: a parameter
 * change must show in the controls, and a click or selection must reach the parameter. Several
 * tests also check that merely showing a value writes nothing back. The fixture supplies the
 * amplifier, its parameters and the document, and each test creates the panels it needs.
 * Parameters set before a panel is created test its initial display, those set afterwards test how
 * it follows changes.
 */
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "model/LinkGroup.h"
#include "model/LinkGroupManager.h"
#include "model/ProcessorEqualizer.h"
#include "model/ProcessorLinkGroup.h"
#include "panels/ProcessorButtons.h"
#include "panels/haverstrand/HvInputAudioWidget.h"
#include "panels/haverstrand/HvLinkGroupTag.h"
#include "panels/haverstrand/HvLinkTagFollower.h"
#include "panels/haverstrand/HvOutputWidget.h"
#include "panels/haverstrand/tests/HvPagesFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <memory>

namespace zok::processor_ui {
namespace {

// Returns the entries in order, so one comparison catches a missing, an extra or a misplaced
// entry.
QStringList hvComboTexts(const QComboBox& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.itemText(i);
    return texts;
}

// Creates panels by an index that counts from 0, while the parameter names have their own
// numbering: input(0) goes with "IN-100", input(5) with "IN-105" and output(0) with "OUT-1".
class HvChannelPanels : public testing::HvPagesFixture
{
protected:
    std::unique_ptr<HvInputAudioWidget> input(int index)
    {
        return std::make_unique<HvInputAudioWidget>(amplifier, HvChannelInfo(HvChannelInfo::Analog, index));
    }
    std::unique_ptr<HvOutputWidget> output(int index)
    {
        return std::make_unique<HvOutputWidget>(amplifier, HvChannelInfo::output(index));
    }
    // Link groups hold equalizers and not channels, so the link test needs the equalizer behind a
    // channel.
    ProcessorEqualizer* equalizerOf(HvChannelInfo channel) const
    {
        return map().findChannelMap(channel)->equalizer()->channelEqualizer();
    }
};

TEST_F(HvChannelPanels, SensitivityButtonsShowTheAmplifiersListAndWriteItsValues)
{
    auto panel = input(0);
    QStringList texts;
    for (int i = 0; i < HvInputAudioWidget::sensitivityButtons; ++i)
        texts << panel->sensitivityButton(i)->text();
    EXPECT_EQ(texts, QStringList({"MIC", "-10 dBV", "+4 dBu", "+14 dBu"}));
    EXPECT_TRUE(panel->sensitivityButton(2)->isChecked()) << "the definition's default";
    // isVisibleTo asks whether the row would show if the panel did, so the panel itself need not
    // be on the screen.
    for (QWidget* row : {static_cast<QWidget*>(panel->sensitivityButton(0)), static_cast<QWidget*>(panel->hpfButton())})
        EXPECT_TRUE(row->isVisibleTo(panel.get())) << "the rows stay in the panel";

    HvParameter& sens = parameter("IN-100.SENS");
    sens.setValue(3);
    EXPECT_TRUE(panel->sensitivityButton(3)->isChecked());
    // A notice carries the item's value.
    QVariant itemOne;
    // Turns position 1 into the value of that item, since a notice carries the value and not the
    // position.
    ASSERT_TRUE(sens.enumeration()->valueAt(1, itemOne));
    panel->valueChanged(sens.id(), itemOne);
    EXPECT_TRUE(panel->sensitivityButton(1)->isChecked());
    panel->valueChanged(sens.id(), QVariant(77));
    EXPECT_TRUE(panel->sensitivityButton(1)->isChecked()) << "no item: no change";

    QTest::mouseClick(panel->sensitivityButton(0), Qt::LeftButton);
    EXPECT_EQ(sens.value().toInt(), 0);
    // Index 7 lies beyond the four buttons; the slot has to ignore it, so the 0 written by the
    // click before must remain.
    panel->onInputSensitivityClicked(7);
    EXPECT_EQ(sens.value().toInt(), 0);
}

// This input's list has two items for four buttons. Buttons 2 and 3 keep the text of the form, and
// a click on them must not write.
TEST_F(HvChannelPanels, AShortSensitivityListLeavesTheOtherButtonsInert)
{
    auto panel = input(5);
    EXPECT_EQ(panel->sensitivityButton(0)->text(), QStringLiteral("LINE"));
    EXPECT_EQ(panel->sensitivityButton(1)->text(), QStringLiteral("MIC"));
    EXPECT_EQ(panel->sensitivityButton(2)->text(), QStringLiteral("+4 dBu")) << "the form's text";
    EXPECT_EQ(panel->sensitivityButton(3)->text(), QStringLiteral("+14 dBu"));
    HvParameter& sens = parameter("IN-105.SENS");
    // Starts from 1, so that a write by the inert button would show as a changed value.
    sens.setValue(1);
    QTest::mouseClick(panel->sensitivityButton(3), Qt::LeftButton);
    EXPECT_EQ(sens.value().toInt(), 1) << "nothing behind the button";
}

TEST_F(HvChannelPanels, TheInputSwitchesAndItsLinkGroupTag)
{
    // The EQ button shows the opposite of the bypass parameter: bypass on means button off, and a
    // click turns the bypass off. The high-pass button below has no such inversion.
    parameter("IN-100.EQ.BYPASS").setBool(true);
    auto panel = input(0);
    EXPECT_FALSE(panel->enableEqButton()->isChecked());
    QTest::mouseClick(panel->enableEqButton(), Qt::LeftButton);
    EXPECT_FALSE(parameter("IN-100.EQ.BYPASS").value().toBool());
    QTest::mouseClick(panel->hpfButton(), Qt::LeftButton);
    EXPECT_TRUE(parameter("IN-100.HPF_ENABLE").value().toBool());

    ASSERT_TRUE(panel->linkTag());
    EXPECT_TRUE(panel->linkTag()->isHidden());
    LinkGroupManager& groups = *document.linkGroups();
    auto* group = new ProcessorLinkGroup("inputs");
    ASSERT_TRUE(group->addNode(equalizerOf(HvChannelInfo(HvChannelInfo::Analog, 0))));
    groups.addGroup(group);
    // Makes sure that the manager finds the group by this equalizer before the tag is expected to
    // show the group's number.
    ASSERT_EQ(groups.findGroupOf(equalizerOf(HvChannelInfo(HvChannelInfo::Analog, 0))), group);
    EXPECT_FALSE(panel->linkTag()->isHidden());
    EXPECT_EQ(panel->linkTag()->text(), QString::number(group->number()));
    groups.removeGroup(group);
    EXPECT_TRUE(panel->linkTag()->isHidden());
    // Once the manager announces its removal, the follower must have let go of its pointer to it.
    groups.notifyRemoved();
    EXPECT_EQ(panel->linkFollower()->manager(), nullptr);

    // Only analogue inputs have these rows.
    HvInputAudioWidget spdif(amplifier, HvChannelInfo(HvChannelInfo::Spdif, 0));
    EXPECT_EQ(spdif.linkTag(), nullptr);
    EXPECT_TRUE(spdif.findChild<QWidget*>(QStringLiteral("widgetEQ"))->isHidden());
}

// The click gives the first signal, with true. Hiding the panel must give a second one with false
// and uncheck the button, so whoever shows the equalizer learns that it has to close.
TEST_F(HvChannelPanels, HidingThePanelClosesItsEqFirst)
{
    auto panel = input(2);
    panel->show();
    QSignalSpy shown(panel.get(), &HvInputAudioWidget::showEQClicked);
    QTest::mouseClick(panel->showEqButton(), Qt::LeftButton);
    panel->setShown(false);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(0).at(0).toBool());
    EXPECT_FALSE(shown.at(1).at(0).toBool());
    EXPECT_FALSE(panel->showEqButton()->isChecked());
    EXPECT_TRUE(panel->isHidden());
}

// The parameter holds seconds. 0.0125 s is 12.5 ms, and the expected texts follow from 48 samples,
// 1.125 feet and 0.343 meters per millisecond: 600 samples, 14.06 feet and 4.29 meters.
TEST_F(HvChannelPanels, TheDelayInFourUnits)
{
    parameter("OUT-1.DELAY.TIME").setValue(0.0125f);
    auto panel = output(0);
    for (QWidget* row : std::initializer_list<QWidget*>{panel->presetList(), panel->sourceList(), panel->enableEqButton(),
                                                        panel->polarityButton(), panel->delayBox()})
        EXPECT_TRUE(row->isVisibleTo(panel.get())) << "the rows stay in the panel";
    EXPECT_DOUBLE_EQ(panel->delayBox()->value(), 12.5);
    EXPECT_EQ(panel->delayBox()->suffix(), QStringLiteral("ms"));
    EXPECT_EQ(panel->delayBox()->decimals(), 2);
    EXPECT_EQ(panel->delayInfo()->text(), QStringLiteral("12.50 ms\n600 samples\n14.06 feet\n4.29 meters"));
    EXPECT_EQ(hvComboTexts(*panel->delayUnitList()), QStringList({"ms", "feet", "meters", "samples"}));

    const struct
    {
        int unit;
        double shown;
        int decimals;
        QString suffix;
    } units[] = {{HvOutputWidget::DelayFeet, 14.1, 1, "ft"}, {HvOutputWidget::DelayMeters, 4.29, 2, "m"},
                 {HvOutputWidget::DelaySamples, 600, 0, ""}};
    for (const auto& unit : units) {
        panel->delayUnitList()->setCurrentIndex(unit.unit);
        // The box rounds to the decimals of its unit, so 14.0625 feet is expected as 14.1 and
        // 4.2875 meters as 4.29.
        EXPECT_NEAR(panel->delayBox()->value(), unit.shown, 1e-9) << unit.unit;
        EXPECT_EQ(panel->delayBox()->decimals(), unit.decimals) << unit.unit;
        EXPECT_EQ(panel->delayBox()->suffix(), unit.suffix) << unit.unit;
    }
    EXPECT_DOUBLE_EQ(panel->delayBox()->singleStep(), 1.0);
    // Catches a write of the rounded display: 14.1 feet turned back into time would be about
    // 0.012533 s, well outside the tolerance.
    EXPECT_NEAR(parameter("OUT-1.DELAY.TIME").value().toFloat(), 0.0125f, 1e-7) << "showing wrote nothing";
    // 0.012541 s is 601.97 samples, so the box shows 602 while the parameter must keep the exact
    // time.
    parameter("OUT-1.DELAY.TIME").applyFromDevice(0.012541f);
    EXPECT_DOUBLE_EQ(panel->delayBox()->value(), 602);
    EXPECT_NEAR(parameter("OUT-1.DELAY.TIME").value().toFloat(), 0.012541f, 1e-7) << "shown rounded, kept exact";
    // An edit does write: 480 samples are 0.01 s, and the info text has to follow in the four
    // units.
    panel->delayBox()->setValue(480);
    EXPECT_NEAR(parameter("OUT-1.DELAY.TIME").value().toFloat(), 0.01f, 1e-7);
    EXPECT_EQ(panel->delayInfo()->text(), QStringLiteral("10.00 ms\n480 samples\n11.25 feet\n3.43 meters"));

    // The delay switch is the inverse of the bypass as well, so clicking it on clears the bypass.
    parameter("OUT-1.DELAY.BYPASS").setBool(true);
    EXPECT_FALSE(panel->delaySwitch()->isChecked());
    QTest::mouseClick(panel->delaySwitch(), Qt::LeftButton);
    EXPECT_FALSE(parameter("OUT-1.DELAY.BYPASS").value().toBool());
}

// The button is checked for the item "-1" and unchecked for 1. This is tried for the first
// display, for a click and for a later change of the parameter.
TEST_F(HvChannelPanels, ThePolarityButtonFollowsTheItemsSign)
{
    HvParameter& polarity = parameter("OUT-1.POLARITY");
    polarity.setValue(QStringLiteral("-1"));
    auto panel = output(0);
    EXPECT_TRUE(panel->polarityButton()->isChecked());
    QTest::mouseClick(panel->polarityButton(), Qt::LeftButton);
    EXPECT_EQ(polarity.value().toInt(), 1);
    EXPECT_FALSE(panel->polarityButton()->isChecked());
    polarity.setValue(QStringLiteral("-1"));
    EXPECT_TRUE(panel->polarityButton()->isChecked());
}

TEST_F(HvChannelPanels, TheSourceListJoinsStereoZonePairs)
{
    auto panel = output(0);
    QComboBox& sources = *panel->sourceList();
    EXPECT_EQ(hvComboTexts(sources), QStringList({"Zone A", "Zone B", "Zone C", "Zone D", "Zone E", "Zone F"}));
    EXPECT_FALSE(panel->sourceChannelList()->isEnabled());

    parameter("ZONE-A.STEREO").setBool(true);
    // Zone B loses its own entry when A and B are joined, so the list shrinks from six entries to
    // five and the later zones move up by one.
    EXPECT_EQ(hvComboTexts(sources), QStringList({"Zone A+B (Stereo)", "Zone C", "Zone D", "Zone E", "Zone F"}));
    EXPECT_EQ(sources.currentIndex(), 0);
    EXPECT_TRUE(panel->sourceChannelList()->isEnabled());
    EXPECT_EQ(hvComboTexts(*panel->sourceChannelList()), QStringList({"Left", "Right", "Mono"}));
    // Index 1 is "Right" in the list and is stored as the item "R".
    panel->sourceChannelList()->setCurrentIndex(1);
    EXPECT_EQ(parameter("OUT-1.SRC_CHANNEL").itemText(), QStringLiteral("R"));
    // Index 1 is now Zone C, because the pair takes a single entry. C is not stereo, so the
    // channel choice has to be disabled again.
    sources.setCurrentIndex(1);
    EXPECT_EQ(parameter("OUT-1.SRC").itemText(), QStringLiteral("C"));
    EXPECT_FALSE(panel->sourceChannelList()->isEnabled());

    // Beyond four zones the pairs E+F and G+H join too, with no channel choice.
    parameter("ZONE-E.STEREO").setBool(true);
    const int pairEF = sources.findText(QStringLiteral("Zone E+F (Stereo)"));
    ASSERT_GE(pairEF, 0);
    // findText gives -1 for a missing entry: F must be reachable through the pair alone.
    EXPECT_EQ(sources.findText(QStringLiteral("Zone F")), -1);
    sources.setCurrentIndex(pairEF);
    EXPECT_EQ(parameter("OUT-1.SRC").itemText(), QStringLiteral("E"));
    EXPECT_FALSE(panel->sourceChannelList()->isEnabled());
    // Unlike A+B, this pair must leave the channel list empty as well as disabled.
    EXPECT_EQ(panel->sourceChannelList()->count(), 0);
}

// With A+B stereo, setting the second output to B must not only display the pair but also change
// the parameter to A, the zone that stands for it. The next test expects the first output to keep
// B.
TEST_F(HvChannelPanels, TheSecondOutputOfAPairFollowsItsStereoZone)
{
    auto panel = output(1);
    parameter("ZONE-A.STEREO").setBool(true);
    EXPECT_EQ(panel->sourceList()->currentText(), QStringLiteral("Zone A+B (Stereo)"));
    parameter("OUT-2.SRC").setValue(QStringLiteral("B"));
    EXPECT_EQ(panel->sourceList()->currentText(), QStringLiteral("Zone A+B (Stereo)"));
    EXPECT_EQ(parameter("OUT-2.SRC").itemText(), QStringLiteral("A")) << "moved onto the pair";
}

TEST_F(HvChannelPanels, OpeningThePanelOnASourceInNoEntryWritesNothing)
{
    // Zone B has no entry of its own while A+B is stereo; the first output shows the
    // pair and keeps its zone.
    HvParameter& source = parameter("OUT-1.SRC");
    source.setValue(QStringLiteral("B"));
    parameter("ZONE-A.STEREO").setBool(true);
    // Counts the notices of the source parameter, so even a write that is reverted later would be
    // noticed.
    struct Counter : ParamChangeListener
    {
        int count = 0;
        void valueChanged(int, const QVariant&) override { ++count; }
    } counter;
    // Added after the test's own setup, so that just the panel's doings are counted.
    source.addListener(&counter);
    {
        // The inner scope destroys the panel before the count is checked, so a write during its
        // destruction would count too.
        auto panel = output(0);
        EXPECT_EQ(panel->sourceList()->currentText(), QStringLiteral("Zone A+B (Stereo)"));
        // Joining C and D changes the list while the panel is open; the shown pair must survive
        // this without a write.
        parameter("ZONE-C.STEREO").setBool(true);
        EXPECT_EQ(panel->sourceList()->currentText(), QStringLiteral("Zone A+B (Stereo)"));
        // "Q" names no zone in the list, so the notice must leave the source alone.
        panel->valueChanged(source.id(), QStringLiteral("Q"));
        EXPECT_EQ(source.itemText(), QStringLiteral("B"));
    }
    // The counter lives on the stack, so it has to be removed before the test returns.
    source.removeListener(&counter);
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(source.itemText(), QStringLiteral("B"));
}

// Bridged presets, marked BTL here, belong to the first output of a pair. The second output lacks
// them and also the "Sub" heading, as no preset is left under it.
TEST_F(HvChannelPanels, PresetsByFamilyWithBridgedOnesOnTheFirstOutputOfAPair)
{
    auto first = output(0);
    QComboBox& presets = *first->presetList();
    EXPECT_EQ(hvComboTexts(presets),
              QStringList({"---", "Family: Install", "Ceiling 8", "Column BTL", "Family: Sub", "Sub 12 BTL"}));
    const auto* model = qobject_cast<QStandardItemModel*>(presets.model());
    ASSERT_TRUE(model);
    // Rows 1 and 4 are the family headings. They sit among the presets in the same model, so they
    // must be disabled to keep them from being chosen.
    for (int header : {1, 4}) {
        EXPECT_FALSE(model->item(header)->isEnabled()) << header;
        EXPECT_EQ(model->item(header)->background().color(), first->palette().color(QPalette::Dark)) << header;
    }
    EXPECT_TRUE(model->item(2)->isEnabled());
    auto second = output(1);
    EXPECT_EQ(hvComboTexts(*second->presetList()), QStringList({"---", "Family: Install", "Ceiling 8"}));

    // Row 3 is "Column BTL". Choosing it must write three parameters: the output mode, the name
    // and the id.
    presets.setCurrentIndex(3);
    EXPECT_EQ(parameter("OUT-1.OUTPUT_MODE").itemText(), QStringLiteral("BTL"));
    EXPECT_EQ(parameter("OUT-1.PRESET.NAME").value().toString(), QStringLiteral("Column BTL"));
    EXPECT_EQ(parameter("OUT-1.PRESET.ID").value().toString(), QStringLiteral("col-btl"));

    // Clearing empties the name and the id and also takes the output out of bridged mode, back to
    // "8R".
    QTest::mouseClick(first->clearPresetButton(), Qt::LeftButton);
    EXPECT_EQ(presets.currentIndex(), 0);
    EXPECT_EQ(parameter("OUT-1.OUTPUT_MODE").itemText(), QStringLiteral("8R"));
    EXPECT_TRUE(parameter("OUT-1.PRESET.NAME").value().toString().isEmpty());
    EXPECT_TRUE(parameter("OUT-1.PRESET.ID").value().toString().isEmpty());

    // The amplifier's preset id selects its entry and writes nothing.
    parameter("OUT-1.PRESET.ID").setValue(QStringLiteral("sub-12"));
    EXPECT_EQ(presets.currentText(), QStringLiteral("Sub 12 BTL"));
    // The preset shown is a bridged one, yet the mode stays "8R": following the amplifier's id
    // must not apply the preset a second time.
    EXPECT_EQ(parameter("OUT-1.OUTPUT_MODE").itemText(), QStringLiteral("8R"));
    // A new library keeps the selection.
    map().reloadPresetLibrary();
    EXPECT_EQ(presets.currentText(), QStringLiteral("Sub 12 BTL"));
}

} // namespace
} // namespace zok::processor_ui
