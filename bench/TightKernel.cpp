/*
 * Adds damped, rotating complex terms into running sums point by point, reduces such sums to a
 * power, and evaluates a piston's pattern over a sweep. Sine, cosine and exponential are
 * branch-free inline functions, so the loops around them can vectorise. The shared loop bodies are
 * written once and compiled again inside each wrapper for that wrapper's vector unit, either
 * picked at load or fixed at AVX2 with FMA. The term kernels add to what the output arrays already
 * hold, so these need a starting value before the first term. Two constant tables hand the
 * wrappers out as function pointers.
 */
#include "TightKernel.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// pi / 2 in two parts, the first short enough that its products with the
// quadrant counts of the phases served (below 2^20) are exact; 2 / pi; ln 2 in
// two parts; 1.5 2^52, which rounds what is added to it to an integer.
constexpr double quarterTurnA = 1.5707963267341256;
constexpr double quarterTurnB = 6.077100506506192e-11;
constexpr double turnsPerQuarter = 0.6366197723675814;
constexpr double log2OfE = 1.4426950408889634;
constexpr double ln2A = 0.693147180369123816490;
constexpr double ln2B = 1.90821492927058770002e-10;
// Doubles from 2^52 to 2^53 lie exactly 1 apart, so the addition itself does the rounding. The
// factor 1.5 leaves room on both sides: negative integers stay in that interval too and show in
// the low bits as two's complement.
constexpr double roundToInteger = 6755399441055744.0;

// cos and sin of w t.
__attribute__((always_inline)) inline void CosSin(double w, double t, double& cosX, double& sinX)
{
    const double x = w * t;
    // The quadrant count stands in the low bits of the shifted phase.
    const double shiftedX = x * turnsPerQuarter + roundToInteger;
    // Recovers the rounded count as a double. The order of the two steps must survive compilation:
    // where reassociation is allowed, as under -ffast-math, they could cancel and leave q
    // unrounded.
    const double q = shiftedX - roundToInteger;
    // The large part comes off first, where most digits cancel, and the small part then restores
    // what quarterTurnA lacks. This leaves y within about pi / 4 of zero, the range the
    // polynomials need. For x = 2: x 2 / pi = 1.273, q = 1, y = 0.4292.
    const double y = (x - q * quarterTurnA) - q * quarterTurnB;
    const double y2 = y * y;
    const double y4 = y2 * y2;
    // The sine and cosine polynomials, in two halves each to shorten the chains.
    const double sLow = -1.66666666666666324348e-01 + y2 * 8.33333333332248946124e-03
        + y4 * -1.98412698298579493134e-04;
    const double sHigh = 2.75573137070700676789e-06 + y2 * -2.50507602534068634195e-08
        + y4 * 1.58969099521155010221e-10;
    const double sine = y + y * y2 * (sLow + y4 * y2 * sHigh);
    const double cLow = 4.16666666666666019037e-02 + y2 * -1.38888888888741095749e-03
        + y4 * 2.48015872894767294178e-05;
    const double cHigh = -2.75573143513906633035e-07 + y2 * 2.08757232129817482790e-09
        + y4 * -1.13596475577881948265e-11;
    const double cosine = 1.0 - 0.5 * y2 + y4 * (cLow + y4 * y2 * cHigh);
    std::uint64_t quadrant;
    std::memcpy(&quadrant, &shiftedX, sizeof quadrant);
    // The mask gives the count modulo 4 for negative phases as well: q = -1 becomes quadrant 3.
    quadrant &= 3;
    // An odd quadrant swaps sine and cosine; the signs follow below. For x = 2 in quadrant 1, sinX
    // = cos 0.4292 = 0.909 and cosX = -sin 0.4292 = -0.416. Both polynomials are computed for
    // every point, so that this is a selection and not a branch.
    const double s = (quadrant & 1) ? cosine : sine;
    const double c = (quadrant & 1) ? sine : cosine;
    sinX = (quadrant & 2) ? -s : s;
    cosX = (quadrant == 1 || quadrant == 2) ? -c : c;
}

