/*
 * Each test builds a band through BandValues, turns it into a CEffect for a given sample rate and
 * compares its level in dB and its phase with closed formulas or known fixed points. The crossover
 * tests at the top need no effect: they check the mapping between characteristic codes and their
 * names, short codes and slopes. Those codes are also what passBand writes into a band's subtype,
 * so both halves share one numbering. The order inside a band test is fixed: choose the type,
 * write the parameters, then call createEffect.
 */
#include "assistant/services/BandValues.h"
#include "assistant/services/CrossoverType.h"

#include "engine/services/Effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace zok {
namespace {

constexpr double Pi = 3.141592653589793;

// Sizes the result before the call because ResponseAt writes through a bare pointer, one level in
// dB per frequency. Order is kept, so element i of the result belongs to frequencies[i].
std::vector<float> levels(const CEffect& effect, const std::vector<float>& frequencies)
{
    std::vector<float> out(frequencies.size());
    effect.ResponseAt(frequencies.data(), int(frequencies.size()), out.data());
    return out;
}

// Passes a single frequency as an array of length one. The result is in radians, as the
// comparisons with Pi show.
float phaseAt(const CEffect& effect, float frequency)
{
    float out = 0.0f;
    effect.PhaseAt(&frequency, 1, &out);
    return out;
}

// Frequency and characteristic are written after the make call, so they replace whatever values
// that call leaves in those fields.
BandValues passBand(bool highPass, float frequency, uint32_t characteristic)
{
    BandValues band;
    if (highPass)
        band.makeHighPass();
    else
        band.makeLowPass();
    band.freq.setFloat(frequency);
    band.subtype.setInt(characteristic);
    return band;
}

TEST(CrossoverNames, ParseNamesOfFilterDescriptions)
{
    // Code 0 stands for every name that is not accepted: a space before the order, an order that
    // is not offered such as 30, a wrong suffix or no order at all. Letter case does not matter,
    // while a trailing "l" selects a code of its own: Bessel18 is 18, Bessel18l is 23. "through"
    // gives 0 too, so the result alone cannot tell it from an unknown name.
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"butterworth24", 3}, {"Butterworth 24", 0}, {"Butterworth6", 1},  {"Butterworth18", 19},
        {"Bessel18", 18},     {"Bessel18l", 23},     {"BESSEL24L", 24},    {"Bessel18X", 0},
        {"Velthan36", 0},     {"velthan48", 21},     {"LinkwitzRiley36", 16}, {"LinkwitzRiley30", 0},
        {"through", 0},       {"lir", 25},           {"", 0},              {"Butterworth", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(crossoverTypeFromName(QString::fromLatin1(c.name)), c.code) << c.name;
}

TEST(CrossoverNames, EveryNameReadsBackAsItsCode)
{
    // The codes run from 0 to 25 without a gap, so a new characteristic has to extend this bound
    // and the out-of-range checks below.
    for (int code = 0; code <= 25; ++code)
        EXPECT_EQ(crossoverTypeFromName(crossoverTypeName(code)), code) << code;
    // 26 and -1 are the nearest codes outside the range on either side; both must give a fixed
    // text instead of reading past a table.
    EXPECT_EQ(crossoverTypeName(26), "Unknown");
    EXPECT_EQ(crossoverTypeName(-1), "Unknown");
    EXPECT_EQ(crossoverEffectOrder(26), 0);
    EXPECT_EQ(crossoverEffectOrder(25), crossoverEffectOrder(15));
}

TEST(CrossoverNames, ShortCodesAndSlopes)
{
    QString shortCode = "x";
    int slope = -1;
    // The same two variables serve all four calls. For code 25 this matters: the empty text and
    // the 0 must overwrite "bel" and 18 from the call before, so a function that left its outputs
    // alone would fail.
    crossoverShortCode(20, &shortCode, &slope);
    EXPECT_EQ(shortCode, "vt");
    EXPECT_EQ(slope, 24);
    crossoverShortCode(23, &shortCode, &slope);
    EXPECT_EQ(shortCode, "bel");
    EXPECT_EQ(slope, 18);
    crossoverShortCode(25, &shortCode, &slope);
    EXPECT_TRUE(shortCode.isEmpty());
    EXPECT_EQ(slope, 0);
    crossoverShortCode(0, &shortCode, &slope);
    EXPECT_TRUE(shortCode.isEmpty());
    EXPECT_EQ(slope, 0);
}

TEST(BandEffects, SecondOrderButterworthHighPassMatchesTheTextbook)
{
    const float corner = 100.0f;
    const auto effect = passBand(true, corner, Butterworth12).createEffect(48000.0f);
    ASSERT_NE(effect, nullptr);

    // |H(f)| of the analog second-order Butterworth high-pass: r^2 / sqrt(1 + r^4), r = f / fc.
    const auto textbookDb = [corner](double f) {
        // At 50 Hz r is 0.5, which gives 0.25 / sqrt(1.0625) = 0.2425, or about -12.3 dB. At the
        // corner r is 1 and the result is 1 / sqrt(2).
        const double r = f / corner;
        return 20.0 * std::log10(r * r / std::sqrt(1.0 + r * r * r * r));
    };
    const std::vector<float> frequencies = {25.0f, 50.0f, 100.0f, 200.0f, 1000.0f};
    const std::vector<float> db = levels(*effect, frequencies);
    // Tests the formula itself against the known -3.0103 dB first, so that a mismatch further down
    // points at the effect and not at the reference.
    EXPECT_NEAR(textbookDb(100.0), -3.0103, 1e-4);
    EXPECT_NEAR(db[2], textbookDb(100.0), 0.01);
    for (size_t i = 0; i < frequencies.size(); ++i)
        EXPECT_NEAR(db[i], textbookDb(frequencies[i]), 0.05) << frequencies[i];

    // The analog response at the corner is j / sqrt(2): +90 degrees.
    EXPECT_NEAR(phaseAt(*effect, corner), Pi / 2.0, 0.01);
}

TEST(BandEffects, PassCharacteristicsMatchTheirAnalogPrototypes)
{
    // Textbook magnitudes, with r the frequency over the corner of the low-pass
    // form (a high-pass is the same with 1/r): Butterworth 1 / sqrt(1 + r^2n),
    // Linkwitz-Riley the square of a Butterworth of half the order, and the
    // second-order Bessel 1 / (s^2 + sqrt(3) s + 1) scaled to -3 dB at the corner.
    const auto butterworth = [](int order) {
        // At r = 1 the power is 1 for any order, so every Butterworth passes the corner at -3.01
        // dB and the orders differ only away from it.
        return [order](double r) { return 1.0 / std::sqrt(1.0 + std::pow(r, 2 * order)); };
    };
    const auto linkwitzRiley = [](int order) {
        // Squaring a Butterworth of order n/2 removes the root and leaves 1 / (1 + r^n). The
        // corner is therefore at one half, -6.02 dB; for order 4 at r = 2 the result is 1/17,
        // about -24.6 dB.
        return [order](double r) { return 1.0 / (1.0 + std::pow(r, order)); };
    };
    const auto bessel2 = [](double r) {
        // The divisor moves the -3 dB point to r = 1: x is then 0.78615 and x * x is 0.61803, so
        // the sum under the root is 0.1459 + 1.8541 = 2.
        const double x = r / 1.27202;
        return 1.0 / std::sqrt((1.0 - x * x) * (1.0 - x * x) + 3.0 * x * x);
    };
    const struct {
        uint32_t characteristic;
        std::function<double(double)> magnitude;
    } cases[] = {
        {Butterworth6, butterworth(1)},   {Butterworth12, butterworth(2)},  {Butterworth18, butterworth(3)},
        {Butterworth24, butterworth(4)},  {Butterworth48, butterworth(8)},  {LinkwitzRiley12, linkwitzRiley(2)},
        {LinkwitzRiley24, linkwitzRiley(4)}, {LinkwitzRiley48, linkwitzRiley(8)}, {Bessel12, bessel2},
    };
    const float corner = 400.0f;
    // Whole octaves around the corner give r = 0.25, 0.5, 1, 2 and 4, which covers the pass range,
    // the corner and the slope for both directions.
    const std::vector<float> frequencies = {100.0f, 200.0f, 400.0f, 800.0f, 1600.0f};
    for (const auto& c : cases) {
        for (bool highPass : {false, true}) {
            const auto effect = passBand(highPass, corner, c.characteristic).createEffect(48000.0f);
            ASSERT_NE(effect, nullptr);
            const std::vector<float> db = levels(*effect, frequencies);
            for (size_t i = 0; i < frequencies.size(); ++i) {
                // Inverting the ratio lets one low-pass formula serve both forms: the high-pass at
                // 100 Hz is compared with the low-pass value for r = 4.
                const double r = highPass ? corner / frequencies[i] : frequencies[i] / corner;
                const double expected = 20.0 * std::log10(c.magnitude(r));
                // The tolerance grows with the attenuation, as a small relative error is a larger
                // step in dB far down the slope. Butterworth48 at r = 4 is expected near -96.3 dB
                // and may be off by about 1.06 dB, while a level near 0 dB may be off by 0.1.
                EXPECT_NEAR(db[i], expected, 0.1 + 0.01 * std::fabs(expected))
                    << crossoverTypeName(int(c.characteristic)).toStdString() << (highPass ? " high" : " low")
                    << "-pass at " << frequencies[i];
            }
        }
    }
}

TEST(BandEffects, LirIsDrawnLikeLinkwitzRiley24)
{
    const auto lir = passBand(false, 2000.0f, LIR).createEffect(96000.0f);
    const auto lr24 = passBand(false, 2000.0f, LinkwitzRiley24).createEffect(96000.0f);
    const std::vector<float> frequencies = {100.0f, 1000.0f, 2000.0f, 4000.0f, 16000.0f};
    // Compares the floats exactly, so it is not enough for the two curves to be close: both
    // characteristics have to lead to the same computation.
    EXPECT_EQ(levels(*lir, frequencies), levels(*lr24, frequencies));
    EXPECT_NEAR(levels(*lr24, {2000.0f})[0], -6.02, 0.1) << "Linkwitz-Riley is -6 dB at the corner";
}

TEST(BandEffects, ThroughCharacteristicIsFlat)
{
    // A high-pass at 1000 Hz would cut 20 Hz heavily, so 0 dB there shows that the characteristic
    // overrides the pass type.
    const auto effect = passBand(true, 1000.0f, Through).createEffect(48000.0f);
    for (float db : levels(*effect, {20.0f, 1000.0f, 20000.0f}))
        EXPECT_NEAR(db, 0.0f, 1e-5);
}

TEST(BandEffects, TypesWithoutObjectGiveNull)
{
    BandValues band;
    band.type.setInt(5u);
    band.subtype.setInt(2u);
    EXPECT_EQ(band.createEffect(48000.0f), nullptr);
    // The type is still 5 and only the subtype has changed, so the null above came from the
    // subtype. Callers have to test the result for null before they use it.
    band.subtype.setInt(0u);
    EXPECT_NE(band.createEffect(48000.0f), nullptr);
    band.type.setInt(10u);
    EXPECT_EQ(band.createEffect(48000.0f), nullptr);
    // Type 3 does exist with other subtypes; here the unknown subtype 9 alone must lead to null.
    band.type.setInt(3u);
    band.subtype.setInt(9u);
    EXPECT_EQ(band.createEffect(48000.0f), nullptr);
}

TEST(BandEffects, ShelfCurvesDoNotDependOnTheSampleRate)
{
    // All of these lie below 24 kHz, half of the lower sample rate, so both effects can be asked
    // for each of them.
    const std::vector<float> frequencies = {30.0f, 300.0f, 3000.0f, 10000.0f, 15000.0f};
    BandValues band;
    band.makeShelf(7);
    band.gain.setFloat(6.0f);
    band.q.setFloat(2.0f);
    // Exact equality is intended here: for this shelf the sample rate must not enter the result at
    // all.
    EXPECT_EQ(levels(*band.createEffect(48000.0f), frequencies), levels(*band.createEffect(96000.0f), frequencies));

    // The slope-shaped shelves are laid out at 48 kHz too; at 96 kHz they must
    // still sit at the band's frequency.
    for (uint32_t shelf : {4u, 5u, 6u}) {
        // One band is reused for the three shelves, so frequency and gain are written again after
        // each makeShelf, whatever it resets.
        band.makeShelf(shelf);
        band.freq.setFloat(1000.0f);
        band.gain.setFloat(-9.0f);
        const std::vector<float> at48 = levels(*band.createEffect(48000.0f), frequencies);
        const std::vector<float> at96 = levels(*band.createEffect(96000.0f), frequencies);
        for (size_t i = 0; i < frequencies.size(); ++i)
            EXPECT_NEAR(at48[i], at96[i], 0.3) << "shelf " << shelf << " at " << frequencies[i];
    }
}

TEST(BandEffects, BandObjectsHaveTheirShapes)
{
    // No type is chosen, so this also fixes what a fresh BandValues builds: a bell with its full
    // gain at the centre and about 0 dB far below it.
    BandValues peq;
    peq.freq.setFloat(1000.0f);
    peq.gain.setFloat(6.0f);
    peq.q.setFloat(2.0f);
    const std::vector<float> peqDb = levels(*peq.createEffect(48000.0f), {20.0f, 1000.0f, 20000.0f});
    EXPECT_NEAR(peqDb[0], 0.0f, 0.05f);
    EXPECT_NEAR(peqDb[1], 6.0f, 0.1f);

    BandValues lowShelf;
    lowShelf.makeShelf(2);
    lowShelf.freq.setFloat(200.0f);
    lowShelf.gain.setFloat(-6.0f);
    // A low shelf reaches its full gain at 0 Hz, which allows a much tighter tolerance than a
    // point on the slope.
    EXPECT_NEAR(levels(*lowShelf.createEffect(48000.0f), {0.0f})[0], -6.0f, 1e-3);

    BandValues gain;
    gain.type.setInt(4u);
    gain.gain.setFloat(-7.5f);
    // -7.5 has an exact float form and a pure gain is the same at both ends of the range, so no
    // tolerance is needed.
    EXPECT_EQ(levels(*gain.createEffect(48000.0f), {20.0f, 20000.0f}), (std::vector<float>{-7.5f, -7.5f}));

    BandValues notch;
    notch.type.setInt(6u);
    notch.freq.setFloat(1000.0f);
    notch.q.setFloat(4.0f);
    // An ideal notch has no output at its centre, which is minus infinity in dB. Rounding decides
    // how deep the real one gets, hence a bound instead of a target.
    EXPECT_LT(levels(*notch.createEffect(96000.0f), {1000.0f})[0], -60.0f);

    BandValues allPass;
    allPass.type.setInt(9u);
    allPass.freq.setFloat(1000.0f);
    const auto secondOrder = allPass.createEffect(48000.0f);
    for (float db : levels(*secondOrder, {20.0f, 1000.0f, 20000.0f}))
        EXPECT_NEAR(db, 0.0f, 1e-4);
    // The sign is dropped because +180 and -180 degrees are the same phase and rounding may yield
    // either. The level test alone could not tell an all-pass from no filter.
    EXPECT_NEAR(std::fabs(phaseAt(*secondOrder, 1000.0f)), Pi, 0.01) << "a second-order all-pass turns 180 degrees at f0";
    allPass.type.setInt(8u);
    const auto firstOrder = allPass.createEffect(48000.0f);
    EXPECT_NEAR(levels(*firstOrder, {1000.0f})[0], 0.0f, 1e-4);
}

} // namespace
} // namespace zok
