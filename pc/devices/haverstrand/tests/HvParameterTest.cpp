/*
 * Checks how a parameter stores, limits, converts and reports its value for each type in a small
 * definition text. The fixture reads that text, adds its parameters to a map and puts one shared
 * recorder on them, so the number of notifications tells whether a write counted as a change.
 * Writes come in as typed values, as text or from the device, and they differ in what they accept
 * and whether they are queued for sending. Further tests cover copies of the map, the text and XML
 * forms, and the iterator and group helpers.
 */
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HvEnum.h"
#include "devices/haverstrand/HvParameter.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace zok {
namespace {

// The three enumerations differ on purpose. The first has text values, two of them equal; the
// second has integers that differ from their positions (10 and 20 at 0 and 1); the third has
// integers equal to their positions. LEVEL has its own access mode, 'G', for the send queue test.
const char* definitionText =
    "<hv><Table name='enum'>"
    "<EnumType type='1' name='source' valtype='s'>"
    "<EnumValue label='None' clabel='-' x='Aus'>Off</EnumValue>"
    "<EnumValue label='Analog One'>Analog 1</EnumValue>"
    "<EnumValue label='Again'>Analog 1</EnumValue></EnumType>"
    "<EnumType type='2' name='mode'><EnumValue label='Low' clabel='L'>10</EnumValue>"
    "<EnumValue label='High'>20</EnumValue></EnumType>"
    "<EnumType type='3' name='switch'><EnumValue label='Off'>0</EnumValue>"
    "<EnumValue label='On' clabel='ON'>1</EnumValue></EnumType>"
    "</Table><Device><Segment name='OUT'>"
    "<Param name='GAIN' type='float' min='-80' max='12' def='1'/>"
    "<Param name='ZERO' type='float' min='-1' max='1' def='0'/>"
    "<Param name='COUNT' type='integer' min='0' max='100' def='5' save='1'/>"
    "<Param name='MUTE' type='boolean'/>"
    "<Param name='NAME' type='string' length='8'/>"
    "<Param name='SRC' type='enum' enum='1'/>"
    "<Param name='MODE' type='enum' enum='2'/>"
    "<Param name='SW' type='enum' enum='3'/>"
    "<Param name='LEVEL' type='float' axs='G' min='-100' max='0' meter='1'/>"
    "</Segment></Device></hv>";

class Recorder : public ParamChangeListener
{
public:
    void valueChanged(int parameterId, const QVariant& value) override { heard.emplace_back(parameterId, value); }
    std::vector<std::pair<int, QVariant>> heard;
};

class HvParameterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(definitions.read(QLatin1String(definitionText)));
        // The recorder goes on after each parameter is created, so initial values are not counted.
        for (const HvPDFParameter* definition : definitions.parameters())
            map.addParameter(definition)->addListener(&recorder);
    }

    HvParameter& parameter(const char* name) { return *map.getParameter(QStringLiteral("OUT.") + QLatin1String(name)); }
    // Counts notifications of the whole map, so a test that touches several parameters must add
    // them up.
    size_t heard() const { return recorder.heard.size(); }

    HaverstrandParameterDefinitionFile definitions;
    HaverstrandDataMap map{nullptr};
    Recorder recorder;
};

