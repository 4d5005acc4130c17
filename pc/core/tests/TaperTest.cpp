#include "core/Taper.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zok;

namespace {

TEST(PiecewiseLinearTaper, ValuesBetweenAndBeyondTheBreakpoints)
{
    const PiecewiseLinearTaper taper({{0, 10}, {1, 20}});
    const struct {
        float position, value;
    } cases[] = {{0.5f, 15}, {1, 20}, {-3, 10}, {7, 20}, {0, 10}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(taper.valueAt(c.position), c.value) << c.position;
    EXPECT_FLOAT_EQ(taper.positionOf(12.5f), 0.25f);
    EXPECT_FLOAT_EQ(taper.positionOf(30), 1);
    EXPECT_FLOAT_EQ(taper.positionOf(0), 0);

    const PiecewiseLinearTaper single({{0.3f, 5}});
    for (float x : {-1.0f, 0.3f, 2.0f})
        EXPECT_EQ(single.valueAt(x), 5.0f);

    const PiecewiseLinearTaper descending({{1, 0}, {0, 8}});
    EXPECT_FLOAT_EQ(descending.valueAt(0.25f), 6);
    EXPECT_FLOAT_EQ(descending.valueAt(2), 0);
    EXPECT_FLOAT_EQ(descending.valueAt(-1), 8);

    // A segment of two equal positions is never chosen.
    const PiecewiseLinearTaper step({{0, 0}, {1, 10}, {1, 50}, {2, 60}});
    EXPECT_FLOAT_EQ(step.valueAt(1), 50);
    EXPECT_FLOAT_EQ(step.valueAt(0.5f), 5);
}

TEST(PiecewiseLinearTaper, NearestAndExtremeValues)
{
    const PiecewiseLinearTaper taper({{0, 1}, {1, 2}, {2, 3}});
    EXPECT_EQ(taper.nearestValue(1.9f), 3.0f);
    EXPECT_EQ(taper.nearestValue(0.5f), 1.0f);
    EXPECT_EQ(taper.nearestValue(-10), 1.0f);

    const PiecewiseLinearTaper spl({{0, 85}, {0.5f, 101}, {1, 72}});
    EXPECT_EQ(spl.minValue(), 72.0f);
    EXPECT_EQ(spl.maxValue(), 101.0f);

    const LinearTaper level(0, 0, 1, 170);
    EXPECT_FLOAT_EQ(level.valueAt(0.5f), 85);
    EXPECT_FLOAT_EQ(level.positionOf(17), 0.1f);
}

TEST(LogarithmicTaper, FrequencyAxis)
{
    const LogarithmicTaper taper(18, 22500);
    EXPECT_NEAR(taper.valueAt(0.5f), 636.4f, 0.05f);
    EXPECT_EQ(taper.valueAt(0), 18.0f);
    EXPECT_EQ(taper.valueAt(-1), 18.0f);
    EXPECT_EQ(taper.valueAt(1), 22500.0f);
    EXPECT_EQ(taper.positionOf(18), 0.0f);
    EXPECT_EQ(taper.positionOf(1), 0.0f);
    EXPECT_EQ(taper.positionOf(30000), 1.0f);
    EXPECT_NEAR(taper.positionOf(taper.valueAt(0.3f)), 0.3f, 1e-5f);

    const Taper& generic = taper;
    EXPECT_NEAR(generic.valueAt(0.5f), 636.4f, 0.05f);
}

} // namespace