// e^e for e between -700 and 0, from 2^k e^z with |z| <= ln 2 / 2.
__attribute__((always_inline)) inline double Exponential(double e)
{
    const double shiftedE = e * log2OfE + roundToInteger;
    const double k = shiftedE - roundToInteger;
    // For e = -1: k = -1 and z = -1 + 0.6931 = -0.3069, so e^z = 0.7358, and half of that is
    // 0.3679.
    const double z = (e - k * ln2A) - k * ln2B;
    const double z2 = z * z;
    const double z4 = z2 * z2;
    // The Taylor series up to z^13 / 13!, in groups of four powers that do not wait for each
    // other.
    const double eLow = 1.0 + z + z2 * (0.5 + z * (1.0 / 6.0));
    const double eMid = 1.0 / 24.0 + z * (1.0 / 120.0) + z2 * (1.0 / 720.0 + z * (1.0 / 5040.0));
    const double eHigh = 1.0 / 40320.0 + z * (1.0 / 362880.0) + z2 * (1.0 / 3628800.0 + z * (1.0 / 39916800.0));
    const double ez = eLow + z4 * (eMid + z4 * (eHigh + z4 * (1.0 / 479001600.0 + z * (1.0 / 6227020800.0))));
    // 2^k from its exponent bits: k + 1023 stands in the low bits of the shifted sum.
    std::uint64_t power;
    std::memcpy(&power, &shiftedE, sizeof power);
    // The shift pushes out all but the low 12 bits, the constant's own exponent included. k = -1
    // gives 1022 in the exponent field, which is 0.5. At e = -700, k = -1010 leaves 13, still a
    // normal number; k = -1024 would give the bits of minus infinity.
    power = (power + 1023) << 52;
    double twoToK;
    std::memcpy(&twoToK, &power, sizeof twoToK);
    return ez * twoToK;
}

// 2 J1(x) / x = 2 (z - z1) (z - z2) R(z) / S(z), z = x^2, for x up to 5; the
// zeros z1 and z2 of J1 squared stand apart so that the quotient keeps its
// accuracy near them.
constexpr double besselSplit = 5.0;
// The zeros themselves are at x = 3.83 and x = 7.02, so only the first falls in the range this
// form serves.
constexpr double firstZeroSquared = 1.46819706421238932572e1;
constexpr double secondZeroSquared = 4.92184563216946036703e1;
constexpr double smallNumerator[] = {-8.99971225705559398224e8, 4.52228297998194034323e11,
    -7.27494245221818276015e13, 3.68295732863852883286e15};
// The leading 1.0 is written out because Horner takes the highest coefficient from the array.
constexpr double smallDenominator[] = {1.0, 6.20836478118054335476e2, 2.56987256757748830383e5,
    8.35146791431949253037e7, 2.21511595479792499675e10, 4.74914122079991414898e12, 7.84369607876235854894e14,
    8.95222336184627338078e16, 5.32278620332680085395e18};
// Above 5: J1(x) = sqrt(2 / (pi x)) (P cos(x - 3 pi / 4) - (5 / x) Q sin(x - 3 pi / 4)),
// P and Q rational in (5 / x)^2.
constexpr double threeQuarterTurn = 2.35619449019234492885;
constexpr double rootTwoOverPi = 7.9788456080286535587989e-1;
constexpr double pNumerator[] = {7.62125616208173112003e-4, 7.31397056940917570436e-2, 1.12719608129684925192e0,
    5.11207951146807644818e0, 8.42404590141772420927e0, 5.21451598682361504063e0, 1.00000000000000000254e0};
constexpr double pDenominator[] = {5.71323128072548699714e-4, 6.88455908754495404082e-2, 1.10514232634061696926e0,
    5.07386386128601488557e0, 8.39985554327604159757e0, 5.20982848682361821619e0, 9.99999999999999997461e-1};
constexpr double qNumerator[] = {5.10862594750176621635e-2, 4.98213872951233449420e0, 7.58238284132545283818e1,
    3.66779609360150777800e2, 7.10856304998926107277e2, 5.97489612400613639965e2, 2.11688757100572135698e2,
    2.52070205858023719784e1};
constexpr double qDenominator[] = {1.0, 7.42373277035675149943e1, 1.05644886038262816351e3,
    4.98641058337653607651e3, 9.56231892404756170795e3, 7.99704160447350683650e3, 2.82619278517639096600e3,
    3.36093607810698293419e2};

// The polynomial of the coefficients, the highest power first, at z.
template <std::size_t N>
__attribute__((always_inline)) inline double Horner(const double (&c)[N], double z)
{
    // The array is taken by reference so that N is known when compiling. The longest one here has
    // nine coefficients, so the unrolling removes this loop entirely and leaves straight code for
    // the vectorised loop around it.
    double value = c[0];
#pragma GCC unroll 16
    for (std::size_t k = 1; k < N; ++k)
        value = value * z + c[k];
    return value;
}

// The same in single precision: pi / 2 in three parts (the first two with exact
// products for quadrant counts below 2^12), 1.5 2^23, and ln 2 in two parts.
constexpr float quarterTurnFloatA = 1.5703125f;
constexpr float quarterTurnFloatB = 4.837512969970703125e-4f;
constexpr float quarterTurnFloatC = 7.54978995489188216e-8f;
constexpr float roundToIntegerFloat = 12582912.0f;
constexpr float ln2FloatA = 0.693359375f;
// Negative because ln2FloatA is a little above ln 2.
constexpr float ln2FloatB = -2.12194440e-4f;

