#pragma once

namespace zok {

// The level in decibels, at every point of a frequency grid, of a cascade of
// sections given as b0 b1 b2 a1 a2 each with a0 = 1. halfAngleSines holds
// sin^2(pi f / rate) of every point: the squared magnitudes are taken as
// polynomials in it, which keeps their precision at low frequencies, where the
// usual form subtracts nearly equal numbers. Levels stay within +-300 dB, so that
// a zero of the response gives a finite value. Compiled for speed: the
// coefficients must be numbers.
void cascadeLevels(const float* coefficients, int sections, const float* halfAngleSines, int count, float* dbOut);

// sum += sign * levels, point by point.
void accumulateLevels(float* sum, const float* levels, float sign, int count);

} // namespace zok
