/*
 * Tests the amplifier list, the Sablink node with its project XML, and the release of parameter
 * overrides when a node is deleted. Amplifiers live in two places, the saved settings and a
 * project list shared by the whole process, and registering one may rename it in place to keep
 * names unique. Reading a node from XML registers its named amplifiers too, so the XML tests use
 * the same fixture, which empties the list and isolates the settings. The last test needs no
 * settings: it builds two channel maps, ties them to a node and checks them once the node is gone.
 */
#include "core/WorkspaceSettings.h"
#include "devices/processor/Sablink.h"
#include "devices/processor/SablinkBoundedFilter.h"
#include "devices/processor/SablinkLegOverrides.h"
#include "devices/processor/TovraParamMap.h"
#include "model/LoadErrors.h"
#include "testing/TestSupport.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zok::testing::sablinkNode {
namespace {

using Value = PParam::ParamValue;

// Each test keeps the amplifier settings in a folder of its own and starts without
// project amplifiers.
class AmplifierSettings : public ::testing::Test
{
protected:
    AmplifierSettings()
    {
        WorkspaceSettings::deleteInstance();
        keepSettingsIn(folder.path());
        // The project list outlives a single test, so it is emptied both before and after each
        // one.
        projectAmplifiers().clear();
    }
    ~AmplifierSettings() override
    {
        projectAmplifiers().clear();
        WorkspaceSettings::deleteInstance();
    }

