#pragma once

namespace zok {

// One second-order section H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2);
// a new one is the identity section.
struct BiquadCoeffs {
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;

    void Set(float newB0, float newB1, float newB2, float newA1, float newA2)
    {
        b0 = newB0;
        b1 = newB1;
        b2 = newB2;
        a1 = newA1;
        a2 = newA2;
    }
    void Clear() { Set(0.0f, 0.0f, 0.0f, 0.0f, 0.0f); }
    void SetIdentity() { Set(1.0f, 0.0f, 0.0f, 0.0f, 0.0f); }
    // Each of the five divided in double precision.
    void DivideBy(double divisor)
    {
        Set(float(b0 / divisor), float(b1 / divisor), float(b2 / divisor), float(a1 / divisor), float(a2 / divisor));
    }
};

// The processor's crossover and shelf sections are designed at a quarter of
// 48 kHz and moved to their frequency from there.

// Moves a section designed at 12 kHz (for 48 kHz) to the frequency f in Hz.
BiquadCoeffs ShiftBiquad(float b0, float b1, float b2, float a1, float a2, double f);

// One section of a 4th- or 8th-order crossover at the prototype frequency;
// identityOut tells a section that order 4 does not use, or one outside 0 to 3.
// Always false.
bool CrossoverSection(int order, bool highPass, float gainDb, int section, BiquadCoeffs* out, bool* identityOut);

// All four sections of a 4th- or 8th-order crossover at f; returns the identity
// flag of the last section.
bool CrossoverBiquads(bool highPass, int order, double f, BiquadCoeffs out[4]);

// One shelving section with its slope in dB per octave; returns 0. Where the
// design has no real solution (a gain or slope that is not a number, a slope of
// 0) the section is the identity.
int ShelfBiquad(bool highShelf, double f, float slope, float gainDb, BiquadCoeffs* out);

} // namespace zok
