#pragma once

#include "engine/PointKernels.h"

// The kernels of each vector unit, for the set table. Those built on the maths
// library's vectorised functions live apart, in the one file compiled to reach
// them; the share kernel calls them for phases beyond its own reduction.
namespace point_kernels {

#define POINT_KERNELS_AVX2 __attribute__((target("avx2,fma")))
#define POINT_KERNELS_AVX512 __attribute__((target("avx512f,avx2,fma")))

void DelayFactorsPortable(const double* w, double t, int n, double* cosine, double* sine);
void DelayFactorsAvx2(const double* w, double t, int n, double* cosine, double* sine);
void DelayFactorsAvx512(const double* w, double t, int n, double* cosine, double* sine);

void LibrarySharePortable(const SourceShare& share, const double* w, int n, double* sumRe, double* sumIm);
void LibraryShareAvx2(const SourceShare& share, const double* w, int n, double* sumRe, double* sumIm);
void LibraryShareAvx512(const SourceShare& share, const double* w, int n, double* sumRe, double* sumIm);

double PowerSumPortable(const ecomplex* v, int n);
double PowerSumAvx2(const ecomplex* v, int n);
double PowerSumAvx512(const ecomplex* v, int n);

}
