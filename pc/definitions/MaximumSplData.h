#pragma once

#include <vector>

namespace zok {

// One entry of a product's maximum-SPL lists; the product reader fixes what the
// value and the extra field hold.
struct MaximumSplPoint {
    double frequency = 0.0;
    double value = 0.0;
    double extra = 0.0;
};

// A product's maximum-SPL data: a general list and two specific ones.
struct MaximumSplData {
    std::vector<MaximumSplPoint> general;
    std::vector<MaximumSplPoint> firstSpecific;
    std::vector<MaximumSplPoint> secondSpecific;

    // The first specific list for true, the second for false; an empty specific
    // list stands for the general one. The array preparation asks with false in the
    // maximum-SPL mode.
    const std::vector<MaximumSplPoint>& list(bool first) const
    {
        const std::vector<MaximumSplPoint>& specific = first ? firstSpecific : secondSpecific;
        return specific.empty() ? general : specific;
    }
};

} // namespace zok
