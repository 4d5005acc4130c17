/*
 * Turns frequency, gain and Q values into one second-order section for a peaking filter, a
 * band-pass or a shelf. Each design first asks acceptsDesign, fills in defaults for values that
 * were not given, works out poles and a numerator, and hands the section to storeDesign together
 * with the rate and values. Refused input and a section that is not all numbers both leave the
 * previous design in force, so callers get a coefficient count back either way. The peaking and
 * band-pass designs share poleRule, while the shelves work out their own poles in double or float.
 */
#include "engine/services/EqSections.h"

#include "engine/services/CrossoverBiquads.h"
#include "engine/services/SectionDesign.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>

namespace zok {

CPEQ::CPEQ()
{
    setIdentitySections(1);
}

int CPEQ::SetParameters(const float* values, int count, float sampleRate)
{
    if (!acceptsDesign(values, count, sampleRate))
        return GetCoefficientCount();
    const double f0 = section_design::parameterOr(values, count, 0, 1000.0f);
    const double gainDb = section_design::parameterOr(values, count, 1, 0.0f);
    const double q = section_design::parameterOr(values, count, 2, 1.0f);
    // The default section is exactly the identity, so a gain of 0 picks up no rounding from the
    // matching below.
    if (gainDb == 0.0)
        return storeDesign(values, count, sampleRate, BiquadCoeffs());
    // Only the size of the gain counts here, so n below is the boost's numerator even when a cut
    // is wanted.
    const double g = std::pow(10.0, std::fabs(gainDb) / 20.0);
    // Both forms give sqrt(2) * q at g = 2, so the pole quality does not jump there. At 20 dB, g
    // is 10 and the pole quality is 10 q / sqrt(98), about 1.01 q.
    const double poleQ = g > 2.0 ? q * g / std::sqrt(g * g - 2.0) : std::sqrt(g) * q;
    const section_design::Poles poles = section_design::poleRule(2.0 * M_PI * f0 / sampleRate, poleQ);
    const section_design::Numerator n = section_design::matchNumerator(
        poles, sampleRate, f0,
        [g, poleQ](std::complex<double> s) { return (s * s + s * g / poleQ + 1.0) / (s * s + s / poleQ + 1.0); });
    // Swapping numerator and denominator leaves n.b0 as the leading recursive coefficient, and
    // dividing by it restores a0 = 1.
    if (gainDb < 0.0) {
        // A cut is the boost turned upside down.
        return storeDesign(values, count, sampleRate,
                           section_design::section(1.0 / n.b0, poles.a1 / n.b0, poles.a2 / n.b0, n.b1 / n.b0,
                                                   n.b2 / n.b0));
    }
    return storeDesign(values, count, sampleRate, section_design::section(n.b0, n.b1, n.b2, poles.a1, poles.a2));
}

CBandpass2::CBandpass2()
{
    setIdentitySections(1);
}

int CBandpass2::SetParameters(const float* values, int count, float sampleRate)
{
    if (!acceptsDesign(values, count, sampleRate))
        return GetCoefficientCount();
    const double f0 = section_design::parameterOr(values, count, 0, 1000.0f);
    const double q = section_design::parameterOr(values, count, 1, 1.0f);
    const double w = 2.0 * M_PI * f0 / sampleRate;
    const section_design::Poles poles = section_design::poleRule(w, q);
    // Scales the provisional section a (1 - z^-1) over the poles to a level of 1 at f0.
    const double a = section_design::denominatorMagnitude(poles, w) / std::abs(1.0 - std::polar(1.0, w));
    // The provisional section's level at fs/4 against the analog band-pass there.
    const std::complex<double> atQuarter = std::complex<double>(a, a) / std::complex<double>(1.0 - poles.a2, -poles.a1);
    const std::complex<double> u(0.0, (sampleRate / 4.0) / f0);
    const double analog = std::abs(u / (u * u + u / q + 1.0)) / q;
    const double ratio = analog / std::abs(atQuarter);
    // The extra factor l + (1 - l) z^-1 is 1 at 0 Hz and has magnitude sqrt(l^2 + (1 - l)^2) at
    // fs/4; solving that for ratio gives l. A ratio of 1 gives l = 1, no change. Below 1 / sqrt(2)
    // there is no real solution, and the clamp settles on l = 0.5.
    const double l = (1.0 + std::sqrt(std::max(2.0 * ratio * ratio - 1.0, 0.0))) / 2.0;
    // The numerator is a (1 - z^-1)(l + (1 - l) z^-1) multiplied out, so its sum is zero and 0 Hz
    // stays blocked.
    return storeDesign(values, count, sampleRate,
                       section_design::section(l * a, a * (1.0 - 2.0 * l), a * (l - 1.0), poles.a1, poles.a2));
}

namespace {

enum ShelfCode {
    FirstOrderLow = 1,
    FirstOrderHigh = 2,
    SecondOrderLow = 3,
    SecondOrderHigh = 4,
    SlopeLow = 5,
    SlopeHigh = 6,
    SlopeHighOfTwelve = 7,
};

// 2 pi as the shelves were laid out, rounded to float.
constexpr float ShelfTwoPi = 6.2831855f;
// The quality of the second-order shelves, a float.
constexpr float ShelfQ = 0.786f;
constexpr float FixedSlope = 12.0f;

// One shelf design in the precision of T; double and float give the two entries
// of CShelf.
template <typename T>
BiquadCoeffs shelfDesign(float f0, float gainDb, int code, float sampleRate)
{
    const T g = std::pow(T(10), std::fabs(T(gainDb)) / T(20));
    // Both factors are worked in float before they widen to T, so double precision starts only at
    // this multiplication.
    const T w = T(ShelfTwoPi * f0) * T(1.0f / sampleRate);
    T a1, a2, c1, c2;
    // Codes other than 2, 3 and 4 fall through to the first-order low shelf.
    if (code == SecondOrderLow || code == SecondOrderHigh) {
        const T q = T(ShelfQ);
        const T damping = T(0.5) / q;
        const T k = std::sqrt(T(1) - damping * damping);
        // The zeros lie apart from the poles by the factor that makes the two ends of the shelf
        // differ by g: sqrt(g) for a pole pair, g for a single pole. At 20 dB that is about 3.16
        // against 10.
        const T wz = code == SecondOrderLow ? w * std::sqrt(g) : w / std::sqrt(g);
        a1 = T(-2) * std::exp(-w * damping) * std::cos(w * k);
        a2 = std::exp(-w / q);
        c1 = T(-2) * std::exp(-wz * damping) * std::cos(wz * k);
        c2 = std::exp(-wz / q);
    } else {
        const T wz = code == FirstOrderHigh ? w / g : w * g;
        a1 = -std::exp(-w);
        a2 = T(0);
        c1 = -std::exp(-wz);
        c2 = T(0);
    }
    // Exchanging poles and zeros turns the boost into its inverse; h must be worked out afterwards
    // because it reads the exchanged values.
    if (gainDb < 0.0f) {
        std::swap(a1, c1);
        std::swap(a2, c2);
    }
    // The high shelves keep 0 Hz at unity, the low ones lift or cut it.
    T h = T(1) + a1 + a2;
    if (code != FirstOrderHigh && code != SecondOrderHigh)
        h *= gainDb < 0.0f ? T(1) / g : g;
    h /= T(1) + c1 + c2;
    return section_design::section(h, c1 * h, c2 * h, a1, a2);
}

template <typename T>
BiquadCoeffs shelfFromValues(const float* values, int count, float sampleRate)
{
    using section_design::parameterOr;
    return shelfDesign<T>(parameterOr(values, count, 0, 1000.0f), parameterOr(values, count, 1, 0.0f),
                          section_design::toCode(parameterOr(values, count, 2, float(FirstOrderLow))), sampleRate);
}

} // namespace

CShelf::CShelf()
{
    setIdentitySections(1);
}

int CShelf::SetParameters(const float* values, int count, float sampleRate)
{
    if (!acceptsDesign(values, count, sampleRate))
        return GetCoefficientCount();
    return storeDesign(values, count, sampleRate, shelfFromValues<double>(values, count, sampleRate));
}

int CShelf::SetParametersFloat(const float* values, int count, float sampleRate)
{
    if (!acceptsDesign(values, count, sampleRate))
        return GetCoefficientCount();
    return storeDesign(values, count, sampleRate, shelfFromValues<float>(values, count, sampleRate));
}

void CShelf::SetShelf(float frequency, float gainDb, int code, float sampleRate, float slope)
{
    // Code 7 is rewritten before the test below, so the effect stores it as code 6 with slope 12.
    if (code == SlopeHighOfTwelve) {
        code = SlopeHigh;
        slope = FixedSlope;
    }
    if (code == SlopeLow || code == SlopeHigh) {
        const float parameters[] = {frequency, gainDb, float(code), slope};
        if (!acceptsDesign(parameters, 4, sampleRate))
            return;
        // The slope shelves are laid out for 48 kHz; asking for the frequency that
        // lands at the wanted one on this rate keeps the curve right at any rate.
        BiquadCoeffs c;
        // At 96 kHz a wanted 1000 Hz is asked for as 500 Hz. The stored parameters keep the 1000.
        ShelfBiquad(code == SlopeHigh, double(frequency) * 48000.0 / sampleRate, slope, gainDb, &c);
        storeDesign(parameters, 4, sampleRate, c);
        return;
    }
    // The remaining codes have no use for the slope, so it is neither passed on nor stored.
    const float parameters[] = {frequency, gainDb, float(code)};
    SetParameters(parameters, 3, sampleRate);
}

} // namespace zok
