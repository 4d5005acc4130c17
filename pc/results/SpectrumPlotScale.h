#pragma once

#include <cmath>

// Where frequencies and levels lie on the spectrum plot, whose rectangle is
// (0, 0)-(1, 1) with y downwards: 18 Hz at the left edge, 22500 Hz at the right,
// 170 dB at the top and 0 dB at the bottom. These do not clamp.
namespace spectrumplot {

constexpr double lowestFrequency = 18.0;
constexpr double highestFrequency = 22500.0;
constexpr double highestLevel = 170.0;

inline double logSpan()
{
    return std::log10(highestFrequency) - std::log10(lowestFrequency);
}

inline float xOf(float frequency)
{
    return (std::log10(frequency) - std::log10(float(lowestFrequency))) / float(logSpan());
}

inline double yOf(double level)
{
    return 1.0 - level / highestLevel;
}

inline double frequencyAt(double x)
{
    return std::pow(10.0, x * logSpan() + std::log10(lowestFrequency));
}

inline double levelAt(double y)
{
    return (1.0 - y) * highestLevel;
}

} // namespace spectrumplot
