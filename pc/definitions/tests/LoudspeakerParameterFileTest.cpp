/*
 * Checks how the loudspeaker reader turns the segments of a document into numbered parameters and
 * meters. read() fills nested records of channels, effects and bands, whose parameters carry
 * finished ids; expandSegment() and collectMeters() then flatten them up to a given version, with
 * positions that start at 1. The lookups by id and by segment are compared with those positions.
 * Two fixture files serve the TEST_F groups, and short inline documents serve the rest.
 */
#include "definitions/LoudspeakerParameterFile.h"
#include "DefinitionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;
using zok::testing::fixtureText;
using Parameter = LoudspeakerParameterFile::Parameter;

QStringList idsOf(const QVector<Parameter>& parameters)
{
    QStringList ids;
    for (const auto& parameter : parameters)
        ids << parameter.id;
    return ids;
}

class LoudspeakerNaming : public ::testing::Test
{
protected:
    // Fatal checks, because segment() calls front(), which needs a segment; when SetUp fails
    // fatally, the test body does not run.
    void SetUp() override
    {
        ASSERT_TRUE(file.read(fixtureText("loudspeaker-naming.xml")));
        ASSERT_EQ(file.segments.size(), 1);
    }

    const LoudspeakerParameterFile::Segment& segment() const { return file.segments.front(); }

    LoudspeakerParameterFile file;
};

TEST_F(LoudspeakerNaming, TheWorkedExampleGivesItsId)
{
    // A full name holds the instance numbers of the parents but not its own; that is added one
    // level further down. So the channel is "snapshot_input", its effect "snapshot_input1_peq",
    // and the band at index 2 gives BAND3 in the id of its parameter.
    const auto& channel = segment().channels.at(0);
    EXPECT_EQ(channel.fullName, "snapshot_input");
    ASSERT_EQ(channel.effects.size(), 1);
    EXPECT_EQ(channel.effects[0].fullName, "snapshot_input1_peq");
    ASSERT_EQ(channel.effects[0].bands.size(), 4);
    const auto& band = channel.effects[0].bands[2];
    EXPECT_EQ(band.fullName, "snapshot_input1_peq1_band");
    ASSERT_EQ(band.parameters.size(), 1);
    EXPECT_EQ(band.parameters[0].id, "ePID_SNAPSHOT_INPUT1_PEQ1_BAND3_GAIN");
    EXPECT_EQ(band.parameters[0].format, "float");
    EXPECT_EQ(band.parameters[0].min, "-15");
}

TEST_F(LoudspeakerNaming, InstancesNumberOnlyElementsThatCarryTheAttribute)
{
    // Both input records share one full name, so only the ids below them, INPUT1 and INPUT2, tell
    // them apart. A lone record can be numbered as well: SINGLE1 has a number and PLAIN has none,
    // since what counts is the presence of the attribute and not the number of records.
    QStringList channels;
    for (const auto& channel : segment().channels)
        channels << channel.fullName;
    // "instances" of 0 and of a word give no record at all.
    EXPECT_EQ(channels, (QStringList{"snapshot_input", "snapshot_input", "snapshot_plain", "snapshot_single"}));
    EXPECT_EQ(segment().channels[2].parameters[0].id, "ePID_SNAPSHOT_PLAIN_LEVEL");
    EXPECT_EQ(segment().channels[2].type, "output");
    EXPECT_EQ(segment().channels[3].parameters[0].id, "ePID_SNAPSHOT_SINGLE1_LEVEL");
    EXPECT_EQ(segment().channels[1].effects[0].bands[0].parameters[0].id, "ePID_SNAPSHOT_INPUT2_PEQ1_BAND1_GAIN");
    EXPECT_EQ(segment().snapshots.size(), 2);
    EXPECT_EQ(segment().images.size(), 1);
    EXPECT_EQ(segment().images[0].fullName, "snapshot_image");
}

