/*
 * Checks how a speaker's settings are written to XML and read back: mode, switch, typed options,
 * device flags and the crossover. The tests read either an element that another speaker has
 * written or a hand-made text, then look at the speaker's settings, the parameters meant for the
 * device and the equalizer's filter band, which have to agree. Problems are gathered in
 * LoadErrors, where kind 0 holds refused modes and kind 1 refused options. A refused value doesn't
 * make the read fail; the speaker falls back to a usable setting.
 */
#include "model/tests/SpeakerFixture.h"
#include "model/tests/VenueTestSupport.h"

#include "core/TextFunctions.h"
#include "model/Equalizer.h"
#include "model/LoadErrors.h"

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

// The speaker is reached through its item, so the read helpers return the item and the test has to
// hold on to it while it uses the speaker.
class SpeakerFile : public SpeakerFixture
{
protected:
    // Reads the element into a new loose speaker of the product.
    std::unique_ptr<LineArrayItem> read(const char* product, const std::string& element, LoadErrors& errors,
                                        bool expectRead = true)
    {
        // A text that can't be parsed is noted as a failure and the item comes back with its
        // speaker unread.
        auto item = looseItem(product);
        const std::unique_ptr<juce::XmlElement> xml = parseXml(element.c_str());
        EXPECT_NE(xml, nullptr) << element;
        if (xml) {
            EXPECT_EQ(item->speaker()->fromXml(xml.get(), "3", errors), expectRead) << element;
        }
        return item;
    }

    // For elements that must read without a reported problem. Tests that expect reports use the
    // overload above and pass their own LoadErrors.
    std::unique_ptr<LineArrayItem> read(const char* product, const std::string& element)
    {
        LoadErrors errors;
        auto item = read(product, element, errors);
        EXPECT_TRUE(errors.isEmpty()) << element;
        return item;
    }

    // The search is by kind alone, with zeros for the rest. It yields the key under which the
    // equalizer really holds the band, and the other filter calls need that key.
    static eq_data::FilterT filterKey(Equalizer& equalizer, int kind)
    {
        eq_data::FilterT key;
        EXPECT_TRUE(equalizer.findFilterKey(eq_data::FilterT(uint8_t(kind), 0, 0), 0, &key)) << kind;
        return key;
    }

    static QStringList attributeNames(const juce::XmlElement& element)
    {
        QStringList names;
        for (int i = 0; i < element.getNumAttributes(); ++i)
            names << fromJuceString(element.getAttributeName(i));
        return names;
    }

    static const char* const crossoverNames[3];
};

// The tests use these by position: 0 is the frequency, 1 the slope and 2 the response.
const char* const SpeakerFile::crossoverNames[3] = {"ePID_XOVER_SPEAKER_XOVER_FREQ", "ePID_XOVER_SPEAKER_XOVER_SLOPE",
                                                    "ePID_XOVER_SPEAKER_XOVER_RESPONSE"};

TEST_F(SpeakerFile, TheThrowIsNotWrittenAndFollowsFromModeAndProfileWhenRead)
{
    auto item = looseItem("DMV340L");
    Speaker& speaker = *item->speaker();
    // T2 differs from T1, which the reader arrives at from mode M0 and profile P1. A copy that
    // ends with T1 therefore shows that the throw wasn't carried in the file.
    ASSERT_TRUE(speaker.applySetting("throw", "T2", false));
    ASSERT_EQ(speaker.settingText("switch"), "A");
    ASSERT_EQ(speaker.settingText("profile"), "P1");
    // 12345.5 has an exact float value, so it can be compared after the trip through text without
    // a tolerance.
    ASSERT_TRUE(speaker.setAirLossDistance(12345.5f));

    const std::unique_ptr<juce::XmlElement> element = throughFile(*speaker.toXml());
    ASSERT_TRUE(element->hasTagName("speaker"));
    EXPECT_EQ(attributeNames(*element),
              QStringList({"opmode", "modifier", "xover", "arrayLengthOptEnb", "airLossDistance", "airLossCompEnb"}));
    EXPECT_EQ(element->getStringAttribute("opmode"), "M0");
    EXPECT_EQ(element->getStringAttribute("modifier"), "A");
    EXPECT_EQ(element->getStringAttribute("xover"), "bypass");
    EXPECT_EQ(element->getStringAttribute("arrayLengthOptEnb"), "1");
    EXPECT_EQ(element->getStringAttribute("airLossDistance"), "12345.5");
    EXPECT_EQ(element->getStringAttribute("airLossCompEnb"), "0");
    QStringList children;
    for (const auto* child : element->getChildIterator())
        children << fromJuceString(child->getTagName());
    EXPECT_EQ(children, QStringList({"node", "modifier", "equalizer"}));
    const juce::XmlElement* modifier = element->getChildByName("modifier");
    EXPECT_EQ(modifier->getStringAttribute("type"), "profile");
    EXPECT_EQ(modifier->getStringAttribute("name"), "P1");

    auto copy = looseItem("DMV340L");
    // Puts the copy in another mode first, so that finding M0 afterwards proves the mode was read.
    ASSERT_TRUE(copy->speaker()->setOperatingMode("M1", false));
    LoadErrors errors;
    EXPECT_TRUE(copy->speaker()->fromXml(element.get(), "3", errors));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(copy->speaker()->operatingMode(), "M0");
    EXPECT_EQ(copy->speaker()->settingText("switch"), "A");
    EXPECT_EQ(copy->speaker()->settingText("profile"), "P1");
    EXPECT_EQ(copy->speaker()->settingText("throw"), "T1");
    EXPECT_EQ(copy->speaker()->parameters()->localValue(SpeakerParameters::airLossDistanceName).toFloat(), 12345.5f);
}

