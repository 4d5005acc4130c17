#pragma once

#include <cstddef>
#include <memory>

namespace zok {

// n doubles set to zero, freed when the holder goes; none for n = 0.
inline std::unique_ptr<double[]> zeroedDoubles(size_t n)
{
    return n > 0 ? std::make_unique<double[]>(n) : nullptr;
}

} // namespace zok
