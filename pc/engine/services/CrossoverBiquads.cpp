/*
 * Designs crossover and shelving sections for a rate of 48 kHz. Each is first worked out at 12
 * kHz, where a crossover section's a1 is 0 and the formulas are short, and ShiftBiquad then moves
 * it to the wanted frequency. For another sample rate the caller must scale the frequency
 * beforehand, as the alignment code does.
 */
#include "engine/services/CrossoverBiquads.h"

#include "engine/services/SectionDesign.h"

#include <cmath>

namespace zok {

namespace {

// Damping factors (1/Q) in units of 1/8000, per order and section.
constexpr int DampingOrder4[2] = {6123, 14782};
constexpr int DampingOrder8[4] = {3121, 8889, 13304, 15693};

constexpr int SectionsPerCrossover = 4;

// The weight that the first section gives the side it does not pass.
constexpr float FirstSectionZeroWeight = 0.29313400387763977f;

} // namespace

// Replaces z^-1 by (z^-1 + t) / (1 + t z^-1) and divides by the new leading denominator term. The
// gains at 0 Hz and at 24 kHz survive the move. At f = 12000 t is practically 0 and the section
// comes back unchanged.
BiquadCoeffs ShiftBiquad(float b0, float b1, float b2, float a1, float a2, double f)
{
    const double w = f * 6.283185306 / 48000.0;
    const double t = std::tan((w - 1.5707963265) / 2.0);
    const double r = 1.0 / (1.0 + a1 * t + a2 * t * t);
    const double b0b2 = double(b0 + b2);
    BiquadCoeffs out;
    out.b0 = float((b0 + b1 * t + b2 * t * t) * r);
    out.b1 = float((2.0 * t * b0b2 + (1.0 + t * t) * b1) * r);
    out.b2 = float((b0 * t * t + b1 * t + b2) * r);
    out.a1 = float((2.0 * t * (1.0 + a2) + (1.0 + t * t) * a1) * r);
    out.a2 = float((a1 * t + t * t + a2) * r);
    return out;
}

bool CrossoverSection(int order, bool highPass, float gainDb, int section, BiquadCoeffs* out, bool* identityOut)
{
    const bool used = section >= 0 && section < SectionsPerCrossover && !(order == 4 && section >= 2);
    *identityOut = !used;
    if (!used) {
        out->SetIdentity();
        return false;
    }
    // The check above keeps the index inside the tables; an order other than 4 reads the
    // eighth-order one. Section 0 of order 4 gives 6123 * 0.000125 = 0.765, a Q of about 1.307.
    const int units = order == 4 ? DampingOrder4[section] : DampingOrder8[section];
    const float damping = float(units) * 0.000125f;
    float lowWeight = highPass ? 0.0f : 1.0f;
    float highWeight = highPass ? 1.0f : 0.0f;
    // The small weight on the stopped side moves the double zero from the band edge to a notch.
    // For the low-pass it lies near 16.4 kHz at the prototype frequency.
    if (section == 0)
        (highPass ? lowWeight : highWeight) = FirstSectionZeroWeight;
    const float ends = lowWeight + highWeight;
    out->Set(ends, 2.0f * lowWeight - 2.0f * highWeight, ends, 0.0f, 2.0f - damping);
    out->DivideBy(2.0f + damping);
    // The gain goes into one section's numerator only; in every section it would be applied once
    // per section.
    if (section == 0) {
        const float scale = float(std::pow(10.0, gainDb / 20.0));
        out->b0 *= scale;
        out->b1 *= scale;
        out->b2 *= scale;
    }
    return false;
}

bool CrossoverBiquads(bool highPass, int order, double f, BiquadCoeffs out[4])
{
    bool identity = false;
    for (int section = 0; section < SectionsPerCrossover; ++section) {
        BiquadCoeffs prototype;
        CrossoverSection(order, highPass, 0.0f, section, &prototype, &identity);
        // Shifting an identity section would give 2t and t * t in both numerator and denominator,
        // so it is copied as it is.
        out[section] = identity ? prototype
                                : ShiftBiquad(prototype.b0, prototype.b1, prototype.b2, prototype.a1, prototype.a2, f);
    }
    return identity;
}

int ShelfBiquad(bool highShelf, double f, float slope, float gainDb, BiquadCoeffs* out)
{
    // Near 0 dB a and h both approach 1 and the ratio below tends to 0/0, so such a small gain is
    // treated as flat.
    if (std::fabs(gainDb) < 0.1f) {
        *out = BiquadCoeffs();
        return 0;
    }
    const float s = std::sqrt(2.0f);
    const float k = s * 12.0f / slope;
    const float a = std::pow(10.0f, gainDb / 20.0f);
    const float factor = highShelf ? slope / 12.0f : 12.0f / slope;
    const float sign = highShelf ? 1.0f : -1.0f;
    float h;
    // Within a factor of two, h is half the gain in dB; beyond that it lies about 3 dB short of
    // the full gain. For +12 dB, a is 3.98, h is 2.82 and the ratio about 0.87.
    if (a > 0.5f && a < 2.0f)
        h = std::sqrt(a);
    else
        h = a > 1.0f ? a / s : a * s;
    const float ratio = (h * h - 1.0f) / (a * a - h * h);
    if (!std::isfinite(ratio) || ratio < 0.0f) {
        *out = BiquadCoeffs();
        return 0;
    }
    const float l = std::pow(ratio, 0.25f);
    const float u = l * l;
    const float r = std::sqrt(a) * l;
    const float v = 1.0f / (l * k + 1.0f + u);
    const float b0 = (r * k + 1.0f + r * r) * v;
    const float b1 = (1.0f - r * r) * 2.0f * sign * v;
    const float b2 = (1.0f - r * k + r * r) * v;
    const float a1 = (1.0f - u) * 2.0f * sign * v;
    const float a2 = (1.0f - l * k + u) * v;
    const BiquadCoeffs shifted = ShiftBiquad(b0, b1, b2, a1, a2, f * factor);
    *out = section_design::isFinite(shifted) ? shifted : BiquadCoeffs();
    return 0;
}

} // namespace zok
