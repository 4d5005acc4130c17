/*
 * Checks the geometry behind subwoofer steering: which axis faces the targets, how positions and
 * target directions become lists, and which delays, phases and gains follow from them. Many tests
 * go through Prepare, which takes the mean direction, builds and densifies both outlines and then
 * computes the delay grid, in that order. Others call a single step and set by hand the
 * orientation or mean angles that an earlier step would have left in the array. Values such as 42
 * mark entries that must stay untouched.
 */
#include "SubFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace sub_fixtures;

namespace {

// A distance in metres divided by this and multiplied by 1000 is a delay in milliseconds: 0.5 m
// gives about 1.449.
constexpr double c = 345.0195;

// Places the subwoofers of one row 1 m apart along y, all at the same depth.
std::vector<XFGL::vector> Row(double depth, int count)
{
    std::vector<XFGL::vector> row;
    for (int i = 0; i < count; ++i)
        row.emplace_back(depth, i, 0.0);
    return row;
}

// One subwoofer per depth, facing +x.
std::unique_ptr<XF_Sub> Rows(const std::vector<double>& depths)
{
    std::vector<XFGL::vector> positions;
    for (double d : depths)
        positions.emplace_back(d, 0.0, 0.0);
    auto array = SubArray(positions);
    // ComputeRowGroups is called on these arrays without Prepare, so orientation and mean
    // direction are filled in here.
    array->m_nOrientation = XF_Sub::orientationPlusX;
    array->m_dMeanAzimuth = 0.0;
    array->m_dMeanPolar = 90.0;
    return array;
}

}

TEST(SubOrientation, TheMeanAzimuthChoosesTheAxisFacingTheTargets)
{
    struct Case {
        XFGL::vector target;
        int code;
    };
    // The exact diagonals belong to the x axis: 45 and -45 degrees give 1, 135 and -135 give -1.
    // In this list just the targets straight along y give 2 or -2.
    for (const Case& k : {Case{{1, 0, 0}, 1}, Case{{1, 1, 0}, 1}, Case{{1, -1, 0}, 1}, Case{{0, 1, 0}, 2},
             Case{{-1, 1, 0}, -1}, Case{{-1, -1, 0}, -1}, Case{{-1, 0, 0}, -1}, Case{{0, -1, 0}, -2}}) {
        auto array = SubArray({});
        array->m_vTargets = {TargetAt(k.target)};
        std::vector<double> a, b, r;
        // The orientation is returned even for an empty list of positions.
        EXPECT_EQ(array->ComputeSteeringTables({}, a, b, r), k.code) << k.target.x << " " << k.target.y;
    }
}

TEST(SubOrientation, TargetsAroundPlusYTakeDepthFromY)
{
    auto array = SubArray({{1, 2, 0}, {0, 2, 0}, {1, 1, 0}, {0, 1, 0}});
    array->m_vTargets = {TargetAt({-5, 10, 0}), TargetAt({0, 10, 0}), TargetAt({5, 10, 0})};
    double azimuth = 0.0;
    double polar = 0.0;
    array->MeanTargetDirection(azimuth, polar);
    // The three azimuths are about 116.6, 90 and 63.4 degrees, with a mean of 90. A polar angle of
    // 90 is horizontal.
    EXPECT_DOUBLE_EQ(azimuth, 90.0);
    EXPECT_DOUBLE_EQ(polar, 90.0);

    array->m_dShape = 0.3;
    // The result is the number of subwoofers placed in the grid; 0 means there was nothing to aim
    // at and -1 a refusal.
    EXPECT_EQ(Prepare(*array), 4);
    EXPECT_EQ(array->m_nOrientation, 2);
    EXPECT_EQ(array->m_nRows, 2);
    EXPECT_EQ(array->m_nColumns, 2);
    std::vector<double> rows;
    // With orientation 2 the depth is read from y, hence 2.0 and not the x of 1.
    array->DepthRows({{1, 2, 0}}, rows);
    EXPECT_EQ(rows, std::vector<double>{2.0});
    // The front row (y = 2) carries the delay; rows 1 m apart taper by 2 dB.
    EXPECT_GT(array->GridCell(0, 0, 0), array->GridCell(0, 0, 1));
    EXPECT_EQ(array->m_dRowGain[1], -2.0);
}