// A plain product writes just mode and switch. A DMV subwoofer adds the crossover, and a DMV
// module also adds the two flags for array length and air loss.
TEST_F(SpeakerFile, OnlyDmvModulesWriteDeviceAttributes)
{
    const struct
    {
        const char* product;
        QStringList attributes;
    } cases[] = {{"PLAIN", {"opmode", "modifier"}},
                 {"DMVS18", {"opmode", "modifier", "xover"}},
                 {"DMV330L", {"opmode", "modifier", "xover", "arrayLengthOptEnb", "airLossCompEnb"}}};
    for (const auto& c : cases) {
        auto item = looseItem(c.product);
        EXPECT_EQ(attributeNames(*item->speaker()->toXml()), c.attributes) << c.product;
    }
    auto sub = looseItem("DMVS18");
    EXPECT_EQ(sub->speaker()->toXml()->getStringAttribute("xover"), "dmv");
    // Index 1 is the variable crossover, so the text changes from "dmv" to "variable".
    ASSERT_TRUE(sub->speaker()->setSpeakerParameter(3, intParameter(1)));
    EXPECT_EQ(sub->speaker()->toXml()->getStringAttribute("xover"), "variable");
}

// "0" and "false" in any case switch a flag off, and other texts leave it on. The text isn't
// trimmed, so "false " with its trailing blank counts as on, as do an empty and a missing
// attribute.
TEST_F(SpeakerFile, FlagsReadFalseOnlyForZeroAndFalse)
{
    const struct
    {
        const char* attribute;
        bool on;
    } cases[] = {{" arrayLengthOptEnb='FALSE'", false}, {" arrayLengthOptEnb='0'", false},
                 {" arrayLengthOptEnb='yes'", true},    {" arrayLengthOptEnb=''", true},
                 {"", true},                            {" arrayLengthOptEnb='false '", true}};
    for (const auto& c : cases) {
        auto item = read("DMV340L", std::string("<speaker opmode='M0' modifier='A'") + c.attribute + "/>");
        EXPECT_EQ(item->speaker()->parameters()->localValue(SpeakerParameters::throwEnabledName).toBool(), c.on)
            << c.attribute;
        EXPECT_EQ(item->speaker()->isThrowEnabled(), c.on);
        // A missing "airLossCompEnb" reads as on.
        EXPECT_EQ(parameterValue(*item->speaker(), "ePID_AIRLOSS_EQ_ENABLE"), 1);
    }
}

