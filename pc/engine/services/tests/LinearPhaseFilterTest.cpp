/*
 * Checks a phase corrector made of two cascaded all-pass sections, ten coefficients in all. Most
 * tests build filters through corrector and compare coefficients, either between two settings or
 * with a product of first-order all-passes worked out in place. The all-pass property itself is
 * checked over a grid of orders, angles and frequencies with a double precision evaluation, next
 * to the filter's own response.
 */
#include "engine/services/LinearPhaseFilter.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace zok {
namespace {

using effect_test::identitySections;

// Builds a switched-on corrector at 48 kHz; angle is in degrees. The return value of SetCorrection
// is the coefficient count, 10 for each setting used here.
CLinearPhaseFilter corrector(float frequency, float angle, int order)
{
    CLinearPhaseFilter filter;
    EXPECT_EQ(filter.SetCorrection(true, frequency, angle, order, 48000.0f), 10);
    return filter;
}

TEST(LinearPhaseFilter, ZeroFrequencyLeavesTwoIdentitySections)
{
    CLinearPhaseFilter filter;
    // The angle sits at index 2, after the frequency. A frequency of 0 turns the correction into a
    // pass-through, yet the angle is kept and can be read back.
    const float values[] = {1.0f, 0.0f, 45.0f, 3.0f};
    EXPECT_EQ(filter.SetParameters(values, 4, 48000.0f), 10);
    EXPECT_EQ(filter.GetCoefficientCount(), 10);
    EXPECT_TRUE(identitySections(filter));
    EXPECT_FLOAT_EQ(filter.GetParameters()[2], 45.0f);
}

TEST(LinearPhaseFilter, AnglesBeyondAQuarterTurnFoldWithThePolarityInverted)
{
    const struct {
        float angle;
        float folded;
    } cases[] = {{100.0f, -80.0f}, {180.0f, 0.0f}, {-90.0f, 90.0f}, {-135.0f, 45.0f}};
    // Folding moves the angle by 180 degrees: 100 becomes -80 and -135 becomes 45. The edges
    // differ, as -90 turns into 90 while 90 stays, so the folded range excludes -90 and includes
    // 90.
    for (const auto& c : cases) {
        const CLinearPhaseFilter turned = corrector(800.0f, c.angle, 3);
        const CLinearPhaseFilter plain = corrector(800.0f, c.folded, 3);
        const float* t = turned.GetCoefficients();
        const float* p = plain.GetCoefficients();
        // Only the numerator of section 0 changes sign. That inverts the whole cascade, so section
        // 1 and both denominators must stay the same.
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(t[i], -p[i]) << c.angle << " numerator " << i;
        for (int i = 3; i < 10; ++i)
            EXPECT_FLOAT_EQ(t[i], p[i]) << c.angle << " coefficient " << i;
    }
    // At the edge itself the angle stays.
    const CLinearPhaseFilter edge = corrector(800.0f, 90.0f, 3);
    EXPECT_GT(edge.GetCoefficients()[2], 0.0f) << "a numerator not turned over ends in +1";
}

// Level in dB of the stored float cascade, evaluated in double precision: the
// response operation sums in single precision, which near 0 Hz cannot resolve
// an all-pass whose pole sits close to z = 1.
double preciseLevelAt(const CEffect& effect, double f)
{
    // This z is a delay of one sample, e to the power of -jw, so it multiplies the coefficients
    // directly without a division.
    const std::complex<double> z = std::polar(1.0, -2.0 * M_PI * f / effect.GetSampleRate());
    double level = 0.0;
    for (int s = 0; s < effect.GetCoefficientCount() / CEffect::SectionSize; ++s) {
        const float* c = effect.GetCoefficients() + s * CEffect::SectionSize;
        // The sections multiply, so their levels in dB add up.
        level += 20.0 * std::log10(std::abs(double(c[0]) + double(c[1]) * z + double(c[2]) * z * z) /
                                   std::abs(1.0 + double(c[3]) * z + double(c[4]) * z * z));
    }
    return level;
}

TEST(LinearPhaseFilter, EverySettingIsAnAllPass)
{
    // 1 and 7 lie outside the range of distinct orders and test the clamped ends as well.
    for (int order : {1, 2, 3, 4, 7}) {
        for (float angle : {-170.0f, -90.0f, -30.0f, 0.0f, 45.0f, 90.0f, 100.0f, 179.0f}) {
            for (float f0 : {60.0f, 1000.0f, 9000.0f}) {
                const CLinearPhaseFilter filter = corrector(f0, angle, order);
                for (double f = 10.0; f < 24000.0; f *= 1.25)
                    ASSERT_NEAR(preciseLevelAt(filter, f), 0.0, 1e-6)
                        << "order " << order << ", " << angle << " degrees at " << f0 << " Hz, seen at " << f;
                // Starts away from 0 so that a response that was not written fails the check.
                float db = 1.0f;
                const float f = 1000.0f;
                filter.ResponseAt(&f, 1, &db);
                EXPECT_NEAR(db, 0.0f, 1e-4);
            }
        }
    }
}

TEST(LinearPhaseFilter, OrdersPickTheirRowAndClampAtTheEnds)
{
    // Rows 0 and 1 leave factors of weight 0 out: a first-order second section
    // in row 1, an identity second section in row 0.
    const CLinearPhaseFilter row0 = corrector(1000.0f, 30.0f, 2);
    const CLinearPhaseFilter row1 = corrector(1000.0f, 30.0f, 3);
    const CLinearPhaseFilter row2 = corrector(1000.0f, 30.0f, 4);
    // Indices 5 to 9 are section 1: 5 is b0, 7 is b2, 8 is a1 and 9 is a2. A first-order section
    // has b2 = 0 but a nonzero a1, and only a full second-order one has a nonzero a2.
    EXPECT_FLOAT_EQ(row0.GetCoefficients()[5], 1.0f);
    EXPECT_FLOAT_EQ(row0.GetCoefficients()[8], 0.0f);
    EXPECT_FLOAT_EQ(row1.GetCoefficients()[7], 0.0f);
    EXPECT_NE(row1.GetCoefficients()[8], 0.0f);
    EXPECT_NE(row2.GetCoefficients()[9], 0.0f);

    // Section 0 of row 1 is the product of the all-passes at weights 0.0953463 and 1.
    const double scale = 2.0 * M_PI * 1000.0 * std::exp(30.0 * 0.0131779) / 48000.0;
    // Here scale is about 0.1944, which gives p0 = -0.9816 and p1 = -0.8234. Multiplying (p0 +
    // z)(p1 + z) out gives the numerator p0 * p1 = 0.808, p0 + p1 = -1.805 and 1, and the
    // denominator holds the same numbers in reverse.
    const double p0 = -std::exp(-0.0953463 * scale);
    const double p1 = -std::exp(-1.0 * scale);
    const float* c = row1.GetCoefficients();
    EXPECT_FLOAT_EQ(c[0], float(p0 * p1));
    EXPECT_FLOAT_EQ(c[1], float(p0 + p1));
    EXPECT_FLOAT_EQ(c[2], 1.0f);
    EXPECT_FLOAT_EQ(c[3], float(p0 + p1));
    EXPECT_FLOAT_EQ(c[4], float(p0 * p1));

    const struct {
        int order;
        const CLinearPhaseFilter& same;
    } clamped[] = {{1, row0}, {0, row0}, {7, row2}, {5, row2}};
    // Orders below 2 must give the row of order 2, and those above 4 the row of order 4. Equality
    // is exact because the same row goes through the same arithmetic.
    for (const auto& c : clamped) {
        const CLinearPhaseFilter filter = corrector(1000.0f, 30.0f, c.order);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(filter.GetCoefficients()[i], c.same.GetCoefficients()[i]) << c.order << " at " << i;
    }
}

} // namespace
} // namespace zok