TEST(SubOrientation, WithoutTargetsNothingIsFound)
{
    auto array = SubArray({{0, 0, 0}, {-1, 0, 0}});
    array->GridCell(0, 0, 0) = 42.0;
    // Without targets the run ends before the grid is written, so the 42 stays.
    EXPECT_EQ(Prepare(*array), 0);
    EXPECT_EQ(array->m_nOrientation, 0);
    EXPECT_EQ(array->m_nRows, 0);
    EXPECT_EQ(array->m_nHorzDense, 0);
    EXPECT_EQ(array->GridCell(0, 0, 0), 42.0);
}

TEST(SubLists, DensifyingSpendsTheBudgetOverAllSegments)
{
    struct Case {
        int count;
        int expected;
    };
    // The extra points are shared evenly between the segments, in whole numbers. Two points have
    // one segment and gain 32, giving 34; 33 points have 32 segments and gain one in each, giving
    // 65. From 34 points on there are more segments than extra points, so none is added.
    for (const Case& k : {Case{2, 34}, Case{33, 65}, Case{34, 34}, Case{40, 40}, Case{1, 1}, Case{0, 0}}) {
        std::vector<double> src(std::max(k.count, 1), -7.0);
        for (int i = 0; i < k.count; ++i)
            src[i] = i * 2.0 + 1.0;
        std::vector<double> dst(400, 99.0);
        // An empty list may come with a null source.
        const double* in = k.count == 0 ? nullptr : src.data();
        ASSERT_EQ(XF_Sub::DensifyPolyline(k.count, in, XF_Sub::DensifyBudget, dst.data()), k.expected);
        // The entry after the last one still holds its filler, so nothing was written past the
        // returned count.
        EXPECT_EQ(dst[k.expected], 99.0);
        if (k.count == 0)
            continue;
        EXPECT_EQ(dst[0], src[0]);
        EXPECT_EQ(dst[k.expected - 1], src[k.count - 1]);
        if (k.count >= 34) {
            EXPECT_TRUE(std::equal(src.begin(), src.end(), dst.begin()));
        }
    }
    const double two[] = {0.0, 3.3};
    std::vector<double> dst(34);
    XF_Sub::DensifyPolyline(2, two, XF_Sub::DensifyBudget, dst.data());
    // The 32 added points cut the segment into 33 steps, and 3.3 / 33 = 0.1.
    EXPECT_DOUBLE_EQ(dst[1], 0.1);
}

TEST(SubLists, DistinctPositionsMergeWithinFiveCentimetres)
{
    auto array = SubArray({});
    const std::vector<XFGL::vector> positions = {{0.10, 0, 0}, {0.04, 0, 0}, {0.00, 0, 0}};
    std::vector<double> out;
    // The position met first stands for those close to it. Here 0.10 and 0.04 are 6 cm apart and
    // both stay, then 0.00 is dropped beside 0.04.
    EXPECT_EQ(array->DistinctCoordinates("X", positions, out), 2);
    EXPECT_EQ(out, (std::vector<double>{0.04, 0.10}));
    // The same positions in the other order keep 0.00 and drop 0.04, so the result depends on the
    // order of the input.
    EXPECT_EQ(array->DistinctCoordinates("X", {{0.00, 0, 0}, {0.04, 0, 0}, {0.10, 0, 0}}, out), 2);
    EXPECT_EQ(out, (std::vector<double>{0.00, 0.10}));
    // Depth rows merge in the same way but are listed from the front, here the largest x first.
    EXPECT_EQ(array->DepthRows({{0.00, 0, 0}, {0.04, 0, 0}, {0.10, 0, 0}}, out), 2);
    EXPECT_EQ(out, (std::vector<double>{0.10, 0.00}));
    // An axis name it does not know reads z.
    EXPECT_EQ(array->DistinctCoordinates("anything", {{0, 0, 1}, {0, 0, 3}}, out), 2);
    EXPECT_EQ(out, (std::vector<double>{1, 3}));
}

