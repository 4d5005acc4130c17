/*
 * Holds the loops that take sine, cosine and exponential from the maths library, and the power
 * sum. Each inlined body is wrapped by three functions that differ in their target attribute, so
 * the same source is built for the baseline, AVX2 and AVX-512. The share path picks a loop by the
 * optional arrays given, then works block by block: first the rotation factors, then the weighted
 * sums.
 */
#include "engine/PointKernelVariants.h"

#include "engine/Complex.h"

#include <cmath>

// Compiled alone with the options under which the maths library's vectorised
// sine, cosine and exponential are reached; each body is built once per vector
// unit.
namespace {

// Two loops: one loop of both would be merged into a scalar sincos call.
__attribute__((always_inline)) inline void DelayFactorsBody(
    const double* w, double t, int n, double* cosine, double* sine)
{
#pragma omp simd
    for (int i = 0; i < n; ++i)
        cosine[i] = std::cos(w[i] * t);
#pragma omp simd
    // Reads w again after cosine is written, so cosine must not overlap w.
    for (int i = 0; i < n; ++i)
        sine[i] = std::sin(w[i] * t);
}

// Blocks of points whose cosines and sines stand apart, on the stack.
constexpr int shareBlock = 64;

// The template flags settle the optional factors at compile time, so the inner loop carries no
// test per point.
template <bool WithPattern, bool WithAir>
__attribute__((always_inline)) inline void ShareLoop(
    const SourceShare& s, const double* w, int n, double* sumRe, double* sumIm)
{
    const double delay = s.delay;
    const double scale = s.scale;
    const double distance = s.distance;
    double cosine[shareBlock];
    double sine[shareBlock];
    for (int begin = 0; begin < n; begin += shareBlock) {
        // The last block may be short: 150 points run as 64, 64 and 22.
        const int m = n - begin < shareBlock ? n - begin : shareBlock;
        DelayFactorsBody(w + begin, delay, m, cosine, sine);
        const double* re = s.re + begin;
        const double* im = s.im + begin;
        // An array that was not given stays null and is never offset or read.
        const double* pattern = WithPattern ? s.pattern + begin : nullptr;
        const double* air = WithAir ? s.air + begin : nullptr;
        double* outRe = sumRe + begin;
        double* outIm = sumIm + begin;
#pragma omp simd
        for (int i = 0; i < m; ++i) {
            double g = scale;
            if constexpr (WithPattern)
                g *= pattern[i];
            if constexpr (WithAir)
                g *= std::exp(air[i] * distance);
            // Rotates re + j im by the phase w[i] * delay and adds it to what the sums already
            // hold, so the caller must set them beforehand.
            outRe[i] += g * (re[i] * cosine[i] - im[i] * sine[i]);
            outIm[i] += g * (im[i] * cosine[i] + re[i] * sine[i]);
        }
    }
}

// Tests the optional arrays once per call, not per point.
__attribute__((always_inline)) inline void LibraryShareBody(
    const SourceShare& s, const double* w, int n, double* sumRe, double* sumIm)
{
    if (s.pattern && s.air)
        ShareLoop<true, true>(s, w, n, sumRe, sumIm);
    else if (s.pattern)
        ShareLoop<true, false>(s, w, n, sumRe, sumIm);
    else if (s.air)
        ShareLoop<false, true>(s, w, n, sumRe, sumIm);
    else
        ShareLoop<false, false>(s, w, n, sumRe, sumIm);
}

__attribute__((always_inline)) inline double PowerSumBody(const ecomplex* v, int n)
{
    // The reduction lets each vector lane keep a partial sum. The order of additions thus depends
    // on the vector unit, and the last bits may differ between the variants. With n = 0 the result
    // is 0.
    double sum = 0.0;
#pragma omp simd reduction(+ : sum)
    for (int i = 0; i < n; ++i)
        sum += v[i].R * v[i].R + v[i].X * v[i].X;
    return sum;
}

}

namespace point_kernels {

void DelayFactorsPortable(const double* w, double t, int n, double* cosine, double* sine)
{
    DelayFactorsBody(w, t, n, cosine, sine);
}

// Needs a processor with AVX2 and FMA; the set table offers it only after checking for both.
POINT_KERNELS_AVX2 void DelayFactorsAvx2(const double* w, double t, int n, double* cosine, double* sine)
{
    DelayFactorsBody(w, t, n, cosine, sine);
}

POINT_KERNELS_AVX512 void DelayFactorsAvx512(const double* w, double t, int n, double* cosine, double* sine)
{
    DelayFactorsBody(w, t, n, cosine, sine);
}

// Reached from AddSharePortable when the largest phase exceeds largestReducedPhase, beyond which
// that kernel's own reduction is not used.
void LibrarySharePortable(const SourceShare& share, const double* w, int n, double* sumRe, double* sumIm)
{
    LibraryShareBody(share, w, n, sumRe, sumIm);
}

POINT_KERNELS_AVX2 void LibraryShareAvx2(const SourceShare& share, const double* w, int n, double* sumRe, double* sumIm)
{
    LibraryShareBody(share, w, n, sumRe, sumIm);
}

POINT_KERNELS_AVX512 void LibraryShareAvx512(
    const SourceShare& share, const double* w, int n, double* sumRe, double* sumIm)
{
    LibraryShareBody(share, w, n, sumRe, sumIm);
}

double PowerSumPortable(const ecomplex* v, int n)
{
    return PowerSumBody(v, n);
}

POINT_KERNELS_AVX2 double PowerSumAvx2(const ecomplex* v, int n)
{
    return PowerSumBody(v, n);
}

// The ecomplex values hold R and X together, so the vector loop has to gather both parts from one
// array.
POINT_KERNELS_AVX512 double PowerSumAvx512(const ecomplex* v, int n)
{
    return PowerSumBody(v, n);
}

}
