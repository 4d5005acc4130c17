/*
 * Checks which speaker options the acoustic panel offers for different products, and that picking
 * one reaches the speakers of the array. A test fills a LineArray, opens the panel on one
 * speaker's equalizer or on the array's own, works the widgets found by object name or text, and
 * reads the result back from the model. Opening another equalizer replaces the panel, so widget
 * pointers fetched earlier belong to the old one and must be looked up again.
 */
#include "assistant/tests/AcousticViewTestSupport.h"

#include "definitions/OperatingMode.h"
#include "model/Equalizer.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"

#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

class SpeakerOptionsPanel : public PanelFixture
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, so this product is added on top of a catalogue that is
        // already in place.
        PanelFixture::SetUp();
        // Of the DMV line by its ident, yet not named "DMV".
        SpeakerProducts::add("DMWSUB", {SpeakerProducts::mode("W0", {{"switch", {SpeakerProducts::option("Std")}}})},
                             true, true, {SpeakerProducts::filter("dmv", "LPF", 100.0f)});
    }

    // Counts modules from 0 in item order without a range check, so fill() must have added more
    // than index products.
    static Speaker* speakerAt(LineArray& array, int index) { return array.items()[std::size_t(index)]->speaker(); }

    static QString profileOf(const Speaker* speaker)
    {
        // A speaker without a chosen profile gives a null option; the empty string then fails a
        // comparison with "P2" instead of crashing the test.
        const Modifier* profile = speaker->currentModifierOption(Speaker::profileType);
        return profile ? profile->name : QString();
    }
};

TEST_F(SpeakerOptionsPanel, DmvTopModuleShowsProfilesAndCrossoverThatGatesThePassFilter)
{
    LineArray array;
    fill(array, {"DMV340L", "DMV340L"});
    Speaker* first = speakerAt(array, 0);
    open(first->equalizer());
    EXPECT_EQ(entries("speakerOpModeComboBox"), QStringList({"P1", "P2", "P3"}));
    EXPECT_FALSE(shown("speakerOpModeLockCheckBox"));
    EXPECT_FALSE(shown("processingInvertCheckBox"));
    EXPECT_EQ(entries("speakerCrossOverComboBox"), QStringList({"Full Range", "Variable", "With DMV Sub"}));
    // One entry more than the 18 that PLAIN gets below: the two lists differ in length as well as
    // in order.
    EXPECT_EQ(find<QComboBox>("highTypeComboBox")->count(), 19);

    auto* crossover = find<QComboBox>("speakerCrossOverComboBox");
    // Index 1 is "Variable", the choice that brings up the pass filter group and unhides its band
    // in the equalizer.
    crossover->setCurrentIndex(1);
    EXPECT_TRUE(shown("highPassFilter"));
    const int hpf = panel->highPassIndex();
    EXPECT_FALSE(first->equalizer()->isBandHidden(hpf));
    find<QDoubleSpinBox>("highFreqSpinBox")->setValue(120.0);
    EXPECT_NEAR(first->equalizer()->freqAt(hpf), 120.0f, 0.01f);
    // The panel is open on the first module only, yet the second must take the same 120 Hz.
    EXPECT_NEAR(speakerAt(array, 1)->equalizer()->freqAt(hpf), 120.0f, 0.01f);

    crossover->setCurrentIndex(0);
    EXPECT_FALSE(shown("highPassFilter"));
    const float before = first->equalizer()->freqAt(hpf);
    // The group is hidden now, so the slot is called directly. The band still holds about 120 Hz,
    // so a 200 that slipped through would show as a change.
    panel->spinboxChangedHPFFreq(200.0);
    EXPECT_FLOAT_EQ(first->equalizer()->freqAt(hpf), before);

    find<QComboBox>("speakerOpModeComboBox")->setCurrentIndex(1);
    EXPECT_EQ(profileOf(speakerAt(array, 0)), "P2");
    EXPECT_EQ(profileOf(speakerAt(array, 1)), "P2");
}

TEST_F(SpeakerOptionsPanel, SubwooferCrossoverEntriesAndCardioidBox)
{
    LineArray dmvArray;
    fill(dmvArray, {"DMVS18"});
    open(speakerAt(dmvArray, 0)->equalizer());
    EXPECT_EQ(find<QLabel>("speakerSwitchLabel")->text(), "Cardioid");
    EXPECT_TRUE(shown("speakerSwitchComboBox"));
    EXPECT_EQ(entries("speakerSwitchComboBox").size(), 3);
    EXPECT_EQ(entries("speakerCrossOverComboBox"), QStringList({"With DMV Top", "Variable"}));
    find<QComboBox>("speakerCrossOverComboBox")->setCurrentIndex(1);
    EXPECT_TRUE(shown("lowPassFilter"));

    // A subwoofer that is not named "DMV" must get "Fixed" where DMVS18 gets "With DMV Top",
    // although both offer "Variable".
    LineArray otherArray;
    fill(otherArray, {"DMWSUB"});
    open(speakerAt(otherArray, 0)->equalizer());
    EXPECT_EQ(entries("speakerCrossOverComboBox"), QStringList({"Fixed", "Variable"}));
}