TEST_F(SpeakerFile, RefusedModesAndOptionsFallBackToTheFirstAndAreReported)
{
    LoadErrors errors;
    // The unknown mode is reported with its name and replaced by Mode A with its first switch
    // option, A1. The empty modifier text adds no report of its own.
    auto unknownMode = read("PLAIN", "<speaker opmode='Mode Z' modifier=''/>", errors);
    EXPECT_EQ(errors.details(0), QList<QString>{"Mode Z"});
    EXPECT_FALSE(errors.has(1));
    EXPECT_EQ(unknownMode->speaker()->operatingMode(), "Mode A");
    EXPECT_EQ(unknownMode->speaker()->settingText("switch"), "A1");

    LoadErrors refused;
    auto refusedSwitch = read("PLAIN", "<speaker opmode='Mode B' modifier='Q'/>", refused);
    EXPECT_EQ(refused.details(1), QList<QString>{"Q"});
    EXPECT_EQ(refusedSwitch->speaker()->settingText("switch"), "B1");

    LoadErrors children;
    // Types are matched without regard to case, and the report uses the lower-case form. The
    // refused green puts the colour back to the first option, red, although blue stood before it.
    // The unknown child element is passed over without a report.
    auto refusedChild = read("PLAIN",
                             "<speaker opmode='Mode C' modifier=''><modifier type='COLOUR' name='blue'/>"
                             "<modifier type='Colour' name='green'/><other/></speaker>",
                             children);
    EXPECT_EQ(children.details(1), QList<QString>{"colour=green"});
    EXPECT_FALSE(children.has(0));
    EXPECT_EQ(refusedChild->speaker()->settingText("colour"), "red");

    // A file without "opmode" takes the default mode silently.
    auto bare = read("PLAIN", "<speaker/>");
    EXPECT_EQ(bare->speaker()->operatingMode(), "Mode A");
}

// Mode C has no switch options, so there is no switch text to write. Reading that element back
// must not be reported as a refused option.
TEST_F(SpeakerFile, AModeWithoutSwitchOptionsReadsBackWithoutAProblem)
{
    auto item = looseItem("PLAIN");
    ASSERT_TRUE(item->speaker()->setOperatingMode("Mode C", false));
    ASSERT_TRUE(item->speaker()->applySetting("colour", "blue", false));
    const std::unique_ptr<juce::XmlElement> element = item->speaker()->toXml();

    auto copy = looseItem("PLAIN");
    LoadErrors errors;
    EXPECT_TRUE(copy->speaker()->fromXml(element.get(), "3", errors));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(copy->speaker()->operatingMode(), "Mode C");
    EXPECT_EQ(copy->speaker()->settingText("colour"), "blue");
}

// An option left over from the old mode would be written as a modifier child and then refused on
// reading. Changing the mode has to drop it, which shows as index -1 and as an element without
// that child.
TEST_F(SpeakerFile, AnOptionTheNewModeLacksIsNeitherKeptNorWritten)
{
    // Each speaker picks an option, then moves to a mode without options of
    // that type; written and read back it keeps that mode and reports nothing.
    const struct
    {
        const char* product;
        const char* startMode;
        const char* type;
        const char* option;
        const char* mode;
        const char* switchOption;
    } cases[] = {{"PLAIN", "Mode C", "colour", "blue", "Mode A", "A1"},
                 {"DMV340L", "M0", "profile", "P2", "M3", "D"},
                 {"DMVS18", "S0", "cardioid", "Cardioid 2:1", "S1", "Plain"}};
    for (const auto& c : cases) {
        auto item = looseItem(c.product);
        Speaker& speaker = *item->speaker();
        ASSERT_TRUE(speaker.setOperatingMode(c.startMode, false));
        ASSERT_TRUE(speaker.applySetting(c.type, c.option, false)) << c.product;
        ASSERT_TRUE(speaker.setOperatingMode(c.mode, false)) << c.product;
        EXPECT_EQ(speaker.indexOfSetting(c.type), -1) << c.product;

        const std::unique_ptr<juce::XmlElement> element = speaker.toXml();
        EXPECT_EQ(element->getChildByName("modifier"), nullptr) << c.product;
        auto copy = looseItem(c.product);
        LoadErrors errors;
        EXPECT_TRUE(copy->speaker()->fromXml(element.get(), "3", errors));
        EXPECT_TRUE(errors.isEmpty()) << c.product;
        EXPECT_EQ(copy->speaker()->operatingMode(), c.mode) << c.product;
        EXPECT_EQ(copy->speaker()->settingText("switch"), c.switchOption) << c.product;
    }
}

TEST_F(SpeakerFile, ACardioidChildCountsOnlyForASubwooferAndAThrowChildNever)
{
    const char* element = "<speaker opmode='%1' modifier='%2'><modifier type='Cardioid' name='Cardioid 2:1'/>"
                          "<modifier type='throw' name='T2'/></speaker>";
    // This overload also checks that nothing was reported, so the children that don't count are
    // skipped silently.
    auto sub = read("DMVS18", QString(element).arg("S0", "Std").toStdString());
    EXPECT_EQ(sub->speaker()->settingText("cardioid"), "Cardioid 2:1");
    // The option is passed on to the device as an index: "Cardioid 2:1" becomes 4.
    EXPECT_EQ(parameterValue(*sub->speaker(), "ePID_DEVICE_CARDIOID_IDX"), 4);

    auto module = read("DMV340L", QString(element).arg("M0", "A").toStdString());
    EXPECT_EQ(module->speaker()->indexOfSetting("cardioid"), -1);
    EXPECT_EQ(module->speaker()->settingText("throw"), "T1");
}