    // As a member it exists before the constructor body and outlasts the destructor body, so the
    // settings are closed while their folder is still there.
    QTemporaryDir folder;
};

// The project element's tests run under a German locale too.
using SablinkXml = AmplifierSettings;

// The arguments are in the order gain, voltage, power, impedance. The defaults differ from those
// of an empty AmplifierSpec (30, 80, 1600, 4), so a test can tell a value that was read from one
// that was filled in.
AmplifierSpec amp(const QString& name, double gain = 32.0, double voltage = 100.0, double power = 2000.0,
                  double impedance = 8.0)
{
    return AmplifierSpec{name, gain, voltage, power, impedance};
}

QStringList namesOf(const std::vector<AmplifierSpec>& list)
{
    QStringList names;
    for (const AmplifierSpec& a : list)
        names << a.name;
    return names;
}

TEST_F(AmplifierSettings, ProjectAmplifiersThatOnlyShareASavedNameAreNumbered)
{
    saveAmplifier(amp("Rack"));
    AmplifierSpec other = amp("Rack", 26.0);
    registerAmplifier(other);
    // "Rack" is saved with gain 32, so the one with gain 26 can't share the name and takes the
    // first free number, 2.
    EXPECT_EQ(other.name, "Rack(2)");
    AmplifierSpec third = amp("Rack(2)", 20.0);
    registerAmplifier(third);
    // "Rack(2)" now belongs to gain 26. The number is counted on from the bare name, giving
    // "Rack(3)" and not "Rack(2)(2)".
    EXPECT_EQ(third.name, "Rack(3)");

    // Equal within what the user can tell apart: kept as it is, added nowhere.
    AmplifierSpec same = amp("Rack", 32.005, 100.005, 2000.4, 8.005);
    registerAmplifier(same);
    EXPECT_EQ(same.name, "Rack");
    AmplifierSpec fourth = amp("Rack", 18.0);
    registerAmplifier(fourth);
    EXPECT_EQ(fourth.name, "Rack(4)");
    AmplifierSpec again = amp("Rack(2)", 26.0);
    registerAmplifier(again);
    // Matches the entry registered above in name and values, so it keeps its number and the list
    // doesn't grow.
    EXPECT_EQ(again.name, "Rack(2)");
    EXPECT_EQ(namesOf(loadAmplifierList()), QStringList({"Rack", "Rack(2)", "Rack(3)", "Rack(4)"}));
    EXPECT_DOUBLE_EQ(amplifierAt("Rack(3)").gain, 20.0);
    // An unknown name yields a default specification with an empty name, not an error.
    EXPECT_EQ(amplifierAt("Nothing").name, "");
    EXPECT_DOUBLE_EQ(amplifierAt("Nothing").power, 1600.0);
}

TEST_F(AmplifierSettings, TheListSortsNaturallyAndNamesASavedAmplifierOnce)
{
    saveAmplifier(amp("Amp 10"));
    saveAmplifier(amp("amp 2"));
    projectAmplifiers().push_back(amp("Amp 9"));
    projectAmplifiers().push_back(amp("Amp 10", 12.0));
    const std::vector<AmplifierSpec> list = loadAmplifierList();
    // Digits compare as numbers and case is ignored: 2, 9, 10. A plain text comparison would put
    // "Amp 10" before "Amp 9" and the lower-case name last.
    EXPECT_EQ(namesOf(list), QStringList({"amp 2", "Amp 9", "Amp 10"}));
    // "Amp 10" exists both saved with gain 32 and in the project with gain 12; the saved one wins
    // and hides the other.
    EXPECT_DOUBLE_EQ(list[2].gain, 32.0);
    EXPECT_DOUBLE_EQ(amplifierAt("Amp 10").gain, 32.0);
}

TEST_F(AmplifierSettings, UpdatingOverwritesTheSavedEntryOrSavesAnew)
{
    saveAmplifier(amp("First"));
    // The entry is found by its old name and replaced whole, so the rename leaves no second entry
    // behind.
    updateAmplifier("First", amp("Renamed", 20.0));
    EXPECT_EQ(namesOf(loadAmplifierList()), QStringList({"Renamed"}));

    projectAmplifiers().push_back(amp("Old"));
    projectAmplifiers().push_back(amp("New", 10.0));
    // Neither name is saved yet, so this saves a new entry and drops the project's amplifiers
    // under both the old and the new name. The gain of 11 checked below is from this call, not the
    // 10 of the dropped "New".
    updateAmplifier("Old", amp("New", 11.0));
    EXPECT_TRUE(projectAmplifiers().empty());
    const std::vector<AmplifierSpec> list = loadAmplifierList();
    ASSERT_EQ(namesOf(list), QStringList({"New", "Renamed"}));
    EXPECT_DOUBLE_EQ(list[0].gain, 11.0);

    QSettings& settings = *WorkspaceSettings::instance()->settings;
    // Looks beneath the list functions at the second stored entry, to pin the array name and the
    // keys under which amplifiers are saved.
    settings.beginReadArray("Amplifiers");
    settings.setArrayIndex(1);
    EXPECT_EQ(settings.childKeys(), QStringList({"gain", "impedance", "name", "power", "voltage"}));
    settings.endArray();
}

TEST(SablinkNames, InputLettersAndNumbers)
{
    // Inputs count from 1, so 1 to 4 map to A to D, and numbers on either side of that range give
    // "?".
    const struct
    {
        int number;
        const char* letter;
    } letters[] = {{0, "?"}, {1, "A"}, {4, "D"}, {5, "?"}, {-1, "?"}};
    for (const auto& c : letters)
        EXPECT_EQ(inputLetter(c.number), c.letter) << c.number;
    // The way back gives 0 for what is no input. Case matters, and the first character decides, so
    // "Dx" is still 4.
    const struct
    {
        const char* letter;
        int number;
    } numbers[] = {{"", 0}, {"a", 0}, {"A", 1}, {"Dx", 4}, {"E", 0}};
    for (const auto& c : numbers)
        EXPECT_EQ(inputNumber(c.letter), c.number) << c.letter;
}

// Both numbers count from 0; the other fields keep their defaults, including an amplifier without
// a name.
SablinkLeg leg(int index, int output)
{
    SablinkLeg l;
    l.index = index;
    l.outputChannel = output;
    return l;
}

TEST(SablinkNames, DescribeNamesTheInputAndEachLegsOutputWithItsBridgedPartner)
{
    TovraParamMap processor;
    for (int i = 0; i < 4; ++i) {
        // The output's index sits above the low eight bits of the channel key, beside the kind.
        // Output 3 alone gets a bridge flag of 1.
        auto output = std::make_unique<TovraChanMap>(&processor, 4, TovraParamMap::OutputKind | (i << 8));
        output->insertParam(PParam(QStringLiteral("Out%1AmpBridge").arg(i), 100 + i, i == 3 ? 1u : 0u, 0u, 1u));
        processor.appendOutput(std::move(output));
    }
    Sablink node;
    node.inputChannel = 2;
    node.legs = {leg(0, 0), leg(1, 3)};
    // Input 2 is B. Output indexes are shown counting from 1, so 0 reads as 1, and the bridged 3
    // reads as 4 followed by its partner, 3.
    EXPECT_EQ(node.describe(&processor), QString::fromUtf8("B \u2192 1,4-3"));
    // Without a processor there are no bridge flags to ask, so the partner is left out.
    EXPECT_EQ(node.describe(nullptr), QString::fromUtf8("B \u2192 1,4"));
    node.legs.push_back(leg(2, -1));
    node.inputChannel = 0;
    // A leg with output -1 shows as 0 by the same step of one, and input 0 has no letter.
    EXPECT_EQ(node.describe(nullptr), QString::fromUtf8("? \u2192 1,4,0"));
}

TEST(SablinkNames, SameSetupIgnoresPowerLegGainsAndListeningDistances)
{
    Sablink a;
    Sablink b;
    for (Sablink* s : {&a, &b}) {
        s->id = "Family/Model.sbk2";
        s->version = "B";
        s->inputChannel = 1;
        s->legs = {leg(0, 0)};
        s->legs[0].amp = amp("Rack");
    }
    // Three differences at once, in the fields that the comparison is meant to pass over.
    b.legs[0].amp.power = 10.0;
    b.legs[0].ampGain = 6.0;
    b.legs[0].listDist = 12.0;
    EXPECT_TRUE(a.sameSetup(b));
    b.legs[0].amp.voltage = 101.0;
    EXPECT_FALSE(a.sameSetup(b));
    // With no name on either side there is no chosen amplifier to compare, so the gain of 12 set
    // below makes no difference.
    a.legs[0].amp = AmplifierSpec();
    b.legs[0].amp = AmplifierSpec();
    b.legs[0].amp.gain = 12.0;
    EXPECT_TRUE(a.sameSetup(b));
    b.version = "C";
    EXPECT_FALSE(a.sameSetup(b));
}

// Parses and reads in one go, and drops the collected load errors. Named amplifiers among the legs
// end up in the project list, which the callers have to allow for.
std::unique_ptr<Sablink> readBack(const juce::String& xml)
{
    auto node = std::make_unique<Sablink>();
    LoadErrors errors;
    const std::unique_ptr<juce::XmlElement> element = juce::parseXML(xml);
    EXPECT_TRUE(element);
    EXPECT_TRUE(node->fromXml(element.get(), "1", errors));
    return node;
}

TEST_F(SablinkXml, TheProjectElementReadsBackAsItWasWritten)
{
    Sablink node;
    // The umlaut checks that text beyond ASCII survives the way to XML and back.
    node.id = QString::fromUtf8("Family/Mödel SNGL ZOKF.sbk2");
    node.version = "B";
    node.inputChannel = 3;
    node.legs = {leg(0, 1), leg(2, 5)};
    node.legs[0].amp = amp("Rack", 32.5);
    node.legs[0].ampGain = -1.25;
    node.legs[1].listDist = 7.5;
    // Kept as text so that the later comparison can show that writing doesn't alter the node: a
    // second writing must give the same string.
    const juce::String first = node.toXml()->toString();

    const std::unique_ptr<juce::XmlElement> element = node.toXml();
    EXPECT_EQ(element->getTagName(), "sablink");
    EXPECT_EQ(element->getFirstChildElement()->getTagName(), "node");
    const QStringList attributes = {"id", "version", "inputChannel"};
    // Attributes are compared by position, so a change in the order of writing fails here as well
    // as a missing name.
    for (int i = 0; i < attributes.size(); ++i)
        EXPECT_EQ(element->getAttributeName(i).toStdString(), attributes[i].toStdString());
    const juce::XmlElement* ampElement = element->getChildByName("legs")->getFirstChildElement()->getChildByName("amp");
    const QStringList ampAttributes = {"name", "maxgain", "voltage", "impedance", "power"};
    for (int i = 0; i < ampAttributes.size(); ++i)
        EXPECT_EQ(ampElement->getAttributeName(i).toStdString(), ampAttributes[i].toStdString());

    EXPECT_EQ(node.toXml()->toString(), first);
    const std::unique_ptr<Sablink> back = readBack(first);
    EXPECT_TRUE(back->sameSetup(node));
    EXPECT_DOUBLE_EQ(back->legs[0].ampGain, -1.25);
    EXPECT_DOUBLE_EQ(back->legs[1].listDist, 7.5);
    const juce::String legs = element->getChildByName("legs")->toString();
    EXPECT_EQ(back->toXml()->getChildByName("legs")->toString(), legs);
    // The numbers are the files' whatever the user's locale.
    EXPECT_TRUE(legs.contains("ampGain=\"-1.25\"")) << legs;
}

TEST_F(SablinkXml, ALegWithoutAmplifierGetsTheDefaultAndRegistersNothing)
{
    // The second child has another tag but is still counted as a leg, with defaults throughout:
    // two legs come back, the last one on output 0.
    const std::unique_ptr<Sablink> node = readBack(
        "<sablink id=\"a.sbk2\" version=\"C\"><legs><leg index=\"1\" outputChannel=\"2\"/><other/></legs></sablink>");
    ASSERT_EQ(node->legs.size(), 2u);
    EXPECT_EQ(node->inputChannel, 0);
    const AmplifierSpec& a = node->legs[0].amp;
    EXPECT_EQ(a.name, "");
    EXPECT_DOUBLE_EQ(a.gain, 30.0);
    EXPECT_DOUBLE_EQ(a.voltage, 80.0);
    EXPECT_DOUBLE_EQ(a.power, 1600.0);
    EXPECT_DOUBLE_EQ(a.impedance, 4.0);
    EXPECT_EQ(node->legs[0].index, 1);
    EXPECT_EQ(node->legs[1].outputChannel, 0);
    // The amplifiers of both legs are nameless, and those stay out of the project list.
    EXPECT_TRUE(projectAmplifiers().empty());

    const std::unique_ptr<Sablink> withAmp =
        readBack("<sablink><legs><leg><amp name=\"Met\" maxgain=\"20\"/></leg></legs></sablink>");
    // A name is enough to register the amplifier. The attributes that are absent take the
    // defaults, so gain is the 20 given and power is 1600.
    ASSERT_EQ(projectAmplifiers().size(), 1u);
    EXPECT_DOUBLE_EQ(projectAmplifiers()[0].gain, 20.0);
    EXPECT_DOUBLE_EQ(projectAmplifiers()[0].power, 1600.0);
}

TEST_F(AmplifierSettings, LegsOfOneAmplifierNumberedForASavedNameShareTheNumber)
{
    saveAmplifier(amp("Rack"));
    std::vector<AmplifierSpec> legs = {amp("Rack", 26.0), amp("Rack", 20.0), amp("Rack", 26.0), amp("Rack(2)", 20.0)};
    // The specifications are renamed in place through the pointers. Gain 26 clashes with the saved
    // 32 and becomes 2, gain 20 becomes 3, and the third leg equals the first and shares its 2.
    // The fourth asks for "Rack(2)", which is taken by gain 26, and lands on 3, where its values
    // already are.
    registerAmplifiers({&legs[0], &legs[1], &legs[2], &legs[3]});
    EXPECT_EQ(namesOf(legs), QStringList({"Rack(2)", "Rack(3)", "Rack(2)", "Rack(3)"}));
    AmplifierSpec later = amp("Rack", 26.0);
    registerAmplifier(later);
    // A registration on its own later finds the number given to the group, so reading the same
    // project again adds no entry.
    EXPECT_EQ(later.name, "Rack(2)");
    EXPECT_EQ(namesOf(loadAmplifierList()), QStringList({"Rack", "Rack(2)", "Rack(3)"}));
}

// A project may hold a Sablink of very many legs: writing and reading it takes time
// in proportion to them, whatever amplifiers they name (a walk of the leg list per
// leg took most of a minute to write these, one of the amplifier list per leg hours
// to read legs of distinct amplifiers).
TEST_F(SablinkXml, AHundredThousandLegsSaveAndReadInSeconds)
{
    constexpr int legCount = 100000;
    saveAmplifier(amp("Rack"));
    const struct
    {
        const char* what;
        std::function<AmplifierSpec(int)> ampOf;
        const char* lastName;
        std::size_t registered;
    } cases[] = {
        {"one amplifier", [](int) { return amp("Rack"); }, "Rack", 0},
        {"an amplifier each", [](int i) { return amp(QStringLiteral("Amp %1").arg(i)); }, "Amp 99999", legCount},
        {"values each under the saved name", [](int i) { return amp("Rack", 100.0 + i * 0.001); }, "Rack(100001)",
         legCount},
    };
    for (const auto& c : cases) {
        // Entries left by the case before would upset both the names and the count checked below.
        projectAmplifiers().clear();
        Sablink node;
        node.id = "many.sbk2";
        for (int i = 0; i < legCount; ++i) {
            node.legs.push_back(leg(i, i % 8));
            node.legs.back().amp = c.ampOf(i);
        }
        QElapsedTimer clock;
        clock.start();
        const std::unique_ptr<juce::XmlElement> element = node.toXml();
        // Returns the time so far and starts again from zero, so the reading below is timed
        // without the writing. The element is passed on in memory; turning it into text and
        // parsing that is not part of either time.
        const qint64 written = clock.restart();
        Sablink back;
        LoadErrors errors;
        ASSERT_TRUE(back.fromXml(element.get(), "1", errors));
        const qint64 read = clock.elapsed();
        // Stops the test on a wrong count, since the next lines use the last leg.
        ASSERT_EQ(back.legs.size(), std::size_t(legCount)) << c.what;
        EXPECT_EQ(back.legs.back().index, legCount - 1) << c.what;
        EXPECT_EQ(back.legs.back().amp.name, c.lastName) << c.what;
        EXPECT_EQ(projectAmplifiers().size(), c.registered) << c.what;
        EXPECT_EQ(element->getChildByName("legs")->getChildElement(legCount - 1)->getIntAttribute("index"),
                  legCount - 1);
        // Bounds for a loaded machine, far below what a walk per leg costs.
        constexpr qint64 boundMs = 10000;
        EXPECT_LT(written, boundMs) << c.what;
        EXPECT_LT(read, boundMs) << c.what;
    }
}

// Numbers that overflow, are no number or not finite give each field its default: a
// second reading names the same amplifier, and the file is written with numbers.
TEST_F(SablinkXml, HostileNumbersReadAsTheDefaults)
{
    // Overflow of the exponent, values that aren't finite, digits followed by a letter, and an
    // empty attribute.
    for (const char* hostile : {"1e999999999999999", "nan", "-inf", "+inf", "1e309", "4x", ""}) {
        projectAmplifiers().clear();
        const juce::String xml = juce::String(R"(<sablink inputChannel="%"><legs>
            <leg index="%" outputChannel="%" ampGain="%" listDist="%">
              <amp name="Rack amp" maxgain="%" voltage="%" impedance="%" power="%"/></leg></legs></sablink>)")
                                     .replace("%", hostile);
        // The project list is kept between the two readings. A NaN never equals itself, so one
        // that got through would fail to match its own earlier entry and the amplifier could be
        // numbered on the second pass; the unchanged name and the single entry rule that out.
        for (int reading = 0; reading < 2; ++reading) {
            const std::unique_ptr<Sablink> node = readBack(xml);
            ASSERT_EQ(node->legs.size(), 1u);
            const SablinkLeg& read = node->legs[0];
            EXPECT_EQ(node->inputChannel, 0) << hostile;
            EXPECT_EQ(read.index, 0) << hostile;
            EXPECT_EQ(read.outputChannel, 0) << hostile;
            EXPECT_EQ(read.ampGain, 0.0) << hostile;
            EXPECT_EQ(read.listDist, 0.0) << hostile;
            EXPECT_EQ(read.amp.name, "Rack amp") << hostile << " " << reading;
            EXPECT_EQ(read.amp.gain, 30.0) << hostile;
            EXPECT_EQ(read.amp.voltage, 80.0) << hostile;
            EXPECT_EQ(read.amp.impedance, 4.0) << hostile;
            EXPECT_EQ(read.amp.power, 1600.0) << hostile;
            const juce::String written = node->toXml()->getChildByName("legs")->toString();
            EXPECT_FALSE(written.containsIgnoreCase("nan") || written.containsIgnoreCase("inf")) << written;
        }
        EXPECT_EQ(projectAmplifiers().size(), 1u) << hostile;
    }
}

// A saved amplifier whose numbers are damaged in the settings takes the defaults.
TEST_F(AmplifierSettings, DamagedSavedNumbersReadAsTheDefaults)
{
    saveAmplifier(amp("Rack"));
    QSettings& settings = *WorkspaceSettings::instance()->settings;
    // Opens the saved entry again and overwrites two of its values. The name stays, so the lookup
    // below still finds it.
    settings.beginWriteArray(QStringLiteral("Amplifiers"), 1);
    settings.setArrayIndex(0);
    settings.setValue(QStringLiteral("gain"), QStringLiteral("nan"));
    settings.setValue(QStringLiteral("voltage"), QStringLiteral("1e999"));
    settings.endArray();
    const AmplifierSpec read = amplifierAt(QStringLiteral("Rack"));
    EXPECT_EQ(read.gain, 30.0);
    EXPECT_EQ(read.voltage, 80.0);
    // Defaults are applied field by field: the undamaged impedance keeps its saved 8 and doesn't
    // fall back to 4.
    EXPECT_EQ(read.impedance, 8.0);
}

// Starts at 20 with limits of -100 and 20000, wide enough to serve as a level (id 1, set to -3
// below) and as a frequency (id 2, under a bound of 80).
PParam floatParam(int id)
{
    PParam parameter(QStringLiteral("Level%1").arg(id), id, 0u, 0u, 0u);
    for (PParam::Record record : {PParam::ValueRecord, PParam::DefaultRecord, PParam::StoredRecord})
        parameter.setRecord(record, Value::real(20.0f));
    parameter.setRecord(PParam::MinimumRecord, Value::real(-100.0f));
    parameter.setRecord(PParam::MaximumRecord, Value::real(20000.0f));
    return parameter;
}

TEST(SablinkNode, DeletingTheNodeFreesEveryParameterItsOverridesHeld)
{
    TovraChanMap input(nullptr, 4);
    TovraChanMap output(nullptr, 4);
    for (TovraChanMap* map : {&input, &output}) {
        map->insertParam(floatParam(1));
        map->insertParam(floatParam(2));
        map->insertParam(PParam(QStringLiteral("Type"), 3, 0u, 0u, 5u));
    }
    // Disabled before the node exists, so finding it enabled at the end can't be just its initial
    // state.
    output.param(3)->toPParam()->setEnabled(false);

    auto node = std::make_unique<Sablink>();
    SablinkBoundedFilterBehavior::Setup setup;
    setup.bound = 80.0f;
    setup.frequencyParameter = 2;
    setup.typeParameter = 3;
    node->boundedHpf = std::make_unique<SablinkBoundedFilterBehavior>(&input, setup);
    // The output's parameters 2 and 3 follow those of the input, so the behaviour holds parameters
    // in two maps, and both have to be released.
    node->boundedHpf->addFollower(&output, eq_data::FilterT(), 2, 3);
    auto gain = std::make_unique<DeltaFloatParamOverride>();
    // One override spans parameter 1 of both maps; in each, the parameter is added with its value
    // of 0 before the override is attached.
    for (TovraChanMap* map : {&input, &output}) {
        gain->add(map, 1, 0.0f);
        gain->attach(map, 1);
    }
    node->overrides.insert(std::move(gain));
    // This one is given no parameters, so deleting the node also covers an override that holds
    // nothing.
    node->lpfOverride = std::make_unique<LPFParamOverride>();

    // The maps outlive the node. A parameter that still pointed to an override after this would
    // point to freed memory, hence the check of all three ids in both maps.
    node.reset();
    for (TovraChanMap* map : {&input, &output}) {
        for (int id : {1, 2, 3})
            EXPECT_EQ(map->params().at(id).paramOverride(), nullptr) << id;
        // With the overrides gone, a write must land in the parameter as given: -3 in, -3 out.
        EXPECT_TRUE(map->setParam(1, -3.0f, ParamManagerI::FromProgram, false));
        EXPECT_FLOAT_EQ(map->params().at(1).value().toFloat(), -3.0f);
    }
    EXPECT_FLOAT_EQ(input.params().at(1).value().toFloat(), -3.0f);
    EXPECT_TRUE(output.params().at(3).isEnabled());
}

} // namespace
} // namespace zok::testing::sablinkNode
