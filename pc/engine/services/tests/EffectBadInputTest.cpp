/*
 * Runs the effect classes through one table of cases and feeds them unusable rates, values, counts
 * and pointers. Small adapter functions give the different design methods a common signature, so
 * the same loops can drive them. The tests separate two outcomes: refused input must leave the
 * effect exactly as it was, while odd but finite input may be designed or refused as long as only
 * finite coefficients remain. The last tests cover surplus values, missing arrays and slope
 * shelves that have no design.
 */
#include "engine/services/Alignment.h"
#include "engine/services/CookbookFilters.h"
#include "engine/services/Effect.h"
#include "engine/services/EqSections.h"
#include "engine/services/LinearPhaseFilter.h"
#include "engine/services/PassSections.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zok {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

using Design = std::function<int(CEffect&, const float*, int, float)>;

// The call is virtual, so this one adapter reaches the override of whichever class the case made.
int setParameters(CEffect& effect, const float* values, int count, float sampleRate)
{
    return effect.SetParameters(values, count, sampleRate);
}

// Alignments take (frequency, type) as their two values here.
template <typename Alignment>
int designAlignment(CEffect& effect, const float* values, int count, float sampleRate)
{
    const float frequency = values && count > 0 ? values[0] : 1000.0f;
    const int type = values && count > 1 ? int(values[1]) : 0;
    // The cast is unchecked. It holds only because each table row pairs this adapter with a maker
    // of the same class.
    return static_cast<Alignment&>(effect).DesignAlignment(frequency, type, sampleRate);
}

int shelfFloat(CEffect& effect, const float* values, int count, float sampleRate)
{
    return static_cast<CShelf&>(effect).SetParametersFloat(values, count, sampleRate);
}

// Slope shelves take (frequency, gain, code, slope).
int slopeShelf(CEffect& effect, const float* values, int count, float sampleRate)
{
    // Four values are read by index below, so a shorter or missing list has to stop here.
    if (!values || count < 4)
        return effect.GetCoefficientCount();
    static_cast<CShelf&>(effect).SetShelf(values[0], values[1], int(values[2]), sampleRate, values[3]);
    // SetShelf returns nothing, so the count is read back to fit the common signature.
    return effect.GetCoefficientCount();
}

// One row of the table: how to make the effect, how to design it, and values that give a good
// design.
struct Case {
    std::string name;
    std::function<std::unique_ptr<CEffect>()> make;
    Design design;
    std::vector<float> values;
    // The values that reach the effect as floats, all when empty; the others are
    // codes its own operation takes as integers.
    std::vector<size_t> floats = {};
    // Whether the effect takes a value list, which may be missing.
    bool list = true;
};

template <typename Effect>
std::function<std::unique_ptr<CEffect>()> maker()
{
    // Builds a new effect on each call, so a test can start from an undesigned one as often as it
    // needs.
    return [] { return std::make_unique<Effect>(); };
}

std::vector<Case> cases()
{
    // The values follow each class's own parameter order; the two shelves with Q, for instance,
    // take the gain before the frequency. Rows that list float positions leave out their integer
    // codes, since converting NaN or infinity to int is undefined.
    return {
        {"CEffect", maker<CEffect>(), setParameters, {0.5f, 0.25f}},
        {"CGain", maker<CGain>(), setParameters, {-6.0f}},
        {"CHighPass6dB", maker<CHighPass6dB>(), setParameters, {300.0f}},
        {"CLowPass6dB", maker<CLowPass6dB>(), setParameters, {300.0f}},
        {"CHighPass12dB", maker<CHighPass12dB>(), setParameters, {300.0f, 0.7f}},
        {"CLowPass12dB", maker<CLowPass12dB>(), setParameters, {300.0f, 0.7f}},
        {"CPEQ", maker<CPEQ>(), setParameters, {300.0f, 4.0f, 2.0f}},
        {"CBandpass2", maker<CBandpass2>(), setParameters, {300.0f, 2.0f}},
        {"CShelf", maker<CShelf>(), setParameters, {300.0f, 4.0f, 3.0f}},
        {"CShelf float", maker<CShelf>(), shelfFloat, {300.0f, 4.0f, 1.0f}},
        {"CShelf slope", maker<CShelf>(), slopeShelf, {300.0f, 4.0f, 5.0f, 9.0f}, {0, 1, 3}, false},
        {"CMarletAllPassFirstOrder", maker<CMarletAllPassFirstOrder>(), setParameters, {300.0f}},
        {"CMarletAllPassSecondOrder", maker<CMarletAllPassSecondOrder>(), setParameters, {300.0f}},
        {"CMarletBandPass", maker<CMarletBandPass>(), setParameters, {300.0f, 2.0f}},
        {"CMarletNotch", maker<CMarletNotch>(), setParameters, {300.0f, 2.0f}},
        {"CMarletLowShelfQ", maker<CMarletLowShelfQ>(), setParameters, {4.0f, 300.0f, 0.7f}},
        {"CMarletHighShelfQ", maker<CMarletHighShelfQ>(), setParameters, {4.0f, 300.0f, 0.7f}},
        {"CLinearPhaseFilter", maker<CLinearPhaseFilter>(), setParameters, {1.0f, 300.0f, 45.0f, 3.0f}},
        {"CHighPass", maker<CHighPass>(), designAlignment<CHighPass>, {300.0f, 9.0f}, {0}, false},
        {"CLowPass", maker<CLowPass>(), designAlignment<CLowPass>, {300.0f, 21.0f}, {0}, false},
    };
}

