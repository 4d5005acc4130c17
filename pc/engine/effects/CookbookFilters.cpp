/*
 * Designs second-order filter sections from a frequency, a Q and a gain, and wraps six of the
 * designs as effects. Each effect starts with one identity section. Setting its parameters stores
 * the sample rate and the values, replaces section 0 with a fresh design and returns the
 * coefficient count. The type numbers passed by the effects must match the cases of the design
 * function.
 */
#include "engine/effects/CookbookFilters.h"

#include "engine/effects/CrossoverBiquads.h"
#include "engine/effects/SectionDesign.h"

#include <cmath>

namespace zok {

namespace {

constexpr double TwoPi = 6.283185307179586;
constexpr double Pi = 3.141592653589793;

} // namespace

// Returns coefficients already divided by the leading denominator term, with a1 and a2 carrying
// the signs they have in the denominator 1 + a1/z + a2/z². The sample rate and q are divisors and
// must not be zero. Work is done in double and narrowed to float only at the end, as poles close
// to the unit circle are sensitive to rounding.
BiquadCoeffs CookbookDesign(int type, double f0, double sampleRate, double q, double gainDb)
{
    const double w = TwoPi * f0 / sampleRate;
    const double c = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    // Dividing by 40 gives the square root of the shelf's linear gain. For 6 dB, a is about 1.413
    // and the shelf reaches a² = 1.995.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double rootA = std::sqrt(a);
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    switch (type) {
    // First-order all-pass: a1 is the negative of b0, which keeps the magnitude at 1. It inverts
    // at DC and passes Nyquist unchanged. At 1000 Hz and 48000 Hz, t is about 0.0655 and b0 about
    // 0.877.
    case 4: {
        const double t = std::tan(Pi * f0 / sampleRate);
        b0 = (1.0 - t) / (1.0 + t);
        b1 = -1.0;
        a1 = (t - 1.0) / (t + 1.0);
        break;
    }
    // The numerator is the denominator read backwards, so only the phase changes.
    case 5:
        b0 = (1.0 - alpha) / (1.0 + alpha);
        b1 = -2.0 * c / (1.0 + alpha);
        b2 = 1.0;
        a1 = -2.0 * c / (1.0 + alpha);
        a2 = (1.0 - alpha) / (1.0 + alpha);
        break;
    // The gain at f0 is 1 whatever the Q. b1 stays zero and b0 cancels b2, which blocks DC and
    // Nyquist.
    case 6:
        b0 = alpha / (1.0 + alpha);
        b2 = -alpha / (1.0 + alpha);
        a1 = -2.0 * c / (1.0 + alpha);
        a2 = (1.0 - alpha) / (1.0 + alpha);
        break;
    // The zeros sit on the unit circle at f0, while DC and Nyquist keep a gain of 1.
    case 7:
        b0 = 1.0 / (1.0 + alpha);
        b1 = -2.0 * c / (1.0 + alpha);
        b2 = 1.0 / (1.0 + alpha);
        a1 = -2.0 * c / (1.0 + alpha);
        a2 = (1.0 - alpha) / (1.0 + alpha);
        break;
    // Low shelf: the gain is a² at DC and 1 at Nyquist. With 0 dB, a is 1 and the numerator equals
    // the denominator, so the signal passes unchanged.
    case 10: {
        const double d = (a + 1.0) + (a - 1.0) * c + 2.0 * rootA * alpha;
        b0 = a * ((a + 1.0) - (a - 1.0) * c + 2.0 * rootA * alpha) / d;
        b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * c) / d;
        b2 = a * ((a + 1.0) - (a - 1.0) * c - 2.0 * rootA * alpha) / d;
        a1 = -2.0 * ((a - 1.0) + (a + 1.0) * c) / d;
        a2 = ((a + 1.0) + (a - 1.0) * c - 2.0 * rootA * alpha) / d;
        break;
    }
    // The low shelf mirrored in frequency: the sign of c and of the odd coefficients flips, so the
    // gain of a² now applies at Nyquist.
    case 14: {
        const double d = (a + 1.0) - (a - 1.0) * c + 2.0 * rootA * alpha;
        b0 = a * ((a + 1.0) + (a - 1.0) * c + 2.0 * rootA * alpha) / d;
        b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * c) / d;
        b2 = a * ((a + 1.0) + (a - 1.0) * c - 2.0 * rootA * alpha) / d;
        a1 = 2.0 * ((a - 1.0) - (a + 1.0) * c) / d;
        a2 = ((a + 1.0) - (a - 1.0) * c - 2.0 * rootA * alpha) / d;
        break;
    }
    // An unlisted type leaves every coefficient at zero, which silences the section instead of
    // passing the signal.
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
    setSampleRate(sampleRate);
    storeParameters(values, count);
    // Type 4 uses neither Q nor gain, so the last two arguments have no effect on the result.
    setSection(0, CookbookDesign(4, section_design::parameterOr(values, count, 0, 1000.0f), sampleRate, 1.0, 0.0));
    return GetCoefficientCount();
}

