/*
 * Checks how Velmaric texts become parameters by array and speaker, and how the engine model
 * yields those texts. The first tests pass texts straight to the parser and fix its rules for line
 * ends, malformed lines and unreadable numbers. The last one assembles a small engine tree with
 * GroupIn, ChainIn and DsaIn and reads it back through the bridge as texts, parameters, aims,
 * seams and cells. Only groups with a fitting description may contribute, so the tree also holds
 * groups that must be left out.
 */
#include "BridgeFixtures.h"

#include "acoustics/bridge/VelmaricText.h"
#include "engine/Dsa.h"
#include "engine/Filter.h"
#include "engine/FilterGainDelayCtrl.h"
#include "engine/FilterSwitchCtrls.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Params = GLModelInterface::MapArrayToSpeakerParams;
using Value = std::pair<unsigned int, float>;

Params Parse(const GLModelInterface::MapGroupToText& texts)
{
    return velmaricParamsFromTexts(texts);
}

}

TEST(VelmaricText, ArrayTextsGoToTheArrayOfTheirDescriptionAndTheSpeakerCarriesOn)
{
    const Params params = Parse({
        {"VelmaricArray1", "ePID_EARLY 3\nSPEAKER: 4\r\nePID_SNAPSHOT_OUTPUT1_GAIN 0.25\r\nSPEAKER:  5\nePID_LATE 12"},
        {"VelmaricArray2", "ePID_CARRIED 7\nSPEAKER: 2\nePID_SNAPSHOT_OUTPUT1_GAIN 12\nePID_SNAPSHOT_OUTPUT1_GAIN 9"},
        {"VelmaricArray", "SPEAKER: 1\nePID_NO_ARRAY 1"},
        {"VelmaricArray3 Main", "\n  \nSPEAKER: 3 extra\nePID_A 1 2\nePID_B\n\tePID_C 5\t\n"},
    });
    // The current speaker starts at 0 and changes only on a well-formed SPEAKER line. The two
    // spaces before 5 spoil that line, so ePID_LATE stays with speaker 4, which then carries into
    // the next text. A repeated name keeps its last value, 9 over 12, and a description without a
    // number adds nothing.
    const Params expected = {
        {1, {{0, {{"ePID_EARLY", Value{3, 3.0f}}}},
                {4, {{"ePID_SNAPSHOT_OUTPUT1_GAIN", Value{0, 0.25f}}, {"ePID_LATE", Value{12, 12.0f}}}}}},
        {2, {{4, {{"ePID_CARRIED", Value{7, 7.0f}}}}, {2, {{"ePID_SNAPSHOT_OUTPUT1_GAIN", Value{9, 9.0f}}}}}},
        // Malformed lines are skipped and the speaker of the text before carries on.
        {3, {{2, {{"ePID_C", Value{5, 5.0f}}}}}},
    };
    EXPECT_EQ(params, expected);
}

TEST(VelmaricText, GroupTextsNameArrayAndSpeakerTogether)
{
    const Params params = Parse({{"VelmaricGroup1", "SPEAKER: A2-7\nePID_GAIN 1\nSPEAKER: 2-7-1\nePID_DELAY 2\n"
                                                    "SPEAKER: 3-8\nePID_MUTE 0\nSPEAKER: -4\nePID_LOW 6"}});
    // "A2-7" is array 2, speaker 7. "2-7-1" has a part too many and is skipped, so ePID_DELAY
    // still goes to the pair before it.
    const Params expected = {
        {2, {{7, {{"ePID_GAIN", Value{1, 1.0f}}, {"ePID_DELAY", Value{2, 2.0f}}}}}},
        {3, {{8, {{"ePID_MUTE", Value{0, 0.0f}}}}}},
        // An array part without a number counts 0.
        {0, {{4, {{"ePID_LOW", Value{6, 6.0f}}}}}},
    };
    EXPECT_EQ(params, expected);
}

