/*
 * Checks the equalizer that a parameter map builds for its first input and first output, in both
 * directions: a change of a named parameter must show in the equalizer's getters, and an equalizer
 * setter must land in the named parameter. The fixture hands out both sides of one map, so a test
 * writes on one and reads on the other. Parameter names count bands from 1 and the equalizer from
 * 0, so "EQ-3" is band 2. One test also attaches a device to see what a setter puts in the send
 * queue.
 */
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "devices/haverstrand/tests/HvTestDefinition.h"
#include "model/ProcessorEqualizer.h"

#include <QHostAddress>

#include <gtest/gtest.h>

namespace zok {
namespace {

using eq_data::FilterT;
using Role = ProcParamI::EqRole;

class HvEqualizerDataTest : public ::testing::Test
{
protected:
    // The name must exist in the test definition, because the lookup's result is dereferenced at
    // once.
    HvParameter& parameter(const char* name) { return *map.getParameter(QLatin1String(name)); }
    ProcessorEqualizer& analog() { return *map.inputs()[0]->equalizer()->channelEqualizer(); }
    ProcessorEqualizer& output() { return *map.outputs()[0]->equalizer()->channelEqualizer(); }

    // Built anew for each test, since the test framework makes a fresh fixture object each time,
    // so values set in one test don't reach the next.
    ProcParamMapKVQ7113 map{testing::haverstrandTestFile(), QStringLiteral("KVQ7113"), nullptr};
};

TEST_F(HvEqualizerDataTest, AnalogInputsHaveFiveBandsAndAFixedHighPass)
{
    ProcessorEqualizer& eq = analog();
    EXPECT_EQ(eq.peqBandCount(), 5);
    EXPECT_EQ(output().peqBandCount(), 10);
    EXPECT_EQ(eq.keyLookupMode(), HvEqualizerData::keyLookupByPosition);
    const FilterT highPass(eq_data::HPF, 0, 0);
    ASSERT_NE(eq.bandForFilter(highPass), nullptr);
    EXPECT_EQ(eq.filterFreqMinimum(highPass), 100.0f);
    // The range runs from 100 to 100.001, which pins the frequency in practice while the maximum
    // still lies above the minimum.
    EXPECT_FLOAT_EQ(eq.filterFreqMaximum(highPass), 100.001f);
    EXPECT_EQ(eq.filterSubtype(highPass), 2);

    HvParameter& hpf = parameter("IN-100.HPF_ENABLE");
    EXPECT_EQ(hpf.eqKey.kind(), eq_data::HPF);
    hpf.setValue(true);
    EXPECT_TRUE(eq.filterEnabled(highPass));
    hpf.setValue(false);
    EXPECT_FALSE(eq.filterEnabled(highPass));

    // A band's limits and start come from its definitions.
    EXPECT_EQ(eq.peqFreq(0), 1000.0f);
    EXPECT_EQ(eq.peqQMaximum(0), 10.0f);
    EXPECT_EQ(map.inputs()[0]->equalizer()->bands().size(), 5u);
    EXPECT_EQ(map.inputs()[0]->equalizer()->typeName(), "Processor Equalizer Data");
}

TEST_F(HvEqualizerDataTest, BandTypesGoBothWaysThroughTheChannelsList)
{
    HvParameter& type = parameter("OUT-1.EQ-1.TYPE");
    // In the output's type list 14 stands for the pair (6, 0). The way back is tested on the
    // second band, where type 3 with subtype 5 must select the item with ordinal 9.
    type.setValue(14);
    EXPECT_EQ(output().peqType(0), 6);
    EXPECT_EQ(output().peqSubtype(0), 0);

    output().setPEQType(1, 3u, 5u);
    ASSERT_NE(parameter("OUT-1.EQ-2.TYPE").enumItem(), nullptr);
    EXPECT_EQ(parameter("OUT-1.EQ-2.TYPE").enumItem()->ordinal, 9);

    // (6, 0) is only in the output list: an input band writes nothing.
    HvParameter& inputType = parameter("IN-100.EQ-1.TYPE");
    // The same kind of number goes through a different list here: 3 on an input means type 3,
    // subtype 8.
    inputType.setValue(3);
    EXPECT_EQ(analog().peqType(0), 3);
    EXPECT_EQ(analog().peqSubtype(0), 8);
    analog().setPEQType(0, 6u, 0u);
    EXPECT_EQ(inputType.enumItem()->ordinal, 3);
}

TEST_F(HvEqualizerDataTest, SwitchesHeldInvertedAndChannelValues)
{
    HvParameter& bypass = parameter("OUT-1.EQ.BYPASS");
    EXPECT_TRUE(bypass.isInvertedSwitch());
    // The parameter stores "bypassed" while the equalizer answers "enabled", so true reads as
    // disabled, and setEnabled(false) has to store true.
    bypass.setValue(true);
    EXPECT_FALSE(output().isEnabled());
    bypass.setValue(false);
    EXPECT_TRUE(output().isEnabled());
    output().setEnabled(false);
    EXPECT_TRUE(bypass.value().toBool());

    HvParameter& bandBypass = parameter("OUT-1.EQ-3.BYPASS");
    bandBypass.setValue(true);
    EXPECT_FALSE(output().isPEQEnabled(2));
    output().setPEQEnabled(2, true);
    EXPECT_FALSE(bandBypass.value().toBool());

    parameter("OUT-1.DELAY.TIME").setValue(12.5f);
    EXPECT_FLOAT_EQ(output().delay(), 12.5f);
    parameter("OUT-1.MUTE").setValue(true);
    EXPECT_TRUE(output().isMuted());
    output().setInvert(true);
    EXPECT_TRUE(parameter("OUT-1.POLARITY").value().toBool());

    HvEqualizerData& data = *map.outputs()[0]->equalizer();
    ProcParamI* found = nullptr;
    // The suffix is given without the channel and in lower case. A suffix that this output lacks,
    // such as "sens", returns false.
    ASSERT_TRUE(data.paramBySuffix(QStringLiteral("gain"), &found));
    EXPECT_EQ(found, &parameter("OUT-1.GAIN"));
    EXPECT_FALSE(data.paramBySuffix(QStringLiteral("sens"), &found));
    // The last argument is the band counted from 0, so 1 leads to the Q of "EQ-2".
    ASSERT_TRUE(map.outputs()[0]->eqParam(FilterT(eq_data::PEQ, 0, 1), Role::WidthRole, &found));
    EXPECT_EQ(found, &parameter("OUT-1.EQ-2.Q"));
    FilterT beyond(eq_data::PEQ, 0, 3);
    EXPECT_FALSE(map.outputs()[0]->resolveFilterOrdinal(&beyond));
}

TEST_F(HvEqualizerDataTest, AnEqualizerGainChangeQueuesOneSet)
{
    HaverstrandDevice device(QHostAddress(QHostAddress::LocalHost), 7621, {});
    map.attachDevice(&device);
    output().setGain(-6.0f);
    ASSERT_EQ(map.sendQueue().size(), 1u);
    EXPECT_EQ((*map.sendQueue().begin())->name(), "OUT-1.GAIN");
    EXPECT_EQ(parameter("OUT-1.GAIN").value().toFloat(), -6.0f);
    // The device is local to this test and is destroyed before the fixture's map, so the map has
    // to let go of it first. The flush then runs with no device attached.
    map.attachDevice(nullptr);
    map.flushSendQueue();
}

TEST_F(HvEqualizerDataTest, ABandRecordGivesItsParametersByTypeAndAnInvertedFlagReadsTheOtherWay)
{
    const HvEqualizerData::Band& band = map.inputs()[0]->equalizer()->bands().front();
    const struct
    {
        int kind;
        const char* name;
    } kinds[] = {{Role::EnableRole, "IN-100.EQ-1.BYPASS"},
                 {Role::BandTypeRole, "IN-100.EQ-1.TYPE"},
                 {Role::GainRole, "IN-100.EQ-1.GAIN"},
                 {Role::FrequencyRole, "IN-100.EQ-1.FREQ"},
                 {Role::WidthRole, "IN-100.EQ-1.Q"}};
    for (const auto& entry : kinds)
        EXPECT_EQ(band.paramForKind(entry.kind), &parameter(entry.name)) << entry.kind;
    // Kinds without a place in the record, a negative one included, give null instead of a
    // neighbouring parameter.
    for (int other : {0, 2, 7, 15, 17, 20, -1})
        EXPECT_EQ(band.paramForKind(other), nullptr) << other;
    HvEqualizerData::Band partial;
    // One slot is filled and the others keep their initial null, so asking for the width must
    // return null.
    partial.parameters[0] = &parameter("IN-100.EQ-1.BYPASS");
    EXPECT_EQ(partial.paramForKind(Role::WidthRole), nullptr) << "a parameter the band lacks";

    HvParameter& bypass = parameter("IN-100.EQ-1.BYPASS");
    ASSERT_TRUE(bypass.isInvertedSwitch());
    // The stored flag is true, yet effectiveBool() answers false, and the equalizer's band state
    // agrees with the effective value, not the stored one.
    bypass.setBool(true);
    EXPECT_FALSE(bypass.effectiveBool());
    EXPECT_FALSE(analog().isPEQEnabled(0));
    bypass.setBool(false);
    EXPECT_TRUE(bypass.effectiveBool());
    EXPECT_TRUE(analog().isPEQEnabled(0));
    HvParameter& stereo = parameter("IN-100.STEREO");
    stereo.setBool(true);
    EXPECT_TRUE(stereo.effectiveBool()) << "a plain flag reads as stored";
}

} // namespace
} // namespace zok
