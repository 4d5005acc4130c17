/*
 * Maps analog poles and magnitudes to digital section coefficients in double precision, for the
 * filter designs to round to float at the end. A design takes its poles from poleRule first,
 * because matchNumerator fits the numerator to those poles.
 */
#include "engine/services/SectionDesign.h"

#include <algorithm>
#include <cmath>

namespace zok::section_design {

namespace {

// Rounding can push a radicand a hair below zero where it should be zero.
double rootOfNonNegative(double value)
{
    return std::sqrt(std::max(value, 0.0));
}

} // namespace

BiquadCoeffs section(double b0, double b1, double b2, double a1, double a2)
{
    return BiquadCoeffs{float(b0), float(b1), float(b2), float(a1), float(a2)};
}

bool isFinite(const BiquadCoeffs& c)
{
    return std::isfinite(c.b0) && std::isfinite(c.b1) && std::isfinite(c.b2) && std::isfinite(c.a1) &&
           std::isfinite(c.a2);
}

Poles poleRule(double w, double q)
{
    const double k = (0.5 / q) * (0.5 / q);
    Poles poles;
    // At q = 0.5, k is 1 and both forms give -2 exp(-w). Each branch keeps its radicand from going
    // negative.
    if (q >= 0.5) {
        poles.a1 = -2.0 * std::exp(-w * 0.5 / q) * std::cos(w * std::sqrt(1.0 - k));
    } else {
        const double h = std::sqrt(k - 1.0);
        poles.a1 = -(std::exp(-(0.5 / q - h) * w) + std::exp(-(h + 0.5 / q) * w));
    }
    // The product of the two poles is exp(-w / q) in both cases, as the real decay rates add up to
    // 1 / q.
    poles.a2 = std::exp(-w / q);
    return poles;
}

double denominatorMagnitude(Poles poles, double theta)
{
    const std::complex<double> z = std::polar(1.0, theta);
    return std::abs(1.0 + poles.a1 * z + poles.a2 * z * z);
}

Numerator matchNumerator(Poles poles, double sampleRate, double f0,
                         const std::function<std::complex<double>(std::complex<double>)>& prototype)
{
    const double a1 = poles.a1;
    const double a2 = poles.a2;
    const std::complex<double> s1(0.0, sampleRate / (6.0 * f0));
    const std::complex<double> s2(0.0, sampleRate / (3.0 * f0));
    // This is the denominator at 0 Hz. The numerator is made to add up to it, so the level there
    // is 1 and the prototype must be 1 at s = 0.
    const double z = 1.0 + a1 + a2;
    // The root is the denominator's magnitude at fs/6, so v is the numerator magnitude needed
    // there; x is the same at fs/3.
    const double v = std::abs(prototype(s1)) * rootOfNonNegative(1.0 + a1 + a1 * a1 - a2 + a1 * a2 + a2 * a2);
    const double x = std::abs(prototype(s2)) * rootOfNonNegative(1.0 - a1 + a1 * a1 - a2 - a1 * a2 + a2 * a2);
    Numerator n;
    // Follows from v^2 - x^2 = 2 b1 (z - b1). The order is fixed: b2 needs b1, and b0 takes what
    // is left.
    n.b1 = (z - rootOfNonNegative(z * z - 2.0 * v * v + 2.0 * x * x)) / 2.0;
    n.b2 = (3.0 * (z - n.b1) - rootOfNonNegative(12.0 * v * v - 3.0 * z * z - 6.0 * z * n.b1 - 3.0 * n.b1 * n.b1)) / 6.0;
    n.b0 = z - n.b1 - n.b2;
    return n;
}

} // namespace zok::section_design
