/*
 * Checks the device parameter set of a speaker against the XML of the hand-made catalogue.
 * Segments become groups numbered from 2 and parameters become entries with ids from 1, and an
 * entry is reached by name, by group and id, or by a small kind number. Each entry carries an
 * "unset" mark: setting a value clears it, and valuesToSend() gives the entries without it. The
 * tests follow that path from a new set through setting, refusing and ordering values to the
 * defaults of particular products.
 */
#include "model/tests/SpeakerFixture.h"

#include "definitions/ParameterNames.h"
#include "definitions/ZokDefinitionFile.h"

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

class SpeakerParameterSet : public SpeakerFixture
{
};

// Of a new set only the crossover, which every product starts with, is due to be sent.
TEST_F(SpeakerParameterSet, EntriesStartUnsetAtTheirDefaultsInTheDevicesGroups)
{
    auto item = looseItem("DMW12");
    const SpeakerParameters& set = *item->speaker()->parameters();
    const std::vector<SpeakerParameters::Group>& groups = set.groups();
    ASSERT_EQ(groups.size(), 5u);
    const char* names[] = {"misc", "device", "User", "xover", "airloss"};
    // "misc" has a parameter in the XML, "unused", yet its group has no entries. The group itself
    // stays, so "device" is still number 3.
    const size_t counts[] = {0, 6, 1, 3, 1};
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].index, int(2 + i));
        EXPECT_EQ(groups[i].name, names[i]);
        EXPECT_EQ(groups[i].entries.size(), counts[i]) << names[i];
        for (const SpeakerParameters::Entry& entry : groups[i].entries) {
            EXPECT_EQ(entry.unset, entry.name != "ePID_DEVICE_ACTIVE_XOVER") << entry.name.toStdString();
            EXPECT_EQ(entry.group, groups[i].index);
        }
    }
    ASSERT_EQ(item->speaker()->parameters()->valuesToSend().size(), 1u);

    const SpeakerParameters::Entry* logo = entryNamed(*item->speaker(), "ePID_DEVICE_LOGO_MODE");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->value.toInt(), 3);
    // Ids count from 1 within a segment, and logo_mode is the fifth parameter of "device".
    EXPECT_EQ(logo->id, 5);
    const SpeakerParameters::Entry* crossover = entryNamed(*item->speaker(), "ePID_DEVICE_ACTIVE_XOVER");
    EXPECT_EQ(crossover->value.toInt(), 0);
    // The XML gives the limits of active_xover as labels. "dmv" is looked up in the xover_type
    // table and becomes 2, as "bypass" becomes 0 for the value above.
    EXPECT_EQ(crossover->value.maximum().toInt(), 2);
    const SpeakerParameters::Entry* fader = entryNamed(*item->speaker(), "ePID_USER_INPUT_FUNCGEN_FADER");
    ASSERT_NE(fader, nullptr);
    // The fader is an exception among the entries: it starts at -120, the lowest value its
    // definition allows, although its default is 0.
    EXPECT_EQ(fader->value.toFloat(), -120.0f);
    EXPECT_EQ(fader->value.defaultValue().toFloat(), 0.0f);
    EXPECT_EQ(entryNamed(*item->speaker(), "ePID_MISC_UNUSED"), nullptr);
}

