#pragma once

#include "engine/services/Biquad.h"

namespace zok {

struct BiquadCoeffs;

// The standard second-order section designs; any other type gives all five
// coefficients 0.
enum CookbookType {
    cookbookAllPassFirstOrder = 4,
    cookbookAllPassSecondOrder = 5,
    cookbookBandPass = 6,
    cookbookNotch = 7,
    cookbookLowShelf = 10,
    cookbookHighShelf = 14,
};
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