TEST(VelmaricText, NumbersThatCannotBeReadCountZero)
{
    const Params params = Parse({
        {"VelmaricArray99999999999", "ePID_BIG_ARRAY 1"},
        {"VelmaricArray5", "SPEAKER: 3\nSPEAKER: 99999999999\nePID_BIG_SPEAKER 1\nSPEAKER: x\nePID_WORD abc\n"
                           "ePID_HUGE 99999999999\nePID_FLOAT_HUGE 1e99\nePID_NEGATIVE -2.5\nePID_TAIL 7kHz"},
    });
    ASSERT_EQ(params.count(0), 1u);
    EXPECT_EQ(params.at(0).at(0).at("ePID_BIG_ARRAY"), (Value{1, 1.0f}));
    // The oversized speaker number selects speaker 0; it does not leave speaker 3 in force.
    const auto& speaker = params.at(5).at(0);
    EXPECT_EQ(speaker.at("ePID_BIG_SPEAKER"), (Value{1, 1.0f}));
    EXPECT_EQ(speaker.at("ePID_WORD"), (Value{0, 0.0f}));
    // The integer and the float of a value are read separately and fail separately. 99999999999 is
    // too large for the integer only, while 1e99 reads as the integer 1, stopping at the e, and
    // overflows the float.
    EXPECT_EQ(speaker.at("ePID_HUGE"), (Value{0, 99999999999.0f}));
    EXPECT_EQ(speaker.at("ePID_FLOAT_HUGE"), (Value{1, 0.0f}));
    EXPECT_EQ(speaker.at("ePID_NEGATIVE").second, -2.5f);
    EXPECT_EQ(speaker.at("ePID_TAIL"), (Value{7, 7.0f}));
    // Speaker 3 was named but received no value, and a SPEAKER line alone creates no entry.
    EXPECT_EQ(params.at(5).size(), 1u);
}

TEST(VelmaricText, OnlyDescriptionsThatBeginWithTheWordAreVelmaricGroups)
{
    for (const char* yes : {"VelmaricArray", "VelmaricArray12", "VelmaricGroup", "VelmaricGroup3 Left"})
        EXPECT_TRUE(isVelmaricGroup(yes)) << yes;
    // The match is case-sensitive and starts at the first character, so a leading space or letter
    // rules a description out.
    for (const char* no : {"xVelmaricArray1", "VelmaricArra", "velmaricArray1", " VelmaricGroup1", ""})
        EXPECT_FALSE(isVelmaricGroup(no)) << no;
    EXPECT_FALSE(isVelmaricArray("VelmaricGroup1"));
}

namespace {

// The group is returned after it joined the model, so that a test can go on to fill it or nest
// another group inside.
XF_Group* GroupIn(XF_Model& model, const std::string& description)
{
    auto* group = new XF_Group(&model);
    group->description = description;
    model.AddCurve(group);
    return group;
}

void ChainIn(XF_Group& group, const std::string& description, double gain)
{
    auto* chain = new XF_Filter;
    chain->BuildChain("");
    chain->description = description;
    auto* control = new CFilterGainCtrl(chain);
    control->m_dGain = gain;
    chain->Append(control);
    group.m_pThisModel->AddCurve(chain);
}

XF_Dsa* DsaIn(XF_Group& group, std::vector<double> aims, std::vector<double> seams)
{
    auto* dsa = new XF_Dsa;
    dsa->m_vAimAngles = std::move(aims);
    dsa->m_vAimAnglesLow = std::move(seams);
    group.m_pThisModel->AddCurve(dsa);
    return dsa;
}

}