// What a refused design must leave as it was.
struct Snapshot {
    // Copies the full arrays and not just the part in use, so a stray write behind the current
    // count is noticed too.
    explicit Snapshot(const CEffect& effect)
        : coefficients(effect.GetCoefficients(), effect.GetCoefficients() + CEffect::MaxCoefficients),
          parameters(effect.GetParameters(), effect.GetParameters() + CEffect::MaxParameters),
          count(effect.GetCoefficientCount()),
          sampleRate(effect.GetSampleRate())
    {
    }
    bool operator==(const Snapshot& other) const
    {
        // Exact float comparison, as a refused design must not touch a single value. A NaN in
        // either array would also count as a difference.
        return coefficients == other.coefficients && parameters == other.parameters && count == other.count &&
               sampleRate == other.sampleRate;
    }
    // Held as copies because the getters return pointers, and what those point to may change with
    // the effect.
    std::vector<float> coefficients;
    std::vector<float> parameters;
    int count;
    float sampleRate;
};

bool allFinite(const CEffect& effect)
{
    const float* c = effect.GetCoefficients();
    // Looks at all 20 coefficients, including those beyond the count in use.
    return std::all_of(c, c + CEffect::MaxCoefficients, [](float v) { return std::isfinite(v); });
}

TEST(EffectBadInput, RatesAndValuesThatAreNotUsableLeaveTheEffectAsItWas)
{
    for (const Case& c : cases()) {
        const std::unique_ptr<CEffect> effect = c.make();
        // The good design runs at 44100 Hz and the bad values below come with 48000. If one were
        // accepted, the stored rate would differ even where the coefficients happened to match.
        const int good = c.design(*effect, c.values.data(), int(c.values.size()), 44100.0f);
        ASSERT_GT(good, 0) << c.name;
        const Snapshot designed(*effect);

        const auto expectUnchanged = [&](const std::vector<float>& values, int count, float rate,
                                         const std::string& what) {
            // An empty list stands for a null pointer, while the count is passed on as given.
            const int result = c.design(*effect, values.empty() ? nullptr : values.data(), count, rate);
            EXPECT_EQ(result, good) << c.name << ": " << what;
            EXPECT_TRUE(Snapshot(*effect) == designed) << c.name << ": " << what;
        };
        const int count = int(c.values.size());
        // Zero and negative rates test the sign; NaN and infinity test that the rate is a usable
        // number.
        for (float rate : {0.0f, -48000.0f, NaN, Inf})
            expectUnchanged(c.values, count, rate, "rate " + std::to_string(rate));
        for (size_t i = 0; i < c.values.size(); ++i) {
            // Skips positions that the adapter converts to int.
            if (!c.floats.empty() && std::find(c.floats.begin(), c.floats.end(), i) == c.floats.end())
                continue;
            for (float bad : {NaN, Inf, -Inf}) {
                std::vector<float> values = c.values;
                // One value is spoiled at a time, so a check that looks only at the first value
                // cannot hide a gap at a later one.
                values[i] = bad;
                expectUnchanged(values, count, 48000.0f, "value " + std::to_string(i) + " " + std::to_string(bad));
            }
        }
        // The alignment adapter replaces a missing list with 1000 Hz and type 0, a valid design
        // that would change the effect, so those rows are left out here.
        if (c.list) {
            expectUnchanged({}, count, 48000.0f, "no values");
            expectUnchanged(c.values, -1, 48000.0f, "a negative count");
        }
    }
}

