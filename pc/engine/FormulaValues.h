#pragma once

#include "engine/XferFxn.h"

// Shapes of argument values shared by the formula functions.
namespace formula_values {

constexpr double Pi = 3.141592653589793;
constexpr double TwoPi = 6.283185307179586;

// The complex value at point 0; 0 for a value without points.
inline ecomplex FirstValue(const XferFxn& x)
{
    return x.m_xValue.empty() ? ecomplex() : x.m_xValue.front();
}

inline bool IsSingle(const XferFxn& x)
{
    return x.Sweep().m_SweepType == SweepDef::Single;
}

inline SweepDef EmptyList()
{
    return SweepDef(0.0, 0.0, 0.0, SweepDef::List);
}

}