// A number from 0 to 2 is taken as the index, and the words stand for one: "variable" for 1 and
// "dmv" for 2. Anything else, such as "5", "-1" or "1x", gives the product's default, which is 0
// for the module and 2 for the subwoofer. The subwoofer has no bypass, so that word gives 2 as
// well.
TEST_F(SpeakerFile, TheCrossoverTextGivesTheIndex)
{
    const struct
    {
        const char* product;
        const char* xover;
        int index;
    } cases[] = {{"DMV340L", "1", 1},      {"DMV340L", "2", 2},     {"DMV340L", "dmv", 2},   {"DMV340L", "weird", 0},
                 {"DMV340L", "5", 0},      {"DMV340L", "-1", 0},    {"DMV340L", "1x", 0},    {"DMV340L", "", 0},
                 {"DMVS18", "1", 1},       {"DMVS18", "weird", 2},  {"DMVS18", "5", 2},      {"DMVS18", "bypass", 2},
                 {"DMVS18", "variable", 1}};
    for (const auto& c : cases) {
        auto item = read(c.product, QString("<speaker xover='%1'/>").arg(c.xover).toStdString());
        EXPECT_EQ(parameterValue(*item->speaker(), "ePID_DEVICE_ACTIVE_XOVER"), c.index)
            << c.product << " " << c.xover;
        // The index counts as set even when it came from the fallback.
        EXPECT_FALSE(entryNamed(*item->speaker(), "ePID_DEVICE_ACTIVE_XOVER")->unset);
    }
}

// A subwoofer is judged by its low-pass band and a module by its high-pass band. Subtype 3 in that
// band means the variable crossover, index 1. Subtype 0, or a band of the other kind, leaves the
// default: 2 for the subwoofer and 0 for the module.
TEST_F(SpeakerFile, WithoutACrossoverTextTheEqualizersCrossoverBandDecides)
{
    const struct
    {
        const char* product;
        const char* band;
        int subtype;
        int index;
    } cases[] = {{"DMVS18", "lpf", 3, 1}, {"DMVS18", "hpf", 3, 2}, {"DMVS18", "lpf", 0, 2},
                 {"DMV340L", "hpf", 3, 1}, {"DMV340L", "lpf", 3, 0}, {"DMV340L", "hpf", 0, 0}};
    for (const auto& c : cases) {
        auto item = read(c.product, QString("<speaker><equalizer><%1><subtype val='%2'/></%1></equalizer></speaker>")
                                        .arg(c.band)
                                        .arg(c.subtype)
                                        .toStdString());
        EXPECT_EQ(parameterValue(*item->speaker(), "ePID_DEVICE_ACTIVE_XOVER"), c.index)
            << c.product << " " << c.band << " " << c.subtype;
    }
}

