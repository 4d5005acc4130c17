/*
 * Computes a symmetric Hann window; five coefficients come out as 0, 0.5, 1, 0.5, 0.
 */
#include "measurement/WindowHann.h"

#include <cmath>

namespace zok {

std::vector<double> CWindowHann::coefficients(int n) const
{
    // n = 1 would divide by zero in the step.
    if (n < 2)
        return std::vector<double>(n > 0 ? size_t(n) : 0u, 1.0);
    std::vector<double> window(static_cast<size_t>(n));
    const double step = 2.0 * M_PI / double(n - 1);
    for (int i = 0; i < n; ++i)
        window[size_t(i)] = 0.5 * (1.0 - std::cos(step * i));
    return window;
}

} // namespace zok
