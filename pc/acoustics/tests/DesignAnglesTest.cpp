#include "acoustics/DesignAngles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zok {
namespace {

TEST(DesignAngles, WrapAngleFoldsOnceAndOnlyBeyondTheSlack)
{
    struct Case
    {
        double in, out;
    };
    const Case cases[] = {
        {M_PI + 0.0009, M_PI + 0.0009},       // within the slack: unchanged
        {M_PI + 0.002, M_PI + 0.002 - 2 * M_PI},
        {-(M_PI + 0.002), -(M_PI + 0.002) + 2 * M_PI},
        {5 * M_PI, 3 * M_PI},                 // one fold only
        {1.0, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(wrapAngle(c.in), c.out) << c.in;
}

TEST(DesignAngles, AWindowAcrossPiExcludesItsEdgesAndKeepsWhatLiesInside)
{
    // Limits 3.0 and -3.0 after folding: the window runs through pi.
    const double lo = 3.0, hi = -3.0;
    EXPECT_FALSE(angleInRange(3.0, lo, hi));
    EXPECT_FALSE(angleInRange(-3.0, lo, hi));
    EXPECT_TRUE(angleInRange(3.1, lo, hi));
    EXPECT_TRUE(angleInRange(-3.1, lo, hi));
    EXPECT_TRUE(angleInRange(M_PI, lo, hi));
    EXPECT_FALSE(angleInRange(0.0, lo, hi));
    // A window given unfolded beyond pi is folded first.
    EXPECT_TRUE(angleInRange(-3.1, 3.0, 3.3));
    // An ordinary window takes its edges with a little to spare.
    EXPECT_TRUE(angleInRange(0.50005, 0.0, 0.5));
    EXPECT_TRUE(angleInRange(-0.00005, 0.0, 0.5));
    EXPECT_FALSE(angleInRange(0.5002, 0.0, 0.5));
}

TEST(DesignAngles, QuadAreaIsThePlanAreaWhateverTheHeights)
{
    EXPECT_DOUBLE_EQ(quadArea({0, 0, 0}, {2, 0, 5}, {2, 3, -7}, {0, 3, 100}), 6.0);
    // A bow-tie counts both triangles by their absolute areas.
    EXPECT_DOUBLE_EQ(quadArea({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}), 2.0 + 2.0);
}

TEST(DesignAngles, MeanOfLargestTakesKValuesWhileEnoughAreLeft)
{
    EXPECT_DOUBLE_EQ(meanOfLargest({1, 9, 3, 7, 5}, 3), 7.0);
    EXPECT_DOUBLE_EQ(meanOfLargest({4, 4, 1}, 1), 4.0);
    // With three values the third pass finds only one left and stops.
    EXPECT_DOUBLE_EQ(meanOfLargest({1, 2, 3}, 3), 2.5);
}

} // namespace
} // namespace zok