// The steps of CosSin on a phase already multiplied out. A float holds 24 significant bits, so
// parts short enough for exact products carry few digits each, and a third is needed.
__attribute__((always_inline)) inline void CosSinFloat(float x, float& cosX, float& sinX)
{
    const float shiftedX = x * 0.636619772f + roundToIntegerFloat;
    const float q = shiftedX - roundToIntegerFloat;
    const float y = ((x - q * quarterTurnFloatA) - q * quarterTurnFloatB) - q * quarterTurnFloatC;
    const float y2 = y * y;
    const float sine = y + y * y2 * (-1.6666654611e-1f + y2 * (8.3321608736e-3f + y2 * -1.9515295891e-4f));
    const float cosine
        = 1.0f - 0.5f * y2 + y2 * y2 * (4.166664568e-2f + y2 * (-1.388731625e-3f + y2 * 2.443315712e-5f));
    std::uint32_t quadrant;
    std::memcpy(&quadrant, &shiftedX, sizeof quadrant);
    quadrant &= 3;
    const float s = (quadrant & 1) ? cosine : sine;
    const float c = (quadrant & 1) ? sine : cosine;
    sinX = (quadrant & 2) ? -s : s;
    cosX = (quadrant == 1 || quadrant == 2) ? -c : c;
}

// e^e for e between -87 and 0.
__attribute__((always_inline)) inline float ExponentialFloat(float e)
{
    const float shiftedE = e * 1.44269504f + roundToIntegerFloat;
    const float k = shiftedE - roundToIntegerFloat;
    const float z = (e - k * ln2FloatA) - k * ln2FloatB;
    const float z2 = z * z;
    const float ez = (1.0f + z) + z2 * ((0.5f + z * (1.0f / 6.0f)) + z2 * ((1.0f / 24.0f + z * (1.0f / 120.0f))
        + z2 * (1.0f / 720.0f)));
    std::uint32_t power;
    std::memcpy(&power, &shiftedE, sizeof power);
    // At e = -87, k = -126 puts 1 in the exponent field, the smallest normal power of two. One
    // step lower the field is 0 and the result collapses to zero.
    power = (power + 127) << 23;
    float twoToK;
    std::memcpy(&twoToK, &power, sizeof twoToK);
    return ez * twoToK;
}

} // namespace

// The points are divided once into two runs, so that neither loop has to choose a formula per
// point.
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"))) void TightPistonPattern(
    const double* f, int n, double a, double* pattern)
{
    int split = 0;
    // Counting stops at the first point above the split, which is why f must rise: a smaller value
    // further on would get the form meant for large x. With a = 0.01 and f = 100, 400, 600, x is
    // 1, 4, 6 and split is 2.
    while (split < n && a * f[split] <= besselSplit)
        ++split;
#pragma omp simd
    for (int i = 0; i < split; ++i) {
        const double x = a * f[i];
        const double z = x * x;
        // Dividing out x beforehand avoids 0 / 0: at x = 0 this is 2 z1 z2 R(0) / S(0) = 1445.24 *
        // 6.919e-4 = 1.
        pattern[i] = 2.0 * (z - firstZeroSquared) * (z - secondZeroSquared) * Horner(smallNumerator, z)
            / Horner(smallDenominator, z);
    }
#pragma omp simd
    for (int i = split; i < n; ++i) {
        const double x = a * f[i];
        // x is above 5 here, so w stays below 1 and the division cannot meet a zero.
        const double w = besselSplit / x;
        const double z = w * w;
        const double p = Horner(pNumerator, z) / Horner(pDenominator, z);
        const double q = Horner(qNumerator, z) / Horner(qDenominator, z);
        double cosX, sinX;
        CosSin(1.0, x - threeQuarterTurn, cosX, sinX);
        // J1 carries 1 / sqrt(x) and the pattern another 1 / x, hence the divisor x sqrt(x).
        pattern[i] = 2.0 * rootTwoOverPi * (p * cosX - w * q * sinX) / (x * std::sqrt(x));
    }
}

