#pragma once

#include "acoustics/bridge/XferFxnHandle.h"

#include <cmath>
#include <complex>
#include <vector>

namespace zok {

// The level of a value of a composed response; silence reads far below anything an
// equalizer reaches.
inline double gridLevelDb(const std::complex<double>& value)
{
    constexpr double silentLevel = -1000.0;
    const double magnitude = std::abs(value);
    return magnitude > 0.0 ? 20.0 * std::log10(magnitude) : silentLevel;
}

// Appends the values, one per frequency, as points of the response.
inline void writeGridResponse(const std::vector<double>& frequencies, const std::vector<std::complex<double>>& values,
                              XferFxnHandle& response)
{
    for (size_t k = 0; k < values.size() && k < frequencies.size(); ++k)
        response.addPoint(frequencies[k], gridLevelDb(values[k]), std::arg(values[k]));
}

} // namespace zok