TEST_F(HvParameterTest, FloatsIgnoreChangesWithinTheToleranceAndClampOnce)
{
    HvParameter& gain = parameter("GAIN");
    EXPECT_EQ(gain.value(), QVariant(1.0f));
    // A step of 0.00005 from 1.0 is dropped, one of 0.0002 is kept and reported.
    gain.setFloat(1.00005f);
    EXPECT_EQ(heard(), 0u);
    gain.setFloat(1.0002f);
    ASSERT_EQ(heard(), 1u);
    EXPECT_EQ(recorder.heard[0].first, gain.id());
    EXPECT_FLOAT_EQ(recorder.heard[0].second.toFloat(), 1.0002f);

    // The value is clamped to 12 before it is compared, so the second write of 50 finds 12 already
    // stored and notifies nobody.
    gain.setFloat(50.0f);
    gain.setFloat(50.0f);
    EXPECT_EQ(heard(), 2u);
    EXPECT_EQ(gain.value(), QVariant(12.0f));
    gain.setValue(-200);
    EXPECT_EQ(gain.value(), QVariant(-80.0f));
    // Not a number is neither below nor above a limit, so clamping can't catch it; the write must
    // be dropped and the old value kept.
    gain.setFloat(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(gain.value(), QVariant(-80.0f));

    HvParameter& zero = parameter("ZERO");
    zero.setFloat(0.0f);
    // The three are 1.0002, 12 and -80. Neither the not-a-number write nor writing 0 over 0 adds
    // one.
    EXPECT_EQ(heard(), 3u);
    // Leaving zero counts even for a tiny step, so the tolerance is not one fixed distance for
    // every value.
    zero.setFloat(1e-9f);
    EXPECT_EQ(heard(), 4u);
    EXPECT_GT(zero.value().toFloat(), 0.0f);
}

TEST_F(HvParameterTest, TextsAreReadByType)
{
    HvParameter& mute = parameter("MUTE");
    const struct {
        const char* text;
        bool value;
    } cases[] = {{"FALSE", false}, {"1", true}, {"0", false}, {"", true}, {"False", false}, {"yes", true}};
    // "0" and "false" in either spelling clear the flag; the other texts, even the empty one, set
    // it.
    for (const auto& c : cases) {
        mute.setFromText(QLatin1String(c.text));
        EXPECT_EQ(mute.value(), QVariant(c.value)) << c.text;
    }

    HvParameter& count = parameter("COUNT");
    count.setFromText(QStringLiteral("42"));
    EXPECT_EQ(count.value(), QVariant(42u));
    const size_t before = heard();
    // Text that is not an unsigned number is ignored, "-3" included, whereas setInt(-5) below is
    // accepted and clamped to 0.
    for (const char* text : {"abc", "-3", ""})
        count.setFromText(QLatin1String(text));
    EXPECT_EQ(heard(), before);
    count.setFromText(QStringLiteral("1000"));
    EXPECT_EQ(count.value(), QVariant(100u));
    count.setInt(-5);
    EXPECT_EQ(count.value(), QVariant(0u));

    HvParameter& gain = parameter("GAIN");
    gain.setFromText(QStringLiteral("-3.5"));
    EXPECT_EQ(gain.value(), QVariant(-3.5f));
    // An unreadable text must leave the last value, not turn it into 0.
    gain.setFromText(QStringLiteral("loud"));
    EXPECT_EQ(gain.value(), QVariant(-3.5f));
}

TEST_F(HvParameterTest, EnumerationsStoreTheIndexAndAnswerTheItemsValue)
{
    HvParameter& source = parameter("SRC");
    ASSERT_NE(source.enumeration(), nullptr);
    // One item has three texts: its value "Off", its "x" text "Aus" for display, and its label
    // "None".
    EXPECT_EQ(source.value(), QVariant("Off"));
    EXPECT_EQ(source.displayText(), "Aus");
    EXPECT_EQ(source.enumText(), "None");

    // Two items hold this value. setValue() takes the first, at index 1, while setFromText() takes
    // the last, at index 2; their labels tell them apart.
    source.setValue(QStringLiteral("Analog 1"));
    EXPECT_EQ(source.value(), QVariant("Analog 1"));
    EXPECT_EQ(source.enumText(), "Analog One");
    // By text the last item of that text wins, unless an item's "x" is the text.
    source.setFromText(QStringLiteral("Analog 1"));
    EXPECT_EQ(source.enumText(), "Again");
    source.setFromText(QStringLiteral("Aus"));
    EXPECT_EQ(source.itemText(), "Off");
    const size_t before = heard();
    // A value that no item holds changes nothing through either way in.
    source.setValue(QStringLiteral("Dante 1"));
    source.setFromText(QStringLiteral("Dante 1"));
    EXPECT_EQ(heard(), before);

    HvParameter& mode = parameter("MODE");
    // The value 20 selects index 1. Reading and notifying give 20 back, but maximum() speaks of
    // the index and is 1 for two items.
    mode.setValue(20);
    EXPECT_EQ(mode.value(), QVariant(20));
    EXPECT_EQ(mode.valueText(), "20");
    EXPECT_EQ(recorder.heard.back().second, QVariant(20));
    EXPECT_EQ(mode.maximum(), QVariant(1));
    // setUInt() takes an index, not a value. 7 lies past the end, and the last item remains
    // selected.
    mode.setUInt(7);
    EXPECT_EQ(mode.enumText(), "High");
    // A text names an item of an integer enumeration by its value.
    mode.setValue(QStringLiteral("10"));
    EXPECT_EQ(mode.enumText(), "Low");

    const HvEnum& items = *map.enumeration(2);
    EXPECT_EQ(items.count(), 2);
    int index = -1;
    EXPECT_TRUE(items.indexOfValue(QVariant(20), index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(items.indexOfValue(QVariant(30), index));
    QVariant found;
    // Spaces around the label and repeated ones inside it don't matter for the match. The short
    // label works too, as "L" does for 10.
    EXPECT_TRUE(map.enumeration(1)->valueOfLabel(QStringLiteral("  Analog   One "), found));
    EXPECT_EQ(found, QVariant("Analog 1"));
    EXPECT_TRUE(items.valueOfLabel(QStringLiteral("L"), found));
    EXPECT_EQ(found, QVariant(10));
    // With two items, index 2 is the first one out of range. Lookups past either end report
    // failure, null or an empty item.
    EXPECT_FALSE(items.valueAt(2, found));
    EXPECT_EQ(items.item(-1).label, QString());
    EXPECT_EQ(items.item(0).description, "L");
    EXPECT_EQ(items.valueRecord(2), nullptr);
}

TEST_F(HvParameterTest, ACopyOfTheMapKeepsTheStoredValuesButNoListener)
{
    // Index 2 shares its value with index 1, so a copy made through the value could land on the
    // wrong item. The label "Again" proves that the index was kept.
    parameter("SRC").setUInt(2);
    parameter("GAIN").setFloat(-6.0f);
    const HaverstrandDataMap copy(map);
    HvParameter* source = copy.getParameter(QStringLiteral("OUT.SRC"));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->enumText(), "Again");
    EXPECT_EQ(copy.getParameter(QStringLiteral("OUT.GAIN"))->value(), QVariant(-6.0f));
    EXPECT_FALSE(source->hasListeners());
}

TEST_F(HvParameterTest, StringsAreCutBeforeTheyAreCompared)
{
    HvParameter& name = parameter("NAME");
    EXPECT_EQ(name.maxLength(), 8u);
    // Cut to eight characters this is "abcdefgh". The second text shares those eight, so it equals
    // the stored value after the cut and is not reported.
    name.setString(QStringLiteral("abcdefghij"));
    EXPECT_EQ(name.value(), QVariant("abcdefgh"));
    name.setString(QStringLiteral("abcdefghXYZ"));
    EXPECT_EQ(heard(), 1u);
}

TEST_F(HvParameterTest, OnlyPanelChangesWithSetAccessAreQueuedOnce)
{
    HvParameter& gain = parameter("GAIN");
    // Without a device attached a change is reported but not queued.
    gain.setFloat(2.0f);
    EXPECT_TRUE(map.sendQueue().empty());

    HaverstrandDevice device(QHostAddress(QHostAddress::LocalHost), 7621, {});
    map.attachDevice(&device);
    // A value from the device must reach listeners but not be queued, or it would be sent back to
    // where it came from.
    gain.applyFromDevice(3.0f);
    EXPECT_EQ(heard(), 2u);
    EXPECT_TRUE(map.sendQueue().empty());
    for (float value : {4.0f, 5.0f, 6.0f})
        gain.setFloat(value);
    parameter("LEVEL").setFloat(-10.0f);
    // Three writes leave one entry, since the queue is a set of parameters, not of values. LEVEL
    // changed as well, but its access mode keeps it out.
    EXPECT_EQ(map.sendQueue(), std::set<HvParameter*>{&gain});
    // Two up to the device's value, three panel writes and one for LEVEL make six.
    EXPECT_EQ(heard(), 6u);
    map.attachDevice(nullptr);
}

TEST_F(HvParameterTest, ValueTextsAndElements)
{
    HvParameter& gain = parameter("GAIN");
    // Floats are written with six significant digits, so 1.23456789 becomes 1.23457.
    gain.setFloat(1.23456789f);
    EXPECT_EQ(gain.valueText(), "1.23457");
    EXPECT_EQ(parameter("COUNT").valueText(), "5");
    EXPECT_EQ(parameter("MUTE").valueText(), "0");
    parameter("SRC").setUInt(1);
    EXPECT_EQ(parameter("SRC").valueText(), "Analog 1");
    HvParameter& name = parameter("NAME");
    // These seven characters fit the length of 8, so nothing is cut. The text form adds the outer
    // quotes and escapes the quote, backslash, line breaks and tab.
    name.setString(QStringLiteral("a\"\\\n\r\tb"));
    EXPECT_EQ(name.valueText(), "\"a\\\"\\\\\\n\\r\\tb\"");

    const auto element = [](const HvParameter& p) {
        const auto xml = p.toXml();
        return QString::fromStdString((xml->getTagName() + " " + xml->getStringAttribute("val")).toStdString());
    };
    gain.setFloat(1.5f);
    EXPECT_EQ(element(gain), "OUT.GAIN 1.5");
    // With a filter address the element is named after the role, "gain", in place of the full
    // parameter name.
    gain.setFilterAddress({eq_data::FilterT(), ProcParamI::GainRole, true});
    EXPECT_EQ(element(gain), "gain 1.5");
    HvParameter& mute = parameter("MUTE");
    mute.setFilterAddress({eq_data::FilterT(), ProcParamI::MuteRole, true});
    mute.setBool(true);
    EXPECT_EQ(element(mute), "mute 1");
    HvParameter& sw = parameter("SW");
    // The special kind changes the tag to "source". The attribute holds the item's short label, or
    // its label when it has none: "Off" at 0, "ON" at 1.
    sw.specialKind = HvParameter::SourceSelector;
    EXPECT_EQ(element(sw), "source Off");
    sw.setUInt(1);
    EXPECT_EQ(element(sw), "source ON");
    // The current item's name, also where the items' values are not their places.
    EXPECT_EQ(element(parameter("MODE")), "OUT.MODE L");
    EXPECT_EQ(element(name).left(8), "OUT.NAME");

    // Inversion changes what is displayed; the stored value stays true.
    mute.setInverted(true);
    EXPECT_EQ(mute.displayValue(), QVariant(false));
    EXPECT_EQ(mute.value(), QVariant(true));
}

TEST_F(HvParameterTest, LimitsFlagsAndListeners)
{
    HvParameter& count = parameter("COUNT");
    QVariant lower, upper, initial;
    count.limits(lower, upper, initial);
    EXPECT_EQ(lower, QVariant(0));
    EXPECT_EQ(upper, QVariant(100));
    EXPECT_EQ(initial, QVariant(5));
    EXPECT_EQ(parameter("GAIN").minimum(), QVariant(-80.0f));
    EXPECT_TRUE(count.isPersistent());
    EXPECT_FALSE(parameter("LEVEL").isPersistent());
    EXPECT_EQ(count.toHvParameter(), &count);
    EXPECT_EQ(count.toPParam(), nullptr);
    EXPECT_TRUE(count.isInt());
    EXPECT_TRUE(parameter("SRC").isEnum());
    // A parameter that is not an enumeration answers these calls with null, an empty text and -1.
    EXPECT_EQ(count.enumeration(), nullptr);
    EXPECT_EQ(count.enumText(), QString());
    EXPECT_EQ(count.indexOfText(QStringLiteral("x")), -1);

    Recorder second;
    count.addListener(&second);
    // Adding a listener again must not double its calls, and one removal is then enough to take it
    // off.
    count.addListener(&second);
    count.setInt(6);
    EXPECT_EQ(second.heard.size(), 1u);
    count.removeListener(&recorder);
    count.setInt(7);
    EXPECT_EQ(second.heard.size(), 2u);
    // It heard the change to 6 and was removed before the change to 7.
    EXPECT_EQ(recorder.heard.size(), 1u);
    count.removeListener(&second);
    EXPECT_FALSE(count.hasListeners());
}

TEST_F(HvParameterTest, IteratorsWalkTheIdOrderAndGroupsKeepTheFirst)
{
    // The map sorts by key, so the walk goes 1, 2, 3 whatever the order written here. The null
    // entry is returned as it is, so a loop must end on hasNext() and not on a null result; past
    // the end next() gives null as well.
    std::map<int, HvParameter*> byId{{3, &parameter("MODE")}, {1, &parameter("GAIN")}, {2, nullptr}};
    HvParameterIterator iterator(byId);
    std::vector<ProcParamI*> walked;
    while (iterator.hasNext())
        walked.push_back(iterator.next());
    EXPECT_EQ(walked, (std::vector<ProcParamI*>{&parameter("GAIN"), nullptr, &parameter("MODE")}));
    EXPECT_EQ(iterator.next(), nullptr);
    iterator.toFront();
    EXPECT_EQ(iterator.next(), &parameter("GAIN"));

    ParamGroup<HvParameter> group;
    group.insertById(ProcParamI::GainRole, &parameter("GAIN"));
    // The second insert under the same role is ignored, and the first parameter stays.
    group.insertById(ProcParamI::GainRole, &parameter("ZERO"));
    EXPECT_EQ(group.findById(ProcParamI::GainRole), &parameter("GAIN"));
    EXPECT_EQ(group.findById(ProcParamI::MuteRole), nullptr);
}

} // namespace
} // namespace zok
