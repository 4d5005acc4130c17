#include "engine/DelayFactors.h"

#include <cmath>

void DelayFactors(const double* w, double t, int n, double* cosine, double* sine)
{
#pragma omp simd
    for (int i = 0; i < n; ++i) {
        const double phase = w[i] * t;
        cosine[i] = std::cos(phase);
        sine[i] = std::sin(phase);
    }
}
