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
    const double f0 = section_design::parameterOr(values, count, 0, 1000.0f);
    const double gainDb = section_design::parameterOr(values, count, 1, 0.0f);
    const double q = section_design::parameterOr(values, count, 2, 1.0f);
    if (gainDb == 0.0)
        return storeDesign(values, count, sampleRate, BiquadCoeffs());
    const double g = std::pow(10.0, std::fabs(gainDb) / 20.0);
    const double poleQ = g > 2.0 ? q * g / std::sqrt(g * g - 2.0) : std::sqrt(g) * q;
    const section_design::Poles poles = section_design::poleRule(2.0 * M_PI * f0 / sampleRate, poleQ);
    const section_design::Numerator n = section_design::matchNumerator(
        poles, sampleRate, f0,
        [g, poleQ](std::complex<double> s) { return (s * s + s * g / poleQ + 1.0) / (s * s + s / poleQ + 1.0); });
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
    const double f0 = section_design::parameterOr(values, count, 0, 1000.0f);
    const double q = section_design::parameterOr(values, count, 1, 1.0f);
    const double w = 2.0 * M_PI * f0 / sampleRate;
    const section_design::Poles poles = section_design::poleRule(w, q);
    const double a = section_design::denominatorMagnitude(poles, w) / std::abs(1.0 - std::polar(1.0, w));
    // The provisional section's level at fs/4 against the analog band-pass there.
    const std::complex<double> atQuarter = std::complex<double>(a, a) / std::complex<double>(1.0 - poles.a2, -poles.a1);
    const std::complex<double> u(0.0, (sampleRate / 4.0) / f0);
    const double analog = std::abs(u / (u * u + u / q + 1.0)) / q;
    const double ratio = analog / std::abs(atQuarter);
    const double l = (1.0 + std::sqrt(std::max(2.0 * ratio * ratio - 1.0, 0.0))) / 2.0;
    return storeDesign(values, count, sampleRate,
                       section_design::section(l * a, a * (1.0 - 2.0 * l), a * (l - 1.0), poles.a1, poles.a2));
}

CShelf::CShelf()
{
    setIdentitySections(1);
}

int CShelf::SetParameters(const float* values, int count, float sampleRate)
{
    const float f0 = section_design::parameterOr(values, count, 0, 1000.0f);
    const double gainDb = section_design::parameterOr(values, count, 1, 0.0f);
    const int code = int(section_design::parameterOr(values, count, 2, 1.0f));
    const double g = std::pow(10.0, std::fabs(gainDb) / 20.0);
    const double w = double(6.2831855f * f0) * double(1.0f / sampleRate);

    double a1, a2, c1, c2;
    if (code == 3 || code == 4) {
        const double shelfQ = 0.786;
        const double k = std::sqrt(1.0 - 0.6361323047159255 * 0.6361323047159255);
        const double wz = code == 3 ? w * std::sqrt(g) : w / std::sqrt(g);
        a1 = -2.0 * std::exp(-w * 0.5 / shelfQ) * std::cos(w * k);
        a2 = std::exp(-w / shelfQ);
        c1 = -2.0 * std::exp(-wz * 0.5 / shelfQ) * std::cos(wz * k);
        c2 = std::exp(-wz / shelfQ);
    } else {
        const double wz = code == 2 ? w / g : w * g;
        a1 = -std::exp(-w);
        a2 = 0.0;
        c1 = -std::exp(-wz);
        c2 = 0.0;
    }
    if (gainDb < 0.0) {
        std::swap(a1, c1);
        std::swap(a2, c2);
    }
    double h = 1.0 + a1 + a2;
    if (code != 2 && code != 4)
        h *= gainDb < 0.0 ? 1.0 / g : g;
    h /= 1.0 + c1 + c2;
    return storeDesign(values, count, sampleRate, section_design::section(h, c1 * h, c2 * h, a1, a2));
}

void CShelf::SetShelf(float frequency, float gainDb, int code, float sampleRate, float slope)
{
    if (code == 7) {
        code = 6;
        slope = 12.0f;
    }
    if (code == 5 || code == 6) {
        // The slope shelves are laid out for 48 kHz; asking for the frequency that
        // lands at the wanted one on this rate keeps the curve right at any rate.
        BiquadCoeffs c;
        ShelfBiquad(code == 6, double(frequency) * 48000.0 / sampleRate, slope, gainDb, &c);
        const float parameters[] = {frequency, gainDb, float(code), slope};
        storeDesign(parameters, 4, sampleRate, c);
        return;
    }
    const float parameters[] = {frequency, gainDb, float(code)};
    SetParameters(parameters, 3, sampleRate);
}

} // namespace zok