TEST(SubLists, TheHorizontalOutlineRunsFromBehindRoundToTheFront)
{
    auto array = SubArray({});
    array->m_vTargets = {TargetAt({10, 0, 0}), TargetAt({0, 10, 0}), TargetAt({0, -10, 0}), TargetAt({0, -12, 0}),
        TargetAt({-10, 0.0, 0}), TargetAt({10, 10.2, 0})};
    // Half a degree off the whole one.
    array->m_vTargets[1].m_dAzimuth += 0.5 * 3.141592653589793 / 180.0;
    // Given as 270 instead of the -90 that atan2 yields, to show that the angle is brought into
    // the range where it sorts first.
    array->m_vTargets[2].m_dAzimuth = 270.0 * 3.141592653589793 / 180.0;
    array->m_vTargets[3].m_dAzimuth = 270.0 * 3.141592653589793 / 180.0;
    std::vector<double> azimuths;
    array->DistinctAzimuths(array->m_vTargets, azimuths);
    std::vector<XFGL::vector> outline;
    // Six targets leave three points. Those at 90.5 and about 45.6 degrees are not on a whole
    // degree and drop out, and of the two at 270 the farther one stands.
    ASSERT_EQ(array->HorizontalOutline(azimuths, array->m_vTargets, outline), 3);
    EXPECT_EQ(outline[0], XFGL::vector(0, -12, 0));
    EXPECT_EQ(outline[1], XFGL::vector(10, 0, 0));
    EXPECT_EQ(outline[2], XFGL::vector(-10, 0, 0));
}

TEST(SubLists, TheVerticalOutlineRoundsHalvesAwayFromZero)
{
    auto array = SubArray({});
    std::vector<SubTarget> targets = {TargetAt({3, 4, -1}), TargetAt({6, 8, -2}), TargetAt({1, 0, 2})};
    // The elevations are set by hand and do not match the points. Rounded away from zero they
    // become -3, -2 and 1; with -2.5 going to -2 the first two would fall together and leave two
    // entries.
    targets[0].m_dElevation = -2.5 * 3.141592653589793 / 180.0;
    targets[1].m_dElevation = -2.0 * 3.141592653589793 / 180.0;
    targets[2].m_dElevation = 0.5 * 3.141592653589793 / 180.0;
    std::vector<XFGL::vector> outline;
    ASSERT_EQ(array->VerticalOutline({-2.5, -2.0, 0.5}, targets, outline), 3);
    // An outline point holds the horizontal distance and the height: (3, 4, -1) lies 5 away, which
    // gives (5, 0, -1).
    EXPECT_EQ(outline[0], XFGL::vector(5, 0, -1));
    EXPECT_EQ(outline[1], XFGL::vector(10, 0, -2));
    EXPECT_EQ(outline[2], XFGL::vector(1, 0, 2));
}

TEST(SubSteering, StepDelaysAccumulateFromTheHighestCoordinate)
{
    auto array = SubArray({});
    double out[100] = {};
    EXPECT_EQ(array->OutlineStepDelays({0, 0, 0}, {{0, 0, -0.5}, {0, 0, 0.5}}, {{10, 0, 0}}, out), 2);
    // The middle of the gap is level with the outline point, so the gap needs no step.
    EXPECT_EQ(out[1], 0.0);

    // Without an outline every gap is aimed at the centre.
    EXPECT_EQ(array->OutlineStepDelays({0, 0, 0}, {{0, 0, -1}, {0, 0, 0}, {0, 0, 2}}, {}, out), 3);
    // The gap below the centre counts negative and the one above positive. The highest entry is 0,
    // the middle one 2 / c, and the lowest has the sum of both, which is 1 m or about 2.898 ms.
    const double first = -1.0 * 1.0 / c * 1000.0;
    const double second = 2.0 / c * 1000.0;
    EXPECT_NEAR(out[0], first + second, 1e-12);
    EXPECT_NEAR(out[1], second, 1e-12);
    EXPECT_EQ(out[2], 0.0);
}