TEST_F(SpeakerParameterSet, OnlyValuesOfTheEntrysTypeAreTakenAndTakingOneMarksItForSending)
{
    auto item = looseItem("DMW12");
    SpeakerParameters& set = *item->speaker()->parameters();
    int group = 0;
    int id = 0;
    ASSERT_TRUE(set.findByName("ePID_DEVICE_LOGO_MODE", group, id));
    EXPECT_EQ(group, 3);
    // The crossover is already due from the start, so later counts are taken relative to this one.
    const size_t due = set.valuesToSend().size();

    // A float is refused for this integer entry even though 3.0 equals its value, and the refused
    // call leaves the entry unset.
    EXPECT_FALSE(set.setById(group, id, Param(3.0f, 3.0f, 0.0f, 9.0f)));
    EXPECT_TRUE(entryNamed(*item->speaker(), "ePID_DEVICE_LOGO_MODE")->unset);

    // The return value tells whether the value changed, not whether it was taken. Setting 3 over
    // the default 3 gives false, yet the entry is now due to be sent. Setting 4 below gives true.
    EXPECT_FALSE(set.setById(group, id, intParameter(3)));
    EXPECT_FALSE(entryNamed(*item->speaker(), "ePID_DEVICE_LOGO_MODE")->unset);
    ASSERT_EQ(set.valuesToSend().size(), due + 1);
    EXPECT_EQ(set.valuesToSend().back()->toInt(), 3);
    EXPECT_TRUE(set.setById(group, id, intParameter(4)));

    // Marking the entry unset takes it off the sending list, which is back at its starting length.
    EXPECT_TRUE(set.markUnset(group, id));
    EXPECT_EQ(set.valuesToSend().size(), due);

    // Groups run from 2 to 6, so 0, 1, 7 and -1 lie outside them. The pair with id 99 has a real
    // group but no such entry.
    const struct
    {
        int group;
        int id;
    } missing[] = {{0, id}, {1, id}, {group, 99}, {7, 1}, {-1, 1}};
    int list = -1;
    int entry = -1;
    for (const auto& m : missing) {
        EXPECT_FALSE(set.findEntry(m.group, m.id, list, entry)) << m.group << "/" << m.id;
        EXPECT_FALSE(set.setById(m.group, m.id, intParameter(1)));
    }
    // Kinds run from 0 to 5. Kind 4 is the logo mode, so the 6 set below is read back through the
    // same kind.
    EXPECT_FALSE(set.setByKind(6, intParameter(1)));
    EXPECT_FALSE(set.setByKind(-1, intParameter(1)));
    EXPECT_TRUE(set.setByKind(4, intParameter(6)));
    Param value;
    EXPECT_TRUE(item->speaker()->speakerParameter(4, value));
    EXPECT_EQ(value.toInt(), 6);
    EXPECT_FALSE(item->speaker()->speakerParameter(6, value));
}

TEST_F(SpeakerParameterSet, ValuesAreSentGroupByGroupInListOrder)
{
    auto item = looseItem("DMW12");
    Speaker& speaker = *item->speaker();
    // The values are set in an order unlike that of the groups, with "airloss" first and the
    // profile last, so that the list below can only come from the order of the definition.
    ASSERT_TRUE(speaker.setSpeakerParameterByName("ePID_AIRLOSS_EQ_ENABLE", boolParameter(true)));
    ASSERT_TRUE(speaker.setSpeakerParameterByName("ePID_XOVER_SPEAKER_XOVER_FREQ", Param(90.0f, 0.0f, 0.0f, 0.0f)));
    ASSERT_TRUE(speaker.setSpeakerParameterByName("ePID_DEVICE_CARDIOID_IDX", intParameter(4)));
    ASSERT_TRUE(speaker.setSpeakerParameterByName("ePID_DEVICE_ACTIVE_PROFILE", intParameter(2)));

    const std::vector<Param*> values = speaker.parameters()->valuesToSend();
    // Addresses are compared, not values, so the list must point at the set's own entries.
    // ACTIVE_XOVER is among them without being set here because the start has already written it.
    const std::vector<const Param*> expected = {
        &entryNamed(speaker, "ePID_DEVICE_ACTIVE_PROFILE")->value, &entryNamed(speaker, "ePID_DEVICE_ACTIVE_XOVER")->value,
        &entryNamed(speaker, "ePID_DEVICE_CARDIOID_IDX")->value,
        &entryNamed(speaker, "ePID_XOVER_SPEAKER_XOVER_FREQ")->value, &entryNamed(speaker, "ePID_AIRLOSS_EQ_ENABLE")->value};
    EXPECT_EQ(std::vector<const Param*>(values.begin(), values.end()), expected);
}

TEST_F(SpeakerParameterSet, LocalValuesAreReplacedOnlyWhenTheyDiffer)
{
    auto item = looseItem("DMW12");
    SpeakerParameters& set = *item->speaker()->parameters();
    EXPECT_FALSE(set.localValue("x").isValid());
    EXPECT_TRUE(set.setLocalValue("x", 2.5f));
    EXPECT_FALSE(set.setLocalValue("x", 2.5f));
    EXPECT_TRUE(set.setLocalValue("x", 3.0f));
    // Names are case-sensitive: "X" gets 3.0 while "x" already holds 3.0, and the call still
    // reports a change because "X" is a separate value.
    EXPECT_TRUE(set.setLocalValue("X", 3.0f));
    EXPECT_EQ(set.localValue("x").toFloat(), 3.0f);
}

