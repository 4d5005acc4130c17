#pragma once

// What the acoustic-model builder's parts share: the formulas of the design's
// groups and the processing curve a container gets when its product has none.

#include "engine/SweepDef.h"
#include "engine/XferFxn.h"
#include "engine/XferFxnDisplay.h"

#include <string>

namespace build_helpers {

constexpr const char* ContainerSuffix = " Container";
constexpr const char* SilentFormula = "0";
constexpr const char* UnityFormula = "1";

// The formula of an array, column or loudspeaker group of the design.
inline std::string DesignFormula(bool muted, const std::string& formula)
{
    if (muted)
        return SilentFormula;
    return formula.empty() ? UnityFormula : formula;
}

// Zeros from 10 Hz to 23713.7 Hz at 48 points per octave.
inline XferFxnDisplay* BlankProcessingCurve()
{
    constexpr double start = 10.0;
    constexpr double stop = 23713.7;
    constexpr double pointsPerOctave = 48.0;
    constexpr double spacing = 10.0;
    return new XferFxnDisplay(XferFxn(SweepDef(start, stop, pointsPerOctave, SweepDef::Logarithmic, spacing)));
}

}
