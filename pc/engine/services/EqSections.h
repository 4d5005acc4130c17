#pragma once

#include "engine/services/Biquad.h"

namespace zok {

// Peaking section; parameters (frequency, gain dB, Q). Gain 0 is flat, a cut is
// the exact inverse of the boost of the same size.
class CPEQ : public CBiquad {
public:
    CPEQ();
    int SetParameters(const float* values, int count, float sampleRate) override;
    // Kept for the owners of a band; the design does not read it.
    int GetFlag() const { return m_flag; }

private:
    int m_flag = 1;
};

// Second-order band-pass; parameters (frequency, Q).
class CBandpass2 : public CBiquad {
public:
    CBandpass2();
    int SetParameters(const float* values, int count, float sampleRate) override;
    // Kept for the owners of a band; the design does not read it.
    int GetFlag() const { return m_flag; }

private:
    int m_flag = 1;
};

// Shelving section; parameters (frequency, gain dB, shelf code). Codes: 1 first-order
// low, 2 first-order high, 3 second-order low, 4 second-order high; through
// SetShelf also 5 low and 6 high shelves shaped by a slope, 7 the code 6 shelf with
// slope 12.
class CShelf : public CBiquad {
public:
    CShelf();
    int SetParameters(const float* values, int count, float sampleRate) override;
    // The same design worked in single precision.
    virtual int SetParametersFloat(const float* values, int count, float sampleRate);
    void SetShelf(float frequency, float gainDb, int code, float sampleRate, float slope);
};

} // namespace zok