TEST_F(SpeakerParameterSet, DmvDefaultsFollowTheProduct)
{
    auto lItem = looseItem("DMV340L");
    const Speaker& dmvL = *lItem->speaker();
    EXPECT_TRUE(dmvL.parameters()->localValue(SpeakerParameters::throwEnabledName).toBool());
    // M0 marks P1 as its default profile, with value 1. A loose item counts as one box, which fits
    // T1 (1 to 2 boxes, value 11) and not T2 (3 up).
    EXPECT_EQ(dmvL.settingText("profile"), "P1");
    EXPECT_EQ(dmvL.settingText("throw"), "T1");
    EXPECT_EQ(parameterValue(dmvL, "ePID_DEVICE_ACTIVE_PROFILE"), 1);
    EXPECT_EQ(parameterValue(dmvL, "ePID_DEVICE_ACTIVE_THROW"), 11);

    auto subItem = looseItem("DMVS18");
    const Speaker& sub = *subItem->speaker();
    EXPECT_EQ(sub.settingText("cardioid"), "Front");
    // Whatever voicing "Front" names, a subwoofer starts at voicing and cardioid index 0.
    EXPECT_FALSE(entryNamed(sub, "ePID_DEVICE_ACTIVE_VOICING")->unset);
    EXPECT_FALSE(entryNamed(sub, "ePID_DEVICE_CARDIOID_IDX")->unset);
    EXPECT_EQ(parameterValue(sub, "ePID_DEVICE_ACTIVE_VOICING"), 0);
    EXPECT_EQ(parameterValue(sub, "ePID_DEVICE_CARDIOID_IDX"), 0);
    // A subwoofer starts at crossover 2 and other models at 0. Both are written values, so both
    // are due to be sent.
    EXPECT_EQ(parameterValue(sub, "ePID_DEVICE_ACTIVE_XOVER"), 2);
    EXPECT_FALSE(entryNamed(dmvL, "ePID_DEVICE_ACTIVE_XOVER")->unset);
    EXPECT_EQ(parameterValue(dmvL, "ePID_DEVICE_ACTIVE_XOVER"), 0);
    EXPECT_FALSE(sub.parameters()->localValue(SpeakerParameters::throwEnabledName).isValid());
    EXPECT_FALSE(sub.isThrowEnabled());

    auto plain = looseItem("PLAIN");
    // "PLAIN" is added without network data, so its speaker has no parameter set at all.
    EXPECT_EQ(plain->speaker()->parameters(), nullptr);
}

TEST_F(SpeakerParameterSet, NamesResolveToTheirGroupIdAndDefinition)
{
    const LoudspeakerParameterFile* file =
        loudspeakerParameters(DefinitionLibrary::instance()->findByIdent("DMV340L"));
    ASSERT_NE(file, nullptr);
    int group = -1;
    int id = -1;
    Param param;
    // "xover" is the fourth segment, hence group 5, and the frequency is its first parameter. The
    // returned Param also carries the limits of the definition.
    ASSERT_TRUE(parseParameterName(*file, "ePID_XOVER_SPEAKER_XOVER_FREQ", group, id, param));
    EXPECT_EQ(group, 5);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(param.value().kind(), ParamValue::FloatTag);
    EXPECT_EQ(param.minimumAsFloat(), 40.0f);
    EXPECT_EQ(param.maximumAsFloat(), 500.0f);
    ASSERT_TRUE(parseParameterName(*file, "ePID_XOVER_SPEAKER_XOVER_SLOPE", group, id, param));
    EXPECT_EQ(param.maximum().toInt(), 2);
    EXPECT_FALSE(parseParameterName(*file, "ePID_XOVER_SPEAKER_XOVER_TYPE", group, id, param));
    // The group already held 5 from the calls above, so this shows that a failed lookup does not
    // reset it to an invalid number.
    EXPECT_EQ(group, 5);

    const struct
    {
        int kind;
        bool found;
        int id;
    } kinds[] = {{0, true, 1}, {1, true, 2}, {2, true, 4}, {3, true, 3}, {4, true, 5}, {5, true, 6}, {6, false, 0}};
    // Kinds do not follow the order of the ids. Kind 2 is the voicing, id 4, and kind 3 the
    // crossover, id 3; the others are one below their id.
    for (const auto& k : kinds) {
        int kindGroup = -1;
        int kindId = -1;
        EXPECT_EQ(speakerParameterId(DefinitionLibrary::instance()->findByIdent("DMV340L"), k.kind, kindGroup, kindId),
                  k.found)
            << k.kind;
        if (k.found) {
            EXPECT_EQ(kindGroup, 3);
            EXPECT_EQ(kindId, k.id);
        }
    }
    int kindGroup = -1;
    int kindId = -1;
    // A product without device parameters and a null product both give false.
    EXPECT_FALSE(speakerParameterId(DefinitionLibrary::instance()->findByIdent("PLAIN"), 0, kindGroup, kindId));
    EXPECT_FALSE(speakerParameterId(nullptr, 0, kindGroup, kindId));
}

} // namespace
} // namespace zok::testing
