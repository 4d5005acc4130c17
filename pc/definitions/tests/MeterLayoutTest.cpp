/*
 * Checks how a meter layout is read from XML and then searched: the defaults of level marks and
 * channel ranges, the order of the outputs, and the lookups of texts and levels. readLayout()
 * parses each inline document into a fresh layout, so the tests share no state.
 */
#include "definitions/MeterLayout.h"
#include "definitions/tests/DefinitionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;
using zok::testing::elementOf;

MeterLayout readLayout(const QString& xml)
{
    QDomDocument document;
    MeterLayout layout;
    layout.read(elementOf(document, xml));
    return layout;
}

TEST(MeterLayout, LevelMarksDefaultToTheMarkBefore)
{
    // With only max given, clip and limit take its 6, while min is -40 and the default level
    // follows min. In the second mark min is -30, so the default level is -30 too. MAX shows that
    // the case of attribute names does not matter.
    const MeterLayout layout = readLayout("<meters><output ident='o'><levels>"
                                          "<mref name='a' max='6'/><mref name='b' MAX='6' min='-30'/>"
                                          "</levels></output></meters>");
    ASSERT_EQ(layout.outputs.size(), 1);
    const MeterLevel& a = layout.outputs[0].levels[0];
    EXPECT_FLOAT_EQ(a.clip, 6.0f);
    EXPECT_FLOAT_EQ(a.limit, 6.0f);
    EXPECT_FLOAT_EQ(a.min, -40.0f);
    EXPECT_FLOAT_EQ(a.defaultLevel, -40.0f);
    EXPECT_FLOAT_EQ(a.zero, 0.0f);
    EXPECT_FLOAT_EQ(layout.outputs[0].levels[1].max, 6.0f);
    EXPECT_FLOAT_EQ(layout.outputs[0].levels[1].defaultLevel, -30.0f);
}

TEST(MeterLayout, RangesTakeWhatIsGiven)
{
    // One given end serves for both: last 4 alone means 4 to 4. With neither end the range is 0 to
    // 0.
    const MeterLayout layout = readLayout("<meters><input><input_range last='4'/><xover_range first='2'/>"
                                          "<output_range/></input></meters>");
    ASSERT_EQ(layout.inputs.size(), 1);
    const MeterDefinition& meter = layout.inputs[0];
    EXPECT_EQ(meter.input_range.first, 4);
    EXPECT_EQ(meter.input_range.last, 4);
    EXPECT_EQ(meter.xover_range.first, 2);
    EXPECT_EQ(meter.xover_range.last, 2);
    EXPECT_EQ(meter.output_range.first, 0);
    EXPECT_EQ(meter.output_range.last, 0);
    EXPECT_TRUE(meter.flag);
}

TEST(MeterLayout, OutputsAreOrderedByFirstChannelKeepingFileOrder)
{
    // "b" and "d" both start at channel 1, so the sort must be stable to keep them in file order.
    const MeterLayout layout = readLayout(
        "<meters><output ident='a'><output_range first='3'/></output><output ident='b'><output_range first='1'/></output>"
        "<output ident='c'><output_range first='2'/></output><output ident='d'><output_range first='1'/></output></meters>");
    QStringList order;
    for (const MeterDefinition& meter : layout.outputs)
        order << meter.ident;
    EXPECT_EQ(order, QStringList({"b", "d", "c", "a"}));
}

TEST(MeterLayout, DisplaysAndTexts)
{
    // The display for "other" sets neither side, so the input display stays empty.
    const MeterLayout layout = readLayout(
        "<meters><display conn='OUTPUT' name='Out' ref='r'/><display conn='other' name='x' ref='y'/>"
        "<output ident='amp'><display name='Amp' ref='A1'/><levels><mref name='peak' ref='x' max='1'/>"
        "<mref name='Peak' ref='y' max='2'/></levels></output>"
        "<output ident='noref'><display name='N'/></output></meters>");
    EXPECT_EQ(layout.outputDisplay.name, "Out");
    EXPECT_TRUE(layout.inputDisplay.name.isEmpty());
    // An empty ident gives the texts of the first output. An output whose display has no ref falls
    // back to the layout's output display, as an unknown ident does.
    EXPECT_EQ(layout.meterTexts("").name, "Amp");
    EXPECT_EQ(layout.meterTexts("AMP").name, "Amp");
    EXPECT_EQ(layout.meterTexts("noref").name, "Out");
    EXPECT_EQ(layout.meterTexts("missing").name, "Out");

    MeterLevel level;
    // An empty ref accepts the first mark of that name, here the one with max 1. A ref that is
    // given must match, in any case: "Y" picks the second mark and "z" finds none.
    ASSERT_TRUE(layout.findOutputLevel(level, "amp", "PEAK", ""));
    EXPECT_FLOAT_EQ(level.max, 1.0f);
    ASSERT_TRUE(layout.findOutputLevel(level, "amp", "peak", "Y"));
    EXPECT_FLOAT_EQ(level.max, 2.0f);
    EXPECT_FALSE(layout.findOutputLevel(level, "amp", "peak", "z"));
    EXPECT_FALSE(layout.findOutputLevel(level, "none", "peak", ""));
}

} // namespace