TEST_F(LoudspeakerNaming, QualElementsStandInForMissingBands)
{
    // The bands made from these elements are told apart by a name, low or high, and have no
    // instance number in their ids.
    ASSERT_EQ(segment().effects.size(), 1);
    const auto& effect = segment().effects[0];
    EXPECT_EQ(effect.type, "crossover");
    ASSERT_EQ(effect.bands.size(), 2);
    EXPECT_EQ(effect.bands[0].fullName, "snapshot_xover_low");
    EXPECT_EQ(effect.bands[1].parameters[0].id, "ePID_SNAPSHOT_XOVER_HIGH_FREQ");
}

TEST_F(LoudspeakerNaming, ExpansionFollowsTheElementOrder)
{
    // Snapshots come first, then images, channels and the segment's own effects. Within a channel
    // the band number runs fastest, so all bands of INPUT1 come before those of INPUT2.
    const QVector<Parameter> parameters = LoudspeakerParameterFile::expandSegment(segment(), 1);
    EXPECT_EQ(idsOf(parameters), (QStringList{
                                     "ePID_SNAPSHOT_SCENE1_RECALL",
                                     "ePID_SNAPSHOT_SCENE2_RECALL",
                                     "ePID_SNAPSHOT_IMAGE1_DATA",
                                     "ePID_SNAPSHOT_INPUT1_PEQ1_BAND1_GAIN",
                                     "ePID_SNAPSHOT_INPUT1_PEQ1_BAND2_GAIN",
                                     "ePID_SNAPSHOT_INPUT1_PEQ1_BAND3_GAIN",
                                     "ePID_SNAPSHOT_INPUT1_PEQ1_BAND4_GAIN",
                                     "ePID_SNAPSHOT_INPUT2_PEQ1_BAND1_GAIN",
                                     "ePID_SNAPSHOT_INPUT2_PEQ1_BAND2_GAIN",
                                     "ePID_SNAPSHOT_INPUT2_PEQ1_BAND3_GAIN",
                                     "ePID_SNAPSHOT_INPUT2_PEQ1_BAND4_GAIN",
                                     "ePID_SNAPSHOT_PLAIN_LEVEL",
                                     "ePID_SNAPSHOT_SINGLE1_LEVEL",
                                     "ePID_SNAPSHOT_XOVER_ENABLE",
                                     "ePID_SNAPSHOT_XOVER_LOW_FREQ",
                                     "ePID_SNAPSHOT_XOVER_HIGH_FREQ",
                                 }));
    for (int k = 0; k < parameters.size(); ++k)
        EXPECT_EQ(parameters[k].index, k + 1);
    // Two scenes and one image come first, so the third band of the first input is at position 3 +
    // 3 = 6.
    EXPECT_EQ(file.parameterIndexById().value("ePID_SNAPSHOT_INPUT1_PEQ1_BAND3_GAIN"), 6);
}

class LoudspeakerVersions : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(file.read(fixtureText("loudspeaker-versions.xml"))); }

    // Finds a segment by its exact name. A missing name is recorded as a failure and the first
    // segment is returned, because ASSERT macros cannot be used in a function that returns a
    // value; this needs a file with at least one segment.
    const LoudspeakerParameterFile::Segment& segment(const char* name) const
    {
        for (const auto& segment : file.segments) {
            if (segment.name == name)
                return segment;
        }
        ADD_FAILURE() << name;
        return file.segments.front();
    }

    LoudspeakerParameterFile file;
};

TEST_F(LoudspeakerVersions, HeaderAndEnumTable)
{
    EXPECT_EQ(file.version, 3);
    EXPECT_EQ(file.architecture, "sharc");
    EXPECT_EQ(file.product, "Lx12");
    EXPECT_EQ(file.deviceType, "speaker");

    ASSERT_EQ(file.enums.keys(), (QStringList{"empty", "mode"}));
    const auto& mode = file.enums["mode"];
    EXPECT_EQ(mode.min, -3);
    EXPECT_EQ(mode.max, 9);
    EXPECT_EQ(mode.values.value("low"), 5);
    EXPECT_EQ(mode.values.size(), 3);
    // An enum without values gets the range 0 to 0.
    EXPECT_EQ(file.enums["empty"].min, 0);
    EXPECT_EQ(file.enums["empty"].max, 0);
    EXPECT_TRUE(file.enums["empty"].values.isEmpty());
}

