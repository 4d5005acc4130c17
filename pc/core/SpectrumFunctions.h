#pragma once

namespace zok {

// In place over count bins: the real parts become the power in dB (a power
// of 0 taken as the smallest positive double), the imaginary parts the phase
// in degrees. Nothing for a missing array.
void toDbAndPhase(double* re, double* im, unsigned count);

// The index of the first element of the largest absolute value; 0 for no
// array or no elements.
unsigned absMaxIndex(const double* values, unsigned count);

} // namespace zok
