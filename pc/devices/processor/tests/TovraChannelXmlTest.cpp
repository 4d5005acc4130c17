/*
 * Checks that a channel's values survive the way through XML: toChannelXml writes a KV72 channel
 * to an element, fromXml reads the element into a channel of a newly built map, and the two are
 * compared by parameter, equalizer and text. Another test feeds in unknown tags, unreadable values
 * and a number out of range to see what the channel makes of them.
 */
#include "devices/processor/tests/TovraMapFixture.h"
#include "model/LoadErrors.h"

#include <QStringList>

namespace zok::testing {
namespace {

using eq_data::FilterT;
namespace product = tovraProduct;

using TovraChannelXml = TovraMaps;

// Passes on only whether reading succeeded; what was collected in errors is dropped.
bool readChannel(TovraChanMap& channel, const juce::XmlElement& element)
{
    LoadErrors errors;
    return channel.fromXml(&element, QStringLiteral("3"), errors);
}

TEST_F(TovraChannelXml, AWrittenChannelReadsBackWithItsEqualizer)
{
    auto written = build("KV72");
    TovraChanMap& source = *written->input(1);
    const product::Input ids = product::input(1);
    ASSERT_TRUE(source.setParam(ids.aesTrim(), -3.5f, ParamManagerI::FromProgram, false));
    ASSERT_TRUE(source.setParam(ids.routing(), 2u, ParamManagerI::FromProgram, false));
    ASSERT_TRUE(source.setParam(ids.sourceName(), QStringLiteral("Stage Left"), ParamManagerI::FromProgram, false));
    // The meter is moved away from its start value of -100, so that the -100 found in the target
    // later shows it was not carried over.
    ASSERT_TRUE(source.setParam(ids.meter(), -20.0f, ParamManagerI::FromDevice, false));
    // These values go in through the equalizer, whose binding carries them to the parameters
    // compared below. They are numbers a float holds exactly, so the comparison can ask for
    // equality.
    eq(source).setPEQGain(1, 4.5f);
    eq(source).setFilterFreq(bandKey(source, eq_data::HPF, 0), 62.5f);
    eq(source).setFilterGain(bandKey(source, eq_data::LSF, 2), -6.0f);
    eq(source).setDelay(3.25f);

    const std::unique_ptr<juce::XmlElement> element = source.toChannelXml(QStringLiteral("input"), 2);
    EXPECT_EQ(element->getTagName(), "input");
    EXPECT_EQ(element->getStringAttribute("number"), "2");
    // Read only, transient and equalizer parameters stay out.
    EXPECT_EQ(childTags(*element),
              (QStringList{"PhysicalInputAESTrim", "PhysicalInputRouting", "PhysicalInputSourceName", "equalizer"}));
    // A number of -1 leaves the attribute out.
    EXPECT_FALSE(source.toChannelXml(QStringLiteral("output"), -1)->hasAttribute("number"));

    // A new map has only its defaults, so the values set above can reach it through the element
    // alone.
    auto fresh = build("KV72");
    TovraChanMap& target = *fresh->input(1);
    HeardValues listener;
    target.addListener(&listener);
    ASSERT_TRUE(readChannel(target, *element));
    for (int id : {ids.aesTrim(), ids.routing(), ids.sourceName(), ids.peqGain(1), ids.hpfFrequency(),
                   ids.shelfGain(2), ids.delay()})
        EXPECT_EQ(parameter(target, id).value(), parameter(source, id).value()) << id;
    EXPECT_EQ(parameter(target, ids.routing()).value(), QVariant(2u));
    EXPECT_EQ(parameter(target, ids.sourceName()).value(), QVariant(QStringLiteral("Stage Left")));
    EXPECT_FLOAT_EQ(parameter(target, ids.meter()).value().toFloat(), -100.0f);
    EXPECT_FLOAT_EQ(eq(target).peqGain(1), 4.5f);
    EXPECT_FLOAT_EQ(eq(target).delay(), 3.25f);
    // Read as the program sets values: whoever listens hears them.
    EXPECT_EQ(listener.count(ids.aesTrim()), 1);
    // Only the count of children is compared, since the node record inside differs from map to
    // map.
    EXPECT_EQ(target.toChannelXml(QStringLiteral("input"), 2)->getChildByName("equalizer")->getNumChildElements(),
              element->getChildByName("equalizer")->getNumChildElements());
}

// Reading succeeds as a whole although none of the five entries is used: a bad entry is skipped
// and does not end the reading. PEQGain names a known parameter, but equalizer values travel
// inside the equalizer element, so a plain tag for it has no effect.
TEST_F(TovraChannelXml, UnknownTagsAndUnreadableValuesChangeNothing)
{
    auto map = build("KV72");
    TovraChanMap& channel = *map->input(0);
    const product::Input ids = product::input(0);
    // Set beforehand, so that the unreadable word is seen to leave an existing value alone.
    ASSERT_TRUE(channel.setParam(ids.aesTrim(), 2.0f, ParamManagerI::FromProgram, false));
    const auto element = juce::parseXML(juce::String(R"(<input number="1">
        <Unknown val="4"/>
        <PhysicalInputAESTrim val="loud"/>
        <PhysicalInputRouting val="Satellite"/>
        <PhysicalInputMeter val="5"/>
        <PEQGain val="9"/>
    </input>)"));
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(readChannel(channel, *element));
    EXPECT_FLOAT_EQ(parameter(channel, ids.aesTrim()).value().toFloat(), 2.0f);
    EXPECT_EQ(parameter(channel, ids.routing()).value(), QVariant(0u));
    EXPECT_FLOAT_EQ(parameter(channel, ids.meter()).value().toFloat(), -100.0f);
    EXPECT_FLOAT_EQ(parameter(channel, ids.peqGain(0)).value().toFloat(), 0.0f);

    // A number beyond the parameter's range goes in as the program's values do.
    const auto beyond = juce::parseXML(juce::String(R"(<input><PhysicalInputAESTrim val="1e9"/></input>)"));
    // The 1e9 is limited to 20, just as setParam would limit it.
    ASSERT_TRUE(readChannel(channel, *beyond));
    EXPECT_FLOAT_EQ(parameter(channel, ids.aesTrim()).value().toFloat(), 20.0f);
    LoadErrors errors;
    EXPECT_FALSE(channel.fromXml(nullptr, QStringLiteral("3"), errors));
}

// The channel's text without the equalizer's node record, whose id each new map draws afresh.
juce::String valuesText(const juce::XmlElement& channel)
{
    // Works on a copy, because the caller still reads the element itself into the next map.
    juce::XmlElement copy(channel);
    if (juce::XmlElement* equalizer = copy.getChildByName("equalizer"))
        equalizer->deleteAllChildElementsWithTagName("node");
    return copy.toString();
}

// A band whose width the device holds keeps the user's Q through any number of
// readings and writings, at any gain.
TEST_F(TovraChannelXml, ACoupledQReadAndWrittenAgainIsTheSameText)
{
    for (const float gain : {0.0f, 4.5f, -12.0f}) {
        auto written = build("KV72");
        TovraChanMap& source = *written->input(0);
        eq(source).setPEQGain(0, gain);
        eq(source).setPEQQ(0, 3.0645175f);
        std::unique_ptr<juce::XmlElement> element = source.toChannelXml(QStringLiteral("input"), 1);
        const juce::String first = valuesText(*element);
        // Each cycle reads what the cycle before it wrote, so a small rounding error would add up
        // over the three rounds. For that reason the Q is compared exactly, without a tolerance,
        // and each text with the very first one.
        for (int cycle = 1; cycle <= 3; ++cycle) {
            auto fresh = build("KV72");
            TovraChanMap& target = *fresh->input(0);
            ASSERT_TRUE(readChannel(target, *element));
            EXPECT_EQ(eq(target).peqQ(0), 3.0645175f) << gain << " " << cycle;
            element = target.toChannelXml(QStringLiteral("input"), 1);
            EXPECT_EQ(valuesText(*element), first) << gain << " " << cycle;
        }
    }
}

} // namespace
} // namespace zok::testing
