#pragma once

// What the chains that build steerable arrays from a product's templates share:
// the bracket tags that tie a curve to a speaker's processor block, the cell
// averages, and the final pass that gives the chain's curves their formulas.

#include "engine/Formula.h"
#include "engine/Group.h"
#include "engine/Model.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace template_chains {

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

// Gives every curve within the root the formula the rule finds for it (none when
// empty); false as soon as a formula names a curve that is not there.
inline bool SetFormulas(XF_Group& root, const std::function<std::string(const XferFxnDisplay&)>& rule)
{
    XF_Model::CurveStack stack;
    int key = 0;
    while (XferFxnDisplay* curve = root.m_pThisModel->NextCurveDeep(stack, &key, XF_Model::anyCurve)) {
        auto* formula = dynamic_cast<XF_Formula*>(curve);
        const std::string text = formula ? rule(*curve) : std::string();
        if (!text.empty() && formula->SetFormula(text) != 0)
            return false;
    }
    return true;
}

}