TEST_F(SpeakerOptionsPanel, PlainSpeakerOperatingModesAndASwitchOfNone)
{
    LineArray array;
    fill(array, {"PLAIN"});
    open(speakerAt(array, 0)->equalizer());
    EXPECT_EQ(entries("speakerOpModeComboBox"), QStringList({"Mode A", "Mode B", "Mode C"}));
    EXPECT_EQ(entries("highTypeComboBox").size(), 18);
    EXPECT_FALSE(shown("speakerCrossOverComboBox"));
    find<QComboBox>("speakerOpModeComboBox")->setCurrentIndex(1);
    EXPECT_EQ(speakerAt(array, 0)->operatingMode(), "Mode B");
    // Here the change starts in the model, not in the box, so the combo box has to follow by
    // notification.
    speakerAt(array, 0)->setOperatingMode("Mode C", false);
    EXPECT_EQ(find<QComboBox>("speakerOpModeComboBox")->currentText(), "Mode C");

    LineArray none;
    fill(none, {"NOSWITCH"});
    open(speakerAt(none, 0)->equalizer());
    auto* switchBox = find<QComboBox>("speakerSwitchComboBox");
    // The only switch option of this product is "None". The box still exists and holds "n/a", but
    // it is disabled and hidden together with its label.
    EXPECT_EQ(switchBox->itemText(0), "n/a");
    EXPECT_FALSE(switchBox->isEnabled());
    EXPECT_FALSE(shown("speakerSwitchLabel"));
    EXPECT_FALSE(shown("speakerSwitchComboBox"));
}

TEST_F(SpeakerOptionsPanel, ArrayPanelGroupsTwoProductsAndDmvLChecksWriteEveryModule)
{
    addLinkedProducts({"MIXA", "MIXB", "MIXC"});
    LineArray mixed;
    // Four modules of three products: the repeated MIXA shares one group, MIXB gets the second,
    // and MIXC has none left.
    fill(mixed, {"MIXA", "MIXA", "MIXB", "MIXC"});
    open(mixed.equalizer());
    EXPECT_EQ(find<QGroupBox>("speakerOptions")->title(), "MIXA Speaker Options");
    EXPECT_EQ(find<QGroupBox>("speakerOptions_2")->title(), "MIXB Speaker Options");
    EXPECT_TRUE(shown("speakerOptions_2"));
    EXPECT_FALSE(shown("speakerLockEqualizersCheckBox"));
    for (QGroupBox* group : panel->findChildren<QGroupBox*>())
        EXPECT_FALSE(group->title().startsWith("MIXC")) << "the third product gets no group";
    for (QCheckBox* check : panel->findChildren<QCheckBox*>())
        EXPECT_NE(check->text(), "Air Loss Compensation") << "no DMV-L product";

    // Declared before the array, so it is destroyed after it and can still take calls while the
    // array goes away.
    RecordingOptimiser optimiser;
    LineArray dmvl;
    fill(dmvl, {"DMV340L", "DMV340L"});
    open(dmvl.equalizer());
    QCheckBox* airLoss = nullptr;
    QCheckBox* length = nullptr;
    // These two boxes are found by their text inside the group. The asserts after the loop stop
    // the test before a null pointer is used.
    for (QCheckBox* check : find<QGroupBox>("speakerOptions")->findChildren<QCheckBox*>()) {
        if (check->text() == "Air Loss Compensation")
            airLoss = check;
        if (check->text() == "Array Length Optimization")
            length = check;
    }
    ASSERT_NE(airLoss, nullptr);
    ASSERT_NE(length, nullptr);
    EXPECT_TRUE(airLoss->isVisibleTo(panel.get()));
    EXPECT_FALSE(airLoss->isChecked());
    airLoss->setChecked(true);
    // One click on the array's panel must set the parameter on both modules, not just on the
    // first.
    for (int i = 0; i < 2; ++i) {
        Param value;
        ASSERT_TRUE(speakerAt(dmvl, i)->speakerParameterByName("ePID_AIRLOSS_EQ_ENABLE", value));
        EXPECT_TRUE(value.toBool()) << i;
    }
    ASSERT_FALSE(optimiser.calls.empty());
    EXPECT_EQ(optimiser.calls.back().array, &dmvl);
    EXPECT_EQ(optimiser.calls.back().airloss, KestorAirLossOptimiser::MajorityOn);
    // The starting state is not assumed: the box is flipped from whatever it shows, and the second
    // module must differ from its own earlier value.
    const bool throwBefore = speakerAt(dmvl, 1)->isThrowEnabled();
    length->setChecked(!length->isChecked());
    EXPECT_NE(speakerAt(dmvl, 1)->isThrowEnabled(), throwBefore);
}

} // namespace
} // namespace zok::testing
