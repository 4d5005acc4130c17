/*
 * Checks how meter parameters and a layout description become the list of meters to show.
 * Parameter names are parsed into a kind, a number and a suffix, matched with the layout's level
 * definitions, and turned into specs that hold one scale per matching level. The Yub and Kestor
 * builders differ in how they name, number and group the outputs, so each has its own tests. The
 * taper and the scale limits are tested by themselves, as is the choice of a layout.
 */
#include "service/MeterSpecs.h"

#include "definitions/AcousticData.h"
#include "definitions/OperatingMode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace zok;

// Clip sits at the top of the scale, the limit 6 below it, and the default at the bottom: a max of
// 24 gives clip 24 and limit 18.
MeterLevel level(const char* name, const char* ref, float max = 0.0f, float min = -40.0f)
{
    MeterLevel result;
    result.name = QLatin1String(name);
    result.ref = QLatin1String(ref);
    result.max = max;
    result.clip = max;
    result.limit = max - 6.0f;
    result.min = min;
    result.defaultLevel = min;
    return result;
}

// Leaves the output range and display texts at their defaults; tests that need them set them
// afterwards.
MeterDefinition definition(const char* ident, std::initializer_list<MeterLevel> levels)
{
    MeterDefinition meter;
    meter.ident = QLatin1String(ident);
    meter.levels = QVector<MeterLevel>(levels);
    return meter;
}

