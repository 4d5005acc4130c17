#include "win/CrtRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

std::vector<int> Draws(int n)
{
    std::vector<int> draws;
    for (int i = 0; i < n; ++i)
        draws.push_back(win::crtRand());
    return draws;
}

TEST(CrtRandom, DrawsFifteenBitsReachingBothEnds)
{
    win::crtSrand(1);
    int lowest = win::crtRandMax;
    int highest = 0;
    for (int draw : Draws(1 << 20)) {
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, win::crtRandMax);
        lowest = std::min(lowest, draw);
        highest = std::max(highest, draw);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, win::crtRandMax);
}

TEST(CrtRandom, ASeedRepeatsItsSequenceAndEachThreadStartsAsIfSeededWithOne)
{
    win::crtSrand(7);
    const std::vector<int> first = Draws(16);
    win::crtSrand(7);
    EXPECT_EQ(Draws(16), first);

    win::crtSrand(1);
    const std::vector<int> seededWithOne = Draws(16);
    std::vector<int> fresh;
    std::thread([&] { fresh = Draws(16); }).join();
    EXPECT_EQ(fresh, seededWithOne);
}

} // namespace
