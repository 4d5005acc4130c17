/*
 * Checks the rules for the DMV product line: splitting mode names into profile and throw range,
 * deriving option groups from them, adjusting loaded data, and recognizing models by ident. The
 * helpers build modes in memory, so no package is needed. deriveDmvOptions works on one mode,
 * while applyDmvLoadRules works on all modes of an AcousticData, because keys and defaults depend
 * on how many ranges and profiles exist together.
 */
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/LoudspeakerParameterFile.h"
#include "definitions/OperatingMode.h"
#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"

#include <gtest/gtest.h>

using namespace zok;

namespace {

Modifier option(const QString& name)
{
    Modifier modifier;
    modifier.name = name;
    return modifier;
}

// Leaves the switch group out entirely when no switches are given, so findModifier has nothing to
// return for it.
OperatingMode modeNamed(const QString& name, const QStringList& switches = {})
{
    OperatingMode mode;
    mode.name = name;
    for (const QString& s : switches)
        mode.addOption(QStringLiteral("switch"), option(s));
    return mode;
}

// A missing group gives an empty list, so callers need no null check.
QStringList namesOf(const ModifierGroup* group)
{
    QStringList names;
    if (group) {
        for (const Modifier& m : group->options)
            names << m.name;
    }
    return names;
}

} // namespace

TEST(DmvModeName, SplitsSeriesRangeAndColour)
{
    struct Case
    {
        const char* name;
        // What remains of the name after series and range.
        const char* rest;
        int code;
        // Tells whether a throw range was read; without one both limits are 0.
        bool found;
        const char* rangeText;
        int minimum;
        int maximum;
    };
    // The space before x and the one after it are both optional, as "DMW12x 2+" and "x4" show.
    // 40000 does not fit 16 bits: the range text is kept as written, but the limits become 0 and
    // -1.
    const Case cases[] = {
        {"DMV340L x 3-8 BLUE", "BLUE", 4, true, "3-8", 3, 8},
        {"DMW12 x 2+ SNGL 100", "SNGL 100", 2, true, "2+", 2, -1},
        {"DMW12x 2+ SNGL 100", "SNGL 100", 2, true, "2+", 2, -1},
        {"  DMQ5M x4 WHITE ", "WHITE", 2, true, "4", 4, 4},
        {"DMV61F SAPPHIRE", "SAPPHIRE", 1, false, "", 0, 0},
        {"DMV261 GREY", "GREY", 3, false, "", 0, 0},
        {"DMV340 x 3-8 SNGL 60", "SNGL 60", 1, true, "3-8", 3, 8},
        {"Custom GREY", "Custom GREY", 1, false, "", 0, 0},
        // A missing number finds nothing; the rest starts where the reading stopped.
        {"DMV340 x -3 BLUE", "-3 BLUE", 1, false, "", 0, 0},
        {"DMV340 x 40000+ BLUE", "BLUE", 4, true, "40000+", 0, -1},
    };
    for (const Case& c : cases) {
        QString rest;
        QString rangeText;
        int code = 0;
        // Starts as true and code as 0, values that the rows without a range do not expect, so an
        // output left unwritten is noticed.
        bool found = true;
        OptionRange range;
        parseDmvOpModeName(QString::fromLatin1(c.name), rest, code, found, rangeText, range);
        EXPECT_EQ(rest, QString::fromLatin1(c.rest)) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(rangeText, QString::fromLatin1(c.rangeText)) << c.name;
        EXPECT_EQ(range.minimum, c.minimum) << c.name;
        EXPECT_EQ(range.maximum, c.maximum) << c.name;
    }
}

TEST(DmvModeOptions, ModeNameGivesProfileAndThrowOptions)
{
    // The text after the range names the profile and its code 2 becomes the value; the range text
    // "2+" names the throw option, whose value stays empty at this stage.
    OperatingMode mode = modeNamed("DMW12 x 2+ SNGL 100");
    deriveDmvOptions(mode);
    const ModifierGroup* profile = mode.findModifier("profile");
    ASSERT_TRUE(profile);
    ASSERT_EQ(profile->options.size(), 1);
    EXPECT_EQ(profile->options[0].name, "SNGL 100");
    EXPECT_EQ(profile->options[0].value, "2");
    EXPECT_FALSE(profile->options[0].isDefault);
    const ModifierGroup* throws = mode.findModifier("throw");
    ASSERT_TRUE(throws);
    ASSERT_EQ(throws->options.size(), 1);
    EXPECT_EQ(throws->options[0].name, "2+");
    EXPECT_EQ(throws->options[0].type, "throw");
    EXPECT_TRUE(throws->options[0].value.isEmpty());
    EXPECT_EQ(throws->options[0].range.minimum, 2);
    EXPECT_TRUE(throws->options[0].range.isOpen());

    OperatingMode plain = modeNamed("DMV61F SAPPHIRE");
    deriveDmvOptions(plain);
    // SAPPHIRE has code 1 and is the default here, whereas SNGL 100 with code 2 above is not.
    EXPECT_TRUE(plain.findModifier("profile")->options[0].isDefault);
    // A name without a range gives no throw group.
    EXPECT_FALSE(plain.findModifier("throw"));
}

