/*
 * Checks what the effect classes share through CEffect: how many coefficients each holds when
 * built, and how related designs agree with each other or with a formula. The tests build their
 * own effects, design them at 48 kHz where a design is needed, and read back raw coefficients or a
 * level in dB through levelAt. A section is five floats in the order b0, b1, b2, a1, a2, with a0
 * taken as 1. Nothing is shared between the tests, so they can run in any order.
 */
#include "engine/services/Alignment.h"
#include "engine/services/Biquad.h"
#include "engine/services/CookbookFilters.h"
#include "engine/services/Effect.h"
#include "engine/services/EqSections.h"
#include "engine/services/LinearPhaseFilter.h"
#include "engine/services/PassSections.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace zok {
namespace {

using effect_test::identitySections;
using effect_test::levelAt;

TEST(EffectFamily, CoefficientCountsAtConstruction)
{
    // Factories rather than objects, so the loop gets a freshly built effect behind a base pointer
    // for each row.
    const struct {
        const char* name;
        std::function<std::unique_ptr<CEffect>()> make;
        // Counted in floats, five to a section: 10 is a cascade of two sections and 20 one of
        // four.
        int count;
        bool biquad;
    } cases[] = {
        {"CEffect", [] { return std::make_unique<CEffect>(); }, 0, false},
        {"CGain", [] { return std::make_unique<CGain>(); }, 0, false},
        {"CBiquad", [] { return std::make_unique<CBiquad>(); }, 0, true},
        {"CHighPass6dB", [] { return std::make_unique<CHighPass6dB>(); }, 0, true},
        {"CLowPass6dB", [] { return std::make_unique<CLowPass6dB>(); }, 0, true},
        {"CHighPass12dB", [] { return std::make_unique<CHighPass12dB>(); }, 0, true},
        {"CLowPass12dB", [] { return std::make_unique<CLowPass12dB>(); }, 0, true},
        {"CPEQ", [] { return std::make_unique<CPEQ>(); }, 5, true},
        {"CBandpass2", [] { return std::make_unique<CBandpass2>(); }, 5, true},
        {"CShelf", [] { return std::make_unique<CShelf>(); }, 5, true},
        {"CMarletAllPassFirstOrder", [] { return std::make_unique<CMarletAllPassFirstOrder>(); }, 5, true},
        {"CMarletAllPassSecondOrder", [] { return std::make_unique<CMarletAllPassSecondOrder>(); }, 5, true},
        {"CMarletBandPass", [] { return std::make_unique<CMarletBandPass>(); }, 5, true},
        {"CMarletNotch", [] { return std::make_unique<CMarletNotch>(); }, 5, true},
        {"CMarletLowShelfQ", [] { return std::make_unique<CMarletLowShelfQ>(); }, 5, true},
        {"CMarletHighShelfQ", [] { return std::make_unique<CMarletHighShelfQ>(); }, 5, true},
        {"CLinearPhaseFilter", [] { return std::make_unique<CLinearPhaseFilter>(); }, 10, false},
        {"CHighPass", [] { return std::make_unique<CHighPass>(); }, 20, false},
        {"CLowPass", [] { return std::make_unique<CLowPass>(); }, 20, false},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<CEffect> effect = c.make();
        EXPECT_EQ(effect->GetCoefficientCount(), c.count) << c.name;
        EXPECT_EQ(dynamic_cast<CBiquad*>(effect.get()) != nullptr, c.biquad) << c.name;
        // With a count of 0 the helper has no section to look at and returns true, so for those
        // rows the check of the first coefficient below is the one that counts. It also requires
        // that coefficient to be readable at count 0.
        EXPECT_TRUE(identitySections(*effect)) << c.name;
        EXPECT_FLOAT_EQ(effect->GetCoefficients()[0], 1.0f) << c.name << " is flat until designed";
        EXPECT_FLOAT_EQ(levelAt(*effect, 1000.0f), 0.0f) << c.name;
    }
    EXPECT_EQ(CPEQ().GetFlag(), 1);
    EXPECT_EQ(CBandpass2().GetFlag(), 1);
}

TEST(EffectFamily, SecondOrderHighPassHasItsQualityAtTheCorner)
{
    // At its corner a second-order high-pass has a magnitude equal to its quality, so the level is
    // 20 * log10(q): -6.02 dB for 0.5, -3.01 dB for 0.7071 and +6.02 dB for 2.
    for (float q : {0.5f, 0.7071068f, 2.0f}) {
        CHighPass12dB section;
        section.DesignSecondOrder(1000.0f, q, 48000.0f);
        EXPECT_EQ(section.GetCoefficientCount(), 5);
        EXPECT_NEAR(levelAt(section, 1000.0f), 20.0 * std::log10(q), 1e-3) << q;
    }
    CHighPass12dB section;
    section.DesignSecondOrder(1000.0f, 2.0f, 48000.0f);
    EXPECT_NEAR(levelAt(section, 1000.0f), 6.02f, 0.005f);
}

TEST(EffectFamily, CutIsTheBoostInvertedCoefficientByCoefficient)
{
    // Inverting a section swaps numerator and denominator, then divides by the old b0 to bring the
    // leading denominator term back to 1. So the cut's b0 is 1 / b0 of the boost, its b1 and b2
    // come from a1 and a2, and its a1 and a2 from b1 and b2.
    for (float q : {0.3f, 1.0f, 4.0f}) {
        for (float gain : {1.5f, 6.0f, 15.0f}) {
            CPEQ boost, cut;
            const float up[] = {1500.0f, gain, q};
            const float down[] = {1500.0f, -gain, q};
            EXPECT_EQ(boost.SetParameters(up, 3, 48000.0f), 5);
            EXPECT_EQ(cut.SetParameters(down, 3, 48000.0f), 5);
            const float* b = boost.GetCoefficients();
            const float* c = cut.GetCoefficients();
            // The inversion is worked on the double design, so the float sets agree
            // to float precision.
            EXPECT_NEAR(c[0], 1.0f / b[0], 1e-6f * std::fabs(c[0])) << gain << " dB, Q " << q;
            // The added 1e-7 keeps the tolerance from shrinking to nothing for a coefficient near
            // zero; 1 / b0 above needs no such floor.
            EXPECT_NEAR(c[1], b[3] / b[0], 1e-6f * std::fabs(c[1]) + 1e-7f) << gain << " dB, Q " << q;
            EXPECT_NEAR(c[2], b[4] / b[0], 1e-6f * std::fabs(c[2]) + 1e-7f) << gain << " dB, Q " << q;
            EXPECT_NEAR(c[3], b[1] / b[0], 1e-6f * std::fabs(c[3]) + 1e-7f) << gain << " dB, Q " << q;
            EXPECT_NEAR(c[4], b[2] / b[0], 1e-6f * std::fabs(c[4]) + 1e-7f) << gain << " dB, Q " << q;
        }
    }
}

TEST(EffectFamily, SinglePrecisionShelvesAgreeWithTheDoubleDesign)
{
    // Corners well above the bass: far below them 1 + a1 + a2 cancels to a few
    // digits, which single precision cannot hold.
    const std::vector<float> frequencies = {0.0f, 50.0f, 300.0f, 1000.0f, 5000.0f, 20000.0f};
    for (int code : {1, 2, 3, 4}) {
        for (float gain : {-12.0f, -3.0f, 0.0f, 4.5f, 12.0f}) {
            // For a second-order section that sum is on the order of (2 * pi * f0 / rate) squared:
            // about 0.017 at 1000 Hz, but only about 7e-6 at 20 Hz, where a float rounding step of
            // 1e-7 is already more than one percent.
            for (float f0 : {1000.0f, 5000.0f}) {
                CShelf precise, single;
                const float values[] = {f0, gain, float(code)};
                EXPECT_EQ(precise.SetParameters(values, 3, 48000.0f), 5);
                EXPECT_EQ(single.SetParametersFloat(values, 3, 48000.0f), 5);
                for (int i = 0; i < 5; ++i)
                    EXPECT_NEAR(single.GetCoefficients()[i], precise.GetCoefficients()[i],
                                2e-5 * std::fabs(precise.GetCoefficients()[i]) + 1e-6)
                        << "code " << code << ", " << gain << " dB at " << f0 << ", coefficient " << i;
                // The level at 0 Hz is a ratio of coefficient sums, so it shows rounding errors
                // that the comparison coefficient by coefficient would let pass.
                for (float f : frequencies)
                    EXPECT_NEAR(levelAt(single, f), levelAt(precise, f), 1e-3) << code << " " << gain << " " << f;
            }
        }
    }
}

} // namespace
} // namespace zok
