/*
 * Checks how a speaker's mode, its options and its device parameters move together. Choosing a
 * mode picks options for its groups, and a chosen profile, throw or cardioid option also writes
 * its number to the device parameters. A profile can in turn pull in the mode that offers it, and
 * a throw must fit the number of boxes. NoticeRecorder shows what each change announces, and
 * arrays show how changes spread and what a new speaker takes over from those already there.
 */
#include "model/tests/SpeakerFixture.h"
#include "model/tests/VenueTestSupport.h"

#include "definitions/OperatingMode.h"
#include "model/Equalizer.h"

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

class SpeakerSettings : public SpeakerFixture
{
protected:
    // Keeps the flags of Changed notices that the given node sent itself, in the order they came.
    // Notices of other kinds or from other nodes are dropped, so tests can compare the whole list.
    static std::vector<int> flagsFrom(const NoticeRecorder& recorder, const node::BaseNode* source)
    {
        std::vector<int> flags;
        for (const Notice& notice : recorder.notices)
            if (notice.source == source && notice.kind == Notice::Changed)
                flags.push_back(notice.flags);
        return flags;
    }
};

TEST_F(SpeakerSettings, AModeNameIsMatchedWithoutItsBlanksAndStoredAsTheProductSpellsIt)
{
    auto item = looseItem("PLAIN");
    Speaker& speaker = *item->speaker();
    EXPECT_EQ(speaker.operatingMode(), "Mode A");
    EXPECT_EQ(speaker.settingText("switch"), "A1");

    // Created after the speaker, so the notices of its start are not in the list.
    NoticeRecorder recorder(&speaker);
    EXPECT_TRUE(speaker.setOperatingMode("  Mode B ", false));
    EXPECT_EQ(speaker.operatingMode(), "Mode B");
    EXPECT_EQ(speaker.settingText("switch"), "B1");
    // The new mode also brought a new switch option, but both are announced as one edit.
    EXPECT_EQ(flagsFrom(recorder, &speaker), std::vector<int>{Notice::UndoableEdit});

    // The same name again changes nothing and says nothing.
    EXPECT_TRUE(speaker.setOperatingMode("Mode B", false));
    EXPECT_EQ(recorder.notices.size(), 1u);

    EXPECT_TRUE(speaker.setOperatingMode("Mode C", false));
    EXPECT_EQ(speaker.settingText("switch"), QString());
    // "Mode C" has no switch, yet the index is 0, the same as for a first option. Only the empty
    // text above tells the two apart.
    EXPECT_EQ(speaker.indexOfSetting("switch"), 0);
    EXPECT_EQ(speaker.replacementOption("colour"), "red");
}

TEST_F(SpeakerSettings, ANameThatIsNeitherModeNorProfileIsRefusedAndChangesNothing)
{
    for (const char* product : {"PLAIN", "DMV340L"}) {
        auto item = looseItem(product);
        Speaker& speaker = *item->speaker();
        const QString mode = speaker.operatingMode();
        const QVector<Speaker::Setting> settings = speaker.settings();
        // Propagation is asked for below, so a refused name must stop before anything is changed
        // or announced.
        NoticeRecorder recorder(&speaker);
        EXPECT_FALSE(speaker.setOperatingMode("Mode Z", true)) << product;
        EXPECT_FALSE(speaker.applySetting("switch", "Z9", true)) << product;
        EXPECT_EQ(speaker.operatingMode(), mode);
        EXPECT_EQ(speaker.settings(), settings);
        EXPECT_TRUE(recorder.notices.empty()) << product;
    }
}

TEST_F(SpeakerSettings, AnEmptyTypeIsTheSwitchAndAnEmptyValueItsFirstOption)
{
    auto item = looseItem("PLAIN");
    Speaker& speaker = *item->speaker();
    NoticeRecorder recorder(&speaker);
    EXPECT_TRUE(speaker.applySetting("", "A2", false));
    EXPECT_EQ(speaker.settingText("switch"), "A2");
    EXPECT_EQ(speaker.currentModifierOption("switch")->name, "A2");
    EXPECT_EQ(flagsFrom(recorder, &speaker), std::vector<int>{Notice::UndoableEdit});
    EXPECT_TRUE(speaker.selectOptionByIndex("switch", 0));
    EXPECT_EQ(speaker.settingText("switch"), "A1");
    // "Mode A" has two switch options, so index 2 is just past the end.
    EXPECT_FALSE(speaker.selectOptionByIndex("switch", 2));
    // "colour" exists only in "Mode C", and options are looked up in the current mode.
    EXPECT_FALSE(speaker.applySetting("colour", "red", false));
}

