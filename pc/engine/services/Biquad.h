#pragma once

#include "engine/services/Effect.h"

namespace zok {

// An effect that runs its first section over channel 0 and keeps the section's
// state from one block to the next, so a signal may be cut into blocks of any
// length, one sample included, and processed in place.
class CBiquad : public CEffect {
public:
    void Process() override;

private:
    float m_x1 = 0.0f;
    float m_x2 = 0.0f;
    float m_y1 = 0.0f;
    float m_y2 = 0.0f;
};

} // namespace zok