TEST(SubSteering, GroupArcDelaysUseTheRoundedDegree)
{
    auto array = SubArray({});
    const double spacings[] = {0.0, 0.5};
    double frequency = 0.0;
    // The arrays start without values, so the numbers checked below were written by the call. The
    // first entry is the reference, with no delay and no phase.
    double phases[2];
    double delays[2];
    array->GroupArcDelays(2, spacings, 90.0, 7.0, &frequency, phases, delays);
    EXPECT_EQ(delays[0], 0.0);
    EXPECT_NEAR(delays[1], -0.0517580, 5e-8);
    EXPECT_EQ(phases[0], 0.0);
    EXPECT_EQ(phases[1], 180.0);
    EXPECT_NEAR(frequency, 702.614, 5e-4);
}

TEST(SubRowGroups, PhasesFollowTheRowsOfEachGroup)
{
    struct Case {
        std::vector<double> depths;
        std::vector<double> phases;
    };
    // Rows 0.1 m apart share a phase. Six evenly spaced rows step by 360 / 6 = 60 degrees, with
    // 240 and 300 written as -120 and -60. In the last case three rows step by 120 and the two of
    // the second group start again at 0 and step by 180.
    for (const Case& k : {Case{{0, -0.5, -0.6, -1.1, -1.2, -1.7}, {0, 120, 120, -120, -120, 0}},
             Case{{0, -0.5, -1.0, -1.5, -2.0, -2.5}, {0, 60, 120, 180, -120, -60}},
             // Two groups: the second begins past 1.5 m from the front.
             Case{{0, -1.0, -1.5, -1.6, -3.0}, {0, 120, -120, 0, 180}}}) {
        auto array = Rows(k.depths);
        EXPECT_EQ(array->ComputeRowGroups(array->ElementPositions()), 0);
        for (std::size_t i = 0; i < k.phases.size(); ++i)
            EXPECT_NEAR(array->m_dRowPhase[i], k.phases[i], 1e-9) << k.depths.size() << " rows, row " << i;
    }
}

TEST(SubRowGroups, FullerRowsComeDownToTheSmallest)
{
    std::vector<XFGL::vector> positions = Row(0.0, 4);
    for (const XFGL::vector& p : Row(-0.5, 2))
        positions.push_back(p);
    auto array = SubArray(positions);
    array->m_nOrientation = 1;
    array->m_dMeanPolar = 90.0;
    array->ComputeRowGroups(positions);
    // Four subwoofers against two: 20 * log10(2 / 4) = -6.02 dB. The smallest row stays at 0, so
    // rows are lowered and not raised.
    EXPECT_NEAR(array->m_dRowGain[0], -6.0206, 1e-4);
    EXPECT_EQ(array->m_dRowGain[1], 0.0);
}

TEST(SubDelayGrid, TwoCloseRowsTaperAndTheFrontRowWaits)
{
    auto array = SubArray({{0, 0, 0}, {-0.5, 0, 0}});
    XF_Model room(40.0, 50.0, 101325.0, SweepDef());
    // The plain pointer is taken before the release, since the room's model owns the array
    // afterwards.
    XF_Sub* inRoom = array.get();
    room.AddCurve(array.release());
    inRoom->m_vTargets = {TargetAt({10, 0, 0})};
    inRoom->m_dShape = 0.3;
    EXPECT_EQ(Prepare(*inRoom), 2);
    EXPECT_EQ(inRoom->m_nOrientation, 1);
    EXPECT_EQ(inRoom->m_dRowGain[0], 0.0);
    // Rows 0.5 m apart taper by 1 dB, half the step of rows 1 m apart.
    EXPECT_EQ(inRoom->m_dRowGain[1], -1.0);
    // The front row waits about 1.449 * 1.506 = 2.182 ms, and the rear row is the reference at 0.
    EXPECT_NEAR(inRoom->GridCell(0, 0, 0), 0.5 / c * 1000.0 * 1.506, 1e-12);
    EXPECT_EQ(inRoom->GridCell(0, 0, 1), 0.0);
}