TEST_F(SpeakerSettings, AProfileTheNewModeAlsoOffersStaysAndItsParameterIsNotRewritten)
{
    auto item = looseItem("DMV340L");
    Speaker& speaker = *item->speaker();
    ASSERT_EQ(speaker.operatingMode(), "M0");
    ASSERT_EQ(speaker.settingText("profile"), "P1");
    // No profile option has the value 42, so a rewrite would show: P1 would put 1 here.
    ASSERT_TRUE(speaker.setSpeakerParameter(0, intParameter(42)));

    EXPECT_TRUE(speaker.setOperatingMode("M2", false));
    EXPECT_EQ(speaker.settingText("profile"), "P1");
    EXPECT_EQ(parameterValue(speaker, "ePID_DEVICE_ACTIVE_PROFILE"), 42);
    EXPECT_EQ(speaker.settingText("throw"), "T1");

    // A mode without P1 takes its own first profile and sends its value.
    EXPECT_TRUE(speaker.setOperatingMode("M1", false));
    EXPECT_EQ(speaker.settingText("profile"), "P3");
    EXPECT_EQ(parameterValue(speaker, "ePID_DEVICE_ACTIVE_PROFILE"), 3);
    EXPECT_EQ(speaker.settingText("throw"), "T3");
    EXPECT_EQ(parameterValue(speaker, "ePID_DEVICE_ACTIVE_THROW"), 13);
}

TEST_F(SpeakerSettings, WithLockOpOnANewModeReachesEverySpeakerOfTheProductOnce)
{
    LineArray array;
    Speaker* first = append(array, "PLAIN");
    Speaker* second = append(array, "PLAIN");
    Speaker* third = append(array, "PLAIN");
    // Lock operation must be on for a change to reach the other speakers of the array.
    ASSERT_TRUE(array.lockOp());
    std::vector<std::unique_ptr<NoticeRecorder>> recorders;
    for (Speaker* speaker : {second, third})
        recorders.push_back(std::make_unique<NoticeRecorder>(speaker));

    EXPECT_TRUE(first->setOperatingMode("Mode B", true));
    for (size_t i = 0; i < recorders.size(); ++i) {
        Speaker* speaker = i == 0 ? second : third;
        EXPECT_EQ(speaker->operatingMode(), "Mode B");
        // One entry per speaker means that the change did not come round a second time through
        // another speaker.
        EXPECT_EQ(flagsFrom(*recorders[i], speaker), std::vector<int>{Notice::UndoableEdit});
    }

    // Without propagation only the one speaker moves.
    EXPECT_TRUE(second->setOperatingMode("Mode C", false));
    EXPECT_EQ(first->operatingMode(), "Mode B");
    EXPECT_EQ(third->operatingMode(), "Mode B");

    // The switch lock carries switch options alike.
    EXPECT_TRUE(first->applySetting("switch", "B2", true));
    EXPECT_EQ(third->settingText("switch"), "B2");
    // The second speaker is in "Mode C", which has no switch, so the spread option "B2" passes it
    // by.
    EXPECT_EQ(second->settingText("switch"), QString());
}

TEST_F(SpeakerSettings, AcceptedChangesSendTheirFlags)
{
    auto item = looseItem("DMV340L");
    Speaker& speaker = *item->speaker();
    NoticeRecorder recorder(&speaker);

    EXPECT_TRUE(speaker.applySetting("switch", "B", false));
    EXPECT_TRUE(speaker.setSpeakerParameterByName("ePID_DEVICE_LOGO_MODE", intParameter(5)));
    EXPECT_TRUE(speaker.setAirLossDistance(25000.0f));
    // Equal values send nothing.
    EXPECT_FALSE(speaker.setSpeakerParameterByName("ePID_DEVICE_LOGO_MODE", intParameter(5)));
    // Unlike the parameter setter, this returns true for an equal distance: true means accepted,
    // not changed.
    EXPECT_TRUE(speaker.setAirLossDistance(25000.0f));
    // Throw selection is already on for a DMV L model, so this call sends nothing and only the
    // next one does. The seven calls thus leave four notices.
    speaker.setThrowEnabled(true);
    speaker.setThrowEnabled(false);
    EXPECT_EQ(flagsFrom(recorder, &speaker),
              (std::vector<int>{Notice::UndoableEdit, Notice::DeviceParameter, Notice::Structural,
                                Notice::DeviceParameter}));
    EXPECT_EQ(speaker.parameters()->localValue(SpeakerParameters::airLossDistanceName).toFloat(), 25000.0f);

    auto plain = looseItem("PLAIN");
    // "PLAIN" has no parameter set to hold these values, so the setters refuse and throw selection
    // reads as off.
    EXPECT_FALSE(plain->speaker()->setAirLossDistance(1.0f));
    EXPECT_FALSE(plain->speaker()->setSpeakerParameter(0, intParameter(1)));
    EXPECT_FALSE(plain->speaker()->isThrowEnabled());
}

