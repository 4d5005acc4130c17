#pragma once

#include <algorithm>
#include <cmath>

namespace zok::design {

// Counts from the design formulas as ints, defined for every input: a value that
// is no number counts 0, and values beyond a million (which no count comes near)
// are held there so that the conversion stays defined.
constexpr double largestCount = 1.0e6;

template <typename Round>
int boundedCount(double x, Round round)
{
    if (!std::isfinite(x))
        return 0;
    return int(round(std::clamp(x, -largestCount, largestCount)));
}

// rint (halves to even), int() (toward zero), floor(), and halves up.
inline int roundedCount(double x)
{
    return boundedCount(x, [](double v) { return std::nearbyint(v); });
}

inline int truncatedCount(double x)
{
    return boundedCount(x, [](double v) { return std::trunc(v); });
}

inline int flooredCount(double x)
{
    return boundedCount(x, [](double v) { return std::floor(v); });
}

inline int halfUpCount(double x)
{
    return boundedCount(x, [](double v) { return std::floor(v + 0.5); });
}

} // namespace zok::design
