#pragma once

// cos and sin of w[i] t for i below n, in one vectorised pass. w holds a sweep's
// -2 pi f, so that w[i] t is the phase of the delay factor of t at point i.
void DelayFactors(const double* w, double t, int n, double* cosine, double* sine);
