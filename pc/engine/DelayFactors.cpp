#include "engine/DelayFactors.h"

#include <cmath>

// Two loops: one loop of both would be merged into a scalar sincos call.
void DelayFactors(const double* w, double t, int n, double* cosine, double* sine)
{
#pragma omp simd
    for (int i = 0; i < n; ++i)
        cosine[i] = std::cos(w[i] * t);
#pragma omp simd
    for (int i = 0; i < n; ++i)
        sine[i] = std::sin(w[i] * t);
}