TEST_F(SpeakerSettings, CardioidOptionsSetVoicingAndCardioidIndex)
{
    auto item = looseItem("DMVS18");
    Speaker& speaker = *item->speaker();
    EXPECT_EQ(speaker.settingText("cardioid"), "Front");

    // The voicing is the value of the option in the catalogue, while the cardioid index is a
    // number of its own: "Cardioid 2:1" gives voicing 2 but index 4. "Front" comes last because
    // the speaker starts there, so setting it first would change nothing.
    const struct
    {
        const char* option;
        int voicing;
        int index;
    } cases[] = {{"Cardioid 2:1", 2, 4}, {"Cardioid Rear (1:1 Ratio)", 1, 1}, {"Front", 0, 0}};
    for (const auto& c : cases) {
        EXPECT_TRUE(speaker.setCardioid(c.option)) << c.option;
        EXPECT_EQ(speaker.settingText("cardioid"), c.option);
        EXPECT_EQ(parameterValue(speaker, "ePID_DEVICE_ACTIVE_VOICING"), c.voicing) << c.option;
        EXPECT_EQ(parameterValue(speaker, "ePID_DEVICE_CARDIOID_IDX"), c.index) << c.option;
    }
    // An unknown option is refused and the last accepted one stays.
    EXPECT_FALSE(speaker.setCardioid("Cardioid 3:1"));
    EXPECT_EQ(speaker.settingText("cardioid"), "Front");

    EXPECT_EQ(Speaker::cardioidOptions(&speaker, false),
              QStringList({"Front", "Cardioid Rear (1:1 Ratio)", "Cardioid 2:1"}));
    // With true, the leading "Cardioid " is cut from the names: "Cardioid 2:1" becomes "2:1",
    // while "Front" has nothing to cut.
    EXPECT_EQ(Speaker::cardioidOptions(&speaker, true), QStringList({"Front", "Rear (1:1 Ratio)", "2:1"}));
    EXPECT_TRUE(Speaker::cardioidOptions(looseItem("PLAIN")->speaker(), true).isEmpty());
    EXPECT_TRUE(Speaker::cardioidOptions(nullptr, true).isEmpty());
}

