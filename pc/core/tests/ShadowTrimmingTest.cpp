/*
 * Checks the removal of line parts hidden behind nearer lines as seen from a viewpoint, worked out
 * in the x-z plane. Whatever the order and direction of the input, the visible pieces come back
 * sorted by angle, from the positive x side to the negative, with their ends in that same order.
 * Ends that survive keep their original coordinates, while newly cut ends are computed.
 */
#include "core/ShadowTrimming.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zok;
using namespace zok::geometry;

namespace {

// The count is asserted first because the loop indexes both lists. y is compared exactly: it is
// either carried over or set, not interpolated.
void expectLines(const std::vector<Line3D>& actual, const std::vector<Line3D>& expected, float tolerance = 0.05f)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(actual[i].start.x, expected[i].start.x, tolerance);
        EXPECT_EQ(actual[i].start.y, expected[i].start.y);
        EXPECT_NEAR(actual[i].start.z, expected[i].start.z, tolerance);
        EXPECT_NEAR(actual[i].end.x, expected[i].end.x, tolerance);
        EXPECT_EQ(actual[i].end.y, expected[i].end.y);
        EXPECT_NEAR(actual[i].end.z, expected[i].end.z, tolerance);
    }
}

TEST(ShadowTrimming, NearerLineSplitsTheLongerOne)
{
    const std::vector<Line3D> lines{
        {{-5000, 0, 10000}, {5000, 0, 10000}},
        {{-1000, 0, 5000}, {1000, 0, 5000}},
    };
    // The near line ends at x / z = 1000 / 5000 = 0.2, so it hides the far line up to 0.2 * 10000
    // = 2000 on either side, leaving two outer pieces.
    expectLines(trimShadowedLines(lines, Point3D()),
                {{{5000, 0, 10000}, {2000, 0, 10000}},
                 {{1000, 0, 5000}, {-1000, 0, 5000}},
                 {{-2000, 0, 10000}, {-5000, 0, 10000}}},
                0.0f);
}

TEST(ShadowTrimming, FewLinesAreOnlyOrientedAndSorted)
{
    EXPECT_TRUE(trimShadowedLines({}, Point3D()).empty());

    // A lone line only has its ends swapped and keeps its y of 7.
    expectLines(trimShadowedLines({{{-1000, 7, 2000}, {1000, 7, 2000}}}, Point3D()),
                {{{1000, 7, 2000}, {-1000, 7, 2000}}}, 0.0f);

    // Apart in angle: nothing hides anything.
    const std::vector<Line3D> apart{
        {{-1000, 0, 3000}, {-3000, 0, 1000}},
        {{3000, 0, 1000}, {1000, 0, 3000}},
    };
    expectLines(trimShadowedLines(apart, Point3D()),
                {{{3000, 0, 1000}, {1000, 0, 3000}}, {{-1000, 0, 3000}, {-3000, 0, 1000}}}, 0.0f);
}

TEST(ShadowTrimming, CrossingLinesKeepTheNearerParts)
{
    const std::vector<Line3D> crossing{
        {{-5000, 0, 10000}, {5000, 0, 5000}},
        {{-5000, 0, 5000}, {5000, 0, 10000}},
    };
    // The lines meet at (0, 7500). Each is nearer on the side where its z falls to 5000, so one
    // half of each remains.
    expectLines(trimShadowedLines(crossing, Point3D()),
                {{{5000, 0, 5000}, {0, 0, 7500}}, {{0, 0, 7500}, {-5000, 0, 5000}}});
}

TEST(ShadowTrimming, CreatedPointsLieAtYZero)
{
    const Point3D viewpoint(0, 300, 0);
    const std::vector<Line3D> lines{
        {{-5000, 300, 10000}, {5000, 300, 10000}},
        {{-1000, 300, 5000}, {1000, 300, 5000}},
    };
    const std::vector<Line3D> trimmed = trimShadowedLines(lines, viewpoint);
    ASSERT_EQ(trimmed.size(), 3u);
    // An original end keeps its y of 300, even though the cut end of the same piece gets 0.
    EXPECT_EQ(trimmed[0].start.y, 300.0f);
    EXPECT_EQ(trimmed[0].end.y, 0.0f);
    EXPECT_EQ(trimmed[2].start.y, 0.0f);
    EXPECT_NEAR(trimmed[2].start.x, -2000, 0.05f);
}

TEST(ShadowTrimming, DegenerateInputSettles)
{
    const float nan = std::nanf("");
    // Mixes a line with NaN coordinates, one without length and an exact duplicate.
    const std::vector<Line3D> lines{
        {{-5000, 0, 10000}, {5000, 0, 10000}},
        {{nan, 0, 5000}, {1000, 0, nan}},
        {{100, 0, 100}, {100, 0, 100}},
        {{-5000, 0, 10000}, {5000, 0, 10000}},
    };
    const std::vector<Line3D> trimmed = trimShadowedLines(lines, Point3D());
    EXPECT_FALSE(trimmed.empty());
    // No exact result is expected, only that the trimming finishes with a bounded number of
    // pieces, here at most 40 for 4 lines.
    EXPECT_LE(trimmed.size(), 10 * lines.size());
}

} // namespace
