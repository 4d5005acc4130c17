#pragma once

// The tight kernel the benchmarks time the program's prediction against: the
// same arithmetic on split real and imaginary arrays, one vectorised sine, cosine
// and exponential per point of the sweep, in plain code of the benchmarks' own
// that shares nothing with the program's path. Built for this machine's widest
// vector unit (AVX-512, AVX2 with FMA, or the portable SSE2), chosen when the
// program is loaded.

// sum[i] += g (re[i] + j im[i]) e^{j w[i] t} e^{air[i] r} for i below n; without air
// (null) the last factor is 1. The phases w t must stay below 1.6e6 radians and the
// exponents air r between -700 and 0: nothing else is looked after.
void TightTerm(const double* w, const double* re, const double* im, const double* air, int n, double t, double r,
    double g, double* sumRe, double* sumIm);

// The piston's pattern 2 J1(x) / x at x = a f[i] for i below n, a >= 0 and the f[i]
// rising and at most 1.6e6 / a: the Bessel function by the rational forms below
// and above x = 5 (Cephes' j1), each over its own run of points.
void TightPistonPattern(const double* f, int n, double a, double* pattern);

// The sum of re[i]^2 + im[i]^2 for i below n.
double TightPower(const double* re, const double* im, int n);

// TightTerm and TightPower in single precision, with polynomials of single
// precision's accuracy: how fast the arithmetic can go at all on this machine. The
// phases w t must stay below 1e5 radians, their reduction as exact as single
// precision allows and no more, and air is always given.
void TightTermFloat(const float* w, const float* re, const float* im, const float* air, int n, float t, float r,
    float g, float* sumRe, float* sumIm);
float TightPowerFloat(const float* re, const float* im, int n);

// The four kernels above as one vector unit runs them.
struct TightKernelSet {
    void (*term)(const double* w, const double* re, const double* im, const double* air, int n, double t, double r,
        double g, double* sumRe, double* sumIm);
    double (*power)(const double* re, const double* im, int n);
    void (*termFloat)(const float* w, const float* re, const float* im, const float* air, int n, float t, float r,
        float g, float* sumRe, float* sumIm);
    float (*powerFloat)(const float* re, const float* im, int n);
};
// The functions above, on the widest unit of this machine.
const TightKernelSet& WidestTightKernels();
// The same built for AVX2 with FMA and no wider, as a machine without AVX-512 runs
// them; null when this machine lacks AVX2 or FMA.
const TightKernelSet* Avx2TightKernels();