TEST_F(SpeakerSettings, ThrowRangesAcceptTheirCounts)
{
    // Both ends of a range belong to it, and a highest count of -1 means no upper limit. So 3..-1
    // takes 3 and 1000 but not 2, and 1..2 refuses 0 and 3.
    const struct
    {
        qint16 lowest;
        qint16 highest;
        int count;
        bool accepted;
    } cases[] = {{3, -1, 2, false}, {3, -1, 3, true}, {3, -1, 1000, true}, {1, 2, 0, false},
                 {1, 2, 1, true},   {1, 2, 2, true},  {1, 2, 3, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Speaker::optionAccepts(SpeakerProducts::option("T", 0, c.lowest, c.highest), c.count), c.accepted)
            << c.lowest << ".." << c.highest << " " << c.count;

    auto item = looseItem("DMV340L");
    Speaker& speaker = *item->speaker();
    ASSERT_TRUE(speaker.isThrowEnabled());
    // Five boxes are too many for T1 (1 to 2) and fit T2 (3 up), whose value 12 goes to the device
    // parameter. Two boxes lead back to T1.
    EXPECT_TRUE(speaker.fitThrowToArrayLength(5, false));
    EXPECT_EQ(speaker.settingText("throw"), "T2");
    EXPECT_EQ(parameterValue(speaker, "ePID_DEVICE_ACTIVE_THROW"), 12);
    EXPECT_TRUE(speaker.fitThrowToArrayLength(2, false));
    EXPECT_EQ(speaker.settingText("throw"), "T1");
}

TEST_F(SpeakerSettings, WithThrowSelectionOffAnyAskedThrowFitsOneBox)
{
    auto item = looseItem("DMV340L");
    Speaker& speaker = *item->speaker();
    // An explicit choice of throw is taken although T2 starts at three boxes and this item stands
    // alone.
    ASSERT_TRUE(speaker.applySetting("throw", "T2", false));
    EXPECT_EQ(speaker.settingText("throw"), "T2");

    speaker.setThrowEnabled(false);
    EXPECT_FALSE(speaker.isThrowEnabled());
    // T3 belongs to M1 and is not taken, yet the call succeeds: with selection off, the request
    // gives the current mode's throw for one box. In M0 that is T1, value 11, and the mode stays.
    EXPECT_TRUE(speaker.applySetting("throw", "T3", false));
    EXPECT_EQ(speaker.settingText("throw"), "T1");
    EXPECT_EQ(speaker.operatingMode(), "M0");
    EXPECT_EQ(parameterValue(speaker, "ePID_DEVICE_ACTIVE_THROW"), 11);
    // The count of 8 would ask for T2 if selection were on. With it off, the single-box throw
    // stays.
    EXPECT_TRUE(speaker.fitThrowToArrayLength(8, false));
    EXPECT_EQ(speaker.settingText("throw"), "T1");
}

TEST_F(SpeakerSettings, AProfileOfAnotherModeTakesThatModeWithAThrowForTheCurrentCount)
{
    auto item = looseItem("DMV340L");
    Speaker& speaker = *item->speaker();
    ASSERT_TRUE(speaker.applySetting("throw", "T2", false));
    // Only M1 offers P3, so the mode changes with the profile. M0's T2 does not exist there, and
    // T3, for one box up, takes its place.
    EXPECT_TRUE(speaker.applySetting("profile", "P3", false));
    EXPECT_EQ(speaker.operatingMode(), "M1");
    EXPECT_EQ(speaker.settingText("profile"), "P3");
    EXPECT_EQ(speaker.settingText("throw"), "T3");
    // A profile name given as mode selects the mode that offers it.
    EXPECT_TRUE(speaker.setOperatingMode("P2", false));
    EXPECT_EQ(speaker.operatingMode(), "M0");
    EXPECT_EQ(speaker.settingText("profile"), "P2");
    EXPECT_EQ(parameterValue(speaker, "ePID_DEVICE_ACTIVE_PROFILE"), 2);
}

TEST_F(SpeakerSettings, AnEmptyModeNameOfADmvLModelPicksTheFirstModeWithASingleBoxThrowSwitch)
{
    auto item = looseItem("DMV330L");
    Speaker& speaker = *item->speaker();
    // X0 has no switch option named "throw", and the one in X1 starts at two boxes. X2 covers 1 to
    // 4 and so is the first that fits a single box.
    EXPECT_EQ(speaker.operatingMode(), "X2");
    ASSERT_TRUE(speaker.setOperatingMode("X0", false));
    // The empty name runs the same choice again from X0, so the result does not depend on the mode
    // that was set before.
    EXPECT_TRUE(speaker.setOperatingMode(QString(), false));
    EXPECT_EQ(speaker.operatingMode(), "X2");
    // Outside the DMV L models the first mode of the product is taken.
    EXPECT_EQ(looseItem("PLAIN")->speaker()->operatingMode(), "Mode A");
}

TEST_F(SpeakerSettings, ANewSpeakerTakesTheModeOfTheLastSpeakerOfItsProduct)
{
    LineArray array;
    append(array, "PLAIN");
    Speaker* second = append(array, "PLAIN");
    // Changed without propagation, so that the first and second speakers differ and the third
    // shows which one it follows.
    ASSERT_TRUE(second->setOperatingMode("Mode B", false));
    ASSERT_TRUE(second->applySetting("switch", "B2", false));
    Speaker* third = append(array, "PLAIN");
    EXPECT_EQ(third->operatingMode(), "Mode B");
    EXPECT_EQ(third->settingText("switch"), "B2");
    EXPECT_EQ(array.items().front()->speaker()->operatingMode(), "Mode A");
}

TEST_F(SpeakerSettings, ANewDmvLSpeakerFollowsTheArraysThrowVote)
{
    // A tie counts as on: one of two gives true, while one of three gives false. In an empty array
    // there is no vote and the product's own start, on, applies.
    const struct
    {
        std::vector<bool> existing;
        bool expected;
    } cases[] = {{{false, false}, false}, {{true, false}, true}, {{false, false, true}, false}, {{}, true}};
    for (const auto& c : cases) {
        LineArray array;
        // Each appended speaker first follows the vote of those before it, so its state is set
        // explicitly to build the wanted mix.
        for (bool on : c.existing)
            append(array, "DMV340L")->setThrowEnabled(on);
        bool throwOn = !c.expected;
        bool airlossOn = true;
        // The return value tells whether there was anything to vote: it is false for the empty
        // array.
        EXPECT_EQ(array.airlossVotes(throwOn, airlossOn), !c.existing.empty());
        Speaker* added = append(array, "DMV340L");
        EXPECT_EQ(added->isThrowEnabled(), c.expected) << c.existing.size();
        // Every module starts with air-loss EQ off and votes so.
        EXPECT_EQ(parameterValue(*added, "ePID_AIRLOSS_EQ_ENABLE"), 0);
    }
}

TEST_F(SpeakerSettings, ACopyTakesModeSettingsParametersAndEqualizer)
{
    // Each value is moved away from its start, so a target that kept its own P1, switch A, logo
    // mode 3 or throw selection would be noticed.
    auto source = looseItem("DMV340L");
    Speaker& original = *source->speaker();
    ASSERT_TRUE(original.applySetting("profile", "P2", false));
    ASSERT_TRUE(original.applySetting("switch", "B", false));
    ASSERT_TRUE(original.setSpeakerParameterByName("ePID_DEVICE_LOGO_MODE", intParameter(7)));
    original.setThrowEnabled(false);
    original.equalizer()->setPEQGain(2, 4.5f);

    auto target = looseItem("DMV340L");
    Speaker& copy = *target->speaker();
    copy.copyFrom(original);
    EXPECT_EQ(copy.operatingMode(), "M0");
    EXPECT_EQ(copy.settingText("profile"), "P2");
    EXPECT_EQ(copy.settingText("switch"), "B");
    EXPECT_EQ(parameterValue(copy, "ePID_DEVICE_LOGO_MODE"), 7);
    // The mark is carried over with the value, so the copied logo mode is due to be sent from the
    // copy too.
    EXPECT_FALSE(entryNamed(copy, "ePID_DEVICE_LOGO_MODE")->unset);
    EXPECT_FALSE(copy.isThrowEnabled());
    EXPECT_FLOAT_EQ(copy.equalizer()->peqGain(2), 4.5f);
    EXPECT_EQ(copy.equalizer()->peqBandCount(), Equalizer::dmvPeqBands);
}

TEST_F(SpeakerSettings, DmvModulesGetTheModulesEqualizerShape)
{
    // DMV modules have 7 PEQ bands and just the pass filter on the side their catalogue filters
    // use: HPF for "DMV340L", LPF for "DMVS18". Other products get 10 bands and both filters.
    const struct
    {
        const char* product;
        int bands;
        bool highPass;
        bool lowPass;
    } cases[] = {{"DMV340L", 7, true, false}, {"DMVS18", 7, false, true}, {"PLAIN", 10, true, true}};
    for (const auto& c : cases) {
        auto item = looseItem(c.product);
        Equalizer* equalizer = item->speaker()->equalizer();
        eq_data::FilterT key;
        EXPECT_EQ(equalizer->peqBandCount(), c.bands) << c.product;
        EXPECT_EQ(equalizer->findFilterKey(eq_data::FilterT(eq_data::HPF, 0, 0), 0, &key), c.highPass) << c.product;
        EXPECT_EQ(equalizer->findFilterKey(eq_data::FilterT(eq_data::LPF, 0, 0), 0, &key), c.lowPass) << c.product;
    }
}

TEST_F(SpeakerSettings, ASpeakerAnnouncesItsRemoval)
{
    auto item = looseItem("PLAIN");
    // A second speaker under the same item, made by hand so that the test can delete it while the
    // item lives on.
    auto* speaker = new Speaker(item.get());
    // The recorder watches the item, because the speaker is gone when the notice is examined.
    // Below, its pointer is only compared, not followed.
    NoticeRecorder recorder(item.get());
    delete speaker;
    ASSERT_FALSE(recorder.notices.empty());
    EXPECT_EQ(recorder.notices.front().source, speaker);
    EXPECT_EQ(recorder.notices.front().kind, Notice::Removed);
}

} // namespace
} // namespace zok::testing
