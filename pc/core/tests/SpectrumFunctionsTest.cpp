#include "core/SpectrumFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zok {
namespace {

TEST(SpectrumFunctionsTest, PowerInDbWithTheSmallestPowerForZeroAndPhaseInDegrees)
{
    double re[] = {1.0, 0.0, 0.0, 10.0};
    double im[] = {0.0, 2.0, 0.0, 0.0};
    toDbAndPhase(re, im, 4);
    EXPECT_DOUBLE_EQ(re[0], 0.0);
    EXPECT_NEAR(re[1], 10.0 * std::log10(4.0), 1e-12);
    EXPECT_NEAR(im[1], 90.0, 1e-12);
    EXPECT_DOUBLE_EQ(re[2], 10.0 * std::log10(std::numeric_limits<double>::min()));
    EXPECT_DOUBLE_EQ(re[3], 20.0);
    toDbAndPhase(nullptr, im, 4);
    toDbAndPhase(re, nullptr, 4);
}

TEST(SpectrumFunctionsTest, TheFirstOfEqualAbsoluteMaximaCounts)
{
    const double values[] = {0.5, -3.0, 3.0, 2.0};
    EXPECT_EQ(absMaxIndex(values, 4), 1u);
    EXPECT_EQ(absMaxIndex(values, 1), 0u);
    EXPECT_EQ(absMaxIndex(values, 0), 0u);
    EXPECT_EQ(absMaxIndex(nullptr, 4), 0u);
}

} // namespace
} // namespace zok
