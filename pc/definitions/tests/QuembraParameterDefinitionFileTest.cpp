#include "definitions/QuembraParameterDefinitionFile.h"
#include "DefinitionTestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <iterator>

namespace {

using namespace zok;
using zok::testing::fixtureText;
using zok::testing::MessageCapture;

class QuembraDefinitionFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(file.read(fixtureText("quembra-amp.xml"))); }

    const QuembraPDFSection& amp() const { return file.segments().front().sections.front(); }

    QuembraParameterDefinitionFile file;
};

TEST_F(QuembraDefinitionFile, HeaderAndEnumTable)
{
    EXPECT_EQ(file.version(), 1);
    EXPECT_EQ(file.architecture(), "arm");
    EXPECT_EQ(file.product(), "QA-2");
    EXPECT_EQ(file.deviceType(), "amplifier");

    ASSERT_EQ(file.enumTypes().keys(), (QList<int>{0, 3}));
    const QuembraPDFEnumType& onoff = file.enumTypes()[3];
    EXPECT_EQ(onoff.name, "onoff");
    EXPECT_EQ(onoff.valueKind, 1);
    ASSERT_EQ(onoff.values.size(), 3u);
    EXPECT_EQ(onoff.values[0].clabel, "Off");
    EXPECT_EQ(onoff.values[0].note, "silent");
    EXPECT_EQ(onoff.values[1].value, 12);
    EXPECT_EQ(onoff.values[2].value, 0);
    EXPECT_EQ(file.enumTypes()[0].name, "zero");
    EXPECT_EQ(file.enumTypes()[0].valueKind, 0);
}

TEST_F(QuembraDefinitionFile, ContainersChannelsAndTheirNumbers)
{
    ASSERT_EQ(file.segments().size(), 2u);
    ASSERT_EQ(file.segments().front().sections.size(), 3u);
    ASSERT_EQ(amp().sections.size(), 6u);

    const struct {
        const char* path;
        int stage;
        int channel;
    } expected[] = {{"amp/ch1", 2, 1}, {"amp/ch2", 2, 2}, {"amp/status", 0, -1},
                    {"amp/main", 1, 0}, {"amp/outA", 4, 65}, {"amp/outB", 4, 66}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const QuembraPDFSection& section = amp().sections[i];
        EXPECT_EQ(section.path, expected[i].path);
        EXPECT_EQ(section.stage, expected[i].stage) << expected[i].path;
        EXPECT_EQ(section.channel, expected[i].channel) << expected[i].path;
        for (const auto& sub : section.sections) {
            ASSERT_EQ(sub.groups.size(), 1u);
            EXPECT_EQ(sub.groups[0].stage, expected[i].stage) << expected[i].path;
            EXPECT_EQ(sub.groups[0].channel, expected[i].channel) << expected[i].path;
        }
    }
    EXPECT_TRUE(amp().groups.empty());
}

TEST_F(QuembraDefinitionFile, GroupsTakeTheirSectionsAttributesAndCopiesTheirPaths)
{
    const QuembraPDFGroup* gain = file.findParameterByPath("amp/ch2/gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->methods, 5);
    EXPECT_TRUE(gain->save);
    ASSERT_EQ(gain->params.size(), 1u);
    EXPECT_EQ(gain->params[0].path, "amp/ch2/gain/level");
    EXPECT_EQ(gain->params[0].version, 2);
    EXPECT_TRUE(gain->params[0].save);
    ASSERT_EQ(gain->postParams.size(), 1u);
    EXPECT_EQ(gain->postParams[0].path, "amp/ch[1-2]/gain/apply");
    EXPECT_EQ(gain->postParams[0].id, 0);
    EXPECT_EQ(gain->byteSize, 4);

    const QuembraPDFGroup* status = file.findParameterByPath("amp/status");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->meters);
    EXPECT_EQ(status->methods, 3);
    ASSERT_EQ(status->params.size(), 1u);
    EXPECT_TRUE(status->params[0].meter);

    EXPECT_EQ(file.findParameterByPath("amp/main/eq")->methods, 0);
}

