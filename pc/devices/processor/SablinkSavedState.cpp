/*
 * Looks up and stores saved floats by key in a short list searched from the front, converting them
 * to and from their 32 bits on the way.
 */
#include "devices/processor/SablinkSavedState.h"

#include <algorithm>
#include <cstring>

namespace zok {

namespace {

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float floatOf(std::uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

std::optional<float> SablinkSavedState::value(int key) const
{
    const auto found = std::find_if(values.begin(), values.end(), [key](const auto& entry) { return entry.first == key; });
    if (found == values.end())
        return std::nullopt;
    return floatOf(found->second);
}

void SablinkSavedState::setValue(int key, float value)
{
    const auto found = std::find_if(values.begin(), values.end(), [key](const auto& entry) { return entry.first == key; });
    if (found != values.end())
        found->second = bitsOf(value);
    else
        values.emplace_back(key, bitsOf(value));
}

} // namespace zok
