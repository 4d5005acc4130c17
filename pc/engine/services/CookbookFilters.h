#pragma once

#include "engine/services/Biquad.h"

namespace zok {

struct BiquadCoeffs;

// The standard second-order section designs: type 4 first-order all-pass, 5
// second-order all-pass, 6 band-pass, 7 notch, 10 low shelf, 14 high shelf; any
// other type gives all five coefficients 0.
BiquadCoeffs CookbookDesign(int type, double f0, double sampleRate, double q, double gainDb);

// Parameters: (frequency).
class CMarletAllPassFirstOrder : public CBiquad {
public:
    CMarletAllPassFirstOrder();
    int SetParameters(const float* values, int count, float sampleRate) override;
};

// Parameters: (frequency); the quality is fixed at 1/sqrt(2).
class CMarletAllPassSecondOrder : public CBiquad {
public:
    CMarletAllPassSecondOrder();
    int SetParameters(const float* values, int count, float sampleRate) override;
};

// Parameters: (frequency, Q).
class CMarletBandPass : public CBiquad {
public:
    CMarletBandPass();
    int SetParameters(const float* values, int count, float sampleRate) override;
};

// Parameters: (frequency, Q).
class CMarletNotch : public CBiquad {
public:
    CMarletNotch();
    int SetParameters(const float* values, int count, float sampleRate) override;
};

// Parameters: (gain dB, frequency, Q).
class CMarletLowShelfQ : public CBiquad {
public:
    CMarletLowShelfQ();
    int SetParameters(const float* values, int count, float sampleRate) override;
};

// Parameters: (gain dB, frequency, Q).
class CMarletHighShelfQ : public CBiquad {
public:
    CMarletHighShelfQ();
    int SetParameters(const float* values, int count, float sampleRate) override;
};

} // namespace zok