// One plain switch followed by two cardioid ones forms a complete set and moves into a group of
// its own, numbered 0 to 2 in order with the first as default. With a single cardioid switch
// nothing is moved.
TEST(DmvModeOptions, CardioidSwitchesMoveIntoTheirOwnGroup)
{
    OperatingMode mode = modeNamed("DMV61F", {"Normal", "cardioid 1:1 rear", "cardioid 2:1 rear"});
    deriveDmvOptions(mode);
    const ModifierGroup* cardioid = mode.findModifier("cardioid");
    ASSERT_TRUE(cardioid);
    // The plain first option is renamed from "Normal" to "Front".
    EXPECT_EQ(namesOf(cardioid), QStringList({"Front", "cardioid 1:1 rear", "cardioid 2:1 rear"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cardioid->options[i].value, QString::number(i));
        EXPECT_EQ(cardioid->options[i].type, "cardioid");
        EXPECT_EQ(cardioid->options[i].isDefault, i == 0);
    }
    // The switch group is not left empty but gets a single "None".
    EXPECT_EQ(namesOf(mode.findModifier("switch")), QStringList({"None"}));

    OperatingMode two = modeNamed("DMV61F", {"Front", "cardioid 1:1"});
    deriveDmvOptions(two);
    EXPECT_FALSE(two.findModifier("cardioid"));
    EXPECT_EQ(namesOf(two.findModifier("switch")), QStringList({"Front", "cardioid 1:1"}));
}

TEST(DmvLoadRules, FourThrowRangesGetKeysThreeGetNone)
{
    AcousticData four;
    // Ranges are given out of order on purpose: keys have to follow the range, not the position of
    // the mode.
    for (const char* name : {"DMV340L x 6-8 BLUE", "DMV340L x 1 BLUE", "DMV340L x 4-5 BLUE", "DMV340L x 2-3 BLUE"})
        four.operatingModes.append(modeNamed(name));
    applyDmvLoadRules(LoudspeakerParameterFile(), 1, four);
    const char* keys[] = {"6_8_boxes", "flat", "4_5_boxes", "2_3_boxes"};
    for (int i = 0; i < 4; ++i) {
        const Modifier& throwOption = four.operatingModes[i].findModifier("throw")->options[0];
        EXPECT_EQ(throwOption.key, keys[i]);
        // The single box, "flat", is the default throw.
        EXPECT_EQ(throwOption.isDefault, i == 1);
    }
    const Modifier& last = four.operatingModes[0].findModifier("throw")->options[0];
    // In rising order the ranges are 1, 2-3, 4-5 and 6-8; counted from 0 the last one is 3. Its
    // upper limit of 8 is dropped, so it also covers longer arrays.
    EXPECT_EQ(last.value, "3");
    EXPECT_EQ(last.range.minimum, 6);
    EXPECT_TRUE(last.range.isOpen());

    // With three ranges the throw options are still derived, but their keys stay empty.
    AcousticData three;
    for (const char* name : {"DMV340L x 1 BLUE", "DMV340L x 2-3 BLUE", "DMV340L x 4-5 BLUE"})
        three.operatingModes.append(modeNamed(name));
    applyDmvLoadRules(LoudspeakerParameterFile(), 1, three);
    for (const OperatingMode& mode : three.operatingModes)
        EXPECT_TRUE(mode.findModifier("throw")->options[0].key.isEmpty());
}

TEST(DmvLoadRules, SingleProfileOfASingleModeBecomesTheDefaultZero)
{
    AcousticData acoustic;
    acoustic.operatingModes.append(modeNamed("DMV340L BLUE"));
    applyDmvLoadRules(LoudspeakerParameterFile(), 1, acoustic);
    const Modifier& profile = acoustic.operatingModes[0].findModifier("profile")->options[0];
    // BLUE reads as code 4 in the name table above, but a lone profile is renumbered to 0 and made
    // the default.
    EXPECT_EQ(profile.value, "0");
    EXPECT_TRUE(profile.isDefault);
}

// With 2 instead of 1 as the second argument no options are derived from the mode names, although
// this one contains a range.
TEST(DmvLoadRules, LaterFileFormatsOnlyNumberTheCrossoverFilters)
{
    LoudspeakerParameterFile parameters;
    parameters.enums["xover_type"].values = {{"bypass", 0}, {"dmv", 2}, {"variable", 1}};
    AcousticData acoustic;
    acoustic.operatingModes.append(modeNamed("DMV340L x 3-8 BLUE"));
    XoverFilter known;
    known.name = "DMV";
    XoverFilter unknown;
    unknown.name = "steep";
    acoustic.xoverFilters = {known, unknown};

    applyDmvLoadRules(parameters, 2, acoustic);
    EXPECT_TRUE(acoustic.xoverFilters[0].hasXoverIndex);
    // The filter name matches the enum label in any letter case, and the index is the value stored
    // with the label, 2 for "dmv". A name without a label, like "steep", leaves hasXoverIndex
    // false.
    EXPECT_EQ(acoustic.xoverFilters[0].xoverIndex, 2);
    EXPECT_FALSE(acoustic.xoverFilters[1].hasXoverIndex);
    EXPECT_TRUE(acoustic.operatingModes[0].modifierGroups.isEmpty());
}

// A parameter's default is seen in two forms: segments holds the label as written in the file,
// while findInSegment gives the enum value behind it. A change has to reach both, which is why
// both are checked after the rule has run.
TEST(DmvLoadRules, SubwoofersDefaultToTheLineCrossover)
{
    LoudspeakerParameterFile parameters;
    ASSERT_TRUE(parameters.read(
        "<Definitions><Table name='ENUM'><EnumType type='xover_type'><EnumValue label='bypass'>0</EnumValue>"
        "<EnumValue label='DMV'>2</EnumValue></EnumType></Table><Device type='speaker'><Segment name='device'>"
        "<Param name='active_xover' format='xover_type' default='Bypass'/></Segment></Device></Definitions>"));
    ASSERT_TRUE(parameters.findInSegment("device", "ePID_DEVICE_ACTIVE_XOVER"));
    ASSERT_EQ(parameters.findInSegment("device", "ePID_DEVICE_ACTIVE_XOVER")->defaultValue, "0");
    AcousticData acoustic;
    acoustic.type = AcousticType::Subwoofer;

    // A separate copy, so that the call for the other product line cannot affect the parameters
    // used afterwards.
    LoudspeakerParameterFile otherLine = parameters;
    applyDmvParameterFileRules("XQ12", 2, otherLine, &acoustic);
    EXPECT_EQ(otherLine.segments[0].parameters[0].defaultValue, "Bypass");

    applyDmvParameterFileRules("DMW118", 2, parameters, &acoustic);
    EXPECT_EQ(parameters.segments[0].parameters[0].defaultValue, "DMV");
    // The label "DMV" resolves to 2 through the xover_type enum, as "Bypass" resolved to 0 before.
    EXPECT_EQ(parameters.findInSegment("device", "ePID_DEVICE_ACTIVE_XOVER")->defaultValue, "2");
}

TEST(DmvProductLine, IdentTests)
{
    const auto definition = [](const char* ident) {
        ZokDefinitionFile file;
        file.ident = QString::fromLatin1(ident);
        return file;
    };
    // The ident has to start with the series name, so "XDMV" fails. Letter case is ignored for DMV
    // and DMW but not for DMQ.
    EXPECT_TRUE(isDmvProductLine(definition("dmv340")));
    EXPECT_TRUE(isDmvProductLine(definition("dmw118")));
    EXPECT_TRUE(isDmvProductLine(definition("DMQ320L")));
    EXPECT_FALSE(isDmvProductLine(definition("dmq320")));
    EXPECT_FALSE(isDmvProductLine(definition("XDMV")));
    EXPECT_TRUE(isDmvLModel(definition("DMQ320L")));
    EXPECT_FALSE(isDmvLModel(definition("DMV340")));
    // Subwoofers are DMV61F as an exact ident and DMW as an upper-case prefix; "DMV61FX" is
    // therefore refused.
    EXPECT_TRUE(isDmvSubwoofer(definition("DMV61F")));
    EXPECT_TRUE(isDmvSubwoofer(definition("DMW218")));
    EXPECT_FALSE(isDmvSubwoofer(definition("dmw218")));
    EXPECT_FALSE(isDmvSubwoofer(definition("DMV61FX")));

    ZokDefinitionFile module = definition("QK5-16");
    // The ident alone is not enough: without acoustic data the answer is false, and it turns true
    // once steerable is set.
    EXPECT_FALSE(isQk5Module(module));
    module.acousticData = std::make_unique<AcousticData>();
    module.acousticData->steerable = true;
    EXPECT_TRUE(isQk5Module(module));

    // isQk5ModuleIdent gets just a text and relies on the shared library for the definition behind
    // it; an ident not found there gives false.
    DefinitionLibrary::instance()->addDefinition(module);
    EXPECT_TRUE(isQk5ModuleIdent("QK5-16"));
    EXPECT_FALSE(isQk5ModuleIdent("QK5-99"));
    // The library is a process-wide instance, so it is deleted here to keep this entry away from
    // other tests.
    DefinitionLibrary::deleteInstance();
}
