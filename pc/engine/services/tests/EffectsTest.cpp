/*
 * Designs filters and checks their frequency response or their raw coefficients; no samples are
 * processed here. It goes from the flat state of new objects through parametric, shelf, band-pass
 * and notch sections to the coded alignments of CHighPass and CLowPass and the crossover
 * functions. Effects are designed first and then read through levelAt or GetCoefficients, since an
 * undesigned effect is flat. The alignment classes hold four sections of five floats, with section
 * s starting at index 5 * s.
 */
#include "engine/services/Alignment.h"
#include "engine/services/CookbookFilters.h"
#include "engine/services/CrossoverBiquads.h"
#include "engine/services/Effect.h"
#include "engine/services/EqSections.h"
#include "engine/services/PassSections.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zok {
namespace {

using effect_test::levelAt;

// Expects c to point at five readable floats, one section. A failure is reported at the lines in
// here, so the caller has to be found from the test name.
void expectIdentity(const float* c)
{
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_FLOAT_EQ(c[1], 0.0f);
    EXPECT_FLOAT_EQ(c[2], 0.0f);
    EXPECT_FLOAT_EQ(c[3], 0.0f);
    EXPECT_FLOAT_EQ(c[4], 0.0f);
}

TEST(EffectBase, NewObjectsAreFlat)
{
    const CEffect base;
    const CHighPass highPass;
    const CPEQ peq;
    // The vector type is spelled out because pointers to three different classes give a bare
    // braced list no common element type.
    for (const CEffect* effect : std::vector<const CEffect*>{&base, &highPass, &peq}) {
        EXPECT_FLOAT_EQ(effect->GetSampleRate(), 48000.0f);
        EXPECT_FLOAT_EQ(levelAt(*effect, 1000.0f), 0.0f);
    }
    EXPECT_EQ(highPass.GetCoefficientCount(), 20);
    for (int s = 0; s < 4; ++s)
        expectIdentity(highPass.GetCoefficients() + 5 * s);
}

TEST(EffectBase, BaseParametersKeepAtMostFive)
{
    CEffect effect;
    const float values[] = {1, 2, 3, 4, 5, 6, 7};
    // Seven values go in, and both the return value and the stored count are 5. The sample rate is
    // taken all the same.
    EXPECT_EQ(effect.SetParameters(values, 7, 44100.0f), 5);
    EXPECT_EQ(effect.GetParameterCount(), 5);
    EXPECT_FLOAT_EQ(effect.GetSampleRate(), 44100.0f);
}

TEST(EffectPeq, ZeroGainIsIdentityAndCutMirrorsBoost)
{
    CPEQ flat;
    const float zero[] = {1000.0f, 0.0f, 2.0f};
    EXPECT_EQ(flat.SetParameters(zero, 3, 48000.0f), 5);
    expectIdentity(flat.GetCoefficients());

    CPEQ boost, cut;
    const float up[] = {1000.0f, 6.0f, 2.0f};
    const float down[] = {1000.0f, -6.0f, 2.0f};
    boost.SetParameters(up, 3, 48000.0f);
    cut.SetParameters(down, 3, 48000.0f);
    for (float f : {20.0f, 500.0f, 1000.0f, 2000.0f, 15000.0f})
        EXPECT_NEAR(levelAt(cut, f), -levelAt(boost, f), 1e-3) << f;
    EXPECT_NEAR(levelAt(boost, 1000.0f), 6.0f, 0.1f);
}

TEST(EffectShelf, FirstOrderShelvesAtZeroHertz)
{
    CShelf high, low;
    // The values are frequency, gain in dB and a shelf code; code 2 raises the top and code 1 the
    // bottom.
    const float highValues[] = {1000.0f, 9.0f, 2.0f};
    const float lowValues[] = {100.0f, 9.0f, 1.0f};
    high.SetParameters(highValues, 3, 48000.0f);
    low.SetParameters(lowValues, 3, 48000.0f);
    EXPECT_NEAR(levelAt(high, 0.0f), 0.0f, 1e-4);
    EXPECT_NEAR(levelAt(high, 20000.0f), 9.0f, 0.5f);
    EXPECT_NEAR(levelAt(low, 0.0f), 9.0f, 1e-4);
    EXPECT_NEAR(levelAt(low, 23900.0f), 0.0f, 0.1f);

    CShelf secondOrder;
    const float secondValues[] = {100.0f, -6.0f, 3.0f};
    secondOrder.SetParameters(secondValues, 3, 48000.0f);
    // At 0 Hz the level is a ratio of two small coefficient sums, on the order of 1.7e-4 for a 100
    // Hz corner. A float rounding step of 1.2e-7 in one of them moves the level by roughly 0.006
    // dB, hence the wider tolerance.
    EXPECT_NEAR(levelAt(secondOrder, 0.0f), -6.0f, 0.02f) << "float coefficients of a low corner";
    EXPECT_NEAR(levelAt(secondOrder, 10000.0f), 0.0f, 0.1f);
}

TEST(EffectAlignment, ButterworthAlignmentsAreThreeDecibelsDownAtTheCorner)
{
    // Order codes of the Butterworth responses, 6 to 48 dB per octave.
    for (int type : {1, 3, 6, 9, 11, 13, 16, 18}) {
        CHighPass highPass;
        CLowPass lowPass;
        // The count is 20 for the lowest order as well; it gives the size of the cascade and not
        // the number of sections at work.
        EXPECT_EQ(highPass.DesignAlignment(500.0f, type, 48000.0f), 20);
        lowPass.DesignAlignment(500.0f, type, 48000.0f);
        EXPECT_NEAR(levelAt(highPass, 500.0f), -3.01f, 0.02f) << type;
        EXPECT_NEAR(levelAt(lowPass, 500.0f), -3.01f, 0.15f) << type;
        EXPECT_NEAR(levelAt(highPass, 20000.0f), 0.0f, 0.05f) << type;
        EXPECT_NEAR(levelAt(lowPass, 20.0f), 0.0f, 0.05f) << type;
    }
    CLowPass lowPass;
    lowPass.DesignAlignment(500.0f, 9, 48000.0f);
    // The design call also stores its frequency and type as parameters 0 and 1, so they can be
    // read back.
    EXPECT_FLOAT_EQ(lowPass.GetParameters()[0], 500.0f);
    EXPECT_FLOAT_EQ(lowPass.GetParameters()[1], 9.0f);
}

TEST(EffectAlignment, SlopesGrowWithTheOrder)
{
    // One octave and two octaves below the corner of a high-pass: about the slope
    // in dB per octave, and twice it.
    const struct {
        int type;
        float slope;
    } cases[] = {{3, 12.0f}, {9, 24.0f}, {18, 48.0f}, {8, 24.0f}, {19, 48.0f}};
    for (const auto& c : cases) {
        CHighPass highPass;
        highPass.DesignAlignment(1000.0f, c.type, 48000.0f);
        // The two frequencies are an octave apart in the stop band, so the difference is the slope
        // itself. A fourth-order filter loses 4 * 6.02 = 24.1 dB there, inside the tolerance of
        // 0.6.
        const float drop = levelAt(highPass, 250.0f) - levelAt(highPass, 125.0f);
        EXPECT_NEAR(drop, c.slope, 0.6f) << c.type;
    }
}

TEST(EffectAlignment, LinkwitzRiley24IsTwoEqualSectionsAndUnknownTypesAreFlat)
{
    CLowPass lowPass;
    lowPass.DesignAlignment(1000.0f, 8, 48000.0f);
    // A Linkwitz-Riley response is a Butterworth response squared, so the 24 dB form is one
    // second-order section used twice. The other two sections stay identities.
    const float* c = lowPass.GetCoefficients();
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(c[i], c[5 + i]);
    expectIdentity(c + 10);
    expectIdentity(c + 15);

    // These codes select no response. The design then leaves the whole cascade a pass-through
    // instead of failing or muting the signal.
    for (int type : {0, 25, -1}) {
        CHighPass highPass;
        highPass.DesignAlignment(1000.0f, type, 48000.0f);
        for (int s = 0; s < 4; ++s)
            expectIdentity(highPass.GetCoefficients() + 5 * s);
        EXPECT_FLOAT_EQ(levelAt(highPass, 50.0f), 0.0f);
    }
}

TEST(EffectAlignment, ShiftedBesselsMoveTheCorner)
{
    CHighPass bessel, shifted;
    // Type 22 at 1000 Hz must give the coefficients of type 2 at 1274 Hz, so the shift is a factor
    // of 1.274 on the corner and nothing else.
    bessel.DesignAlignment(1274.0f, 2, 48000.0f);
    shifted.DesignAlignment(1000.0f, 22, 48000.0f);
    for (int i = 0; i < 20; ++i)
        EXPECT_FLOAT_EQ(bessel.GetCoefficients()[i], shifted.GetCoefficients()[i]);
}

TEST(EffectAlignment, VelthanKeepsItsCornerAtAnyRate)
{
    // A digital filter's response scales with the rate, so a design that ignored it would put the
    // 2000 Hz corner at 4000 Hz when run at 96 kHz. Comparing absolute frequencies at both rates
    // catches that.
    for (int type : {20, 21}) {
        CLowPass at48, at96;
        at48.DesignAlignment(2000.0f, type, 48000.0f);
        at96.DesignAlignment(2000.0f, type, 96000.0f);
        for (float f : {200.0f, 1000.0f, 2000.0f})
            EXPECT_NEAR(levelAt(at48, f), levelAt(at96, f), 0.2f) << type << " at " << f;
        // Deep in the stop band the two rates warp the prototype a little differently.
        EXPECT_NEAR(levelAt(at48, 4000.0f), levelAt(at96, 4000.0f), 1.5f) << type;
        EXPECT_LT(levelAt(at48, 8000.0f), -20.0f) << type;
    }
}

TEST(EffectSections, LowPassAboveHalfTheRateKeepsItsPolesThere)
{
    CLowPass12dB section;
    // 30 kHz lies above half the rate, where the usual bilinear prewarp changes sign: tan(pi *
    // 30000 / 48000) is about -2.41. Used as it is, that value would spoil the poles.
    section.DesignSecondOrder(30000.0f, 0.7071068f, 48000.0f);
    const float* c = section.GetCoefficients();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(std::isfinite(c[i])) << i;
    // This is a2, the product of the two poles.
    EXPECT_GT(c[4], 0.0f);
    EXPECT_NEAR(levelAt(section, 100.0f), 0.0f, 0.05f);

    CHighPass6dB firstOrder;
    firstOrder.DesignFirstOrder(1000.0f, 48000.0f);
    EXPECT_NEAR(levelAt(firstOrder, 1000.0f), -3.0103f, 1e-3) << "first-order high-pass is 1/sqrt(2) at f0";
}

TEST(EffectSections, BandPassPeaksAtItsFrequency)
{
    CBandpass2 bandPass;
    const float values[] = {1000.0f, 4.0f};
    bandPass.SetParameters(values, 2, 48000.0f);
    const float atCentre = levelAt(bandPass, 1000.0f);
    EXPECT_NEAR(atCentre, 0.0f, 0.3f);
    // 250 and 4000 Hz are each two octaves from the centre, so both skirts are tested at the same
    // distance, relative to the peak actually measured.
    EXPECT_LT(levelAt(bandPass, 250.0f), atCentre - 15.0f);
    EXPECT_LT(levelAt(bandPass, 4000.0f), atCentre - 15.0f);
}

TEST(EffectCookbook, DesignsOfTheStandardSections)
{
    CMarletNotch notch;
    const float notchValues[] = {1000.0f, 2.0f};
    notch.SetParameters(notchValues, 2, 48000.0f);
    // An ideal notch has no output at its centre, which is minus infinity in dB, and rounding
    // decides how deep the float version gets. So this is a bound and not an expected value.
    EXPECT_LT(levelAt(notch, 1000.0f), -80.0f);
    EXPECT_NEAR(levelAt(notch, 20.0f), 0.0f, 0.01f);

    CMarletHighShelfQ highShelf;
    // Gain comes first here and frequency second, the reverse of CPEQ and CShelf. The low shelf
    // below takes the same array.
    const float shelfValues[] = {6.0f, 1000.0f, 0.7071f};
    highShelf.SetParameters(shelfValues, 3, 48000.0f);
    EXPECT_NEAR(levelAt(highShelf, 20.0f), 0.0f, 0.05f);
    EXPECT_NEAR(levelAt(highShelf, 20000.0f), 6.0f, 0.05f);
    CMarletLowShelfQ lowShelf;
    lowShelf.SetParameters(shelfValues, 3, 48000.0f);
    EXPECT_NEAR(levelAt(lowShelf, 0.0f), 6.0f, 1e-3);

    // An unknown type yields zeros here, not a pass-through as with the alignments, so a caller
    // cannot use the result as a neutral section.
    const BiquadCoeffs unknown = CookbookDesign(3, 1000.0, 48000.0, 1.0, 0.0);
    EXPECT_FLOAT_EQ(unknown.b0, 0.0f);
    EXPECT_FLOAT_EQ(unknown.a2, 0.0f);
}

TEST(CrossoverBiquad, ShiftToAQuarterOfTheRateChangesNothing)
{
    // 12000 Hz is a quarter of 48 kHz, where tan(pi / 4) is 1, so the frequency mapping leaves
    // every coefficient as it was.
    const BiquadCoeffs shifted = ShiftBiquad(0.3f, 0.2f, 0.1f, -0.4f, 0.05f, 12000.0);
    EXPECT_NEAR(shifted.b0, 0.3f, 1e-6);
    EXPECT_NEAR(shifted.b1, 0.2f, 1e-6);
    EXPECT_NEAR(shifted.b2, 0.1f, 1e-6);
    EXPECT_NEAR(shifted.a1, -0.4f, 1e-6);
    EXPECT_NEAR(shifted.a2, 0.05f, 1e-6);
}

TEST(CrossoverBiquad, FourthOrderUsesTwoSections)
{
    BiquadCoeffs prototype;
    // Starts as true so that the check below proves the call wrote it.
    bool identity = true;
    EXPECT_FALSE(CrossoverSection(4, false, 0.0f, 1, &prototype, &identity));
    EXPECT_FALSE(identity);
    // With the corner at a quarter of the rate the tangent is 1 and the denominator is 1 + 1.84775
    // + 1. That makes b0 and b2 about 0.2599 and b1 twice as much, while a1, proportional to 1 -
    // 1, vanishes.
    EXPECT_NEAR(prototype.b0, 1.0f / (2.0f + 1.84775f), 1e-4);
    EXPECT_NEAR(prototype.b2, 1.0f / (2.0f + 1.84775f), 1e-4);
    EXPECT_NEAR(prototype.b1, 2.0f / (2.0f + 1.84775f), 1e-4);
    EXPECT_FLOAT_EQ(prototype.a1, 0.0f);

    BiquadCoeffs sections[4];
    EXPECT_TRUE(CrossoverBiquads(true, 4, 1000.0, sections));
    // Fourth order fills sections 0 and 1; the array still has to hold four, because the last two
    // are written as pass-throughs.
    for (int s : {2, 3}) {
        EXPECT_FLOAT_EQ(sections[s].b0, 1.0f);
        EXPECT_FLOAT_EQ(sections[s].b1 + sections[s].b2 + sections[s].a1 + sections[s].a2, 0.0f);
    }
    EXPECT_FALSE(CrossoverBiquads(true, 8, 1000.0, sections));
}

TEST(CrossoverBiquad, SlopeShelves)
{
    BiquadCoeffs identity;
    // With the last argument down at 0.05 the result is a plain pass-through and not a nearly flat
    // shelf.
    ShelfBiquad(false, 3000.0, 12.0f, 0.05f, &identity);
    EXPECT_FLOAT_EQ(identity.b0, 1.0f);
    EXPECT_FLOAT_EQ(identity.a1, 0.0f);

    CShelf low, high;
    low.SetShelf(1000.0f, 6.0f, 5, 48000.0f, 12.0f);
    high.SetShelf(1000.0f, 6.0f, 6, 48000.0f, 12.0f);
    // 0 Hz and half the rate are the ends of the band, where one side of a shelf shows its full
    // gain and the other none.
    EXPECT_NEAR(levelAt(low, 0.0f), 6.0f, 0.01f);
    EXPECT_NEAR(levelAt(low, 24000.0f), 0.0f, 0.01f);
    EXPECT_NEAR(levelAt(high, 0.0f), 0.0f, 0.01f);
    EXPECT_NEAR(levelAt(high, 24000.0f), 6.0f, 0.01f);

    CShelf fixed;
    // The slope of 3 passed here has no effect: code 7 brings its own, so the result matches the
    // high shelf built with 12.
    fixed.SetShelf(1000.0f, 6.0f, 7, 48000.0f, 3.0f);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(fixed.GetCoefficients()[i], high.GetCoefficients()[i]) << "code 7 is code 6 with slope 12";
}

} // namespace
} // namespace zok