TEST_F(SpeakerFile, TheVariableCrossoverSendsTheEqualizersBand)
{
    auto item = looseItem("DMV340L");
    Speaker& speaker = *item->speaker();
    Equalizer& equalizer = *speaker.equalizer();
    const eq_data::FilterT key = filterKey(equalizer, eq_data::HPF);
    // The band is set up before the read, and the element has no equalizer child, so these values
    // are the ones the variable crossover finds.
    ASSERT_TRUE(equalizer.setFilterFreq(key, 600.0f));
    // 24 dB Linkwitz-Riley.
    ASSERT_TRUE(equalizer.setFilterSubtype(key, 15u));
    ASSERT_TRUE(equalizer.setFilterEnabled(key, false));

    const std::unique_ptr<juce::XmlElement> element = parseXml("<speaker opmode='M0' modifier='A' xover='1'/>");
    LoadErrors errors;
    ASSERT_TRUE(speaker.fromXml(element.get(), "3", errors));
    // Choosing the variable crossover switches the band on again, although it was switched off
    // above.
    EXPECT_TRUE(equalizer.filterEnabled(key));
    EXPECT_FLOAT_EQ(equalizer.filterFreq(key), 600.0f);
    Param frequency;
    ASSERT_TRUE(speaker.speakerParameterByName(crossoverNames[0], frequency));
    // The band keeps its 600 Hz, but the value for the device is held at 500.
    EXPECT_FLOAT_EQ(frequency.toFloat(), 500.0f);
    EXPECT_EQ(parameterValue(speaker, crossoverNames[1]), 1);
    EXPECT_EQ(parameterValue(speaker, crossoverNames[2]), 1);
    for (const char* name : crossoverNames)
        EXPECT_FALSE(entryNamed(speaker, name)->unset) << name;

    // Back to a crossover of the product: nothing of it is sent any more.
    const std::unique_ptr<juce::XmlElement> bypass = parseXml("<speaker opmode='M0' modifier='A' xover='0'/>");
    ASSERT_TRUE(speaker.fromXml(bypass.get(), "3", errors));
    for (const char* name : crossoverNames)
        EXPECT_TRUE(entryNamed(speaker, name)->unset) << name;
    // Compares addresses, not values: the frequency entry itself must be absent from the list,
    // whatever number it holds.
    for (const Param* value : speaker.parameters()->valuesToSend())
        EXPECT_NE(value, &entryNamed(speaker, crossoverNames[0])->value);
    // The product has no "bypass" filter: the default, switched off, at 50 Hz.
    EXPECT_FALSE(equalizer.filterEnabled(key));
    EXPECT_FLOAT_EQ(equalizer.filterFreq(key), 50.0f);
    EXPECT_EQ(equalizer.filterSubtype(key), 3);
}

TEST_F(SpeakerFile, TheProductsCrossoverSetsTheBandAndALowPassStaysBetween20And250Hz)
{
    // With the product's own crossover the filter data goes into the equalizer band, while the
    // three speaker crossover parameters stay unset.
    auto sub = read("DMVS18", "<speaker xover='dmv'/>");
    Equalizer& lowPass = *sub->speaker()->equalizer();
    const eq_data::FilterT lpf = filterKey(lowPass, eq_data::LPF);
    EXPECT_TRUE(lowPass.filterEnabled(lpf));
    EXPECT_FLOAT_EQ(lowPass.filterFreq(lpf), 250.0f);
    EXPECT_FLOAT_EQ(lowPass.filterFreqMinimum(lpf), 20.0f);
    EXPECT_FLOAT_EQ(lowPass.filterFreqMaximum(lpf), 250.0f);
    // A low-pass band in its through state keeps the product's characteristic
    // for when it leaves it.
    EXPECT_EQ(lowPass.bandForFilter(lpf)->thruSavedSubtype, 3u);
    for (const char* name : crossoverNames)
        EXPECT_TRUE(entryNamed(*sub->speaker(), name)->unset) << name;

    auto module = read("DMV340L", "<speaker xover='dmv'/>");
    Equalizer& highPass = *module->speaker()->equalizer();
    const eq_data::FilterT hpf = filterKey(highPass, eq_data::HPF);
    EXPECT_TRUE(highPass.filterEnabled(hpf));
    EXPECT_FLOAT_EQ(highPass.filterFreq(hpf), 90.0f);
    EXPECT_EQ(highPass.filterSubtype(hpf), 3);
    // The limit of 250 Hz belongs to the low pass; the high pass of a module may be set above it.
    EXPECT_GT(highPass.filterFreqMaximum(hpf), 250.0f);
}

TEST_F(SpeakerFile, ASpeakerWithoutItsProductReadsWithoutSettings)
{
    auto item = std::make_unique<LineArrayItem>(nullptr, QStringLiteral("PLAIN"));
    // The speaker is built while the library still has its product, and the library is deleted
    // afterwards, so the read has nothing to look modes or options up in. The item is declared
    // first because the speaker is built on it and must be destroyed before it.
    Speaker speaker(item.get());
    DefinitionLibrary::deleteInstance();
    const std::unique_ptr<juce::XmlElement> element =
        parseXml("<speaker opmode='Mode B' modifier='B2' xover='1'><modifier type='profile' name='P'/></speaker>");
    LoadErrors errors;
    // The read still succeeds. Mode B is reported because it can't be found, the speaker stays in
    // Mode A, and the profile has no text.
    EXPECT_TRUE(speaker.fromXml(element.get(), "3", errors));
    EXPECT_TRUE(errors.has(0));
    EXPECT_EQ(speaker.operatingMode(), "Mode A");
    EXPECT_EQ(speaker.settingText("profile"), QString());
}

} // namespace
} // namespace zok::testing
