/*
 * Checks the histogram arithmetic: sizing from a range, mapping levels to bins and back, and the
 * mean and deviation. Ranges go in as dB, but limits and widths are kept as whole tenths of a dB,
 * which keeps bin boundaries exact.
 */
#include "results/SplHistogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zok {
namespace {

struct RangeCase
{
    float minDb, maxDb, widthDb;
    int bins;
    float minimum, maximum;
    int width;
};

TEST(SplHistogram, SetRangeSizesTheBins)
{
    // The bin count is (maximum - minimum) / width + 1 in whole tenths, rounded down: for 80 to
    // 100 in steps of 3, 200 / 30 = 6, plus 1 is 7.
    const RangeCase cases[] = {
        {0, 220, 0.1f, 2201, 0, 2200, 1},
        {0, 220, 1, 221, 0, 2200, 10},
        {80, 100, 3, 7, 800, 1000, 30},
        // A maximum below the minimum grows to one width above it.
        {100, 90, 1, 2, 1000, 1010, 10},
        // A negative minimum starts at 0, a width of nothing becomes a tenth.
        {-5, 10, 0, 101, 0, 100, 1},
    };
    for (const RangeCase& c : cases) {
        SplHistogram h;
        // A leftover count shows that setRange discards old contents.
        h.bins = {7};
        h.setRange(c.minDb, c.maxDb, c.widthDb, SplHistogram::AlignLeft);
        SCOPED_TRACE(::testing::Message() << c.minDb << " " << c.maxDb << " " << c.widthDb);
        EXPECT_EQ(h.binCount(), c.bins);
        EXPECT_EQ(h.minimum, c.minimum);
        EXPECT_EQ(h.maximum, c.maximum);
        EXPECT_EQ(h.binWidth, c.width);
        EXPECT_EQ(h.total(), 0);
    }
}

TEST(SplHistogram, FineBinsRoundToTheNearestTenth)
{
    SplHistogram h;
    h.setRange(0, 220, 0.1f, SplHistogram::AlignCentre);
    // Rounding comes before the range check: -0.04 rounds to 0 and is accepted, -0.06 rounds to -1
    // tenth and is not. NaN and infinity must be caught before conversion, as turning them into an
    // integer is undefined.
    const std::pair<float, int> cases[] = {
        {85.04f, 850}, {85.24f, 852}, {85.25f, 853}, {-0.04f, 0}, {-0.06f, -1},
        {220.04f, 2200}, {220.06f, -1}, {std::numeric_limits<float>::quiet_NaN(), -1},
        {std::numeric_limits<float>::infinity(), -1},
    };
    for (const auto& [value, bin] : cases)
        EXPECT_EQ(h.binIndex(value), bin) << value;
    EXPECT_FLOAT_EQ(h.binValue(850), 85.0f);
    EXPECT_EQ(h.binValue(-1), 0.0f);
    EXPECT_EQ(h.binValue(2201), 0.0f);
}

TEST(SplHistogram, AlignmentDecidesBinsAndLabels)
{
    struct Case
    {
        int alignment;
        float at85, at95;
    };
    const Case cases[] = {
        {SplHistogram::AlignLeft, 85.0f, 94.0f},
        {SplHistogram::AlignCentre, 86.5f, 95.5f},
        {SplHistogram::AlignRight, 86.0f, 95.0f},
    };
    for (const Case& c : cases) {
        SplHistogram h;
        h.setRange(79, 101, 3, c.alignment);
        ASSERT_EQ(h.binCount(), 8);
        // The index is the same in all three cases: (850 - 790) / 30 = 2 and (950 - 790) / 30 = 5.
        // The label moves, for example from 85 at the left edge to 86.5 at the centre.
        EXPECT_EQ(h.binIndex(85.0f), 2);
        EXPECT_EQ(h.binIndex(95.0f), 5);
        EXPECT_FLOAT_EQ(h.binValue(2), c.at85);
        EXPECT_FLOAT_EQ(h.binValue(5), c.at95);
        // The last bin starts at 100 and is 3 dB wide, yet levels above the maximum of 101 are
        // refused.
        EXPECT_EQ(h.binIndex(101.5f), -1);
    }
}

TEST(SplHistogram, MeanAndSampleDeviation)
{
    SplHistogram h;
    h.setRange(0, 220, 0.1f, SplHistogram::AlignCentre);
    h.bins[850] = 100;
    h.bins[950] = 100;
    h.bins[0] = 3;
    EXPECT_EQ(h.total(), 203);
    // The argument is a lower limit in dB: the three samples at 0 dB count in total() but not in
    // the mean.
    const auto [mean, deviation] = h.meanAndDeviation(1.0f);
    EXPECT_NEAR(mean, 90.0f, 1e-4);
    EXPECT_NEAR(deviation, 5.0125f, 1e-4);
    EXPECT_EQ(h.firstOccupied(), 0);
    EXPECT_EQ(h.lastOccupied(), 950);

    h.clear();
    EXPECT_EQ(h.total(), 0);
    EXPECT_TRUE(std::isnan(h.meanAndDeviation(0).first));
    EXPECT_EQ(h.firstOccupied(), -1);
    // clear() zeroes the counts and keeps the range, so the bin can be used straight away.
    h.bins[900] = 1;
    const auto [single, spread] = h.meanAndDeviation(0);
    EXPECT_FLOAT_EQ(single, 90.0f);
    EXPECT_TRUE(std::isnan(spread));
}

} // namespace
} // namespace zok