TEST(EffectBadInput, DegenerateDesignsNeverStoreAnythingButNumbers)
{
    // Finite values at the edges of the formulas: zero, negative, tiny and huge ones, 30000 as a
    // frequency above half of the 48000 rate, and 200 as a gain of 10^10 or an angle past the
    // quarter turn.
    const std::vector<float> odd = {0.0f, -1.0f, -1000.0f, 1e-30f, 1e30f, 30000.0f, 200.0f, -200.0f};
    for (const Case& c : cases()) {
        for (size_t i = 0; i < c.values.size(); ++i) {
            if (!c.floats.empty() && std::find(c.floats.begin(), c.floats.end(), i) == c.floats.end())
                continue;
            for (float value : odd) {
                // A new effect for each value keeps the result independent of the values tried
                // before.
                const std::unique_ptr<CEffect> effect = c.make();
                std::vector<float> values = c.values;
                values[i] = value;
                c.design(*effect, values.data(), int(values.size()), 48000.0f);
                EXPECT_TRUE(allFinite(*effect)) << c.name << ": value " << i << " = " << value;
            }
        }
        const std::unique_ptr<CEffect> effect = c.make();
        // The rate is tiny but positive, so it is not refused for its sign. A frequency of 300 Hz
        // then gives w of about 1.9e33, and the exponentials for the poles vanish.
        c.design(*effect, c.values.data(), int(c.values.size()), 1e-30f);
        EXPECT_TRUE(allFinite(*effect)) << c.name << " at a vanishing rate";
    }
}

// A design at 0 Hz cancels a zero against its pole there; the level at 0 Hz is
// the one just above it, not 0 / 0.
TEST(EffectBadInput, DesignsAtZeroHertzHaveALevelThere)
{
    for (const Case& c : cases()) {
        for (size_t i = 0; i < c.values.size(); ++i) {
            if (!c.floats.empty() && std::find(c.floats.begin(), c.floats.end(), i) == c.floats.end())
                continue;
            std::vector<float> values = c.values;
            // Each float value is zeroed in turn, so gains and qualities of 0 are covered along
            // with frequencies.
            values[i] = 0.0f;
            const std::unique_ptr<CEffect> effect = c.make();
            c.design(*effect, values.data(), int(values.size()), 48000.0f);
            const float atZero = effect_test::levelAt(*effect, 0.0f);
            // Half a hertz stands in for the limit towards 0 Hz. If the design was refused, the
            // new effect is still flat and both levels agree.
            const float justAbove = effect_test::levelAt(*effect, 0.5f);
            const std::string what = c.name + ": value " + std::to_string(i) + " = 0";
            ASSERT_FALSE(std::isnan(atZero)) << what;
            // Two equal infinities have a NaN difference, which EXPECT_NEAR would reject, so they
            // are compared directly.
            if (std::isinf(justAbove))
                EXPECT_EQ(atZero, justAbove) << what;
            else
                EXPECT_NEAR(atZero, justAbove, 0.01) << what;
        }
    }
}

TEST(EffectBadInput, MoreThanFiveValuesDesignFromTheFirstOnes)
{
    CPEQ few, many;
    const float values[] = {300.0f, 4.0f, 2.0f, 9.0f, 9.0f, 9.0f, 9.0f};
    few.SetParameters(values, 3, 48000.0f);
    // The 5 is the coefficient count of one section. It is not the number of values kept, which
    // the next line checks.
    EXPECT_EQ(many.SetParameters(values, 7, 48000.0f), 5);
    EXPECT_EQ(many.GetParameterCount(), CEffect::MaxParameters);
    // CPEQ reads three values, so the surplus ones must not alter the section by even a rounding
    // step.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(many.GetCoefficients()[i], few.GetCoefficients()[i]);
}

TEST(EffectBadInput, ResponsesWithoutArraysWriteNothing)
{
    CPEQ peq;
    CGain gain;
    float f = 1000.0f;
    // A marker value: the calls with a negative count or no frequencies must leave it in place.
    // The calls with a null output only have to return.
    float out = 7.0f;
    // Both classes are called through the base because CGain has its own versions of the two
    // responses.
    for (const CEffect* effect : std::vector<const CEffect*>{&peq, &gain}) {
        effect->ResponseAt(&f, 1, nullptr);
        effect->PhaseAt(&f, 1, nullptr);
        effect->ResponseAt(&f, -3, &out);
        effect->PhaseAt(&f, -3, &out);
    }
    peq.ResponseAt(nullptr, 1, &out);
    peq.PhaseAt(nullptr, 1, &out);
    EXPECT_FLOAT_EQ(out, 7.0f);
}

TEST(EffectBadInput, SlopeShelvesWithoutADesignAreFlat)
{
    CShelf shelf;
    // Puts a real shelf in place first, so the flat result below has to come from the second call.
    shelf.SetShelf(1000.0f, 6.0f, 5, 48000.0f, 12.0f);
    // A slope of 0 is a number and passes acceptsDesign. ShelfBiquad answers it with the identity,
    // which is stored as a new design, whereas a NaN slope would leave the first shelf standing.
    shelf.SetShelf(1000.0f, 6.0f, 5, 48000.0f, 0.0f);
    EXPECT_TRUE(effect_test::identitySections(shelf));
    EXPECT_EQ(shelf.GetCoefficientCount(), 5);
}

} // namespace
} // namespace zok
