/*
 * Computes all-pass, band-pass, notch and shelving sections from closed formulas. Each
 * SetParameters takes the same path: acceptsDesign screens the input, designFrom picks the design
 * values out of the parameter array by a layout, CookbookDesign evaluates the formulas in double
 * precision, and storeDesign records the parameters and the section. The constructors install one
 * identity section, so an effect passes its signal unchanged until a design is accepted. A refusal
 * by acceptsDesign or storeDesign keeps the earlier design.
 */
#include "engine/services/CookbookFilters.h"

#include "engine/services/CrossoverBiquads.h"
#include "engine/services/SectionDesign.h"

#include <cmath>

namespace zok {

namespace {

// The second-order all-pass takes no Q of its own.
const double FixedAllPassQ = std::sqrt(0.5);

// Where a class finds its design values: the cookbook type, the positions of the
// frequency, the Q and the gain among its parameters (-1: not a parameter), and
// the Q used when it is not one.
struct CookbookLayout {
    int type;
    int frequencyAt;
    int qAt;
    int gainAt;
    double fixedQ;
};

// A position of -1 must not be used as an index, so the Q and gain positions are tested first. The
// frequency position is not tested, so a layout has to supply one.
BiquadCoeffs designFrom(const CookbookLayout& layout, const float* values, int count, float sampleRate)
{
    using section_design::parameterOr;
    const double q = layout.qAt >= 0 ? parameterOr(values, count, layout.qAt, 1.0f) : layout.fixedQ;
    const double gainDb = layout.gainAt >= 0 ? parameterOr(values, count, layout.gainAt, 0.0f) : 0.0;
    return CookbookDesign(layout.type, parameterOr(values, count, layout.frequencyAt, 1000.0f), sampleRate, q,
                          gainDb);
}

} // namespace

// The coefficients come out already divided by the leading denominator term, with a1 and a2 in the
// sign that CBiquad subtracts. f0 and sampleRate share one unit, and only their ratio matters.
BiquadCoeffs CookbookDesign(int type, double f0, double sampleRate, double q, double gainDb)
{
    const double w = 2.0 * M_PI * f0 / sampleRate;
    const double c = std::cos(w);
    // A Q of 0 makes alpha infinite or NaN and leaves a NaN among the coefficients of the types
    // that use it; storeDesign then refuses the section.
    const double alpha = std::sin(w) / (2.0 * q);
    // Dividing by 40 makes this the square root of the linear gain, since the shelves reach a * a
    // at their far end. For +12 dB, a is about 1.995 and its square about 3.98, which is 12 dB
    // again. The other types do not use it.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double rootA = std::sqrt(a);
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    switch (type) {
    // a1 is the negative of b0, so numerator and denominator have equal magnitude and only the
    // phase turns. At a quarter of the sample rate t is 1, b0 and a1 vanish, and the section is an
    // inverted delay of one sample.
    case cookbookAllPassFirstOrder: {
        const double t = std::tan(M_PI * f0 / sampleRate);
        b0 = (1.0 - t) / (1.0 + t);
        b1 = -1.0;
        a1 = (t - 1.0) / (t + 1.0);
        break;
    }
    // The numerator is the denominator in reverse order (a2, a1, 1), which keeps the magnitude at
    // 1 for every frequency. Changing one side alone would break that.
    case cookbookAllPassSecondOrder:
        b0 = (1.0 - alpha) / (1.0 + alpha);
        b1 = -2.0 * c / (1.0 + alpha);
        b2 = 1.0;
        a1 = -2.0 * c / (1.0 + alpha);
        a2 = (1.0 - alpha) / (1.0 + alpha);
        break;
    // b1 stays 0, so the numerator is proportional to 1 - z^-2: it blocks 0 Hz and half the sample
    // rate, and the gain at f0 is 1.
    case cookbookBandPass:
        b0 = alpha / (1.0 + alpha);
        b2 = -alpha / (1.0 + alpha);
        a1 = -2.0 * c / (1.0 + alpha);
        a2 = (1.0 - alpha) / (1.0 + alpha);
        break;
    // The numerator has its zeros on the unit circle at f0 itself, while the gain at 0 Hz and at
    // half the sample rate stays 1.
    case cookbookNotch:
        b0 = 1.0 / (1.0 + alpha);
        b1 = -2.0 * c / (1.0 + alpha);
        b2 = 1.0 / (1.0 + alpha);
        a1 = -2.0 * c / (1.0 + alpha);
        a2 = (1.0 - alpha) / (1.0 + alpha);
        break;
    // The gain is a * a at 0 Hz and 1 at half the sample rate. At 0 dB a is 1, the numerator
    // equals the denominator, and the shelf has no effect.
    case cookbookLowShelf: {
        const double d = (a + 1.0) + (a - 1.0) * c + 2.0 * rootA * alpha;
        b0 = a * ((a + 1.0) - (a - 1.0) * c + 2.0 * rootA * alpha) / d;
        b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * c) / d;
        b2 = a * ((a + 1.0) - (a - 1.0) * c - 2.0 * rootA * alpha) / d;
        a1 = -2.0 * ((a - 1.0) + (a + 1.0) * c) / d;
        a2 = ((a + 1.0) + (a - 1.0) * c - 2.0 * rootA * alpha) / d;
        break;
    }
    // This is the low shelf with the sign of c reversed, and of b1 and a1 with it, which moves the
    // a * a end to half the sample rate.
    case cookbookHighShelf: {
        const double d = (a + 1.0) - (a - 1.0) * c + 2.0 * rootA * alpha;
        b0 = a * ((a + 1.0) + (a - 1.0) * c + 2.0 * rootA * alpha) / d;
        b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * c) / d;
        b2 = a * ((a + 1.0) + (a - 1.0) * c - 2.0 * rootA * alpha) / d;
        a1 = 2.0 * ((a - 1.0) - (a + 1.0) * c) / d;
        a2 = ((a + 1.0) - (a - 1.0) * c - 2.0 * rootA * alpha) / d;
        break;
    }
    default:
        break;
    }
    return BiquadCoeffs{float(b0), float(b1), float(b2), float(a1), float(a2)};
}

