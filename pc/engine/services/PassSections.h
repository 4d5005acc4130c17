#pragma once

#include "engine/services/Biquad.h"

namespace zok {

// Single first- and second-order high- and low-pass sections, the building blocks
// of the crossover alignments. First-order parameters: (frequency); second-order
// ones: (frequency, Q).
class CHighPass6dB : public CBiquad {
public:
    int SetParameters(const float* values, int count, float sampleRate) override;
    void DesignFirstOrder(float frequency, float sampleRate);
};

class CLowPass6dB : public CBiquad {
public:
    int SetParameters(const float* values, int count, float sampleRate) override;
    void DesignFirstOrder(float frequency, float sampleRate);
};

class CHighPass12dB : public CBiquad {
public:
    int SetParameters(const float* values, int count, float sampleRate) override;
    void DesignSecondOrder(float frequency, float q, float sampleRate);
};

class CLowPass12dB : public CBiquad {
public:
    int SetParameters(const float* values, int count, float sampleRate) override;
    void DesignSecondOrder(float frequency, float q, float sampleRate);
};

} // namespace zok