TEST(MeterTaper, TableEntriesAndPositionsStayWithinTheTable)
{
    EXPECT_FLOAT_EQ(meter_taper::entry(0), 0.0f);
    EXPECT_FLOAT_EQ(meter_taper::entry(1), 0.0333f);
    EXPECT_FLOAT_EQ(meter_taper::entry(25), 0.6401f);
    EXPECT_FLOAT_EQ(meter_taper::entry(50), 1.0f);
    // An index past the last entry, 50, gives that entry again.
    EXPECT_FLOAT_EQ(meter_taper::entry(51), 1.0f);
    // The arguments are value, minimum and maximum. Position 0 is the top of the scale and 1 the
    // bottom.
    EXPECT_FLOAT_EQ(meter_taper::position(0.0f, -40.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(meter_taper::position(-40.0f, -40.0f, 0.0f), 1.0f);
    // Halfway down the scale the law stands at entry 25.
    EXPECT_FLOAT_EQ(meter_taper::position(-20.0f, -40.0f, 0.0f), 0.6401f);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values that are not numbers, are infinite or lie off the scale, and scales that are empty or
    // unbounded. The last one is so wide that max minus min is close to the float limit.
    const float odd[][3] = {{nan, -40, 0}, {inf, -40, 0}, {-inf, -40, 0}, {-200, -40, 0}, {10, -40, 0},
                            {0, 0, 0},     {5, nan, 0},   {5, -inf, inf}, {1e38f, -1e38f, 1e38f}};
    for (const auto& c : odd) {
        const float p = meter_taper::position(c[0], c[1], c[2]);
        // Written as two comparisons that must hold, so a result that is not a number fails as
        // well.
        EXPECT_TRUE(p >= 0.0f && p <= 1.0f) << c[0] << " on " << c[1] << ".." << c[2] << " gave " << p;
    }
}

TEST(MeterScale, KeepsItsMarksInOrderAndTakesTheOffsetOffItsDefault)
{
    // The marks are kept in the order min, max, clip, limit, each bounded by the one before. A max
    // of -50 below a min of -40 is raised to -40 and clip and limit come down to it; a limit of -3
    // above a clip of -10 becomes -10. For dBu the zero offset is taken off the default, 0 - 20 =
    // -20, while for dBFS it is ignored.
    struct Case
    {
        const char* ref;
        float max, clip, limit, min, defaultLevel, zero;
        float wantMax, wantClip, wantLimit, wantDefault;
    } cases[] = {
        {"dbfs", -50, 0, 0, -40, -40, 0, -40, -40, -40, -40}, // min above max
        {"dbfs", 0, 6, -3, -40, -40, 0, 0, 0, -3, -40},        // clip above max
        {"dbfs", 0, -10, -3, -40, -40, 0, 0, -10, -10, -40},   // limit above clip
        {"dbfs", 0, 0, -6, -40, -40, -60, 0, 0, -6, -40},      // dBFS keeps its default
        {"dbu", 24, 24, 18, -40, 0, 20, 24, 24, 18, -20},      // the bar starts at 0 dBu
        {"DBFS", 0, 0, -6, -40, -12, 5, 0, 0, -6, -12},        // names without case
    };
    for (const Case& c : cases) {
        MeterLevel source;
        source.ref = QLatin1String(c.ref);
        source.max = c.max, source.clip = c.clip, source.limit = c.limit, source.min = c.min;
        source.defaultLevel = c.defaultLevel, source.zero = c.zero;
        const MeterScale scale(source, 7, true);
        // The scale keeps the spelling it was given, even though the ref is matched without regard
        // to case.
        EXPECT_EQ(scale.name, QLatin1String(c.ref));
        EXPECT_EQ(scale.id, 7);
        EXPECT_FLOAT_EQ(scale.max, c.wantMax) << c.ref << " " << c.max;
        EXPECT_FLOAT_EQ(scale.clip, c.wantClip) << c.ref << " " << c.clip;
        EXPECT_FLOAT_EQ(scale.limit, c.wantLimit) << c.ref << " " << c.limit;
        EXPECT_FLOAT_EQ(scale.defaultLevel, c.wantDefault) << c.ref << " " << c.zero;
    }
}

TEST(MeterNames, ParseByTheFirstKeywordAndTheDigitsAfterIt)
{
    // A name parses when digits follow the keyword directly, then an underscore, then at least one
    // more character. So OUTPUT3_COMP_GAINREDUCE gives number 3 and the suffix comp_gainreduce in
    // lower case, whereas OUTPUT3 and OUTPUT3_ give nothing.
    struct Case
    {
        const char* name;
        bool parses;
        int kind;
        int number;
        const char* suffix;
    } cases[] = {
        {"eMID_SNAPSHOT_OUTPUT3_COMP_GAINREDUCE", true, OutputMeterKind, 3, "comp_gainreduce"},
        {"eMID_SNAPSHOT_INPUT1_PREDSP", true, InputMeterKind, 1, "predsp"},
        {"ePID_output12_PostDsp", true, OutputMeterKind, 12, "postdsp"},
        // "output" is looked for before "input", "input" before "xover".
        {"INPUT1_OUTPUT2_LEVEL", true, OutputMeterKind, 2, "level"},
        {"XOVER1_INPUT4_LEVEL", true, InputMeterKind, 4, "level"},
        {"eMID_XOVER2_LEVEL", true, CrossoverMeterKind, 2, "level"},
        {"eMID_OUTPUT_LEVEL", false, 0, 0, ""},
        {"eMID_OUTPUT3", false, 0, 0, ""},
        {"eMID_OUTPUT3_", false, 0, 0, ""},
        {"eMID_OUTPUT3-LEVEL", false, 0, 0, ""},
        // The first "output" decides, even when a later one would parse.
        {"OUTPUTS_OUTPUT1_LEVEL", false, 0, 0, ""},
        {"eMID_LIMITER_GAINREDUCE", false, 0, 0, ""},
        {"", false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        ParsedMeterName parsed;
        ASSERT_EQ(parseMeterParameterName(QLatin1String(c.name), parsed), c.parses) << c.name;
        // For a name that does not parse, the contents of the result are left unchecked.
        if (!c.parses)
            continue;
        EXPECT_EQ(parsed.kind, c.kind) << c.name;
        EXPECT_EQ(parsed.number, c.number) << c.name;
        EXPECT_EQ(parsed.suffix, QLatin1String(c.suffix)) << c.name;
    }
}

// A governor module of 2 low and 6 mid drivers: an input with both scales, eight
// outputs, output 3 with a gain reduction, a ninth output and a crossover meter.
TEST(YubMeterSpecs, GroupTheOutputsByBandAndShowTheDbuInputFirst)
{
    // The input has two levels of the same name and different refs, so one parameter must produce
    // two scales.
    MeterLayout layout;
    layout.inputs = {definition("input", {level("predsp", "dbfs"), level("predsp", "dbu", 24, -40)})};
    MeterDefinition outputs = definition("amp", {level("postdsp", "dbfs"), level("comp_gainreduce", "dbfs", 20, 0)});
    // One definition serves outputs 1 to 9.
    outputs.output_range.first = 1;
    outputs.output_range.last = 9;
    layout.outputs = {outputs};

    QVector<MeterParameter> parameters = {{QStringLiteral("eMID_SNAPSHOT_INPUT1_PREDSP"), 1},
                                          {QStringLiteral("eMID_SNAPSHOT_INPUT1_POSTDSP"), 2}};
    // Inputs take ids 1 and 2, so the level of output n gets id n + 2: output 3 has id 5. The gain
    // reduction uses 100, well clear of this run.
    int id = 3;
    for (int output = 1; output <= 9; ++output) {
        parameters.append({QStringLiteral("eMID_SNAPSHOT_OUTPUT%1_POSTDSP").arg(output), id++});
        if (output == 3)
            parameters.append({QStringLiteral("eMID_SNAPSHOT_OUTPUT3_COMP_GAINREDUCE"), 100});
    }
    parameters.append({QStringLiteral("eMID_SNAPSHOT_XOVER1_POSTDSP"), 200});

    const std::vector<MeterSpec> specs = buildYubMeterSpecs(parameters, layout, 2, 6);
    // One input and nine outputs. The crossover meter and the input's POSTDSP parameter, for which
    // the layout has no level, add no spec.
    ASSERT_EQ(specs.size(), 10u);
    const MeterSpec& input = specs[0];
    EXPECT_EQ(input.kind, InputMeterKind);
    EXPECT_EQ(input.group, InputMeterGroup);
    // Slot 0 is set aside for the gain reduction, so the two level scales are in slots 1 and 2.
    ASSERT_EQ(input.scales.size(), 3u);
    EXPECT_EQ(input.scales[1].name, QLatin1String("dbfs"));
    EXPECT_FALSE(input.scales[1].selected);
    EXPECT_EQ(input.scales[2].name, QLatin1String("dbu"));
    EXPECT_TRUE(input.scales[2].selected);
    EXPECT_EQ(input.scales[1].id, 1);

    // With 2 low and 6 mid drivers, outputs 1 and 2 are low, 3 to 8 are mid, and 9, beyond both,
    // is high.
    const int wantGroups[] = {LowMeterGroup, LowMeterGroup, MidMeterGroup, MidMeterGroup, MidMeterGroup,
                              MidMeterGroup, MidMeterGroup, MidMeterGroup, HighMeterGroup};
    for (int output = 1; output <= 9; ++output) {
        const MeterSpec& spec = specs[std::size_t(output)];
        EXPECT_EQ(spec.kind, OutputMeterKind);
        EXPECT_EQ(spec.number, output);
        EXPECT_EQ(spec.group, wantGroups[output - 1]) << output;
        EXPECT_EQ(spec.scales[1].id, output + 2);
        // Only output 3 has a gain reduction parameter; for the others an id of 0 marks the slot
        // as unused.
        EXPECT_EQ(spec.scales[0].id, output == 3 ? 100 : 0) << output;
    }
    // Index 3 is output 3, because the input comes first. Its gain reduction scale takes the max
    // of 20 from the layout.
    EXPECT_FLOAT_EQ(specs[3].scales[0].max, 20.0f);
}

TEST(YubMeterSpecs, FallBackToTheLayoutTextsAndLeaveUncoveredOutputsOut)
{
    // The layout's own display names the meters "level" in dBu.
    MeterLayout layout;
    layout.inputDisplay.name = QStringLiteral("level");
    layout.inputDisplay.ref = QStringLiteral("dbu");
    layout.outputDisplay = layout.inputDisplay;
    layout.inputs = {definition("input", {level("level", "dbfs"), level("level", "dbu", 24, -40)})};
    MeterDefinition outputs = definition("amp", {level("level", "dbu", 24, -40)});
    // The range covers output 1 only, so the parameter of output 2 has no definition and gets no
    // spec.
    outputs.output_range.first = outputs.output_range.last = 1;
    layout.outputs = {outputs};
    const QVector<MeterParameter> parameters = {{QStringLiteral("eMID_SNAPSHOT_INPUT1_LEVEL"), 1},
                                                {QStringLiteral("eMID_SNAPSHOT_OUTPUT1_LEVEL"), 2},
                                                {QStringLiteral("eMID_SNAPSHOT_OUTPUT2_LEVEL"), 3}};
    const std::vector<MeterSpec> specs = buildYubMeterSpecs(parameters, layout, 2, 0);
    ASSERT_EQ(specs.size(), 2u);
    // Both input levels are named level, but the display asks for dBu, so only that one follows
    // the gain reduction slot.
    ASSERT_EQ(specs[0].scales.size(), 2u);
    EXPECT_EQ(specs[0].scales[1].name, QLatin1String("dbu"));
    EXPECT_EQ(specs[1].number, 1);
    EXPECT_FLOAT_EQ(specs[1].scales[1].max, 24.0f);

    // Without an input definition the input meter takes a placeholder scale.
    layout.inputs.clear();
    const std::vector<MeterSpec> bare = buildYubMeterSpecs(parameters, layout, 2, 0);
    ASSERT_FALSE(bare.empty());
    EXPECT_EQ(bare[0].kind, InputMeterKind);
    // The placeholder still carries the parameter's id, so the meter stays tied to its source even
    // without a described range.
    EXPECT_EQ(bare[0].scales[1].id, 1);
    EXPECT_FLOAT_EQ(bare[0].scales[1].max, 0.0f);
}

TEST(KestorMeterSpecs, NumberTheBandsFromTheTopAndFillTheGainReductionSlot)
{
    MeterLayout layout;
    MeterDefinition in = definition("input", {level("in", "dbfs"), level("in", "dbu", 24, -40)});
    // Both levels are kept for this input; the display's ref only decides which of them starts
    // selected.
    in.display.ref = QStringLiteral("dbu");
    layout.inputs = {in};
    // The bands are described among the layout's inputs, and each is found by its ident. Only HF
    // gets a gain reduction level.
    for (const char* band : {"LF", "MF", "HF"}) {
        MeterDefinition meter = definition(band, {level("out", "dbfs")});
        meter.display.name = QStringLiteral("out");
        meter.display.ref = QStringLiteral("dbfs");
        if (QLatin1String(band) == QLatin1String("HF"))
            meter.levels.append(level("softlimit_gainreduce", "db", 12, 0));
        layout.inputs.append(meter);
    }
    // Seven parameters make four specs. XF matches no definition, the gain reduction goes into the
    // HF meter, and the last name repeats the input meter in another case without adding a second
    // one.
    const QVector<MeterParameter> parameters = {{QStringLiteral("eMID_METERS_USER_INPUT_IN"), 1},
                                                {QStringLiteral("eMID_METERS_VOICING_LF_OUT"), 2},
                                                {QStringLiteral("eMID_METERS_VOICING_MF_OUT"), 3},
                                                {QStringLiteral("eMID_METERS_VOICING_HF_OUT"), 4},
                                                {QStringLiteral("eMID_METERS_VOICING_HF_SOFTLIMIT_GAINREDUCE"), 5},
                                                {QStringLiteral("eMID_METERS_VOICING_XF_OUT"), 6},
                                                {QStringLiteral("eMID_METERS_USER_INPUT_in"), 7}};
    const std::vector<MeterSpec> specs = buildKestorMeterSpecs(parameters, layout);
    ASSERT_EQ(specs.size(), 4u);
    ASSERT_EQ(specs[0].scales.size(), 3u);
    EXPECT_FALSE(specs[0].scales[1].selected);
    EXPECT_TRUE(specs[0].scales[2].selected) << "the display's ref chooses the dBu scale";
    // Numbers count down from the low band: LF is 4, MF is 3 and HF is 2, although the specs
    // themselves come in the order LF, MF, HF.
    const int numbers[] = {4, 3, 2};
    const int groups[] = {LowMeterGroup, MidMeterGroup, HighMeterGroup};
    for (int band = 0; band < 3; ++band) {
        EXPECT_EQ(specs[std::size_t(band + 1)].number, numbers[band]);
        EXPECT_EQ(specs[std::size_t(band + 1)].group, groups[band]);
        // The band parameters have ids 2 to 4 in this order, so the band at index 0 has id 2.
        EXPECT_EQ(specs[std::size_t(band + 1)].scales[1].id, band + 2);
    }
    // The HF meter is the last spec, and its gain reduction, parameter 5, fills slot 0 next to the
    // level in slot 1.
    EXPECT_EQ(specs[3].scales[0].id, 5);
    EXPECT_FLOAT_EQ(specs[3].scales[0].max, 12.0f);
}

// Without acoustic data, or with data that has no operating modes, there is no layout and the
// result is null.
TEST(MeterLayoutOfAModule, TakesTheFirstOperatingModeWithoutASpeaker)
{
    EXPECT_EQ(meterLayoutFor(nullptr, nullptr), nullptr);
    AcousticData acoustic;
    EXPECT_EQ(meterLayoutFor(nullptr, &acoustic), nullptr);
    acoustic.operatingModes.resize(2);
    // The two modes differ only in the ident of their input, which is how the test tells whose
    // layout was returned.
    acoustic.operatingModes[0].meters.inputs = {definition("first", {})};
    acoustic.operatingModes[1].meters.inputs = {definition("second", {})};
    const MeterLayout* layout = meterLayoutFor(nullptr, &acoustic);
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->inputs.size(), 1);
    EXPECT_EQ(layout->inputs[0].ident, QLatin1String("first"));
}

} // namespace
