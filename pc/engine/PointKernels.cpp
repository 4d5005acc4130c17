#include "engine/PointKernels.h"

#include "engine/PointKernelVariants.h"

#include <atomic>
#include <cmath>
#include <cstddef>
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
    // The product is taken always and the choice made on its bits: a choice between
    // the product and 0 leaves the multiplication in a branch under GCC's default
    // trapping maths, and the loop scalar.
    const std::uint64_t kept = y < lowestExponent ? 0 : ~std::uint64_t(0);
    return FromBits(Bits(p * scale) & kept);
}

// sin x and cos x for |x| up to largestReducedPhase.
__attribute__((always_inline)) inline void SinCos(double x, double& sine, double& cosine)
{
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
    sine = odd ? cosR : sinR;
    cosine = odd ? sinR : cosR;
    sine = (quadrant & 2) != 0 ? -sine : sine;
    cosine = ((quadrant + 1) & 2) != 0 ? -cosine : cosine;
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
        double sine, cosine;
        SinCos(w[i] * delay, sine, cosine);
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

// The piston's pattern 2 J1(x) / x: for x up to 5 as 2 (x^2 - j1^2) (x^2 - j2^2) R / S,
// R and S polynomials in x^2 and j1, j2 the first zeros of J1, which stand apart so
// that the pattern keeps its accuracy near them; above 5 from the asymptotic form
// J1(x) = sqrt(2 / (pi x)) (P cos(x - 3 pi / 4) - (5 / x) Q sin(x - 3 pi / 4)), P and Q
// rational in (5 / x)^2 (the coefficients of Moshier's Cephes library). Within
// 1e-15 of the maths library's j1 over the whole range.
constexpr double pistonSplit = 5.0;
constexpr double firstZeroSquared = 1.46819706421238932572e1;
constexpr double secondZeroSquared = 4.92184563216946036703e1;
constexpr double nearNumerator[] = {-8.99971225705559398224e8, 4.52228297998194034323e11,
    -7.27494245221818276015e13, 3.68295732863852883286e15};
constexpr double nearDenominator[] = {1.0, 6.20836478118054335476e2, 2.56987256757748830383e5,
    8.35146791431949253037e7, 2.21511595479792499675e10, 4.74914122079991414898e12, 7.84369607876235854894e14,
    8.95222336184627338078e16, 5.32278620332680085395e18};
constexpr double threeQuartersPi = 2.35619449019234492885;
constexpr double twiceRootTwoOverPi = 2.0 * 7.9788456080286535587989e-1;
constexpr double farPNumerator[] = {7.62125616208173112003e-4, 7.31397056940917570436e-2, 1.12719608129684925192e0,
    5.11207951146807644818e0, 8.42404590141772420927e0, 5.21451598682361504063e0, 1.00000000000000000254e0};
constexpr double farPDenominator[] = {5.71323128072548699714e-4, 6.88455908754495404082e-2,
    1.10514232634061696926e0, 5.07386386128601488557e0, 8.39985554327604159757e0, 5.20982848682361821619e0,
    9.99999999999999997461e-1};
constexpr double farQNumerator[] = {5.10862594750176621635e-2, 4.98213872951233449420e0, 7.58238284132545283818e1,
    3.66779609360150777800e2, 7.10856304998926107277e2, 5.97489612400613639965e2, 2.11688757100572135698e2,
    2.52070205858023719784e1};
constexpr double farQDenominator[] = {1.0, 7.42373277035675149943e1, 1.05644886038262816351e3,
    4.98641058337653607651e3, 9.56231892404756170795e3, 7.99704160447350683650e3, 2.82619278517639096600e3,
    3.36093607810698293419e2};

enum class PistonRange { Near, Far, Library };

PistonRange RangeOf(double x)
{
    if (x <= pistonSplit)
        return PistonRange::Near;
    // Beyond the sine's reduction, and for what is no number, as the library has it.
    return x <= largestReducedPhase ? PistonRange::Far : PistonRange::Library;
}

template <std::size_t N>
__attribute__((always_inline)) inline double Polynomial(const double (&c)[N], double z)
{
    double value = c[0];
#pragma GCC unroll 16
    for (std::size_t k = 1; k < N; ++k)
        value = value * z + c[k];
    return value;
}

__attribute__((always_inline)) inline void PistonBody(const double* f, int n, double a, double divisor, double* out)
{
    // The points fall into runs of one range each: on a rising sweep two or three.
    int begin = 0;
    while (begin < n) {
        const PistonRange range = RangeOf(std::fabs(a * f[begin]));
        int end = begin + 1;
        while (end < n && RangeOf(std::fabs(a * f[end])) == range)
            ++end;
        if (range == PistonRange::Near) {
#pragma omp simd
            for (int i = begin; i < end; ++i) {
                const double x = a * f[i];
                const double z = x * x;
                const double p = 2.0 * (z - firstZeroSquared) * (z - secondZeroSquared) * Polynomial(nearNumerator, z)
                    / Polynomial(nearDenominator, z);
                out[i] = (x == 0.0 ? 1.0 : p) / divisor;
            }
        } else if (range == PistonRange::Far) {
#pragma omp simd
            for (int i = begin; i < end; ++i) {
                const double x = std::fabs(a * f[i]);
                const double w = pistonSplit / x;
                const double z = w * w;
                const double p = Polynomial(farPNumerator, z) / Polynomial(farPDenominator, z);
                const double q = Polynomial(farQNumerator, z) / Polynomial(farQDenominator, z);
                double sine, cosine;
                SinCos(x - threeQuartersPi, sine, cosine);
                out[i] = twiceRootTwoOverPi * (p * cosine - w * q * sine) / (x * std::sqrt(x)) / divisor;
            }
        } else {
            for (int i = begin; i < end; ++i) {
                const double x = a * f[i];
                out[i] = 2.0 * ::j1(x) / x / divisor;
            }
        }
        begin = end;
    }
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

void PistonPortable(const double* f, int n, double a, double divisor, double* out)
{
    PistonBody(f, n, a, divisor, out);
}

POINT_KERNELS_AVX2 void PistonAvx2(const double* f, int n, double a, double divisor, double* out)
{
    PistonBody(f, n, a, divisor, out);
}

POINT_KERNELS_AVX512 void PistonAvx512(const double* f, int n, double a, double divisor, double* out)
{
    PistonBody(f, n, a, divisor, out);
}

const PointKernelSet portable{"portable", DelayFactorsPortable, AddSharePortable, PistonPortable, PowerSumPortable};
const PointKernelSet avx2{"avx2", DelayFactorsAvx2, AddShareAvx2, PistonAvx2, PowerSumAvx2};
const PointKernelSet avx512{"avx512", DelayFactorsAvx512, AddShareAvx512, PistonAvx512, PowerSumAvx512};

std::atomic<const PointKernelSet*> pinnedKernels{nullptr};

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
    const PointKernelSet* pinned = pinnedKernels.load(std::memory_order_relaxed);
    return pinned ? *pinned : chosen;
}

void PinPointKernels(const PointKernelSet* set)
{
    pinnedKernels.store(set, std::memory_order_relaxed);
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
