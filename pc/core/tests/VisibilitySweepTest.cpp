#include "core/VisibilitySweep.h"

#include "SweepPieces.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zok;
using namespace zok::geometry;
using namespace zok::sweeptest;

namespace {

const std::vector<Segment2D> nearAndFar{
    segment(1, -5000, 10000, 5000, 10000),
    segment(2, -1000, 5000, 1000, 5000),
};

TEST(NearlyEqual, ToleranceOfTheSmallerOperand)
{
    EXPECT_TRUE(nearlyEqual(1000.0f, 1000.9f, 0.001f));
    EXPECT_FALSE(nearlyEqual(1000.0f, 1001.1f, 0.001f));
    EXPECT_TRUE(nearlyEqual(-2.0f, -2.0003f, 0.00017f));
    EXPECT_TRUE(nearlyEqual(0.0f, 0.0f, 0.001f));
    EXPECT_FALSE(nearlyEqual(0.0f, 1e-30f, 0.001f));
    EXPECT_FALSE(nearlyEqual(std::nanf(""), 1.0f, 0.001f));
}

TEST(VisibilitySweep, NearerSegmentCutsTheFartherInTwo)
{
    const std::vector<Segment2D> pieces = visibleSegments(nearAndFar, Point2D(0, 0), 0);
    expectPieces(pieces,
                 {segment(1, 5000, 10000, 2000, 10000), segment(2, 1000, 5000, -1000, 5000),
                  segment(1, -2000, 10000, -5000, 10000)},
                 0.0f);

    // Everything is relative to the viewpoint.
    std::vector<Segment2D> moved;
    for (Segment2D s : nearAndFar) {
        s.start = Point2D(s.start.x + 300, s.start.y - 7000);
        s.end = Point2D(s.end.x + 300, s.end.y - 7000);
        moved.push_back(s);
    }
    expectPieces(visibleSegments(moved, Point2D(300, -7000), 0),
                 {segment(1, 5300, 3000, 2300, 3000), segment(2, 1300, -2000, -700, -2000),
                  segment(1, -1700, 3000, -4700, 3000)});
}

TEST(VisibilitySweep, CrossingSegmentsMeetAtTheCrossing)
{
    const std::vector<Segment2D> crossing{segment(1, -5000, 10000, 5000, 5000), segment(2, -5000, 5000, 5000, 10000)};
    expectPieces(visibleSegments(crossing, Point2D(0, 0), 0),
                 {segment(1, 5000, 5000, 0, 7500), segment(2, 0, 7500, -5000, 5000)});
}

TEST(VisibilitySweep, SingleSegments)
{
    EXPECT_TRUE(visibleSegments({}, Point2D(0, 0), 0).empty());

    // Comes back whole, counter-clockwise about the viewpoint, flag cleared.
    expectPieces(visibleSegments({segment(5, -1000, 2000, 1000, 2000, 3)}, Point2D(0, 0), 0),
                 {segment(5, 1000, 2000, -1000, 2000)}, 0.0f);

    // Seen edge-on.
    EXPECT_TRUE(visibleSegments({segment(5, 1000, 1000, 2000, 2000)}, Point2D(0, 0), 0).empty());

    // Split at the positive x direction and joined again.
    expectPieces(visibleSegments({segment(3, 2000, -1000, 2000, 1000)}, Point2D(0, 0), 0),
                 {segment(3, 2000, -1000, 2000, 1000)}, 0.0f);
}

TEST(VisibilitySweep, HiddenAndPartlyHiddenSegments)
{
    // The far segment lies wholly in the shadow of the near one.
    expectPieces(visibleSegments({segment(1, -1000, 10000, 1000, 10000), segment(2, -5000, 5000, 5000, 5000)},
                                 Point2D(0, 0), 0),
                 {segment(2, 5000, 5000, -5000, 5000)});

    // Only the left part of the far segment reaches beyond the near one.
    expectPieces(visibleSegments({segment(1, -6000, 10000, 2000, 10000), segment(2, -2000, 5000, 4000, 5000)},
                                 Point2D(0, 0), 0),
                 {segment(2, 4000, 5000, -2000, 5000), segment(1, -4000, 10000, -6000, 10000)});
}

TEST(VisibilitySweep, SegmentsWhoseLineRunsThroughTheViewpointHideNothing)
{
    // An edge that ends at the viewpoint, and one that passes through it (a ceiling
    // at the height of the array), are seen edge-on like an edge pointing at it.
    const Segment2D beyond = segment(2, 5000, 1000, 1000, 5000);
    for (const Segment2D& edgeOn : {segment(1, 0, 0, 1000, 1000), segment(1, -1000, 0, 1000, 0),
                                    segment(1, 0, -1000, 0, 1000), segment(1, 3000, 3000, -2000, -2000)}) {
        SCOPED_TRACE(edgeOn.end.x);
        expectPieces(visibleSegments({edgeOn, beyond}, Point2D(0, 0), 0), {beyond}, 0.0f);
        expectPieces(visibleSegments({beyond, edgeOn}, Point2D(0, 0), 0), {beyond}, 0.0f);
    }
}

TEST(VisibilitySweep, SegmentsFromOneStartPointKeepTheNearerAtTheEnd)
{
    // Both leave (2000, 1000) and end at the same angle; the nearer end wins, in
    // whichever order they come.
    const Segment2D nearer = segment(1, 2000, 1000, -2000, 1000);
    const Segment2D farther = segment(2, 2000, 1000, -4000, 2000);
    for (const auto& input : {std::vector<Segment2D>{nearer, farther}, std::vector<Segment2D>{farther, nearer}}) {
        SCOPED_TRACE(input.front().id);
        expectPieces(visibleSegments(input, Point2D(0, 0), 0), {segment(1, 2000, 1000, -2000, 1000)});
    }
}

TEST(VisibilitySweep, SegmentsEndingAtOneVertexKeepTheNearer)
{
    // Both end at (-1000, 2000); the nearer one is visible all the way, in whichever
    // order they come.
    const Segment2D nearer = segment(1, 1000, 1000, -1000, 2000);
    const Segment2D farther = segment(2, 3000, 4000, -1000, 2000);
    for (const auto& input : {std::vector<Segment2D>{nearer, farther}, std::vector<Segment2D>{farther, nearer}}) {
        SCOPED_TRACE(input.front().id);
        expectPieces(visibleSegments(input, Point2D(0, 0), 0), {segment(1, 1000, 1000, -1000, 2000)});
    }
}

TEST(VisibilitySweep, ClosedOutlineShowsItsNearSideOnly)
{
    // The edges of a surface share their corners; from the origin only the edge
    // facing it is seen, whichever edge comes first.
    const Segment2D edges[] = {
        segment(10, -1000, 4000, 1000, 4000),
        segment(11, 1000, 4000, 1000, 6000),
        segment(12, 1000, 6000, -1000, 6000),
        segment(13, -1000, 6000, -1000, 4000),
    };
    for (int first = 0; first < 4; ++first) {
        SCOPED_TRACE(first);
        std::vector<Segment2D> outline;
        for (int i = 0; i < 4; ++i)
            outline.push_back(edges[(first + i) % 4]);
        expectPieces(visibleSegments(outline, Point2D(0, 0), 0), {segment(10, 1000, 4000, -1000, 4000)}, 0.0f);
    }
}

TEST(VisibilitySweep, RestartAtAnotherSegmentsStartKeepsTheNearer)
{
    // id 2 lies behind id 1; where id 1 ends, id 2 comes back at (0, 8192), exactly
    // where id 3 starts.
    const Segment2D first = segment(1, 4096, 4096, 0, 4096);
    const Segment2D hidden = segment(2, 2048, 8192, -4096, 8192);

    // id 3 runs in front of id 2 to beyond its end: id 2 stays hidden.
    expectPieces(visibleSegments({first, hidden, segment(3, 0, 8192, -8192, 4096)}, Point2D(0, 0), 0),
                 {segment(1, 4096, 4096, 0, 4096), segment(3, 0, 8192, -8192, 4096)}, 0.0f);

    // id 3 runs away behind id 2: id 2 is what is seen, and id 3 is not.
    expectPieces(visibleSegments({first, hidden, segment(3, 0, 8192, -2000, 12000)}, Point2D(0, 0), 0),
                 {segment(1, 4096, 4096, 0, 4096), segment(2, 0, 8192, -4096, 8192)}, 0.0f);
}

TEST(VisibilitySweep, OtherModesReturnTheInputUnchanged)
{
    std::vector<Segment2D> input = nearAndFar;
    input[0].flag = 9;
    for (int mode : {2, -1, 17}) {
        const std::vector<Segment2D> same = visibleSegments(input, Point2D(100, 100), mode);
        ASSERT_EQ(same.size(), input.size());
        for (std::size_t i = 0; i < same.size(); ++i) {
            EXPECT_EQ(same[i].id, input[i].id);
            EXPECT_EQ(same[i].flag, input[i].flag);
            EXPECT_EQ(same[i].start, input[i].start);
            EXPECT_EQ(same[i].end, input[i].end);
        }
    }
}

TEST(VisibilitySweep, ReusedSweepGivesTheSameResult)
{
    VisibilitySweep sweep;
    std::vector<Segment2D> first, second;
    visibleSegments(nearAndFar, Point2D(0, 0), 0, sweep, first);
    visibleSegments({segment(7, -1, 5, 1, 5)}, Point2D(0, 0), 0, sweep, second);
    visibleSegments(nearAndFar, Point2D(0, 0), 0, sweep, second);
    expectPieces(second, first, 0.0f);
}

TEST(VisibilitySweep, DegenerateInputEnds)
{
    const float nan = std::nanf("");
    const std::vector<Segment2D> input{
        segment(1, 0, 0, 0, 0),
        segment(2, 500, 500, 500, 500),
        segment(3, nan, 100, 200, nan),
        segment(4, -1000, 2000, 1000, 2000),
        segment(5, -1000, 2000, 1000, 2000),
    };
    // Zero lengths are seen edge-on; of two coincident segments the first is seen.
    const std::vector<Segment2D> pieces = visibleSegments(input, Point2D(0, 0), 0);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].id, 4);
    // The slice sweep ends on the same input too.
    visibleSegments(input, Point2D(0, 0), 1);
}

} // namespace
