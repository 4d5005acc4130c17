/*
 * Accumulates one delayed, weighted spectrum into re and im, so a caller summing several terms
 * clears both arrays once, before the first.
 */
#include "PredictionReferenceKernel.h"

#include <cmath>

void AddDelayedTerm(double* re, double* im, const double* dr, const double* di, const double* omega, std::size_t n,
    double gain, double t)
{
#pragma omp simd
    for (std::size_t i = 0; i < n; ++i) {
        const double phase = -omega[i] * t;
        const double c = std::cos(phase);
        const double s = std::sin(phase);
        re[i] += gain * (dr[i] * c - di[i] * s);
        im[i] += gain * (di[i] * c + dr[i] * s);
    }
}