TEST_F(LoudspeakerVersions, InstanceVersionsComeFromTheList)
{
    // 2, 3, 1 is what pickInstanceVersion() gives for the list "2,3" over three instances, and 4,
    // 4, 4 what it gives for the single entry "4".
    QList<int> versions;
    for (const auto& channel : segment("chan").channels)
        versions << channel.version;
    EXPECT_EQ(versions, (QList<int>{2, 3, 1, 4, 4, 4, 0}));
}

TEST_F(LoudspeakerVersions, NewerVersionsFollowOlderOnes)
{
    const auto& order = segment("order");
    // Parameters newer than the version passed are left out: version 3 gives three, version 2
    // drops THIRD, and version 0 gives none. As newer ones are appended after older ones, raising
    // the version does not move the existing positions.
    const QVector<Parameter> atThree = LoudspeakerParameterFile::expandSegment(order, 3);
    EXPECT_EQ(idsOf(atThree), (QStringList{"ePID_ORDER_FIRST", "ePID_ORDER_SECOND", "ePID_ORDER_THIRD"}));
    EXPECT_EQ(atThree[0].index, 1);
    EXPECT_EQ(atThree[1].index, 2);
    EXPECT_EQ(atThree[2].index, 3);
    EXPECT_EQ(idsOf(LoudspeakerParameterFile::expandSegment(order, 2)),
              (QStringList{"ePID_ORDER_FIRST", "ePID_ORDER_SECOND"}));
    EXPECT_TRUE(LoudspeakerParameterFile::expandSegment(order, 0).isEmpty());
    EXPECT_FALSE(file.parameterIndexById().contains("ePID_ORDER_FUTURE"));
    EXPECT_FALSE(file.parameterIndexById().contains("ePID_ORDER_ZERO"));
}

TEST_F(LoudspeakerVersions, PositionsRestartInEverySegment)
{
    // FIRST and FAN are both at 1, so a position identifies a parameter only together with its
    // segment.
    EXPECT_EQ(file.parameterIndexById().value("ePID_ORDER_FIRST"), 1);
    EXPECT_EQ(file.parameterIndexById().value("ePID_AUX_FAN"), 1);
    EXPECT_EQ(file.parameterIndexById().value("ePID_ORDER_THIRD"), 3);
}

TEST_F(LoudspeakerVersions, EnumLabelsBecomeNumbers)
{
    // For parameters tied to an enum, labels are replaced by their numbers, still kept as text.
    // The bounds -3 and 9 of MODE equal the min and max of the enum "mode", while PLAIN keeps its
    // words "mid" and "a" unchanged.
    const auto& settings = file.segmentIndex()["settings"];
    const Parameter& mode = settings["ePID_SETTINGS_MODE"];
    EXPECT_EQ(mode.defaultValue, "2");
    EXPECT_EQ(mode.min, "-3");
    EXPECT_EQ(mode.max, "9");
    const Parameter& fallback = settings["ePID_SETTINGS_FALLBACK"];
    EXPECT_EQ(fallback.defaultValue, "0");
    EXPECT_EQ(fallback.min, "-3");
    EXPECT_EQ(fallback.max, "5");
    const Parameter& plain = settings["ePID_SETTINGS_PLAIN"];
    EXPECT_EQ(plain.defaultValue, "mid");
    EXPECT_EQ(plain.min, "a");
}

TEST_F(LoudspeakerVersions, MetersOfChannelsAndTheirEffects)
{
    // Each amp gives its own meter and then those of its effects. The NEWER meters follow the
    // older ones of both amps, at 5 and 6, and the count restarts at 1 in the next segment.
    QStringList ids;
    QList<int> positions;
    for (const auto& meter : file.allMeters()) {
        ids << meter.id;
        positions << meter.position;
    }
    EXPECT_EQ(ids, (QStringList{"eMID_LEVELS_AMP1_TEMP", "eMID_LEVELS_AMP1_LIMITER_GR", "eMID_LEVELS_AMP2_TEMP",
                                "eMID_LEVELS_AMP2_LIMITER_GR", "eMID_LEVELS_AMP1_NEWER", "eMID_LEVELS_AMP2_NEWER",
                                "eMID_AUX_FAN_RPM"}));
    EXPECT_EQ(positions, (QList<int>{1, 2, 3, 4, 5, 6, 1}));
    EXPECT_EQ(file.meterIndexById().value("eMID_LEVELS_AMP2_NEWER"), 6);
    EXPECT_EQ(file.meterIndexById().value("eMID_AUX_FAN_RPM"), 1);
    EXPECT_FALSE(file.meterIndexById().contains("eMID_LEVELS_GLOBAL_IGNORED"));
    // The seven meters less the two NEWER ones.
    EXPECT_EQ(file.collectMeters(1).size(), 5);
}

