/*
 * Designs a level-neutral phase corrector from a frequency, an angle and an order. The order picks
 * a row of constants, the angle shifts the corner frequencies of up to four first-order
 * all-passes, and these are multiplied in pairs into two second-order sections. Nothing is written
 * to the effect until both sections have proved finite, so a failed design keeps the old one
 * whole.
 */
#include "engine/services/LinearPhaseFilter.h"

#include "engine/services/CrossoverBiquads.h"
#include "engine/services/SectionDesign.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zok {

namespace {

constexpr int SectionCount = 2;
constexpr int FactorCount = 4;

// Per order row: the frequency weights of the four all-pass factors and the
// growth of their frequency per degree of angle.
struct CorrectorRow {
    // A weight of 0 marks an absent factor; allPass turns it into Unity.
    double weight[FactorCount];
    double perDegree;
};

constexpr CorrectorRow Rows[] = {
    {{0.206725, 4.83735, 0.0, 0.0}, 0.0186279},
    {{0.0953463, 1.0, 10.4881, 0.0}, 0.0131779},
    {{0.0162221, 0.253145, 3.95031, 61.6441}, 0.0153633},
};
constexpr double LowestRowOrder = 2.0;
constexpr double LastRow = double(std::size(Rows) - 1);

constexpr double FoldAbove = 90.0;
constexpr double FoldAtOrBelow = -90.0;
constexpr double HalfTurn = 180.0;

// (n0 + n1 z^-1) / (1 + d1 z^-1).
struct FirstOrder {
    double n0;
    double n1;
    double d1;
};

constexpr FirstOrder Unity{1.0, 0.0, 0.0};

FirstOrder allPass(double v)
{
    // With v = 0 the pole and zero would meet on the unit circle at 0 Hz, so the factor is
    // replaced by a plain 1.
    if (v == 0.0)
        return Unity;
    // Numerator and denominator hold the same coefficients in reverse order, which keeps the
    // magnitude at 1 for every frequency.
    const double p = -std::exp(-v);
    return FirstOrder{p, 1.0, p};
}

BiquadCoeffs product(const FirstOrder& a, const FirstOrder& b, double polarity)
{
    return section_design::section(polarity * a.n0 * b.n0, polarity * (a.n0 * b.n1 + a.n1 * b.n0),
                                   polarity * a.n1 * b.n1, a.d1 + b.d1, a.d1 * b.d1);
}

} // namespace

CLinearPhaseFilter::CLinearPhaseFilter()
{
    setIdentitySections(SectionCount);
}

int CLinearPhaseFilter::SetParameters(const float* values, int count, float sampleRate)
{
    if (!acceptsDesign(values, count, sampleRate))
        return GetCoefficientCount();
    using section_design::parameterOr;
    const double frequency = parameterOr(values, count, 1, 0.0f);
    double angle = parameterOr(values, count, 2, 0.0f);
    const double order = parameterOr(values, count, 3, 0.0f);

    BiquadCoeffs sections[SectionCount];
    if (frequency != 0.0) {
        // Order 3 gives row 1. Orders below 2 use the first row and orders above 4 the last, so
        // the index stays inside the table.
        const CorrectorRow& row = Rows[int(std::clamp(std::trunc(order) - LowestRowOrder, 0.0, LastRow))];
        // Beyond a quarter turn the same correction is reached from the other side
        // with the polarity turned over.
        double polarity = 1.0;
        // An angle of 135 becomes -45 with the sign inverted, and -90 becomes 90; exactly 90 stays
        // as it is.
        if (angle > FoldAbove) {
            angle -= HalfTurn;
            polarity = -1.0;
        } else if (angle <= FoldAtOrBelow) {
            angle += HalfTurn;
            polarity = -1.0;
        }
        FirstOrder factors[FactorCount];
        for (int k = 0; k < FactorCount; ++k)
            factors[k] = allPass(2.0 * M_PI * row.weight[k] * frequency * std::exp(angle * row.perDegree) / sampleRate);
        // The polarity goes into one section only, since a second inversion would cancel it.
        sections[0] = product(factors[0], factors[1], polarity);
        sections[1] = product(factors[2], factors[3], 1.0);
    }
    if (!section_design::isFinite(sections[0]) || !section_design::isFinite(sections[1]))
        return GetCoefficientCount();
    setSampleRate(sampleRate);
    storeParameters(values, count);
    for (int s = 0; s < SectionCount; ++s)
        setSection(s, sections[s]);
    return GetCoefficientCount();
}

int CLinearPhaseFilter::SetCorrection(bool enabled, float frequency, float angleDeg, int order, float sampleRate)
{
    // SetParameters reads by position: the frequency at index 1, the angle at 2 and the order at
    // 3.
    const float values[] = {enabled ? 1.0f : 0.0f, frequency, angleDeg, float(order)};
    return SetParameters(values, 4, sampleRate);
}

} // namespace zok
