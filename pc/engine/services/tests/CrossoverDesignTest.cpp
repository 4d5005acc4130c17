/*
 * Checks the coefficient type and the functions that produce crossover and shelf sections, without
 * going through an effect. Expected values are worked out by hand or compared between two calls,
 * and outputs are often preset to the opposite of the expected result so that a call which writes
 * nothing fails.
 */
#include "engine/services/CrossoverBiquads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zok {
namespace {

bool isIdentity(const BiquadCoeffs& c)
{
    // Exact comparison is intended: the identity is assigned, not computed.
    return c.b0 == 1.0f && c.b1 == 0.0f && c.b2 == 0.0f && c.a1 == 0.0f && c.a2 == 0.0f;
}

TEST(BiquadCoefficients, SetClearIdentityAndDivide)
{
    BiquadCoeffs c;
    EXPECT_TRUE(isIdentity(c));
    c.Set(2.0f, -4.0f, 6.0f, 0.5f, 1.0f / 3.0f);
    // Taken before the division, so the check on copy.b1 shows that the copy has its own values.
    const BiquadCoeffs copy = c;
    c.DivideBy(3.0);
    EXPECT_FLOAT_EQ(c.b0, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(c.b1, -4.0f / 3.0f);
    EXPECT_FLOAT_EQ(c.b2, 2.0f);
    EXPECT_FLOAT_EQ(c.a1, 0.5f / 3.0f);
    // Compared exactly, because a tolerance would also accept a quotient taken in float.
    EXPECT_EQ(c.a2, float(double(1.0f / 3.0f) / 3.0)) << "the quotient is taken in double precision";
    EXPECT_FLOAT_EQ(copy.b1, -4.0f);
    c.Clear();
    EXPECT_TRUE(c.b0 == 0.0f && c.b1 == 0.0f && c.b2 == 0.0f && c.a1 == 0.0f && c.a2 == 0.0f);
    c.SetIdentity();
    EXPECT_TRUE(isIdentity(c));
}

TEST(CrossoverBiquad, EighthOrderFirstSectionCarriesTheZeroWeight)
{
    BiquadCoeffs low, high;
    bool identity = true;
    CrossoverSection(8, false, 0.0f, 0, &low, &identity);
    EXPECT_FALSE(identity);
    // The divisor that brings a0 to 1. With it b0 + b1 + b2 and 1 + a1 + a2 both come to 4 / norm,
    // about 1.674, which is a level of 1 at 0 Hz.
    const float norm = 2.0f + 0.390125f;
    EXPECT_NEAR(low.b0, 1.29313400f / norm, 1e-6);
    EXPECT_NEAR(low.b2, 1.29313400f / norm, 1e-6);
    EXPECT_NEAR(low.b1, (2.0f - 2.0f * 0.29313400f) / norm, 1e-6);
    EXPECT_FLOAT_EQ(low.a1, 0.0f);
    EXPECT_NEAR(low.a2, (2.0f - 0.390125f) / norm, 1e-6);

    // The high-pass mirrors it: the low side gets the weight.
    CrossoverSection(8, true, 0.0f, 0, &high, &identity);
    EXPECT_FLOAT_EQ(high.b0, low.b0);
    EXPECT_FLOAT_EQ(high.b1, -low.b1);

    // A new section is the identity, so finding none afterwards shows that all four were filled
    // in.
    BiquadCoeffs sections[4];
    EXPECT_FALSE(CrossoverBiquads(false, 8, 2000.0, sections));
    for (const BiquadCoeffs& s : sections)
        EXPECT_FALSE(isIdentity(s));
}

TEST(CrossoverBiquad, GainScalesOnlyTheFirstNumerator)
{
    // 6 dB is a factor of about 1.995. It must appear once in the cascade; in all four sections it
    // would add up to 24 dB.
    const float gain = std::pow(10.0f, 6.0f / 20.0f);
    for (int section = 0; section < 4; ++section) {
        BiquadCoeffs flat, raised;
        bool identity = false;
        CrossoverSection(8, false, 0.0f, section, &flat, &identity);
        CrossoverSection(8, false, 6.0f, section, &raised, &identity);
        const float factor = section == 0 ? gain : 1.0f;
        EXPECT_FLOAT_EQ(raised.b0, flat.b0 * factor) << section;
        EXPECT_FLOAT_EQ(raised.b1, flat.b1 * factor) << section;
        EXPECT_FLOAT_EQ(raised.b2, flat.b2 * factor) << section;
        EXPECT_FLOAT_EQ(raised.a1, flat.a1) << section;
        EXPECT_FLOAT_EQ(raised.a2, flat.a2) << section;
    }
}

TEST(CrossoverBiquad, SectionsOutsideTheCrossoverAreTheIdentity)
{
    // Order 8 has sections 0 to 3, so -1 and 4 are the nearest indexes outside.
    for (int section : {-1, 4, 100}) {
        BiquadCoeffs c;
        // A new object would already pass the identity check, so it is zeroed to make the call
        // write it.
        c.Clear();
        bool identity = false;
        EXPECT_FALSE(CrossoverSection(8, true, 0.0f, section, &c, &identity));
        EXPECT_TRUE(identity) << section;
        EXPECT_TRUE(isIdentity(c)) << section;
    }
}

TEST(CrossoverBiquad, ShelvesWithoutARealDesignAreTheIdentity)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each case pairs one unusable value with a usable partner, so either argument alone must be
    // enough to give the identity.
    const struct {
        float slope;
        float gainDb;
    } cases[] = {{12.0f, nan}, {12.0f, inf}, {12.0f, -inf}, {0.0f, 6.0f}, {nan, 6.0f}};
    for (const auto& c : cases) {
        for (bool high : {false, true}) {
            BiquadCoeffs out;
            out.Clear();
            EXPECT_EQ(ShelfBiquad(high, 1000.0, c.slope, c.gainDb, &out), 0);
            EXPECT_TRUE(isIdentity(out)) << "slope " << c.slope << " gain " << c.gainDb;
        }
    }
    BiquadCoeffs out;
    // 40 dB is a factor of 100, which separates a large gain from an infinite one.
    ShelfBiquad(false, 1000.0, 12.0f, 40.0f, &out);
    EXPECT_FALSE(isIdentity(out)) << "large finite gains still have a design";
}

} // namespace
} // namespace zok