TEST_F(LoudspeakerVersions, SegmentLookupsAndTheirCase)
{
    // A segment is found by its name as given or by that name in lower case: "ORDER" reaches
    // "order", but "MIXED" does not reach "Mixed".
    EXPECT_NE(file.findInSegment("ORDER", "ePID_ORDER_FIRST"), nullptr);
    EXPECT_EQ(file.findInSegment("ORDER", "ePID_ORDER_FIRST")->index, 1);
    EXPECT_NE(file.findInSegment("Mixed", "ePID_MIXED_X"), nullptr);
    EXPECT_EQ(file.findInSegment("MIXED", "ePID_MIXED_X"), nullptr);
    EXPECT_EQ(file.findInSegment("order", "ePID_ORDER_FUTURE"), nullptr);

    const QVector<Parameter> settings = file.segmentParameters("SETTINGS");
    ASSERT_EQ(settings.size(), 3);
    EXPECT_EQ(settings[0].defaultValue, "2");
    EXPECT_TRUE(file.segmentParameters("nothing").isEmpty());

    // Copied after the lookups above have already run on the original; the copy has to give the
    // same answers.
    const LoudspeakerParameterFile copy = file;
    EXPECT_EQ(copy.parameterIndexById(), file.parameterIndexById());
    EXPECT_EQ(copy.allMeters().size(), 7);
}

TEST(LoudspeakerRead, HeaderVersionsAndTables)
{
    // A missing, zero or unreadable version counts as 1.
    const struct {
        const char* header;
        int version;
    } cases[] = {{"", 1},
                 {"<DorsimDevice/>", 1},
                 {"<DorsimDevice version='0'/>", 1},
                 {"<DorsimDevice version='abc'/>", 1},
                 {"<DorsimDevice version='7'/>", 7}};
    for (const auto& c : cases) {
        LoudspeakerParameterFile file;
        ASSERT_TRUE(file.read(QStringLiteral("<r>%1<Device/></r>").arg(c.header))) << c.header;
        EXPECT_EQ(file.version, c.version) << c.header;
    }

    // A table named "enums" is not taken as the enum table, yet the read succeeds.
    LoudspeakerParameterFile plural;
    ASSERT_TRUE(plural.read("<r><Table name='enums'><EnumType type='t'/></Table><Device/></r>"));
    EXPECT_TRUE(plural.enums.isEmpty());
}

TEST(LoudspeakerRead, MalformedTextOrNoDeviceFails)
{
    // One object goes through all three failures, so the last check also shows that a failed read
    // leaves no segments behind. The first text is not well formed; the second is, but has no
    // Device.
    LoudspeakerParameterFile file;
    EXPECT_FALSE(file.read("<r><Device><Segment name='s'></Device></r>"));
    EXPECT_FALSE(file.read("<r><Segment name='s'/></r>"));
    EXPECT_FALSE(file.read(""));
    EXPECT_TRUE(file.segments.isEmpty());
}

TEST(LoudspeakerRead, PickInstanceVersion)
{
    // Instances count from 0. One entry serves every instance, so "4" gives 4 for instance 2; past
    // the end of a longer list the version is 1. An entry that is empty or not a number gives 0.
    const struct {
        const char* list;
        int instance;
        int version;
    } cases[] = {{"2,3", 0, 2}, {"2,3", 1, 3}, {"2,3", 2, 1}, {"4", 2, 4}, {"x,5", 0, 0}, {"", 0, 0}, {"1,,3", 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(pickInstanceVersion(c.list, c.instance), c.version) << c.list << " " << c.instance;
}

} // namespace
