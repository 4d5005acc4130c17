#include "core/Interpolation.h"

namespace zok {

namespace {

constexpr float catmullRom[4][4] = {
    {0.0f, 1.0f, 0.0f, 0.0f},
    {-0.5f, 0.0f, 0.5f, 0.0f},
    {1.0f, -2.5f, 2.0f, -0.5f},
    {-0.5f, 1.5f, -1.5f, 0.5f},
};

} // namespace

float NearestNeighborInterpolation::interpolate(float x, float y) const
{
    if (x <= 0.5f && y <= 0.5f)
        return c00;
    if (x > 0.5f && y <= 0.5f)
        return c10;
    if (x <= 0.5f && y > 0.5f)
        return c01;
    if (x > 0.5f && y > 0.5f)
        return c11;
    return 0.0f;
}

float BilinearInterpolation::interpolate(float x, float y) const
{
    return c00 * (1.0f - x) * (1.0f - y) + c10 * x * (1.0f - y) + c01 * (1.0f - x) * y + c11 * x * y;
}

void BicubicInterpolation::computeCoefficients(const float (&p)[4][4])
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int r = 0; r < 4; ++r)
                for (int s = 0; s < 4; ++s)
                    sum += catmullRom[i][r] * catmullRom[j][s] * p[r][s];
            a[i][j] = sum;
        }
}

float BicubicInterpolation::interpolate(float x, float y) const
{
    float column[4];
    for (int i = 0; i < 4; ++i)
        column[i] = a[i][0] + y * (a[i][1] + y * (a[i][2] + y * a[i][3]));
    return column[0] + x * column[1] + x * x * column[2] + x * x * x * column[3];
}

} // namespace zok
