#pragma once

#include "engine/services/Effect.h"

namespace zok {

// High- and low-pass crossover alignments of up to four sections, chosen by an
// order code: 0 flat; 1 6 dB Butterworth; 2 12 dB Bessel; 3 12 dB Butterworth; 4 12 dB
// Linkwitz-Riley; 5 18 dB Bessel; 6 18 dB Butterworth; 7 24 dB Bessel; 8 24 dB
// Linkwitz-Riley; 9 24 dB Butterworth; 10 to 19 the 30 to 48 dB alignments; 20, 21
// the Velthan responses; 22 to 24 the shifted Bessel responses.
class CHighPass : public CEffect {
public:
    CHighPass();
    int DesignAlignment(float frequency, int type, float sampleRate);
};

class CLowPass : public CEffect {
public:
    CLowPass();
    int DesignAlignment(float frequency, int type, float sampleRate);
};

} // namespace zok
