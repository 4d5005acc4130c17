#pragma once

#include "engine/services/Effect.h"

namespace zok {

// A phase corrector: two sections of first-order all-passes that turn the phase
// by an angle around a frequency and leave the level flat. Parameters: (on as 1
// or 0, frequency in Hz, angle in degrees, order); a frequency of 0 leaves both
// sections the identity.
class CLinearPhaseFilter : public CEffect {
public:
    CLinearPhaseFilter();
    int SetParameters(const float* values, int count, float sampleRate) override;
    // Designs from the four values; returns the coefficient count.
    int SetCorrection(bool enabled, float frequency, float angleDeg, int order, float sampleRate);
};

} // namespace zok
