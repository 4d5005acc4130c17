/*
 * Tests the settings of an array and of a group of arrays: aim, hang range, hang point, name,
 * spacing and stage height. Setters fit a value into its limits before storing it, and those
 * watched by a recorder stay silent when nothing changes. An array inside a group answers some
 * questions differently from one that stands alone, and stacking an array on the ground changes
 * its answers again. Lengths are in millimetres and angles in radians.
 */
#include "model/tests/ArrayFixtures.h"
#include "model/tests/VenueTestSupport.h"

#include "model/Equalizer.h"
#include "model/LineArrayGroup.h"

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

class LineArrayNode : public ArrayFixture
{
};

TEST_F(LineArrayNode, AimAngleIsReducedByWholeTurnsTowardZero)
{
    LineArray array;
    array.setAimAngle(7.0f);
    // One whole turn is taken off: 7 - 6.2831853 is about 0.716815. The -1 below stays negative
    // and is not turned into 5.28.
    EXPECT_NEAR(array.aimAngle(), 0.7168145f, 1e-6f);
    array.setAimAngle(-1.0f);
    EXPECT_FLOAT_EQ(array.aimAngle(), -1.0f);
    NoticeRecorder recorder(&array);
    array.setAimAngle(-1.0f);
    EXPECT_TRUE(recorder.notices.empty());
}

TEST_F(LineArrayNode, HangRangeKeepsRoomAndLimitsAndRefitsTheHangPoint)
{
    struct Case
    {
        float minimum, maximum, storedMin, storedMax;
    };
    // The first range is only 100 wide, so its maximum is raised to 250 above the minimum. In the
    // others the value beyond 50000000 is cut to that limit, on either side of zero.
    const Case cases[] = {
        {5000.0f, 5100.0f, 5000.0f, 5250.0f},
        {5000.0f, 1e9f, 5000.0f, 50000000.0f},
        {-1e9f, 1000.0f, -50000000.0f, 1000.0f},
    };
    for (const Case& c : cases) {
        LineArray array;
        array.setHangRange(c.minimum, c.maximum);
        EXPECT_FLOAT_EQ(array.hangMin(), c.storedMin) << c.minimum << " " << c.maximum;
        EXPECT_FLOAT_EQ(array.hangMax(), c.storedMax) << c.minimum << " " << c.maximum;
        // The third case puts the maximum at 1000, below the default minimum of 3000, so the hang
        // point has to move down with the range.
        EXPECT_GE(array.hangPoint(true).z, array.hangMin());
        EXPECT_LE(array.hangPoint(true).z, array.hangMax());
    }
}

TEST_F(LineArrayNode, HangPointHeightIsFittedIntoTheLimitsOutsideAGroup)
{
    LineArray array;
    // The default range is 3000 to 10000, so 20000 and 100 end at its two edges.
    array.setHangPoint({1.0f, 2.0f, 20000.0f});
    EXPECT_FLOAT_EQ(array.hangPoint(true).z, 10000.0f);
    array.setHangPoint({1.0f, 2.0f, 100.0f});
    EXPECT_FLOAT_EQ(array.hangPoint(true).z, 3000.0f);
    array.setHangPoint({1e9f, 2.0f, 5000.0f});
    EXPECT_FLOAT_EQ(array.hangPoint(true).x, 50000000.0f);
    EXPECT_FLOAT_EQ(array.hangPoint(true).z, 5000.0f);

    // Declared before its column, so that the group outlives it.
    LineArrayGroup group;
    LineArray column(&group);
    column.setHangPoint({0.0f, 0.0f, 20000.0f});
    EXPECT_FLOAT_EQ(column.hangPoint(true).z, 20000.0f);
}

TEST_F(LineArrayNode, NameIsQuietAndSpacingAnUndoableEdit)
{
    LineArray array;
    NoticeRecorder recorder(&array);
    // This is already the default name, so nothing changes.
    array.setName("Array");
    EXPECT_TRUE(recorder.notices.empty());
    array.setName("Left");
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices[0].flags, Notice::PlainChange);

    recorder.notices.clear();
    array.setSpacing({1, 3, 1});
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices[0].flags, Notice::UndoableEdit);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(array.spacing(), (AbstractLineArray::Spacing{1, 3, 1}));
    array.setSpacing({1, 3, 1});
    EXPECT_EQ(recorder.notices.size(), 1u);
}

TEST_F(LineArrayNode, AFlownGroupColumnTakesTheGroupsLowestHeightAndKeepsItsHighest)
{
    LineArrayGroup group;
    group.setHangRange(1000.0f, 20000.0f);
    group.setName("Main");
    LineArray column(&group);
    // While the column is flown, its minimum is answered from the group (1000) and its maximum
    // from its own range (9000).
    column.setHangRange(4000.0f, 9000.0f);
    EXPECT_FLOAT_EQ(column.hangMin(), 1000.0f);
    EXPECT_FLOAT_EQ(column.hangMax(), 9000.0f);
    EXPECT_EQ(column.fullName(), "Main: Array");
    EXPECT_TRUE(isGroupOrInGroup(&column));

    fill(column, {"A"});
    stack(column);
    // Once stacked, the column answers with its own 4000 again, so the group's value had hidden it
    // and not overwritten it.
    EXPECT_FLOAT_EQ(column.hangMin(), 4000.0f);
}

TEST_F(LineArrayNode, ANewGroupAnswersFromItsOwnSettings)
{
    LineArrayGroup group;
    EXPECT_TRUE(group.isFlown());
    EXPECT_FLOAT_EQ(group.hangPoint(true).z, 8000.0f);
    EXPECT_EQ(group.name(), "Array");
    EXPECT_EQ(group.spacing(), (AbstractLineArray::Spacing{1, 1, 1}));
    ASSERT_EQ(group.getChildren().size(), 1u);
    // The cast gives both sides the same pointer type, so that the addresses can be compared.
    EXPECT_EQ(group.getChildren()[0], static_cast<node::BaseNode*>(group.equalizer()));
    EXPECT_TRUE(group.getItems().empty());
    // Not all its items are subwoofers, but its columns are not controlled one by one.
    EXPECT_TRUE(group.isControlUnit());
    // Controlling the columns one by one means the group no longer acts as a single unit.
    group.settings().discreteColumnControl = true;
    EXPECT_FALSE(group.isControlUnit());
}

TEST_F(LineArrayNode, StageHeightIsLimitedAndAGroundStackedArrayStandsOnIt)
{
    LineArray array;
    fill(array, {"A"});
    array.setStageHeight(-1e9f);
    EXPECT_FLOAT_EQ(array.stageHeight(), -50000000.0f);
    array.setStageHeight(1200.0f);
    stack(array);
    EXPECT_TRUE(array.isGroundStacked());
    // In the venue the stack stands at the stage height of 1200, although that is below the
    // default hang minimum of 3000. In the array's own coordinates its height is 0.
    EXPECT_FLOAT_EQ(array.hangPoint(true).z, 1200.0f);
    EXPECT_EQ(array.hangPoint(false).z, 0.0f);
}

} // namespace
} // namespace zok::testing
