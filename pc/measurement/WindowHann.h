#pragma once

#include <vector>

namespace zok {

// The Hann window that shapes a recorded input before its transform.
class CWindowHann
{
public:
    // The n coefficients, 0 at both ends; n below 2 gives n ones.
    std::vector<double> coefficients(int n) const;
};

} // namespace zok