CMarletAllPassFirstOrder::CMarletAllPassFirstOrder()
{
    setIdentitySections(1);
}

int CMarletAllPassFirstOrder::SetParameters(const float* values, int count, float sampleRate)
{
    if (!acceptsDesign(values, count, sampleRate))
        return GetCoefficientCount();
    return storeDesign(values, count, sampleRate,
                       designFrom({cookbookAllPassFirstOrder, 0, -1, -1, 1.0}, values, count, sampleRate));
}

CMarletAllPassSecondOrder::CMarletAllPassSecondOrder()
{
    setIdentitySections(1);
}

// Only the first value shapes the filter. Further values are still screened and stored as
// parameters.
int CMarletAllPassSecondOrder::SetParameters(const float* values, int count, float sampleRate)
{
    if (!acceptsDesign(values, count, sampleRate))
        return GetCoefficientCount();
    return storeDesign(values, count, sampleRate,
                       designFrom({cookbookAllPassSecondOrder, 0, -1, -1, FixedAllPassQ}, values, count, sampleRate));
}

CMarletBandPass::CMarletBandPass()
{
    setIdentitySections(1);
}

// The layout reads Q from the second value, so its fixedQ of 0.0 is never used.
int CMarletBandPass::SetParameters(const float* values, int count, float sampleRate)
{
    if (!acceptsDesign(values, count, sampleRate))
        return GetCoefficientCount();
    return storeDesign(values, count, sampleRate,
                       designFrom({cookbookBandPass, 0, 1, -1, 0.0}, values, count, sampleRate));
}

CMarletNotch::CMarletNotch()
{
    setIdentitySections(1);
}

int CMarletNotch::SetParameters(const float* values, int count, float sampleRate)
{
    if (!acceptsDesign(values, count, sampleRate))
        return GetCoefficientCount();
    return storeDesign(values, count, sampleRate,
                       designFrom({cookbookNotch, 0, 1, -1, 0.0}, values, count, sampleRate));
}

CMarletLowShelfQ::CMarletLowShelfQ()
{
    setIdentitySections(1);
}

// The gain comes first here, unlike in the band-pass and notch. The values {6, 100, 0.7} mean +6
// dB at 100 Hz with a Q of 0.7.
int CMarletLowShelfQ::SetParameters(const float* values, int count, float sampleRate)
{
    if (!acceptsDesign(values, count, sampleRate))
        return GetCoefficientCount();
    return storeDesign(values, count, sampleRate,
                       designFrom({cookbookLowShelf, 1, 2, 0, 0.0}, values, count, sampleRate));
}

CMarletHighShelfQ::CMarletHighShelfQ()
{
    setIdentitySections(1);
}

// The value order matches CMarletLowShelfQ, so one parameter array fits both shelves.
int CMarletHighShelfQ::SetParameters(const float* values, int count, float sampleRate)
{
    if (!acceptsDesign(values, count, sampleRate))
        return GetCoefficientCount();
    return storeDesign(values, count, sampleRate,
                       designFrom({cookbookHighShelf, 1, 2, 0, 0.0}, values, count, sampleRate));
}

} // namespace zok