namespace {

// The bodies of the kernels below, built for the vector unit of their callers.
__attribute__((always_inline)) inline void TermBody(const double* w, const double* re, const double* im,
    const double* air, int n, double t, double r, double g, double* sumRe, double* sumIm)
{
    // Testing for air once, outside the loops, keeps both free of branches and spares the
    // exponentials when there is none.
    if (!air) {
#pragma omp simd
        for (int i = 0; i < n; ++i) {
            double cosX, sinX;
            CosSin(w[i], t, cosX, sinX);
            sumRe[i] += g * (re[i] * cosX - im[i] * sinX);
            sumIm[i] += g * (im[i] * cosX + re[i] * sinX);
        }
        return;
    }
#pragma omp simd
    for (int i = 0; i < n; ++i) {
        double cosX, sinX;
        CosSin(w[i], t, cosX, sinX);
        const double gain = g * Exponential(air[i] * r);
        sumRe[i] += gain * (re[i] * cosX - im[i] * sinX);
        sumIm[i] += gain * (im[i] * cosX + re[i] * sinX);
    }
}

__attribute__((always_inline)) inline double PowerBody(const double* re, const double* im, int n)
{
    // The reduction keeps partial sums per vector lane and adds them at the end, so the last
    // digits can differ between vector widths.
    double power = 0.0;
#pragma omp simd reduction(+ : power)
    for (int i = 0; i < n; ++i)
        power += re[i] * re[i] + im[i] * im[i];
    return power;
}

__attribute__((always_inline)) inline void TermFloatBody(const float* w, const float* re, const float* im,
    const float* air, int n, float t, float r, float g, float* sumRe, float* sumIm)
{
#pragma omp simd
    for (int i = 0; i < n; ++i) {
        float cosX, sinX;
        // The product is rounded before it is reduced: near 1e5 neighbouring floats are 0.0078
        // apart, and that limits the accuracy of the phase.
        CosSinFloat(w[i] * t, cosX, sinX);
        const float gain = g * ExponentialFloat(air[i] * r);
        sumRe[i] += gain * (re[i] * cosX - im[i] * sinX);
        sumIm[i] += gain * (im[i] * cosX + re[i] * sinX);
    }
}

__attribute__((always_inline)) inline float PowerFloatBody(const float* re, const float* im, int n)
{
    float power = 0.0f;
#pragma omp simd reduction(+ : power)
    for (int i = 0; i < n; ++i)
        power += re[i] * re[i] + im[i] * im[i];
    return power;
}

// Builds three versions of a function, with a resolver that picks one by the processor.
#define TIGHT_WIDEST __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
// Builds one version with no fallback, so these functions may run only after the check in
// Avx2TightKernels.
#define TIGHT_AVX2 __attribute__((target("arch=x86-64-v3")))

TIGHT_AVX2 void TightTermAvx2(const double* w, const double* re, const double* im, const double* air, int n,
    double t, double r, double g, double* sumRe, double* sumIm)
{
    TermBody(w, re, im, air, n, t, r, g, sumRe, sumIm);
}

TIGHT_AVX2 double TightPowerAvx2(const double* re, const double* im, int n)
{
    return PowerBody(re, im, n);
}

TIGHT_AVX2 void TightTermFloatAvx2(const float* w, const float* re, const float* im, const float* air, int n,
    float t, float r, float g, float* sumRe, float* sumIm)
{
    TermFloatBody(w, re, im, air, n, t, r, g, sumRe, sumIm);
}

TIGHT_AVX2 float TightPowerFloatAvx2(const float* re, const float* im, int n)
{
    return PowerFloatBody(re, im, n);
}

} // namespace

TIGHT_WIDEST void TightTerm(const double* w, const double* re, const double* im, const double* air, int n, double t,
    double r, double g, double* sumRe, double* sumIm)
{
    TermBody(w, re, im, air, n, t, r, g, sumRe, sumIm);
}

TIGHT_WIDEST double TightPower(const double* re, const double* im, int n)
{
    return PowerBody(re, im, n);
}

TIGHT_WIDEST void TightTermFloat(const float* w, const float* re, const float* im, const float* air, int n, float t,
    float r, float g, float* sumRe, float* sumIm)
{
    TermFloatBody(w, re, im, air, n, t, r, g, sumRe, sumIm);
}

TIGHT_WIDEST float TightPowerFloat(const float* re, const float* im, int n)
{
    return PowerFloatBody(re, im, n);
}

const TightKernelSet& WidestTightKernels()
{
    // The address of a cloned function leads to the version the resolver picked. The table lives
    // until the program ends, so the reference can be kept.
    static const TightKernelSet set{TightTerm, TightPower, TightTermFloat, TightPowerFloat};
    return set;
}

const TightKernelSet* Avx2TightKernels()
{
    static const TightKernelSet set{TightTermAvx2, TightPowerAvx2, TightTermFloatAvx2, TightPowerFloatAvx2};
    // Both tests bind before the question mark, so lacking either one gives null, which a caller
    // must test before using the set.
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? &set : nullptr;
}
