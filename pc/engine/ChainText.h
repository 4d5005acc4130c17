#pragma once

// What the chains that build steerable arrays from a product's templates share:
// the bracket tags that tie a curve to a speaker's processor block, the cell
// averages, and the formula a steering tag leaves on a source clone.

#include <cstddef>
#include <string>
#include <vector>

namespace chain_text {

// The chains' progress once the templates are registered, and before the final pass.
constexpr float RegisteredShare = 0.1f;
constexpr float FinalShare = 0.95f;

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The lines that count their outputs from the low band, one per LF filter, and
// keep one crossover per band.
inline bool InCompactLine(const std::string& text)
{
    return Contains(text, "DTHP") || Contains(text, "DTSTD");
}

// The steered products with two limit curves per array instead of three.
inline bool IsTwoCurveProduct(const std::string& text)
{
    return Contains(text, "DTHPONESPK") || Contains(text, "DTSTDONESPK");
}

// "[" address ":" block "]".
inline std::string Tag(const std::string& address, const std::string& block)
{
    return "[" + address + ":" + block + "]";
}

// "CAvg(" the items joined by "," ")", "CAvg(1)" without items.
inline std::string CellAverage(const std::vector<std::string>& items)
{
    std::string text = "CAvg(";
    if (items.empty())
        return text + "1)";
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i ? "," : "") + items[i];
    return text + ")";
}

// The reference a steering tag names: the description from its "{#" on, without
// braces; empty when it holds no tag.
inline std::string SteeringReference(const std::string& description)
{
    const std::size_t at = description.find("{#");
    if (at == std::string::npos)
        return std::string();
    std::string reference;
    for (char c : description.substr(at)) {
        if (c != '{' && c != '}')
            reference += c;
    }
    return reference;
}

}
