#include "assistant/BandResponseKernel.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// |b0 + b1 z^-1 + b2 z^-2|^2 on the unit circle, as s + p phi + r phi^2.
struct Squared
{
    float s, p, r;
};

Squared squaredMagnitude(double b0, double b1, double b2)
{
    const double sum = b0 + b1 + b2;
    return {float(sum * sum), float(-4.0 * (b0 * b1 + 4.0 * b0 * b2 + b1 * b2)), float(16.0 * b0 * b2)};
}

} // namespace

void cascadeLevels(const float* coefficients, int sections, const float* halfAngleSines, int count, float* dbOut)
{
    // The output holds the squared magnitude ratio until the last pass. Each
    // section's ratio is applied in turn: the product of the numerators alone
    // underflows for a steep pass filter far below its corner.
    constexpr float smallest = 1e-30f;
    constexpr float largest = 1e30f;
    std::fill(dbOut, dbOut + count, 1.0f);
    for (int s = 0; s < sections; ++s) {
        const float* c = coefficients + 5 * s;
        const Squared num = squaredMagnitude(c[0], c[1], c[2]);
        const Squared den = squaredMagnitude(1.0, c[3], c[4]);
#pragma omp simd
        for (int i = 0; i < count; ++i) {
            const float phi = halfAngleSines[i];
            const float n = std::max(num.s + phi * (num.p + phi * num.r), 0.0f);
            const float d = std::max(den.s + phi * (den.p + phi * den.r), smallest);
            dbOut[i] = std::min(std::max(dbOut[i] * n / d, smallest), largest);
        }
    }
#pragma omp simd
    for (int i = 0; i < count; ++i)
        dbOut[i] = 10.0f * std::log10(dbOut[i]);
}

void accumulateLevels(float* sum, const float* levels, float sign, int count)
{
#pragma omp simd
    for (int i = 0; i < count; ++i)
        sum[i] += sign * levels[i];
}

} // namespace zok
