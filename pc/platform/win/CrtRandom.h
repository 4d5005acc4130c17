#pragma once

namespace win {

// The C run-time library's pseudo-random generator as the program had it on
// Windows: 15-bit draws from 0 to crtRandMax, each thread with a sequence of its
// own that starts as if seeded with 1.
constexpr int crtRandMax = 32767;

int crtRand();
void crtSrand(unsigned seed);

} // namespace win
