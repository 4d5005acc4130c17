/*
 * Designs single high-pass and low-pass sections whose levels are fitted to chosen points of the
 * analog curve. The poles come straight from the corner frequency and, for second order, Q; the
 * numerator is then scaled or solved to meet the wanted levels. The Design methods only pack their
 * arguments into a value list and call SetParameters, so both routes share the same checks and
 * storage.
 */
#include "engine/services/PassSections.h"

#include "engine/services/SectionDesign.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace zok {

namespace {

// These sections take 2 pi rounded to float.
constexpr double TwoPiFloat = 6.2831854;

} // namespace

int CHighPass6dB::SetParameters(const float* values, int count, float sampleRate)
{
    if (!acceptsDesign(values, count, sampleRate))
        return GetCoefficientCount();
    const double w = TwoPiFloat * section_design::parameterOr(values, count, 0, 1000.0f) / sampleRate;
    // The pole is rounded to float first, so that b0 is fitted to the pole that the section will
    // really hold.
    const double a1 = double(float(-std::exp(-w)));
    const std::complex<double> z = std::polar(1.0, w);
    // Sets the level at the corner to 1 / sqrt(2), about -3 dB.
    const double b0 = (1.0 / std::sqrt(2.0)) * std::abs(1.0 + a1 * z) / std::abs(1.0 - z);
    return storeDesign(values, count, sampleRate, section_design::section(b0, -b0, 0.0, a1, 0.0));
}

void CHighPass6dB::DesignFirstOrder(float frequency, float sampleRate)
{
    // One float serves as a list of one value. The returned count is dropped, so a refusal shows
    // only in the unchanged effect.
    SetParameters(&frequency, 1, sampleRate);
}

int CLowPass6dB::SetParameters(const float* values, int count, float sampleRate)
{
    if (!acceptsDesign(values, count, sampleRate))
        return GetCoefficientCount();
    const double w = TwoPiFloat * section_design::parameterOr(values, count, 0, 1000.0f) / sampleRate;
    const double p = std::exp(-w);
    // The analog one-pole level at fs/4, where the frequency over the corner is pi / (2 w).
    const double analog = 1.0 / std::sqrt(1.0 + (M_PI / (2.0 * w)) * (M_PI / (2.0 * w)));
    const double r = analog / ((1.0 - p) / std::sqrt(1.0 + std::exp(-2.0 * w)));
    // When the provisional section already meets that level, r = 1 gives h = 1 and b1 = 0. If the
    // radicand is not positive, h = 0 splits 1 - p evenly, which puts the zero at half the rate.
    const double h = std::sqrt(std::max(2.0 * r * r - 1.0, 0.0));
    const double b0 = (1.0 + h) * (1.0 - p) / 2.0;
    // The two numerator coefficients add up to 1 - p, so the level at 0 Hz is 1 whatever h is.
    return storeDesign(values, count, sampleRate, section_design::section(b0, (1.0 - p) - b0, 0.0, -p, 0.0));
}

void CLowPass6dB::DesignFirstOrder(float frequency, float sampleRate)
{
    SetParameters(&frequency, 1, sampleRate);
}

int CHighPass12dB::SetParameters(const float* values, int count, float sampleRate)
{
    if (!acceptsDesign(values, count, sampleRate))
        return GetCoefficientCount();
    const double q = section_design::parameterOr(values, count, 1, 0.7071068f);
    const double w = TwoPiFloat * section_design::parameterOr(values, count, 0, 1000.0f) / sampleRate;
    const section_design::Poles poles = section_design::poleRule(w, q);
    const std::complex<double> z = std::polar(1.0, w);
    // The level at the corner equals Q.
    const double g = q * section_design::denominatorMagnitude(poles, w) / std::abs(1.0 - 2.0 * z + z * z);
    // The numerator is g (1 - z^-1)^2, a double zero at 0 Hz.
    return storeDesign(values, count, sampleRate, section_design::section(g, -2.0 * g, g, poles.a1, poles.a2));
}

void CHighPass12dB::DesignSecondOrder(float frequency, float q, float sampleRate)
{
    const float values[] = {frequency, q};
    SetParameters(values, 2, sampleRate);
}

int CLowPass12dB::SetParameters(const float* values, int count, float sampleRate)
{
    if (!acceptsDesign(values, count, sampleRate))
        return GetCoefficientCount();
    const double f0 = section_design::parameterOr(values, count, 0, 1000.0f);
    const double q = section_design::parameterOr(values, count, 1, 0.7071068f);
    const double nyquist = sampleRate / 2.0;
    double poleFrequency = f0;
    double poleQ = q;
    if (f0 > nyquist) {
        // Poles cannot go beyond half the rate; the quality shrinks instead.
        poleFrequency = nyquist;
        const double ratio = f0 / nyquist;
        // The exponent draws the quality towards 1 as the corner moves up. At twice half the rate
        // it is 1/4, so a Q of 4 becomes about 1.41.
        poleQ = std::pow(q, 1.0 / (ratio * ratio));
    }
    const section_design::Poles poles = section_design::poleRule(TwoPiFloat * poleFrequency / sampleRate, poleQ);
    // The prototype keeps the wanted f0 and q even when the poles were held back, so the numerator
    // still aims at the requested curve.
    const section_design::Numerator n = section_design::matchNumerator(
        poles, sampleRate, f0, [q](std::complex<double> s) { return 1.0 / (s * s + s / q + 1.0); });
    return storeDesign(values, count, sampleRate, section_design::section(n.b0, n.b1, n.b2, poles.a1, poles.a2));
}

void CLowPass12dB::DesignSecondOrder(float frequency, float q, float sampleRate)
{
    const float values[] = {frequency, q};
    SetParameters(values, 2, sampleRate);
}

} // namespace zok