TEST(VelmaricText, TheEngineModelGivesTextsParametersAimsSeamsAndCells)
{
    GLModelInterface bridge;
    // Without a root in the model each query answers with an empty map.
    EXPECT_TRUE(bridge.velmaricTexts().empty());
    EXPECT_TRUE(bridge.velmaricSpeakerParams().empty());
    EXPECT_TRUE(bridge.velmaricModuleAims().empty());
    EXPECT_TRUE(bridge.velmaricModuleSeams().empty());
    EXPECT_TRUE(bridge.velmaricCellInfo().empty());

    CGLObject& model = bridge.acousticModel();
    model.m_pRoot = std::make_unique<XF_Group>();
    XF_Model& root = *model.m_pRoot->m_pThisModel;
    XF_Group* first = GroupIn(root, "VelmaricArray1");
    // The bracket holds speaker and output: "[3:7]" becomes the line "SPEAKER: 3" and a gain for
    // output 7.
    ChainIn(*first, "[3:7] Main", 4.5);
    ChainIn(*first, "[4:7] Main", 2.0);
    XF_Group* column = GroupIn(*first->m_pThisModel, "Column");
    XF_Dsa* dsa = DsaIn(*column, {0.1, 0.2}, {0.3});
    // The column before it already holds a DSA, nested one level deeper, and that one supplies the
    // values. The 9.0 here must not appear in any result.
    DsaIn(*first, {9.0}, {9.0});
    DsaBuildRecord cell;
    cell.m_nTagAddress = 5;
    // The spare number, the array position and the aim distance are filled in only to show that
    // they do not reach the expected cell.
    cell.m_nSpare = 99;
    cell.m_nTagName = 6;
    cell.m_nSection = 2;
    cell.m_vCellPos = XFGL::vector(0.0101, -0.5, 2.0);
    cell.m_vArrayPos = XFGL::vector(7.0, 7.0, 7.0);
    cell.m_dAimDistance = 11.0;
    cell.m_dAimAngle = 0.07;
    dsa->m_vBuildRecords = {cell, DsaBuildRecord()};

    // A description without a number still gives a text, aims, seams and cells under its name, but
    // no parameters, as these need an array number.
    XF_Group* bare = GroupIn(root, "VelmaricArray");
    ChainIn(*bare, "[1:1] Main", 1.0);
    DsaIn(*bare, {0.5}, {});
    XF_Group* stranger = GroupIn(root, "xVelmaricArray1");
    ChainIn(*stranger, "[8:7] Main", 8.0);
    DsaIn(*stranger, {8.0}, {8.0});
    // The group form gives a text and parameters, while its DSA is left out of the aims, seams and
    // cells.
    XF_Group* group = GroupIn(root, "VelmaricGroup1");
    ChainIn(*group, "[A2-7:7] Main", 6.0);
    DsaIn(*group, {6.0}, {6.0});
    GroupIn(root, "VelmaricArray2");

    const auto texts = bridge.velmaricTexts();
    EXPECT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts.at("VelmaricArray1"),
        "SPEAKER: 3\r\nePID_SNAPSHOT_OUTPUT7_GAIN 4.5\r\nSPEAKER: 4\r\nePID_SNAPSHOT_OUTPUT7_GAIN 2");
    EXPECT_EQ(texts.at("VelmaricArray2"), "");

    // The integer half is the gain cut to a whole number: 4.5 gives 4.
    const Params expected = {
        {1, {{3, {{"ePID_SNAPSHOT_OUTPUT7_GAIN", Value{4, 4.5f}}}}, {4, {{"ePID_SNAPSHOT_OUTPUT7_GAIN", Value{2, 2.0f}}}}}},
        {2, {{7, {{"ePID_SNAPSHOT_OUTPUT7_GAIN", Value{6, 6.0f}}}}}},
    };
    EXPECT_EQ(bridge.velmaricSpeakerParams(), expected);

    using Lists = GLModelInterface::MapGroupToDoubles;
    EXPECT_EQ(bridge.velmaricModuleAims(), (Lists{{"VelmaricArray", {0.5}}, {"VelmaricArray1", {0.1, 0.2}}}));
    // A DSA without seams keeps its entry with an empty list, whereas VelmaricArray2, which has no
    // DSA, has no entry.
    EXPECT_EQ(bridge.velmaricModuleSeams(), (Lists{{"VelmaricArray", {}}, {"VelmaricArray1", {0.3}}}));

    const auto cells = bridge.velmaricCellInfo();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_TRUE(cells.at("VelmaricArray").empty());
    const std::vector<CellInfo>& list = cells.at("VelmaricArray1");
    ASSERT_EQ(list.size(), 2u);
    CellInfo wanted;
    wanted.tagAddress = 5;
    wanted.tagName = 6;
    wanted.section = 2;
    // Converted to float first, then scaled in float: 10.0999994, not 10.1.
    wanted.position = zok::Point3D(static_cast<float>(0.0101) * 1000.0f, -500.0f, 2000.0f);
    wanted.aimAngle = 0.07;
    EXPECT_EQ(list[0], wanted);
    // Guards the example itself: scaling in double gives a different float, so the comparison
    // above can tell the two orders of conversion apart.
    EXPECT_NE(list[0].position.x, static_cast<float>(0.0101 * 1000.0));
    EXPECT_EQ(list[1], CellInfo());
}
