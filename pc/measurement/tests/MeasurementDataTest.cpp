/*
 * Checks the window, the parameter list, single datums and the collection of datums, in that
 * order. Each test builds its own objects, so none depends on another having run. The caching and
 * copying rules are tested through generation counts and array addresses, because the values alone
 * would not show a needless regeneration or a shared array.
 */
#include "measurement/MeasurementData.h"
#include "measurement/MeasurementParams.h"
#include "measurement/MeasurementWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace zok {
namespace {

// The channel is fixed at 3. The samples go in after resize, which zeroes the array.
CMeasurementDatum datumWith(int key, int kind, std::vector<double> samples)
{
    CMeasurementDatum datum(kind, 3);
    datum.key = key;
    datum.resize(unsigned(samples.size()));
    for (size_t i = 0; i < samples.size(); ++i)
        datum.values[i] = samples[i];
    return datum;
}

// Counts the generations, so that a test sees when the cache is used.
class CountingHann : public CWindowHann
{
public:
    bool generate(double* coefficients, unsigned count) override
    {
        // Counted before the failure test, so a failed attempt shows up in the number as well.
        ++generations;
        return !failing && CWindowHann::generate(coefficients, count);
    }

    int generations = 0;
    bool failing = false;
};

TEST(MeasurementWindowTest, HannIsPeriodicAndKeepsThePower)
{
    CWindowHann window;
    double coefficients[4] = {};
    ASSERT_TRUE(window.generate(coefficients, 4));
    // These are the periodic Hann values 0, 0.5, 1, 0.5 times sqrt(8/3). Their squares add up to
    // 4, the count, so the mean power stays 1; a symmetric window would have had a zero at the end
    // too.
    const double expected[4] = {0.0, 0.8164965809, 1.6329931619, 0.8164965809};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(coefficients[i], expected[i], 1e-10) << i;
    EXPECT_FALSE(window.generate(nullptr, 4));
    EXPECT_FALSE(window.generate(coefficients, 0));
}

TEST(MeasurementWindowTest, ApplyRegeneratesOnlyWhenTheCountChanges)
{
    CountingHann window;
    std::vector<double> four(4, 2.0);
    ASSERT_TRUE(window.apply(four.data(), 4));
    EXPECT_NEAR(four[2], 2.0 * 1.6329931618554523, 1e-12);
    EXPECT_EQ(four[0], 0.0);
    // The samples are already windowed by now, but only the generation count matters here.
    ASSERT_TRUE(window.apply(four.data(), 4));
    EXPECT_EQ(window.generations, 1);
    std::vector<double> eight(8, 1.0);
    ASSERT_TRUE(window.apply(eight.data(), 8));
    EXPECT_EQ(window.generations, 2);
    EXPECT_FALSE(window.apply(nullptr, 8));
    EXPECT_FALSE(window.apply(eight.data(), 0));
    // Still 2: a null array or a zero count is refused without generating anything.
    EXPECT_EQ(window.generations, 2);

    // A failed generation leaves no coefficients: the next call tries again.
    window.failing = true;
    // The window last served eight samples, so a count of four needs a new generation, and that
    // one fails.
    EXPECT_FALSE(window.apply(four.data(), 4));
    window.failing = false;
    EXPECT_TRUE(window.apply(four.data(), 4));
    // Two from the first part, the failed attempt and the retry.
    EXPECT_EQ(window.generations, 4);
}

TEST(MeasurementParamsTest, OutOfRangeAnswersTheDefaultEvenAfterACallerChangedIt)
{
    CMeasurementParams parameters;
    CMeasurementParam first;
    first.channel = 4;
    parameters.params.push_back(first);
    EXPECT_EQ(parameters.at(0).channel, 4);
    // One past the only entry, so this is a reference to the default itself, and the writes below
    // change the object that later calls answer with.
    CMeasurementParam& fallback = parameters.at(1);
    fallback.channel = 9;
    fallback.burstLength = 2000;
    fallback.levelDb = -21.0;
    for (const int index : {1, -1, 7}) {
        const CMeasurementParam& again = parameters.at(index);
        // The same object has to come back with its values restored; a new default for each call
        // would pass the value checks but not this one.
        EXPECT_EQ(&again, &fallback);
        EXPECT_EQ(again.channel, 0);
        EXPECT_EQ(again.burstLength, 40);
        EXPECT_EQ(again.repeatCount, 10);
        EXPECT_EQ(again.sampleCount, 0);
        EXPECT_EQ(again.passCount, 0);
        EXPECT_EQ(again.signalOffset, 0);
        EXPECT_EQ(again.levelDb, 0.0);
        EXPECT_EQ(again.gainDb, 0.0);
        EXPECT_EQ(again.startOffsetMs, 0.0);
    }
    EXPECT_EQ(CMeasurementParams().at(0).burstLength, 40);
}

TEST(MeasurementDatumTest, ResizeZeroesOrFreesAndCompatibilityNeedsTheSameShape)
{
    CMeasurementDatum datum = datumWith(0, 9, {1.0, 2.0, 3.0});
    const double* before = datum.values.get();
    EXPECT_TRUE(datum.resize(3));
    // An unchanged count must keep the allocation and only clear it.
    EXPECT_EQ(datum.values.get(), before);
    EXPECT_EQ(datum.values[1], 0.0);
    // False goes with holding no values: the old array is gone and the count is 0.
    EXPECT_FALSE(datum.resize(0));
    EXPECT_EQ(datum.values, nullptr);
    EXPECT_EQ(datum.count, 0u);
    EXPECT_EQ(datum.valueAt(0), 0.0);

    const CMeasurementDatum three = datumWith(5, 0, {1.0, 2.0, 3.0});
    const CMeasurementDatum copy(three);
    EXPECT_NE(copy.values.get(), three.values.get());
    EXPECT_EQ(copy.valueAt(2), 3.0);
    EXPECT_EQ(copy.valueAt(3), 0.0);
    EXPECT_TRUE(copy.compatible(three));
    CMeasurementDatum otherKey = datumWith(6, 0, {1.0, 2.0, 3.0});
    CMeasurementDatum otherDomain = three;
    otherDomain.domain = CMeasurementDatum::FrequencyDomain;
    // Has the key and count of three but no array, so matching numbers alone must not make it
    // compatible.
    CMeasurementDatum empty;
    empty.key = 5;
    empty.count = 3;
    for (const CMeasurementDatum* other : {&otherKey, &otherDomain, &empty})
        EXPECT_FALSE(three.compatible(*other));

    const CMeasurementDatum fresh;
    EXPECT_EQ(fresh.channel, -1);
    EXPECT_EQ(fresh.kind, 0);
    const CMeasurementDatum recorded(9, 2);
    EXPECT_EQ(recorded.kind, 9);
    EXPECT_EQ(recorded.channel, 2);
    EXPECT_EQ(recorded.key, 0);
}

TEST(MeasurementDataTest, AddRefusesEmptyDatumsAndCopiesKeepOnlyTheDatums)
{
    CMeasurementData data;
    // Nothing has been resized here, so the datum has no values; the size of 2 below confirms that
    // it was not stored.
    EXPECT_FALSE(data.add(CMeasurementDatum(9, 1)));
    ASSERT_TRUE(data.add(datumWith(0, 9, {1.0, 2.0})));
    ASSERT_TRUE(data.add(datumWith(2, 5, {3.0})));
    data.sampleRate = 48000;
    data.sampleCount = 2;
    data.channel = 3;
    data.extra = 8;
    EXPECT_EQ(data.datums.size(), 2u);
    EXPECT_TRUE(data.hasValues(2));
    // The second datum has key 2 and kind 5, so this shows that the lookup goes by key and not by
    // kind.
    EXPECT_FALSE(data.hasValues(5));
    EXPECT_EQ(data.indexOf(2), 1);
    EXPECT_EQ(data.indexOf(0, 1), -1);
    EXPECT_EQ(data.datum(2)->valueAt(0), 3.0);
    EXPECT_EQ(data.datum(6), nullptr);

    const CMeasurementData copy(data);
    CMeasurementData assigned;
    // Filled with other contents first, so the assignment has to replace the datum and reset the
    // four fields instead of finding them at their defaults.
    assigned.assign({datumWith(6, 0, {9.0})}, 44100, 1, 2, 2);
    assigned = data;
    for (const CMeasurementData* target : {&copy, static_cast<const CMeasurementData*>(&assigned)}) {
        ASSERT_EQ(target->datums.size(), 2u);
        // Each copy owns its samples; a shared array would let a change in one reach the other.
        EXPECT_NE(target->datums[0].values.get(), data.datums[0].values.get());
        EXPECT_EQ(target->datums[0].valueAt(1), 2.0);
        EXPECT_EQ(target->sampleRate, 0u);
        EXPECT_EQ(target->sampleCount, 0u);
        EXPECT_EQ(target->channel, -1);
        EXPECT_EQ(target->extra, -1);
    }

    // Unlike the assignment above, assign also sets the fields, and its one datum replaces the two
    // held before.
    assigned.assign({datumWith(5, 0, {1.0})}, 48000, 1024, 4, 0);
    ASSERT_EQ(assigned.datums.size(), 1u);
    EXPECT_EQ(assigned.datums[0].key, 5);
    EXPECT_EQ(assigned.sampleCount, 1024u);
    EXPECT_EQ(assigned.channel, 4);
}

TEST(MeasurementDataTest, TheImpulseIsLookedForOnlyUpToTheLastSignalDatum)
{
    struct Case
    {
        std::vector<std::pair<int, int>> keysAndKinds;
        int impulse;
    };
    // Expected is the index of the first datum with key 0 and kind 11, or -1. In the second case
    // the kind 11 has key 5 and follows the last key 0, so it does not count; in the third,
    // indexes 2 and 3 both match and 2 wins.
    const Case cases[] = {
        {{{0, 9}, {0, 11}, {5, 0}}, 1},
        {{{0, 9}, {5, 11}, {6, 0}}, -1},
        {{{2, 5}, {0, 0}, {0, 11}, {0, 11}}, 2},
        {{{5, 11}, {6, 0}}, -1},
        {{}, -1},
    };
    for (const Case& c : cases) {
        CMeasurementData data;
        // One sample each, because add refuses an empty datum and the indexes would then shift.
        for (const auto& [key, kind] : c.keysAndKinds)
            data.add(datumWith(key, kind, {1.0}));
        EXPECT_EQ(data.impulseIndex(), c.impulse) << c.keysAndKinds.size();
        // Compares addresses: impulse() must point at the stored datum, not at a copy, and be null
        // when there is none.
        EXPECT_EQ(data.impulse(), c.impulse < 0 ? nullptr : &data.datums[size_t(c.impulse)]);
    }
}

} // namespace
} // namespace zok
