/*
 * Checks the response curves behind the equalizer view, in decibels over a grid of frequencies.
 * One test evaluates a single band directly and compares it with the engine's own filter object.
 * The others go through a shown view, where edits of the data have to reach the band curves and
 * their sum. They cover long runs of mixed edits and values that are no usable numbers.
 */
#include "EqualizerViewTestSupport.h"

#include "assistant/BandResponses.h"
#include "assistant/DraggerGraphicsItem.h"
#include "assistant/EqualizerBands.h"
#include "assistant/services/BandValues.h"
#include "assistant/services/EQData.h"
#include "engine/services/Effect.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace zok {
namespace {

using testing::ShownView;

// Distance is measured on the logarithm, so half and double the frequency are equally far away.
// The frequency has to be above zero, and on a tie the lower point stays.
int nearestPoint(const BandResponses& responses, float freq)
{
    int best = 0;
    for (int i = 0; i < responses.pointCount(); ++i) {
        if (std::fabs(std::log(responses.frequencies()[size_t(i)] / freq))
            < std::fabs(std::log(responses.frequencies()[size_t(best)] / freq)))
            best = i;
    }
    return best;
}

TEST(EqualizerResponses, AParametricBandPeaksAtItsFrequencyAndIsFlatFarAway)
{
    // A grid of 1000 points with room for one band.
    BandResponses responses(1000, 1);
    BandValues band(1000.0f, 20.0f, 20000.0f);
    band.gain.setFloat(6.0f);
    responses.evaluate(0, band, 48000.0f);
    const float* levels = responses.response(0);
    // The engine's matched design peaks a little above the asked gain.
    EXPECT_NEAR(levels[nearestPoint(responses, 1000.0f)], 6.0f, 0.1f);
    EXPECT_NEAR(levels[0], 0.0f, 0.05f) << "17 Hz, close to two decades below";
    // Evaluating a band only fills its own curve; it does not add the band to the sum.
    EXPECT_FALSE(responses.inSum(0));

    // The fast grid evaluation agrees with the filter object's own.
    const std::unique_ptr<CEffect> effect = band.createEffect(48000.0f);
    std::vector<float> reference(1000);
    effect->ResponseAt(responses.frequencies().data(), 1000, reference.data());
    for (int i = 0; i < 1000; ++i)
        EXPECT_NEAR(levels[i], reference[size_t(i)], 1e-3f) << i;
}

TEST(EqualizerResponses, TheKeptSumMatchesAFullRecomputeAfterRandomEdits)
{
    ShownView shown;
    EQData data(10, true);
    shown.view.setEQData(&data);
    // A fixed seed repeats the same edits on each run, so that a failure can be looked into.
    std::mt19937 random(118);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // The remainder guards the upper end: float rounding can bring the product up to n itself,
    // which would be one past the last index.
    const auto pick = [&](int n) { return int(unit(random) * n) % n; };
    // The plus sign turns each lambda into a plain function pointer, which gives the list a single
    // element type. Frequencies are spread by ratio: in the second entry, u = 0.5 gives 20 * 31.6
    // = 632 Hz, the middle of 20 Hz to 20 kHz on a log scale.
    const auto edits = {
        +[](EQData& d, int band, float u) { d.setPEQGain(band, -15.0f + 30.0f * u); },
        +[](EQData& d, int band, float u) { d.setPEQFreq(band, 20.0f * std::pow(1000.0f, u)); },
        +[](EQData& d, int band, float u) { d.setPEQQ(band, 0.3f + 10.0f * u); },
        +[](EQData& d, int band, float u) { d.setPEQEnabled(band, u > 0.4f); },
        +[](EQData& d, int band, float u) { d.setPEQHidden(band, u > 0.7f); },
        +[](EQData& d, int, float u) { d.setPEQAllEnabled(u > 0.3f); },
        +[](EQData& d, int, float u) { d.setMuted(u > 0.5f); },
        +[](EQData& d, int, float u) { d.setEnabled(u > 0.2f); },
        +[](EQData& d, int, float u) { d.setGain(-6.0f + 12.0f * u); },
        +[](EQData& d, int, float u) { d.setFilterFreq(10, 20.0f * std::pow(50.0f, u)); },
        +[](EQData& d, int, float u) { d.setFilterFreq(11, 1000.0f * std::pow(20.0f, u)); },
        +[](EQData& d, int, float u) { d.setFilterEnabled(11, u > 0.3f); },
        +[](EQData& d, int band, float u) { d.setPEQType(band, u > 0.8f ? 6u : 0u, 0u); },
    };
    const std::vector<void (*)(EQData&, int, float)> table(edits);
    for (int step = 0; step < 400; ++step)
        table[size_t(pick(int(table.size())))](data, pick(10), unit(random));

    // This view meets the data only after the last edit, so its curves cannot carry anything over
    // from the steps between.
    ShownView fresh;
    fresh.view.setEQData(&data);
    const BandResponses& kept = shown.view.bands()->responses();
    const BandResponses& full = fresh.view.bands()->responses();
    // The tolerance leaves room for rounding gathered over 400 edits, but not for a band that was
    // left in the sum or forgotten.
    for (int i = 0; i < kept.pointCount(); ++i)
        ASSERT_NEAR(kept.sum()[i], full.sum()[i], 1e-3f) << "point " << i;
    for (int band = 0; band < kept.bandCount(); ++band)
        EXPECT_EQ(kept.inSum(band), full.inSum(band)) << band;
}

TEST(EqualizerResponses, BandsWithoutAUsableFrequencyOrGainAreDrawnFlat)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float freq, gain;
    } cases[] = {{0.0f, 6.0f}, {-500.0f, 6.0f}, {nan, 6.0f}, {inf, 6.0f}, {1000.0f, nan}, {1000.0f, inf}, {1000.0f, -inf}};
    for (const auto& c : cases) {
        ShownView shown;
        EQData data(10, true);
        // Without limits nothing clamps the values a file may hold.
        BandValues band;
        band.freq = Param(c.freq, c.freq, 0.0f, 0.0f);
        band.gain = Param(c.gain, c.gain, 0.0f, 0.0f);
        data.setPEQBand(2, band);
        // A second broken band, this one with a good gain, shows that its handle and its share of
        // the sum stay finite as well.
        data.setPEQFreq(4, nan);
        shown.view.setEQData(&data);
        const float* levels = shown.view.bands()->responses().response(2);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(levels[i], 0.0f) << c.freq << " " << c.gain << " point " << i;
        EXPECT_TRUE(testing::sceneIsFinite(shown.scene)) << c.freq << " " << c.gain;
        // The same values now come in through the view's own setters, which do not pass through
        // the data.
        shown.view.setFilterFreq(2, c.freq);
        shown.view.setFilterGain(2, c.gain);
        shown.view.triggerAsyncUpdate();
        // The update is only requested above; it runs when the events are processed.
        QCoreApplication::processEvents();
        EXPECT_TRUE(testing::sceneIsFinite(shown.scene)) << c.freq << " " << c.gain;
        for (int i = 0; i < 1000; ++i)
            ASSERT_TRUE(std::isfinite(shown.view.bands()->responses().sum()[i]));
    }
}

} // namespace
} // namespace zok