CMarletAllPassSecondOrder::CMarletAllPassSecondOrder()
{
    setIdentitySections(1);
}

int CMarletAllPassSecondOrder::SetParameters(const float* values, int count, float sampleRate)
{
    setSampleRate(sampleRate);
    storeParameters(values, count);
    // Q is fixed at about 0.707; the frequency is the only value read.
    setSection(0, CookbookDesign(5, section_design::parameterOr(values, count, 0, 1000.0f), sampleRate, std::sqrt(0.5), 0.0));
    return GetCoefficientCount();
}

CMarletBandPass::CMarletBandPass()
{
    setIdentitySections(1);
}

int CMarletBandPass::SetParameters(const float* values, int count, float sampleRate)
{
    setSampleRate(sampleRate);
    storeParameters(values, count);
    // Frequency comes first and Q second, with 1000 Hz and 1 as fallbacks.
    setSection(0, CookbookDesign(6, section_design::parameterOr(values, count, 0, 1000.0f), sampleRate,
                                 section_design::parameterOr(values, count, 1, 1.0f), 0.0));
    return GetCoefficientCount();
}

CMarletNotch::CMarletNotch()
{
    setIdentitySections(1);
}

int CMarletNotch::SetParameters(const float* values, int count, float sampleRate)
{
    setSampleRate(sampleRate);
    storeParameters(values, count);
    setSection(0, CookbookDesign(7, section_design::parameterOr(values, count, 0, 1000.0f), sampleRate,
                                 section_design::parameterOr(values, count, 1, 1.0f), 0.0));
    return GetCoefficientCount();
}

CMarletLowShelfQ::CMarletLowShelfQ()
{
    setIdentitySections(1);
}

int CMarletLowShelfQ::SetParameters(const float* values, int count, float sampleRate)
{
    setSampleRate(sampleRate);
    storeParameters(values, count);
    // The shelves order their values differently: gain, then frequency, then Q. The gain falls
    // back to 0 dB, which makes the shelf neutral.
    setSection(0, CookbookDesign(10, section_design::parameterOr(values, count, 1, 1000.0f), sampleRate,
                                 section_design::parameterOr(values, count, 2, 1.0f), section_design::parameterOr(values, count, 0, 0.0f)));
    return GetCoefficientCount();
}

CMarletHighShelfQ::CMarletHighShelfQ()
{
    setIdentitySections(1);
}

int CMarletHighShelfQ::SetParameters(const float* values, int count, float sampleRate)
{
    setSampleRate(sampleRate);
    storeParameters(values, count);
    setSection(0, CookbookDesign(14, section_design::parameterOr(values, count, 1, 1000.0f), sampleRate,
                                 section_design::parameterOr(values, count, 2, 1.0f), section_design::parameterOr(values, count, 0, 0.0f)));
    return GetCoefficientCount();
}

} // namespace zok
