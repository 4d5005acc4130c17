/*
 * Checks three ways of interpolating inside a unit cell against values worked out by hand. The
 * nearest-neighbour and bilinear cells take their four corners in the constructor. The bicubic one
 * is given a 4x4 neighbourhood through computeCoefficients() before evaluate(), and one object is
 * reused to show that new coefficients replace the old.
 */
#include "core/Interpolation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zok;

namespace {

TEST(NearestNeighborInterpolation, PicksTheCornerOfTheQuarter)
{
    // Corners come in the order (0,0), (1,0), (0,1), (1,1). Exactly 0.5 still belongs to the lower
    // side, so (0.51, 0.5) gives 2.
    const NearestNeighborInterpolation cell(1, 2, 3, 4);
    const struct {
        float x, y, value;
    } cases[] = {
        {0.5f, 0.5f, 1}, {0.2f, 0.1f, 1}, {0.51f, 0.5f, 2}, {0.5f, 0.51f, 3}, {0.9f, 1.0f, 4}, {1, 0, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cell.evaluate(c.x, c.y), c.value) << c.x << " " << c.y;
    EXPECT_EQ(cell.evaluate(std::nanf(""), 0.2f), 0.0f);
}

TEST(BilinearInterpolation, CornersAndCentre)
{
    const BilinearInterpolation cell(0, 10, 20, 50);
    EXPECT_FLOAT_EQ(cell.evaluate(0, 0), 0);
    EXPECT_FLOAT_EQ(cell.evaluate(1, 0), 10);
    EXPECT_FLOAT_EQ(cell.evaluate(0, 1), 20);
    EXPECT_FLOAT_EQ(cell.evaluate(1, 1), 50);
    // The centre is the mean of the corners: (0 + 10 + 20 + 50) / 4 = 20.
    EXPECT_FLOAT_EQ(cell.evaluate(0.5f, 0.5f), 20);
}

TEST(BicubicInterpolation, CatmullRomOverTheNeighbourhood)
{
    float constant[4][4];
    float ramp[4][4];
    float cubic[4][4];
    const float p[4] = {3, -1, 4, 10};
    for (int r = 0; r < 4; ++r)
        for (int s = 0; s < 4; ++s) {
            constant[r][s] = 7;
            ramp[r][s] = float(r);
            cubic[r][s] = p[r];
        }

    BicubicInterpolation cell;
    cell.computeCoefficients(constant);
    for (float x : {0.0f, 0.3f, 1.0f})
        for (float y : {0.0f, 0.6f, 1.0f})
            EXPECT_NEAR(cell.evaluate(x, y), 7, 1e-5f);

    cell.computeCoefficients(ramp);
    // The cell lies between indices 1 and 2 of the neighbourhood, so x = 0.25 on the ramp gives
    // 1.25.
    for (float x : {0.0f, 0.25f, 0.8f, 1.0f})
        EXPECT_NEAR(cell.evaluate(x, 0.4f), x + 1, 1e-5f);

    // Along the first index the one-dimensional Catmull-Rom curve.
    cell.computeCoefficients(cubic);
    for (float t : {0.0f, 0.5f, 1.0f, 0.2f}) {
        // For t = 0.5 this is -1 + 0.25 + 2.125 - 0.5 = 0.875.
        const float expected = p[1] + t * (p[2] - p[0]) / 2 + t * t * (p[0] - 2.5f * p[1] + 2 * p[2] - 0.5f * p[3])
            + t * t * t * (1.5f * (p[1] - p[2]) + 0.5f * (p[3] - p[0]));
        EXPECT_NEAR(cell.evaluate(t, 0.7f), expected, 1e-4f) << t;
    }
    EXPECT_NEAR(cell.evaluate(0, 0), p[1], 1e-5f);
    EXPECT_NEAR(cell.evaluate(1, 0), p[2], 1e-5f);
}

} // namespace
