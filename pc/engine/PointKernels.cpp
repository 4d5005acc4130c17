#include "engine/PointKernels.h"

#include "engine/PointKernelVariants.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// The share kernel computes its sine, cosine and exponential itself, in plain
// arithmetic the vectoriser keeps in the vector unit, with the maths library's
// accuracy: the reductions below leave the argument exact to the last bit, and the
// polynomials are within an ulp on the reduced ranges.
namespace {

using namespace point_kernels;

// pi / 2 in three parts (Cody and Waite); the first two have so few bits that
// their products with any quadrant count below 2^27 are exact.
constexpr double halfPiHigh = 1.57079625129699707031e+00;
constexpr double halfPiMiddle = 7.54978941586159635335e-08;
constexpr double halfPiLow = 5.39030285815811905290e-15;
constexpr double twoOverPi = 6.36619772367581382433e-01;
// Phases this large still count fewer quadrants than the reduction allows.
constexpr double largestReducedPhase = 1.0e8;
// ln 2 in two parts, the first with an exact product for any exponent.
constexpr double ln2High = 6.93145751953125e-01;
constexpr double ln2Low = 1.42860682030941723212e-06;
constexpr double log2e = 1.44269504088896340736;
// Below this e^y is no longer a normal number: the share is 0 there.
constexpr double lowestExponent = -708.0;
constexpr std::int64_t exponentBias = 1023;
constexpr int mantissaBits = 52;
// Adding 1.5 2^52 rounds to an integer, which then stands in the low bits of the
// sum; taking it away again leaves the integer as a double.
constexpr double roundingShift = 6755399441055744.0;

// sin r = r + r^3 S(r^2) and cos r = 1 - r^2 / 2 + r^4 C(r^2) on [-pi/4, pi/4].
constexpr double sine0 = -1.66666666666666307295e-01;
constexpr double sine1 = 8.33333333332211858878e-03;
constexpr double sine2 = -1.98412698295895385996e-04;
constexpr double sine3 = 2.75573136213857245213e-06;
constexpr double sine4 = -2.50507477628578072866e-08;
constexpr double sine5 = 1.58962301576546568060e-10;
constexpr double cosine0 = 4.16666666666665929218e-02;
constexpr double cosine1 = -1.38888888888730564116e-03;
constexpr double cosine2 = 2.48015872888517045348e-05;
constexpr double cosine3 = -2.75573141792967388112e-07;
constexpr double cosine4 = 2.08757008419747316778e-09;
constexpr double cosine5 = -1.13585365213876817300e-11;

std::uint64_t Bits(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

double FromBits(std::uint64_t bits)
{
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// e^y for y below 709, by 2^n e^r with |r| <= ln 2 / 2 and the Taylor series of e^r
// to the 13th power, its terms summed in pairs so that the chains stay short.
__attribute__((always_inline)) inline double Exp(double y)
{
    const double shifted = y * log2e + roundingShift;
    const double n = shifted - roundingShift;
    const double r = (y - n * ln2High) - n * ln2Low;
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double r8 = r4 * r4;
    const double low = (1.0 + r) + r2 * (1.0 / 2.0 + r * (1.0 / 6.0))
        + r4 * ((1.0 / 24.0 + r * (1.0 / 120.0)) + r2 * (1.0 / 720.0 + r * (1.0 / 5040.0)));
    const double high = (1.0 / 40320.0 + r * (1.0 / 362880.0)) + r2 * (1.0 / 3628800.0 + r * (1.0 / 39916800.0))
        + r4 * (1.0 / 479001600.0 + r * (1.0 / 6227020800.0));
    const double p = low + r8 * high;
    const double scale = FromBits((Bits(shifted) + exponentBias) << mantissaBits);
    return y < lowestExponent ? 0.0 : p * scale;
}

template <bool WithPattern, bool WithAir>
__attribute__((always_inline)) inline void ShareBody(
    const SourceShare& s, const double* w, int n, double* sumRe, double* sumIm)
{
    const double* re = s.re;
    const double* im = s.im;
    const double* pattern = s.pattern;
    const double* air = s.air;
    const double delay = s.delay;
    const double scale = s.scale;
    const double distance = s.distance;
#pragma omp simd
    for (int i = 0; i < n; ++i) {
        const double x = w[i] * delay;
        const double shifted = x * twoOverPi + roundingShift;
        const double k = shifted - roundingShift;
        const double r = ((x - k * halfPiHigh) - k * halfPiMiddle) - k * halfPiLow;
        const double r2 = r * r;
        const double r4 = r2 * r2;
        const double r8 = r4 * r4;
        // The polynomials in r^2 summed in pairs, so that the chains stay short.
        const double ps = (sine0 + r2 * sine1) + r4 * (sine2 + r2 * sine3) + r8 * (sine4 + r2 * sine5);
        const double sinR = r + r * r2 * ps;
        const double pc = (cosine0 + r2 * cosine1) + r4 * (cosine2 + r2 * cosine3) + r8 * (cosine4 + r2 * cosine5);
        const double cosR = (1.0 - 0.5 * r2) + r4 * pc;
        // The quadrant k mod 4 stands in the low bits of the shifted phase.
        const std::uint64_t quadrant = Bits(shifted);
        const bool odd = (quadrant & 1) != 0;
        double sine = odd ? cosR : sinR;
        double cosine = odd ? sinR : cosR;
        sine = (quadrant & 2) != 0 ? -sine : sine;
        cosine = ((quadrant + 1) & 2) != 0 ? -cosine : cosine;
        double g = scale;
        if constexpr (WithPattern)
            g *= pattern[i];
        if constexpr (WithAir)
            g *= Exp(air[i] * distance);
        sumRe[i] += g * (re[i] * cosine - im[i] * sine);
        sumIm[i] += g * (im[i] * cosine + re[i] * sine);
    }
}

using ShareFunction = void (*)(const SourceShare&, const double*, int, double*, double*);

__attribute__((always_inline)) inline void AddShareBody(const SourceShare& s, const double* w, double wMagnitude,
    int n, double* sumRe, double* sumIm, ShareFunction library)
{
    // Not the negation: a phase that is no number takes the fast path, where it
    // stays no number.
    if (std::fabs(s.delay) * wMagnitude > largestReducedPhase) {
        library(s, w, n, sumRe, sumIm);
        return;
    }
    if (s.pattern && s.air)
        ShareBody<true, true>(s, w, n, sumRe, sumIm);
    else if (s.pattern)
        ShareBody<true, false>(s, w, n, sumRe, sumIm);
    else if (s.air)
        ShareBody<false, true>(s, w, n, sumRe, sumIm);
    else
        ShareBody<false, false>(s, w, n, sumRe, sumIm);
}

void AddSharePortable(const SourceShare& s, const double* w, double wMagnitude, int n, double* sumRe, double* sumIm)
{
    AddShareBody(s, w, wMagnitude, n, sumRe, sumIm, LibrarySharePortable);
}

POINT_KERNELS_AVX2 void AddShareAvx2(
    const SourceShare& s, const double* w, double wMagnitude, int n, double* sumRe, double* sumIm)
{
    AddShareBody(s, w, wMagnitude, n, sumRe, sumIm, LibraryShareAvx2);
}

POINT_KERNELS_AVX512 void AddShareAvx512(
    const SourceShare& s, const double* w, double wMagnitude, int n, double* sumRe, double* sumIm)
{
    AddShareBody(s, w, wMagnitude, n, sumRe, sumIm, LibraryShareAvx512);
}

const PointKernelSet portable{"portable", DelayFactorsPortable, AddSharePortable, PowerSumPortable};
const PointKernelSet avx2{"avx2", DelayFactorsAvx2, AddShareAvx2, PowerSumAvx2};
const PointKernelSet avx512{"avx512", DelayFactorsAvx512, AddShareAvx512, PowerSumAvx512};

bool RunsAvx2()
{
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

bool RunsAvx512()
{
    return RunsAvx2() && __builtin_cpu_supports("avx512f");
}

}

const PointKernelSet& PointKernels()
{
    static const PointKernelSet& chosen = RunsAvx512() ? avx512 : RunsAvx2() ? avx2 : portable;
    return chosen;
}

std::vector<const PointKernelSet*> RunnablePointKernels()
{
    std::vector<const PointKernelSet*> sets{&portable};
    if (RunsAvx2())
        sets.push_back(&avx2);
    if (RunsAvx512())
        sets.push_back(&avx512);
    return sets;
}
