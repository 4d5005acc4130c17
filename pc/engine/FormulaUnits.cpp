/*
 * Turns the constants of a formula and its numbers with units into responses. Times and lengths
 * become a unit response with a delay, inductances and capacitances an impedance over the default
 * sweep, and the rest a constant or a marked point. EvaluateConstant, MakeDelay and ApplyUnit each
 * reset m_nStatus at the start and return it; a name they cannot serve gives a zero response and
 * formulaInvalid. Names are compared in upper case, as the parser delivers them. Lengths and the
 * constant S also need a model.
 */
#include "engine/FormulaEvaluator.h"

#include "engine/FormulaFunctors.h"
#include "engine/FormulaValues.h"
#include "engine/Model.h"

#include <cmath>

using namespace formula_values;

namespace {

constexpr double metresPerInch = 2.54 * 0.01;
constexpr double inchesPerFoot = 12.0;
constexpr double centimetresPerMetre = 100.0;
constexpr double millimetresPerMetre = 1000.0;
constexpr double milli = 0.001;
constexpr double micro = 1e-6;
constexpr double thousand = 1000.0;
constexpr double million = 1000000.0;
constexpr double decibelsPerDecade = 20.0;
constexpr double degreesPerHalfTurn = 180.0;

XferFxn Delay(double seconds)
{
    // Magnitude 1 with the time held apart as the delay, not worked into the phase of points.
    return XferFxn(1.0, seconds);
}

}

int FormulaEvaluator::EvaluateConstant(const std::string& name, XferFxn& result)
{
    m_nStatus = formulaGood;
    const SweepDef standard = SweepDef::GetDefault();
    if (name == "PI") {
        result = XferFxn(Pi, 0.0);
    } else if (name == "F") {
        result = XferFxn(FrequencyFunctor(), standard, 0.0, false);
    } else if (name == "W") {
        result = XferFxn(TwoPi, 0.0) * XferFxn(FrequencyFunctor(), standard, 0.0, false);
    } else if (name == "S" && m_pModel) {
        // The product is i times 2 pi f, about 6283i at 1000 Hz, on the model's sweep where F and
        // W use the default one. Without a model the name falls through to the invalid case.
        result = XferFxn(TwoPi, 0.0) * XferFxn(FrequencyFunctor(), ModelSweep(), 0.0, false)
            * XferFxn(ecomplex(0.0, 1.0), 0.0);
    } else {
        result = XferFxn(0.0, 0.0);
        m_nStatus = formulaInvalid;
    }
    return m_nStatus;
}

int FormulaEvaluator::MakeDelay(const std::string& unit, double value, XferFxn& result)
{
    m_nStatus = formulaGood;
    if (unit == "S")
        result = Delay(value);
    else if (unit == "MS")
        result = Delay(value * milli);
    else if (unit == "US")
        result = Delay(value * micro);
    else {
        result = XferFxn(0.0, 0.0);
        m_nStatus = formulaInvalid;
    }
    return m_nStatus;
}

int FormulaEvaluator::ApplyUnit(const std::string& unit, double x, XferFxn& result)
{
    m_nStatus = formulaGood;
    const SweepDef standard = SweepDef::GetDefault();
    const bool length = unit == "IN" || unit == "FT" || unit == "M" || unit == "CM" || unit == "MM";
    // A length becomes a travel time through the speed of sound, so it is refused without a model
    // before anything is computed.
    if (length && !m_pModel) {
        result = XferFxn(0.0, 0.0);
        return m_nStatus = formulaInvalid;
    }
    const double c = SpeedOfSound();
    if (unit == "HZ") {
        result = XferFxn(standard);
        // A frequency whose point lies off the sweep marks no point.
        const double k = std::round(standard.IndexOf(x));
        // The index is tested as a double because casting a NaN, an infinity or a value too large
        // for int is undefined. In range, the nearest point becomes 1 and the others stay as the
        // new response has them.
        if (std::isfinite(k) && k >= 0.0 && k < static_cast<double>(result.m_xValue.size()))
            result.At(static_cast<int>(k)) = ecomplex(1.0, 0.0);
    } else if (unit == "J" || unit == "I") {
        result = XferFxn(ecomplex(0.0, x), 0.0);
    } else if (unit == "DB") {
        // An amplitude ratio: 20 dB gives 10 and 6 dB about 1.995.
        result = XferFxn(std::pow(10.0, x / decibelsPerDecade), 0.0);
    } else if (unit == "IN") {
        // With a speed of 343 m/s, 12 inches are 0.3048 m and give a delay of about 0.00089 s.
        result = Delay(x * metresPerInch / c);
    } else if (unit == "FT") {
        result = Delay(x * inchesPerFoot * metresPerInch / c);
    } else if (unit == "M") {
        result = Delay(x / c);
    } else if (unit == "CM") {
        result = Delay(x / (c * centimetresPerMetre));
    } else if (unit == "MM") {
        result = Delay(x / (c * millimetresPerMetre));
    } else if (unit == "S" || unit == "MS" || unit == "US") {
        return MakeDelay(unit, x, result);
    } else if (unit == "H") {
        result = XferFxn(InductorImpedanceFunctor(x), standard, 0.0, false);
    } else if (unit == "MH") {
        // The formula is all upper case by now, so the M in front of H or F means a thousandth,
        // never a million.
        result = XferFxn(InductorImpedanceFunctor(x / thousand), standard, 0.0, false);
    } else if (unit == "UH") {
        result = XferFxn(InductorImpedanceFunctor(x / million), standard, 0.0, false);
    } else if (unit == "F") {
        result = XferFxn(CapacitorImpedanceFunctor(x), standard, 0.0, false);
    } else if (unit == "MF") {
        result = XferFxn(CapacitorImpedanceFunctor(x / thousand), standard, 0.0, false);
    } else if (unit == "UF") {
        result = XferFxn(CapacitorImpedanceFunctor(x / million), standard, 0.0, false);
    } else if (unit == "DEG") {
        // The angle becomes a factor of magnitude 1: 90 degrees gives i, 180 gives -1.
        const double a = x * Pi / degreesPerHalfTurn;
        result = XferFxn(ecomplex(std::cos(a), std::sin(a)), 0.0);
    } else {
        result = XferFxn(0.0, 0.0);
        m_nStatus = formulaInvalid;
    }
    return m_nStatus;
}
