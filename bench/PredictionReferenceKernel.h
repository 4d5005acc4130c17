#pragma once

#include <cstddef>

// re + j im += gain (dr + j di) e^{-j omega t} over n points, in one vectorised
// sine-and-cosine pass: the reference the engine's prediction sum is timed against.
void AddDelayedTerm(double* re, double* im, const double* dr, const double* di, const double* omega, std::size_t n,
    double gain, double t);