TEST_F(QuembraDefinitionFile, OnlyTheFirstSegmentIsNumberedDepthFirst)
{
    QStringList paths;
    QList<int> ids;
    for (int id = 0; id < int(file.groups().size()); ++id) {
        const QuembraPDFGroup* group = file.groupById(id);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->id, id);
        paths << group->path;
        for (const auto& param : group->params)
            ids << param.id;
    }
    EXPECT_EQ(paths, (QStringList{"amp/ch1/gain", "amp/ch2/gain", "amp/status", "amp/main/eq", "amp/outA/limit",
                                  "amp/outB/limit", "ampli/dev_labels", "ampli/dev_labels"}));
    EXPECT_EQ(ids, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(file.groupById(-1), nullptr);
    EXPECT_EQ(file.groupById(int(file.groups().size())), nullptr);

    const QuembraPDFSection& late = file.segments()[1].sections.front();
    EXPECT_EQ(late.groups[0].params[0].id, 0);
    EXPECT_EQ(file.findParameterByPath("late"), nullptr);
}

TEST_F(QuembraDefinitionFile, PathsFindTheirGroupOrTheGroupAbove)
{
    const QuembraPDFGroup* labels = file.findParameterByPath("ampli/dev_labels/device_name");
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(labels->id, 6);
    EXPECT_EQ(labels->params[0].name, "device_name");
    EXPECT_EQ(file.findParameterByPath("ampli/dev_labels"), labels);
    EXPECT_EQ(file.findParameterByPath("x"), nullptr);
    EXPECT_EQ(file.findParameterByPath("amp/ch3/gain/level"), nullptr);
    EXPECT_EQ(file.pathIndex().size(), 7);
}

TEST(QuembraDefinitionRead, HeaderVersionsAndMissingParts)
{
    const struct {
        const char* header;
        int version;
    } cases[] = {{"", 0},
                 {"<ZOKDevice/>", 1},
                 {"<ZOKDevice version='0'/>", 1},
                 {"<ZOKDevice version='-3'/>", 1},
                 {"<ZOKDevice version='abc'/>", 1},
                 {"<ZOKDevice version='5'/>", 5}};
    for (const auto& c : cases) {
        QuembraParameterDefinitionFile file;
        ASSERT_TRUE(file.read(QStringLiteral("<r>%1<Device/></r>").arg(c.header))) << c.header;
        EXPECT_EQ(file.version(), c.version) << c.header;
        EXPECT_TRUE(file.product().isEmpty());
        EXPECT_TRUE(file.groups().empty());
    }

    MessageCapture capture;
    QuembraParameterDefinitionFile noDevice;
    EXPECT_FALSE(noDevice.read("<r><ZOKDevice version='4'/><Table name='Enum'><EnumType type='1'/></Table></r>"));
    EXPECT_EQ(noDevice.version(), 4);
    EXPECT_EQ(noDevice.enumTypes().size(), 1);
    EXPECT_TRUE(capture.lines.isEmpty());

    QuembraParameterDefinitionFile plural;
    ASSERT_TRUE(plural.read("<r><Table name='enums'><EnumType type='1'/></Table><Device/></r>"));
    EXPECT_TRUE(plural.enumTypes().isEmpty());
}

TEST(QuembraDefinitionRead, MalformedXmlIsLoggedWithItsPosition)
{
    MessageCapture capture;
    QuembraParameterDefinitionFile file;
    EXPECT_FALSE(file.read("<r>\n  <Device>\n    <Segment></Device>\n</r>"));
    ASSERT_EQ(capture.lines.size(), 2);
    EXPECT_TRUE(QRegularExpression(R"(^XML Content Error\[ \d+ : \d+ \]:$)").match(capture.lines[0]).hasMatch())
        << capture.lines[0].toStdString();
    EXPECT_TRUE(capture.lines[0].startsWith("XML Content Error[ 3 : "));
    EXPECT_TRUE(capture.lines[1].startsWith('"') && capture.lines[1].endsWith('"')) << capture.lines[1].toStdString();
}

TEST(QuembraDefinitionRead, ASecondReadingReplacesTheGroups)
{
    QuembraParameterDefinitionFile file;
    ASSERT_TRUE(file.read(fixtureText("quembra-amp.xml")));
    ASSERT_TRUE(file.read(fixtureText("quembra-amp.xml")));
    ASSERT_EQ(file.groups().size(), 8u);
    EXPECT_EQ(file.groupById(7)->params[0].name, "other");
    EXPECT_EQ(file.findParameterByPath("amp/ch1/gain"), file.groupById(0));
}

TEST(QuembraDefinitionRead, SegmentsHoldOnlySections)
{
    QuembraParameterDefinitionFile file;
    ASSERT_TRUE(file.read("<r><Device><Segment name='s'><Channel name='c'><Section name='x'><Param name='p'/>"
                          "</Section></Channel></Segment></Device></r>"));
    ASSERT_EQ(file.segments().size(), 1u);
    EXPECT_TRUE(file.segments()[0].sections.empty());
}

} // namespace
