#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace zok {

// The user's own values of a placed loudspeaker, kept while its factory settings are
// applied again: a list of keyed values, each a float stored as its 32 bits, and the
// per-output values a project keeps beside them, carried along unread here.
struct SablinkSavedState
{
    enum Key : int {
        SharedDelay = 0,
        SharedGain = 1,
        InputHighPass = 2,
        OutputLowPass = 3,
    };

    using Values = std::vector<std::pair<int, std::uint32_t>>;

    struct OutputValues
    {
        int output = 0;
        Values values;
    };

    // The first value of the key.
    std::optional<float> value(int key) const;
    // Replaces the key's value, or appends it.
    void setValue(int key, float value);

    Values values;
    std::vector<OutputValues> outputs;
};

} // namespace zok
