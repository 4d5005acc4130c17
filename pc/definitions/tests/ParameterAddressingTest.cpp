/*
 * Checks how group names and parameter identifiers of a loudspeaker file turn into numbers. The
 * fixture parses one small device with two segments that differ in letter case alone, and the
 * tests query it by name.
 */
#include "definitions/LoudspeakerParameterFile.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;

class ParameterAddressing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(file.read("<r><Device>"
                              "<Segment name='snapshot'><Param name='gain'/><Param name='mute'/></Segment>"
                              "<Segment name='Settings'><Param name='mode'/></Segment>"
                              "<Segment name='settings'><Param name='other'/></Segment>"
                              "<Segment name='monitor'><Channel name='amp'><Meter name='temp'/></Channel></Segment>"
                              "</Device></r>"));
    }

    LoudspeakerParameterFile file;
};

TEST_F(ParameterAddressing, GroupsAreNumberedFromTheSegmentList)
{
    const struct {
        const char* name;
        // Groups 0 and 1 are fixed, so segments start at 2: monitor, the fourth, gets 3 + 2 = 5.
        // Of the two settings segments the first wins, giving 3, and unknown names give -1.
        int group;
    } cases[] = {{"current_state", 0}, {"Meters", 1}, {"CURRENT_STATE", 0},   {"snapshot", 2}, {"SNAPSHOT", 2},
                 {"settings", 3},      {"monitor", 5},  {"nothing", -1}, {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(file.groupId(c.name), c.group) << c.name;
}

TEST_F(ParameterAddressing, MetersAreFoundInGroupOneAndParametersElsewhere)
{
    int position = -1;
    EXPECT_TRUE(file.parameterId(2, "ePID_SNAPSHOT_MUTE", position));
    // Positions count from 1 within the segment.
    EXPECT_EQ(position, 2);
    // Group 0 also reaches the second settings segment, which groupId never returns.
    EXPECT_TRUE(file.parameterId(0, "ePID_SETTINGS_OTHER", position));
    EXPECT_EQ(position, 1);
    EXPECT_TRUE(file.parameterId(1, "eMID_MONITOR_AMP_TEMP", position));
    EXPECT_EQ(position, 1);

    EXPECT_FALSE(file.parameterId(2, "eMID_MONITOR_AMP_TEMP", position));
    // A failed search resets the position to 0.
    EXPECT_EQ(position, 0);
    EXPECT_FALSE(file.parameterId(1, "ePID_SNAPSHOT_MUTE", position));
    EXPECT_FALSE(file.parameterId(2, "", position));
    EXPECT_EQ(position, 0);
}

} // namespace
