/*
 * Builds data maps from definition files and checks how parameters are sorted into channels,
 * equalizers, meters and system parameters. Further tests cover copying and deleting a map and the
 * list of sources its routing monitor derives. No device is attached in these tests, so values are
 * set directly on the parameters and read back from the map, its channels or their equalizers. The
 * monitor works after the change that triggers it, so its tests must run the event loop before
 * they look at the result.
 */
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "devices/haverstrand/HvSourceRoutingMonitor.h"
#include "devices/haverstrand/tests/HvTestDefinition.h"
#include "model/ProcessorEqualizer.h"
#include "testing/MessageCapture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace zok {
namespace {

using Role = ProcParamI::EqRole;
using testing::haverstrandTestFile;
using testing::MessageCapture;

// Googletest builds a new fixture for each test, so values set on the map in one test do not reach
// the next.
class HvDataMapTest : public ::testing::Test
{
protected:
    // The map is a member and is already built when this runs. An empty definition stops the test
    // here, with one clear failure instead of a string of failed lookups.
    void SetUp() override { ASSERT_FALSE(haverstrandTestFile()->parameters().empty()); }

    // The name must exist in the test definition. A missing one is recorded with EXPECT_NE because
    // the ASSERT macros cannot be used in a function that returns a value.
    HvParameter& parameter(const char* name)
    {
        HvParameter* found = map.getParameter(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    QStringList channelTexts(const std::vector<HvChannelMap*>& maps) const
    {
        QStringList texts;
        for (const HvChannelMap* m : maps)
            texts << m->channel().toString();
        return texts;
    }
    // A vector of derived pointers does not convert to a vector of base pointers, so the pointers
    // are copied one by one into a vector of the base type.
    template <typename Map>
    QStringList texts(const std::vector<Map*>& maps) const
    {
        return channelTexts(std::vector<HvChannelMap*>(maps.begin(), maps.end()));
    }

    ProcParamMapKVQ7111 map{haverstrandTestFile(), QStringLiteral("KVQ7111"), nullptr};
};

TEST_F(HvDataMapTest, ChannelsFollowTheBankIdsAndCounts)
{
    // Analog, S/PDIF (none), Mix (MIX.COUNT 2), Generator, Dante.
    EXPECT_EQ(texts(map.inputs()), QStringList({"IN-100", "IN-101", "IN-102", "IN-103", "MIX-1", "MIX-2", "GENERATOR",
                                                "IN-300", "IN-301"}));
    EXPECT_EQ(map.inputCount(HvChannelInfo::Analog), 4);
    EXPECT_EQ(map.inputCount(HvChannelInfo::Spdif), 0);
    EXPECT_EQ(map.inputCount(HvChannelInfo::Dante), 2);
    // ZONE.COUNT 0 falls back to 4.
    EXPECT_EQ(texts(map.zones()), QStringList({"ZONE-A", "ZONE-B", "ZONE-C", "ZONE-D"}));
    EXPECT_EQ(texts(map.outputs()), QStringList({"OUT-1", "OUT-2"}));
    EXPECT_EQ(map.findChannelMap(HvChannelInfo(HvChannelInfo::Dante, 1)), map.inputs().back());
    EXPECT_EQ(map.findChannelMap(HvChannelInfo::output(5)), nullptr);

    // Outputs and Analog inputs have equalizers, the rest none.
    EXPECT_NE(map.inputs()[0]->equalizer(), nullptr);
    // Entry 7 is IN-300, the first Dante input, after four Analog inputs, two mixes and the
    // generator.
    EXPECT_EQ(map.inputs()[7]->equalizer(), nullptr);
    // Six matches the four Analog inputs and two outputs that have an equalizer; all channel maps
    // together would be 9 + 4 + 2 = 15.
    EXPECT_EQ(map.channels().size(), 6u);
    EXPECT_EQ(map.typeName(), "Processor Data Map");
    EXPECT_EQ(map.modelName(), "KVQ7111");
}

TEST(HvDataMapCounts, ZoneCountsAndOutOfRangeDefinitions)
{
    // Makes a minimal definition from a zone count and a list of input ids, the two things that
    // decide which channels a map gets here.
    const auto build = [](const char* zoneCount, const char* iids) {
        return testing::haverstrandFileOf(
            QStringLiteral("<hv><Table name='enum'><EnumType type='3' name='iid' var='IID'>%1</EnumType></Table>"
                           "<Device><Segment name='ZONE'><Param name='COUNT' type='integer' max='99' def='%2'/>"
                           "</Segment></Device></hv>")
                .arg(QLatin1String(iids), QLatin1String(zoneCount)));
    };
    HaverstrandDataMap eight(build("8", "<EnumValue>100</EnumValue>"), QStringLiteral("KVQ7113"), nullptr);
    ASSERT_EQ(eight.zones().size(), 8u);
    EXPECT_EQ(eight.zones().back()->channel().toString(), "ZONE-H");
    EXPECT_EQ(eight.inputCount(HvChannelInfo::Analog), 1);

    // Twelve zones and an Analog index 20 have names; 27 zones and an Analog index 30
    // go beyond the zones' letters, and bank 7 beyond the packing: refused, not
    // wrapped into other channels.
    HaverstrandDataMap twelve(build("12", "<EnumValue>120</EnumValue>"), QStringLiteral("KVQ7113"), nullptr);
    EXPECT_EQ(twelve.zones().size(), 12u);
    // The highest id of a bank sets its count: 120 alone gives indexes 0 to 20, so 21 inputs,
    // including those the list does not name.
    EXPECT_EQ(twelve.inputCount(HvChannelInfo::Analog), 21);
    EXPECT_EQ(twelve.inputs()[20]->channel().displayName(), QStringLiteral("Analog 21"));
    HaverstrandDataMap wide(build("27", "<EnumValue>130</EnumValue><EnumValue>101</EnumValue><EnumValue>700</EnumValue>"),
                            QStringLiteral("KVQ7113"), nullptr);
    // A count that is refused falls back to four zones; it is not cut down to the last letter.
    EXPECT_EQ(wide.zones().size(), 4u);
    // With 130 dropped, 101 is the highest Analog id left, which gives 1 + 1 = 2 inputs.
    EXPECT_EQ(wide.inputCount(HvChannelInfo::Analog), 2);
    // Besides the two Analog inputs there are five that need no id in the list. Id 700 adds none.
    EXPECT_EQ(wide.inputs().size(), 2u + 4u + 1u);
}

TEST_F(HvDataMapTest, MeterTableSystemParametersAndLookups)
{
    const int in101 = map.indexOfName(QStringLiteral("IN-101"));
    // A name without a row gives -1, which would turn into a huge index once cast to size_t, so
    // the test must stop here.
    ASSERT_GE(in101, 0);
    const HvMeterRange& row = map.meterTable()[size_t(in101)];
    EXPECT_EQ(row.levelMinimum, -100.0f);
    EXPECT_EQ(row.clipMaximum, 1.0f);
    // The meter table and the meter pairs run in parallel: one index finds the ranges in the first
    // and the level and clip parameters in the second.
    EXPECT_EQ(map.meterPairs()[size_t(in101)].first, &parameter("IN-101.LEVEL"));
    EXPECT_EQ(map.meterPairs()[size_t(in101)].second, &parameter("IN-101.CLIP"));
    EXPECT_EQ(map.indexOfName(QStringLiteral("IN-100")), -1);
    EXPECT_GE(map.indexOfName(QStringLiteral("SYSTEM")), 0);

    const auto isSystem = [&](const char* name) {
        return map.systemParameters().count(parameter(name).id()) == 1;
    };
    EXPECT_TRUE(isSystem("SYSTEM.IP/ADDRESS"));
    EXPECT_TRUE(isSystem("SETUP.SYSTEM.DEVICE_NAME"));
    EXPECT_FALSE(isSystem("SYSTEM.TEMPERATURE")); // a meter
    EXPECT_FALSE(isSystem("ZONE-A.MUTE"));

    ProcParamI* found = nullptr;
    // The suffix is written with a colon where the parameter's name has a slash, and it still has
    // to match.
    ASSERT_TRUE(map.paramBySuffix(QStringLiteral("IP:ADDRESS"), &found));
    EXPECT_EQ(found, &parameter("SYSTEM.IP/ADDRESS"));
    // The parameter exists, but this lookup does not find it; a channel's parameters are reached
    // through the channel, as with getChannelParameter() below.
    EXPECT_FALSE(map.paramBySuffix(QStringLiteral("ZONE-A.MUTE"), &found));

    // The capture has to exist before the failed lookup, which returns null and also logs one
    // line.
    MessageCapture capture;
    EXPECT_EQ(map.getParameter(QStringLiteral("X")), nullptr);
    EXPECT_EQ(capture.lines, QStringList({"Haverstrand: getParameter(X) NOT A PARAMETER"}));
    EXPECT_EQ(map.parameterAt(0), nullptr);
    EXPECT_EQ(map.getChannelParameter(HvChannelInfo::zone(0), QStringLiteral("MUTE")), &parameter("ZONE-A.MUTE"));
    EXPECT_NE(map.enumeration(4), nullptr);
}

TEST_F(HvDataMapTest, ParametersAreFiledByRole)
{
    // Band numbers in the name: "EQ-10." and "EQ-2" run straight into the key.
    EXPECT_EQ(parameter("IN-101.EQ-10.Q").eqKey.index(), 9u);
    // The key's index is the band number less one, so band 10 has index 9 and band 2 has index 1.
    // Q is filed as the width.
    EXPECT_EQ(parameter("IN-101.EQ-10.Q").eqRole, Role::WidthRole);
    EXPECT_EQ(parameter("IN-101.EQ-2FREQ").eqKey.index(), 1u);
    EXPECT_EQ(parameter("IN-101.EQ-2FREQ").eqRole, Role::FrequencyRole);
    // Band 0 is keyed but filed nowhere.
    EXPECT_EQ(map.findChannelMap(HvChannelInfo(HvChannelInfo::Analog, 1))->equalizer()->parametersById().count(
                  parameter("IN-101.EQ-0.GAIN").id()),
              0u);
    // A Dante input has no equalizer: its EQ keys are ignored.
    EXPECT_FALSE(parameter("IN-301.EQ.BYPASS").eqBound);
    // The map still knows the parameter by name, but the channel does not list it.
    EXPECT_EQ(map.inputs().back()->parametersById().count(parameter("IN-301.EQ.BYPASS").id()), 0u);
    // The generator files "IN-400." under its own name.
    EXPECT_EQ(parameter("IN-400.GAIN").eqRole, Role::GainRole);
    EXPECT_TRUE(parameter("IN-400.GAIN").eqBound);
    HvChannelMap* generator = map.findChannelMap(HvChannelInfo(HvChannelInfo::Generator, 0));
    EXPECT_EQ(generator->parametersById().size(), 2u);

    HvParameter& delayBypass = parameter("OUT-1.DELAY.BYPASS");
    EXPECT_TRUE(delayBypass.isInvertedSwitch());
    // The switch says "bypass" and the role says "enable", so the two have opposite senses and the
    // parameter must be marked as inverted.
    EXPECT_EQ(delayBypass.eqRole, Role::DelayEnableRole);
    EXPECT_EQ(parameter("OUT-1.SRC").specialKind, HvParameter::SourceSelector);
    EXPECT_EQ(parameter("IN-102.STEREO").channelProperty, HvParameter::ChannelStereoLink);
    EXPECT_EQ(parameter("ZONE-A.MUTE").eqRole, Role::MuteRole);
    EXPECT_EQ(parameter("OUT-1.EQ.COUNT").eqRole, Role::CountRole);

    ProcParamI* found = nullptr;
    // The suffix lookup on a channel ignores case, unlike the check of the mode's value.
    ASSERT_TRUE(map.outputs()[0]->paramBySuffix(QStringLiteral("mode"), &found));
    EXPECT_EQ(found, &parameter("OUT-1.MODE"));
    parameter("OUT-1.MODE").setValue(QStringLiteral("BTL"));
    // The pointer was found before the value was set; it is the same parameter, so the check sees
    // the new value.
    EXPECT_TRUE(HvChannelInfo::isBridgedOrConstantVoltageMode(found));
}

TEST(HvDataMapFiling, UnexpectedEqKeysAreReported)
{
    // The report is made while the map is being built, so the capture comes first and the test
    // builds a map of its own; the fixture's map exists before the test body starts.
    MessageCapture capture;
    const HaverstrandDataMap map(haverstrandTestFile(), QStringLiteral("KVQ7111"), nullptr);
    EXPECT_TRUE(capture.lines.contains(QStringLiteral("Unexpected parameter IN-101.EQ.WIDTH")))
        << capture.lines.join('\n').toStdString();
    // Band 0 is left out without a report, unlike the unknown key above.
    EXPECT_FALSE(capture.lines.join('\n').contains(QStringLiteral("EQ-0")));
}

TEST_F(HvDataMapTest, CopiesKeepValuesAndChannelsButNoListener)
{
    parameter("OUT-1.GAIN").setValue(-3.5f);
    parameter("IN-100.EQ-2.FREQ").setValue(250.0f);
    parameter("ZONE-A.PRIMARY_SRC").setValue(301);
    std::unique_ptr<HaverstrandDataMap> copy(map.clone());
    // The copy is held by a base pointer, so the cast checks that clone() kept the model's own
    // class.
    ASSERT_NE(dynamic_cast<ProcParamMapKVQ7111*>(copy.get()), nullptr);
    EXPECT_EQ(copy->getParameter(QStringLiteral("OUT-1.GAIN"))->value().toFloat(), -3.5f);
    EXPECT_EQ(copy->getParameter(QStringLiteral("ZONE-A.PRIMARY_SRC"))->value().toInt(), 301);
    // Values must also reach the copy's own equalizers. Bands count from zero there, so EQ-2 is
    // read as peqFreq(1).
    EXPECT_EQ(copy->outputs()[0]->equalizer()->channelEqualizer()->gain(), -3.5f);
    EXPECT_EQ(copy->inputs()[0]->equalizer()->channelEqualizer()->peqFreq(1), 250.0f);
    EXPECT_EQ(copy->inputs().size(), map.inputs().size());
    // Taking over values is not an edit and must leave nothing waiting to be sent.
    EXPECT_TRUE(copy->sendQueue().empty());
    EXPECT_NE(copy->getParameter(QStringLiteral("OUT-1.GAIN")), map.getParameter(QStringLiteral("OUT-1.GAIN")));
}

TEST(HvDataMapLifetime, DeletingAMapDeletesItsChannelsAndEqualizers)
{
    auto* map = new ProcParamMapKVQ7217(haverstrandTestFile(), QStringLiteral("KVQ7217"), nullptr);
    // A QPointer turns null when its object is deleted, so it can be examined after the map is
    // gone.
    QPointer<HvChannelMap> output = map->outputs()[0];
    QPointer<HvEqualizerData> equalizer = map->outputs()[0]->equalizer();
    const size_t children = map->getChildren().size();
    // Each channel map, then its equalizer data and that one's equalizer.
    EXPECT_EQ(children, map->inputs().size() + map->zones().size() + map->outputs().size() + 2 * 6);
    delete map;
    EXPECT_TRUE(output.isNull());
    EXPECT_TRUE(equalizer.isNull());
}

TEST(HvDataMapModels, UnknownModelsGetNoMap)
{
    // Null is the answer both for an unknown model and for a known one without a definition, so a
    // caller cannot tell the two apart by it.
    EXPECT_EQ(HaverstrandDataMap::createForModel(QStringLiteral("KVQ9000"), nullptr), nullptr);
    // No product definition is loaded for the known ones here.
    EXPECT_EQ(HaverstrandDataMap::createForModel(QStringLiteral("kvq7111d"), nullptr), nullptr);
}

// Counts the calls as well as keeping the last list, so that a test can tell "not called" from
// "called with the same list".
class SourceRecorder : public HvSourceRoutingMonitor::Listener
{
public:
    void sourcesUpdated(const std::vector<HvSourceEntry>& sources) override
    {
        ++calls;
        last = sources;
    }
    int calls = 0;
    std::vector<HvSourceEntry> last;
};

TEST_F(HvDataMapTest, RoutingMonitorPairsStereoInputsAfterTheChange)
{
    HvSourceRoutingMonitor& monitor = *map.routingMonitor();
    SourceRecorder recorder;
    monitor.addListener(&recorder);
    // Each entry holds the display name, the source code and the stereo flag. The list runs in
    // ascending order of code and offers one of the four zones.
    const std::vector<HvSourceEntry> unpaired = {
        {"Off", 0, false},       {"Analog 1", 100, false}, {"Analog 2", 101, false}, {"Analog 3", 102, false},
        {"Analog 4", 103, false}, {"Dante 1", 300, false},  {"Dante 2", 301, false},  {"Generator", 400, false},
        {"Mix 1", 500, false},    {"Mix 2", 501, false},    {"Zone A", 1000, false}};
    EXPECT_EQ(monitor.sources(), unpaired);

    int changed = 0;
    QObject::connect(&monitor, &HvSourceRoutingMonitor::sourcesChanged, [&changed] { ++changed; });
    parameter("IN-100.STEREO").setValue(true);
    parameter("IN-300.STEREO").setValue(true);
    // Nothing is recomputed inside the change.
    EXPECT_EQ(recorder.calls, 0);
    // Each of the two changes queued its own update, and they are not merged: the listener and the
    // signal both count two.
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.calls, 2);
    EXPECT_EQ(changed, 2);
    // A pair keeps the code of its first input, so "Analog 1+2" is 100 and 101 disappears. The
    // mixes become stereo too, although no parameter of theirs was set.
    const std::vector<HvSourceEntry> paired = {{"Off", 0, false},      {"Analog 1+2", 100, true}, {"Analog 3", 102, false},
                                               {"Analog 4", 103, false}, {"Dante 1+2", 300, true},  {"Generator", 400, false},
                                               {"Mix 1", 500, true},     {"Mix 2", 501, true},      {"Zone A", 1000, false}};
    EXPECT_EQ(recorder.last, paired);

    // An odd index is not watched: turning it on changes nothing.
    parameter("IN-100.STEREO").setValue(false);
    parameter("IN-300.STEREO").setValue(false);
    QCoreApplication::processEvents();
    // Taken after the events of the two switch-offs have run, so that a later call could only come
    // from IN-101.
    const int calls = recorder.calls;
    parameter("IN-101.STEREO").setValue(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.calls, calls);
    EXPECT_EQ(recorder.last, unpaired);

    SourceRecorder late;
    // Answers the given listener at once, without the event loop, and leaves the registered one
    // alone.
    monitor.updateSources(&late);
    EXPECT_EQ(late.calls, 1);
    EXPECT_EQ(recorder.calls, calls);
    // The recorder is a local and is destroyed before the fixture's map, so it must not stay
    // registered.
    monitor.removeListener(&recorder);
}

} // namespace
} // namespace zok
