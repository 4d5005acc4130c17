#pragma once

#include "engine/services/CrossoverBiquads.h"

#include <complex>
#include <functional>

// Shared steps of the second-order section designs.
namespace zok::section_design {

struct Poles {
    double a1;
    double a2;
};

struct Numerator {
    double b0;
    double b1;
    double b2;
};

// A section designed in double precision, stored as floats.
BiquadCoeffs section(double b0, double b1, double b2, double a1, double a2);

// Whether all five coefficients are numbers; a design whose inputs the formulas
// cannot take ends up otherwise.
bool isFinite(const BiquadCoeffs& c);

// The i-th of count design values, or the fallback when fewer were given.
inline float parameterOr(const float* values, int count, int i, float fallback)
{
    return i < count ? values[i] : fallback;
}

// A kind or order code carried as a parameter value: its integer part, or 0 when
// it lies outside the range of int.
inline int toCode(float value)
{
    return value > -2147483648.0f && value < 2147483648.0f ? int(value) : 0;
}

// The matched pole pair of an analog pole pair at w (radians per sample) with
// quality q; below q = 0.5 the two poles are real.
Poles poleRule(double w, double q);

// |1 + a1 e^(j theta) + a2 e^(2j theta)|.
double denominatorMagnitude(Poles poles, double theta);

// A numerator whose section matches the analog prototype's magnitude at 0 Hz, at
// fs/6 and at fs/3. The prototype takes s normalised to f0.
Numerator matchNumerator(Poles poles, double sampleRate, double f0,
                         const std::function<std::complex<double>(std::complex<double>)>& prototype);

} // namespace zok::section_design
