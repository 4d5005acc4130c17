#include "engine/services/Biquad.h"

namespace zok {

void CBiquad::Process()
{
    const float* in = inputBuffer(0);
    float* out = outputBuffer(0);
    if (!in || !out)
        return;
    const float* c = GetCoefficients();
    const float b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[3], a2 = c[4];
    for (int i = 0; i < GetBlockLength(); ++i) {
        // Read before writing: the output may be the input buffer.
        const float x = in[i];
        const float y = b0 * x + b1 * m_x1 + b2 * m_x2 - a1 * m_y1 - a2 * m_y2;
        out[i] = y;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
    }
}

} // namespace zok
