#pragma once

#include "engine/services/Effect.h"

// Helpers that the effect tests share; the test sources are built as one unit.
namespace zok::effect_test {

inline float levelAt(const CEffect& effect, float frequency)
{
    float db = 0.0f;
    effect.ResponseAt(&frequency, 1, &db);
    return db;
}

// Whether every section in use is {1, 0, 0, 0, 0}.
inline bool identitySections(const CEffect& effect)
{
    const float* c = effect.GetCoefficients();
    for (int s = 0; s < effect.GetCoefficientCount() / CEffect::SectionSize; ++s) {
        const float* section = c + s * CEffect::SectionSize;
        if (section[0] != 1.0f || section[1] != 0.0f || section[2] != 0.0f || section[3] != 0.0f || section[4] != 0.0f)
            return false;
    }
    return true;
}

} // namespace zok::effect_test
