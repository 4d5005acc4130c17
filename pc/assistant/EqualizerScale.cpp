/*
 * Converts frequency to a logarithmic x and gain to a linear y, and back: 1000 Hz lies at x 750
 * and +2 dB at y -50.
 */
#include "assistant/EqualizerScale.h"

#include <cmath>

namespace zok::eq_scale {

double sceneX(double freq)
{
    const double magnitude = std::fabs(freq);
    if (magnitude == 0.0 || !std::isfinite(magnitude))
        return 0.0;
    return unitsPerDecade * std::log10(magnitude);
}

double sceneY(double gain)
{
    return std::isfinite(gain) ? -unitsPerDecibel * gain : 0.0;
}

double freqAtX(double x)
{
    const double freq = std::pow(10.0, x / unitsPerDecade);
    return x < 0.0 ? -freq : freq;
}

double gainAtY(double y)
{
    return y / -unitsPerDecibel;
}

} // namespace zok::eq_scale