TEST(SubDelayGrid, AShapeAboveOneStopsOnlyWithSeveralRows)
{
    auto two = SubArray({{0, 0, 0}, {-0.5, 0, 0}});
    two->m_vTargets = {TargetAt({10, 0, 0})};
    two->m_dShape = 1.2;
    two->GridCell(0, 0, 0) = 42.0;
    two->GridCell(0, 0, 1) = 43.0;
    // The refusal comes before the grid is written, so both markers survive.
    EXPECT_EQ(Prepare(*two), -1);
    EXPECT_EQ(two->GridCell(0, 0, 0), 42.0);
    EXPECT_EQ(two->GridCell(0, 0, 1), 43.0);

    // Both subwoofers share the same depth. That makes one row of two columns, and the same shape
    // of 1.2 is accepted.
    auto one = SubArray({{0, 0, 0}, {0, 1, 0}});
    one->m_vTargets = {TargetAt({10, 0, 0})};
    one->m_dShape = 1.2;
    EXPECT_EQ(Prepare(*one), 2);
    EXPECT_EQ(one->m_nColumns, 2);
}

TEST(SubDelayGrid, MoreDistinctPositionsThanTheGridHoldsAreRefused)
{
    std::vector<XFGL::vector> positions;
    // The loop runs one past the limit. Steps of 0.1 m are wider than the merging distance, so
    // each position counts as a layer of its own.
    for (int i = 0; i <= XF_Sub::MaxAxisEntries; ++i)
        positions.emplace_back(0.0, 0.0, i * 0.1);
    auto array = SubArray(positions);
    array->m_vTargets = {TargetAt({10, 0, 0})};
    array->m_nOrientation = -1;
    array->m_nLayers = 7;
    array->GridCell(0, 0, 0) = 42.0;
    // A refused call must leave orientation, layer count and grid as they were.
    EXPECT_EQ(array->ComputeDelayGrid(), -1);
    EXPECT_EQ(array->m_nOrientation, -1);
    EXPECT_EQ(array->m_nLayers, 7);
    EXPECT_EQ(array->GridCell(0, 0, 0), 42.0);

    // One position fewer fills the axis exactly and is accepted.
    positions.pop_back();
    auto fits = SubArray(positions);
    fits->m_vTargets = {TargetAt({10, 0, 0})};
    EXPECT_EQ(Prepare(*fits), XF_Sub::MaxAxisEntries);
}

TEST(SubSteering, RowDelaysAimAtEveryOutlinePointOnceFromTheRearForwards)
{
    constexpr double degree = 3.141592653589793 / 180.0;
    auto array = SubArray({});
    const XFGL::vector left(10, 5.77, 0), ahead(12, 0.2, 0), right(10, -5.77, 0);
    array->m_vTargets = {TargetAt(left), TargetAt(ahead), TargetAt(right)};
    // The azimuths are set to whole degrees, because a target off the whole degree would drop out
    // of the horizontal outline.
    array->m_vTargets[0].m_dAzimuth = 30.0 * degree;
    array->m_vTargets[1].m_dAzimuth = 1.0 * degree;
    array->m_vTargets[2].m_dAzimuth = -30.0 * degree;
    const std::vector<XFGL::vector> positions = {{0, 0, 0}, {-0.5, 0, 0}, {-1.0, 0, 0}};
    std::vector<double> layers, columns, rows;
    ASSERT_EQ(array->ComputeSteeringTables(positions, layers, columns, rows), 1);
    ASSERT_EQ(rows.size(), 3u);

    // Two points share the rear x: both come once, before the point ahead.
    auto delaysFor = [&](const std::vector<XFGL::vector>& outline) {
        double out[100] = {};
        array->OutlineStepDelays({0, 0, -0.5}, {{0, 0, -0.5}, {0, 0, 0}, {0, 0, 0.5}}, outline, out);
        // Turned round, since step delays are stored from the lowest coordinate up while the rows
        // run from the front back.
        return std::vector<double>{out[2], out[1], out[0]};
    };
    // In this frame the depth is in z and the sideways distance in x without its sign, so the left
    // and right targets fall on the same point.
    const XFGL::vector rear(5.77, 0, 10);
    const std::vector<double> expected = delaysFor({rear, rear, {0.2, 0, 12}});
    // Makes sure that the point ahead changes the delays; otherwise the comparison below could not
    // tell whether it was used.
    EXPECT_NE(expected, delaysFor({rear, rear, rear}));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(rows[i], expected[i], 1e-12) << i;
}
