/*
 * Tests how sound levels are sampled over a strip, first the free functions that choose step,
 * spacing and interpolation, then whole passes through the view item. A pass asks the field thread
 * for levels on a coarse grid, or along a line in the side view, and stores the outcome in a
 * record that item and thread share. Publishing then combines the ranges of the strips into the
 * one they show. Several tests rely on calculate() returning false while the stored result still
 * holds, so they change a setting, the view or the shape to get a new pass.
 */
#include "SurfaceStripTestSupport.h"

#include "acoustics/calc/SurfaceStripGrid.h"

#include "core/Taper.h"
#include "model/LoadErrors.h"
#include "model/SplPosition.h"
#include "testing/Gate.h"
#include "testing/TestSupport.h"

#include <juce_core/juce_core.h>

#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <thread>

namespace zok::testing {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

class SurfaceStripSpl : public SurfaceStripTest
{
};

TEST(SurfaceStripGridTest, StepsSpacingsAndBadShapes)
{
    struct Case
    {
        const char* what;
        float width, length;
        float columns; // b; 0 for no grid
    };
    // The expected columns follow 400 * sqrt(width / length), rounded: 10000 by 20000 gives 282.8,
    // so 283 columns and a step of 35.3 mm. That leaves 566 rows and keeps the number of cells
    // near 160000 whatever the proportions.
    const Case cases[] = {
        {"square: no step is taken", 10000, 10000, 400},
        {"half as wide as long", 10000, 20000, 283},
        {"twice as wide as long", 20000, 10000, 566},
        {"no length", 10000, 0, 0},
        {"no width", 0, 10000, 0},
        {"negative width", -10000, 10000, 0},
        {"length no number", 10000, nan, 0},
        {"endless width", std::numeric_limits<float>::infinity(), 10000, 0},
        {"a million times wider than long", 1e9f, 1000, 0},
    };
    for (const Case& c : cases) {
        const float step = surfaceStripGridStep(c.width, c.length);
        if (c.columns == 0) {
            EXPECT_EQ(step, 0.0f) << c.what;
            // A shape without a step must not yield a layout either, or a caller could go on to
            // size a grid from it.
            EXPECT_FALSE(surfaceStripLayout(c.width, c.length, 2).valid) << c.what;
        } else {
            EXPECT_FLOAT_EQ(step, c.width / c.columns) << c.what;
        }
    }
    const int coarse[] = {140, 140, 120, 100, 50, 20, 20};
    const int side[] = {40, 40, 20, 10, 5, 2, 2};
    // Runs one level past either end of 0 to 4: -1 has to act like 0 and 5 like 4. The arrays are
    // therefore indexed by level + 1.
    for (int level = -1; level <= 5; ++level) {
        EXPECT_EQ(surfaceStripCoarseFactor(level), coarse[level + 1]) << level;
        EXPECT_EQ(surfaceStripSideFactor(level), side[level + 1]) << level;
    }
    // Huge but finite strips keep their counts within the grids' bounds.
    for (const auto& [w, l] : {std::pair<float, float>{1e30f, 1e30f}, {1.0f, 1e30f}, {1e-3f, 5e5f}, {5e5f, 1.0f}}) {
        const SurfaceStripLayout layout = surfaceStripLayout(w, l, 4);
        // Refusing such a strip is a good answer too; the bounds matter for the layouts that are
        // accepted.
        if (!layout.valid)
            continue;
        // The product is formed in double, so that large counts cannot overflow an int and slip
        // under the bound.
        EXPECT_LE(double(layout.fineRows) * layout.fineColumns, 4e6) << w << " x " << l;
        EXPECT_LE(double(layout.coarseRows) * layout.coarseColumns, 1e5) << w << " x " << l;
    }
}

TEST(SurfaceStripGridTest, TheBicubicPatchMeetsItsCornerAndReproducesPlanesAndBilinearFields)
{
    float plane[4][4], bilinear[4][4], bumpy[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            plane[r][c] = 70.0f + 2.0f * float(r) - 3.0f * float(c);
            bilinear[r][c] = float(r * c) + float(r);
            bumpy[r][c] = float((r * 7 + c * 3) % 5);
        }
    // The patch covers the cell between samples 1 and 2 in both directions, so a = b = 0 is the
    // sample [1][1] and not [0][0]. The outer samples serve only to shape the curve.
    EXPECT_FLOAT_EQ(bicubicPatchValue(bumpy, 0.0f, 0.0f), bumpy[1][1]);
    for (const float a : {0.0f, 0.25f, 0.5f, 0.9f})
        for (const float b : {0.0f, 0.3f, 0.75f}) {
            // Because of that offset the position in the sample grid is 1 + a and 1 + b. For a =
            // 0.5 and b = 0.3 the plane gives 70 + 3 - 3.9 = 69.1.
            EXPECT_NEAR(bicubicPatchValue(plane, a, b), 70.0f + 2.0f * (1.0f + a) - 3.0f * (1.0f + b), 1e-4f);
            EXPECT_NEAR(bicubicPatchValue(bilinear, a, b), (1.0f + a) * (1.0f + b) + (1.0f + a), 1e-4f);
        }
}

TEST_F(SurfaceStripSpl, JoiningAThreadTakesItsRecordAndLeavesTheSamplingToItsWorker)
{
    // Cleared first, so that the request seen below can only come from adding the new item.
    thread.restartRequested = false;
    SimpleSurface* balcony = addStrip({0.0f, 5000.0f, 3000.0f}, {10000.0f, 5000.0f, 3000.0f}, "Balcony");
    DesignViewSurface* upper = makeItem(balcony);
    EXPECT_EQ(thread.calls, 0) << "nothing sampled on the GUI thread";
    EXPECT_TRUE(thread.restartRequested);
    // Thread and item have to share one record, not hold equal copies, or results stored by the
    // worker would not reach the item.
    EXPECT_EQ(thread.itemData(upper), upper->data());
    EXPECT_TRUE(calculate(upper));
}

TEST_F(SurfaceStripSpl, ASquareStripHasFourHundredColumnsAcross)
{
    strip->setEndPoint({10000.0f, 5000.0f, 0.0f});
    EXPECT_FLOAT_EQ(grid()->gridStep(), 10000.0f / 400.0f);
}

TEST_F(SurfaceStripSpl, TheTopGridSamplesOneBeyondEverySideAndReportsItsCount)
{
    for (const int level : {0, 2, 4}) {
        setSetting("interpolation", level);
        // Reading the points also empties the list. This call drops older ones, so the count below
        // belongs to a single pass.
        askedPoints();
        ASSERT_TRUE(calculate()) << level;
        const SurfaceStripLayout layout = surfaceStripLayout(10000.0f, 20000.0f, level);
        const float c = layout.spacing;
        // The spacing is shrunk until whole cells fit the width. At level 4 the coarse step is
        // 35.3 * 20 = 707 mm and 10000 / 707 = 14.15, so there are 15 cells of 666.7 mm.
        EXPECT_NEAR(c, 10000.0f / std::ceil(10000.0f / (grid()->gridStep() * surfaceStripCoarseFactor(level))), 1e-2f);
        const std::vector<Point3D> points = askedPoints();
        std::set<int> xs, ys;
        for (const Point3D& p : points) {
            // Rounding to whole millimetres lets points of one row or column fall together in the
            // set despite float noise.
            xs.insert(int(std::lround(p.x)));
            ys.insert(int(std::lround(p.y)));
            EXPECT_EQ(p.z, 0.0f);
        }
        ASSERT_EQ(points.size(), size_t(layout.coarseRows * layout.coarseColumns)) << level;
        // N cells have N + 1 grid lines, and one more on either side makes N + 3. The bicubic
        // patches need those outer samples for the cells at the edges.
        EXPECT_EQ(int(xs.size()), layout.cellsAlong + 3) << level;
        EXPECT_EQ(*xs.begin(), int(std::lround(-c))) << "one before the start";
        EXPECT_EQ(*xs.rbegin(), int(std::lround((layout.cellsAlong + 1) * c))) << "one after the end";
        EXPECT_GE(float(*xs.rbegin()), 20000.0f + c - 1.0f);
        EXPECT_EQ(int(ys.size()), layout.cellsAcross + 3) << level;
        EXPECT_EQ(*ys.begin(), int(std::lround(-5000.0f - c))) << "beyond the -w/2 edge";
        EXPECT_EQ(*ys.rbegin(), int(std::lround(5000.0f + c))) << "beyond the +w/2 edge";
        const SplResult& result = record()->result;
        EXPECT_EQ(result.fine.rows, int(std::lround(20000.0f / grid()->gridStep())));
        EXPECT_EQ(result.fine.columns, int(std::lround(10000.0f / grid()->gridStep())));
        EXPECT_EQ(result.xs.size(), size_t(layout.coarseRows));
        EXPECT_EQ(result.ys.size(), size_t(layout.coarseColumns));
        EXPECT_FLOAT_EQ(result.ys.front(), -5000.0f - c);
        // Nothing has changed since the last pass, so a second one has no work to do.
        EXPECT_FALSE(calculate()) << "the grid stands";
    }
    const QStringList texts = bar.recordedTexts();
    ASSERT_FALSE(texts.isEmpty());
    const QRegularExpression count(QStringLiteral("^Calculating SPL values for 'Strip 1' \\((\\d+)/(\\d+)\\)$"));
    const QRegularExpressionMatch last = count.match(texts.last());
    ASSERT_TRUE(last.hasMatch()) << texts.last().toStdString();
    EXPECT_EQ(last.captured(1), last.captured(2)) << "the last report reads the whole count";
}

TEST_F(SurfaceStripSpl, TheFineGridIsBicubicWhateverTheSettingsSayAndItsRangeFollowsEveryValue)
{
    // A plane in x and y: the bicubic patches reproduce it exactly, nearest
    // neighbours or straight lines would not leave it so.
    thread.field = [](double x, double y, double) { return 80.0 + 0.5 * x + 0.25 * y; };
    for (const auto& [level, nearest] : {std::pair<int, bool>{0, false}, {1, true}, {4, true}}) {
        setSetting("interpolation", level);
        setSetting("nearestn", nearest);
        ASSERT_TRUE(calculate()) << level;
        const SplResult& result = record()->result;
        const float step = grid()->gridStep();
        // Fine steps per coarse cell, rounded up. At level 4 this is 666.7 / 35.3 = 18.9, so 19.
        const int n = int(std::ceil(surfaceStripLayout(10000, 20000, level).spacing / step));
        const SurfaceStripLayout layout = surfaceStripLayout(10000, 20000, level);
        float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
        for (int row = 0; row < result.fine.rows; row += 37)
            for (int column = 0; column < result.fine.columns; column += 29) {
                // Fine rows divide their coarse cell evenly and do not lie at row * step. With n =
                // 19, row 37 is in cell 1 at 18/19 of its length, so at 1298 mm, where 37 steps of
                // 35.3 mm would give 1307.
                const float along = float(row / n) * layout.spacing + float(row % n) / float(n) * layout.spacing;
                const float across =
                    float(column / n) * layout.spacing + float(column % n) / float(n) * layout.spacing - 5000.0f;
                // The field is asked in metres while the strip is laid out in millimetres, hence
                // the division by 1000.
                EXPECT_NEAR(result.fine.at(row, column), 80.0f + 0.5f * along / 1000.0f + 0.25f * across / 1000.0f,
                            2e-3f)
                    << level << " at " << row << ", " << column;
            }
        // The check above looks at a sparse selection, but the stored range has to cover the whole
        // fine grid.
        for (const float value : result.fine.values) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
        EXPECT_EQ(result.minSpl, low) << level;
        EXPECT_EQ(result.maxSpl, high) << level;
    }
}

TEST_F(SurfaceStripSpl, TheSideProfileLiesAtTheCrossSectionDepthAndNamesTheSide)
{
    venue->splPosition()->setPoint({3000.0f, 1234.0f, 0.0f});
    view.setViewMode(ViewMode::Side);
    // The gates hold the pass inside its first sample, so the status text can be read while the
    // calculation is surely still running.
    Gate reached, release;
    thread.onCall = [&](int call) {
        if (call == 1) {
            reached.open();
            release.waitOpen();
        }
    };
    bool calculated = false;
    std::thread pass([&] {
        // This sets the OpenMP thread count for parallel regions started from this thread. With
        // one thread, holding the first sample holds the whole pass.
        omp_set_num_threads(1);
        calculated = calculate();
    });
    reached.waitOpen();
    auto* label = bar.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // The text is set from the worker and shows up once the GUI thread runs its event loop, so it
    // has to be waited for.
    EXPECT_TRUE(runEventLoopUntil([label] { return !label->text().isEmpty(); }, 3000));
    EXPECT_EQ(label->text(), QStringLiteral("Calculating SPL values for Side of 'Strip 1'"));
    release.open();
    // Joining comes before reading the flag and before clearing the hook, as the pass uses both.
    pass.join();
    thread.onCall = nullptr;
    EXPECT_TRUE(calculated);
    const std::vector<Point3D> points = askedPoints();
    // 20 m at a tenth of the fine steps of 35.3 mm: 57 samples.
    EXPECT_EQ(points.size(), size_t(std::max(3.0f, std::nearbyint(20000.0f / (grid()->gridStep() * 10.0f)))));
    for (const Point3D& p : points)
        EXPECT_NEAR(p.y, 1234.0f, 1e-2f);
    const std::shared_ptr<DVSurfaceData> data = record();
    EXPECT_TRUE(data->sideValid);
    EXPECT_FALSE(data->gridValid);
    ASSERT_FALSE(data->sideProfile.empty());
    // Positions are fractions of the strip's length and include both ends.
    EXPECT_EQ(data->sideProfile.front().position, 0.0f);
    EXPECT_EQ(data->sideProfile.back().position, 1.0f);
    EXPECT_FALSE(calculate()) << "the profile stands";
    venue->splPosition()->setPoint({3000.0f, -800.0f, 0.0f});
    EXPECT_FALSE(record()->sideValid) << "a new depth wants a new profile";
}

TEST_F(SurfaceStripSpl, AShortProfileGetsThreeSamplesAndNoNumberIsZero)
{
    // At 300 mm long and 10000 wide the fine step is about 4.3 mm. The coarsest side factor of 40
    // makes that 173 mm, which gives about 2 samples and has to be raised to 3.
    strip->setEndPoint({300.0f, 5000.0f, 0.0f});
    setSetting("interpolation", 0);
    view.setViewMode(ViewMode::Side);
    thread.field = [](double, double, double) { return std::numeric_limits<double>::quiet_NaN(); };
    EXPECT_TRUE(calculate());
    EXPECT_EQ(thread.calls, 3);
    // Levels that are no number are stored as 0, so no NaN reaches the drawing or the range.
    EXPECT_EQ(record()->sideProfile, (std::vector<SplProfilePoint>{{0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}}));
}

TEST_F(SurfaceStripSpl, TwoStripsPublishTheirCombinedRangeAndAHiddenOneLeavesIt)
{
    SimpleSurface* balcony = addStrip({0.0f, 5000.0f, 3000.0f}, {10000.0f, 5000.0f, 3000.0f}, "Balcony");
    DesignViewSurface* upper = makeItem(balcony);
    // The balcony lies at 3000 mm, which the field sees as z = 3, so it gets 100 dB and the floor
    // strip 80.
    thread.field = [](double, double, double z) { return z > 1.0 ? 100.0 : 80.0; };
    ASSERT_TRUE(calculate());
    ASSERT_TRUE(calculate(upper));
    // Publishing comes after both passes, since the range is combined from what the strips hold at
    // that moment.
    item->publishResults();
    upper->publishResults();
    for (DesignViewSurface* each : {item, upper}) {
        EXPECT_FLOAT_EQ(each->publishedMin(), 80.0f);
        EXPECT_FLOAT_EQ(each->publishedMax(), 100.0f);
    }
    balcony->setHidden(true);
    balcony->notifyChanged(true, false);
    EXPECT_FALSE(upper->isEnabled());
    item->publishResults();
    // Without the hidden balcony the maximum falls from 100 back to the floor strip's own 80.
    EXPECT_FLOAT_EQ(item->publishedMax(), 80.0f);
    float low = 0.0f, high = 0.0f;
    EXPECT_FALSE(upper->getSplRange(low, high));
    EXPECT_TRUE(thread.quadSurfaceSplRange(low, high) == false) << "strips are no quads";
}

TEST_F(SurfaceStripSpl, LevelsAtOrBelowZeroGiveNoRangeAndTheCachedOneStays)
{
    ASSERT_TRUE(calculate());
    item->publishResults();
    EXPECT_FLOAT_EQ(item->publishedMax(), 90.0f);
    // A new field alone would not make the stored grid stale. Changing the interpolation level
    // does, so the next pass samples again.
    setSetting("interpolation", 4);
    thread.field = [](double, double, double) { return -3.0; };
    ASSERT_TRUE(calculate());
    item->publishResults();
    float low = 0.0f, high = 0.0f;
    EXPECT_FALSE(thread.generalSurfaceSplRange(low, high));
    // With no usable range to publish, the item keeps the 90 dB from before.
    EXPECT_FLOAT_EQ(item->publishedMax(), 90.0f);
}

TEST_F(SurfaceStripSpl, AStopAtASampleStoresNothing)
{
    for (const int view : {int(ViewMode::Top), int(ViewMode::Side)}) {
        this->view.setViewMode(view);
        // The hook counts calls, so the count starts again for each view and the stop falls at the
        // fifth sample both times.
        thread.calls = 0;
        thread.onCall = [this](int call) {
            if (call == 5)
                thread.restartRequested = true;
        };
        EXPECT_FALSE(calculate()) << view;
        // A stopped pass must leave no partial result: neither flag is set, and neither the grid
        // nor the profile holds values.
        EXPECT_FALSE(record()->gridValid) << view;
        EXPECT_FALSE(record()->sideValid) << view;
        EXPECT_TRUE(record()->result.fine.values.empty()) << view;
        EXPECT_TRUE(record()->sideProfile.empty()) << view;
    }
}

TEST_F(SurfaceStripSpl, StripsOfNoSizeOrDamagedValuesGetNoSplAndNeverHang)
{
    auto* empty = new SimpleSurface();
    empty->setName(QStringLiteral("Empty"));
    venue->addSurface(empty);
    DesignViewSurface* none = makeItem(empty);
    EXPECT_EQ(grid(none)->gridStep(), 0.0f) << "a new segment has no length";
    EXPECT_FALSE(calculate(none));
    view.setViewMode(ViewMode::Side);
    EXPECT_FALSE(calculate(none));
    view.setViewMode(ViewMode::Top);

    // Each entry parses as XML; the damage is in the numbers, such as tiny, zero, negative, huge
    // or NaN sizes. In F twice the half width of 3e38 is beyond the largest float, about 3.4e38,
    // so the width becomes infinite.
    const char* const files[] = {
        R"(<surface name="A" x="0" y="0.5" z="0" angle="0" length="10000"/>)",
        R"(<surface name="B" x="0" y="5000" z="0" angle="0" length="0"/>)",
        R"(<surface name="C" x="0" y="5000" z="0" angle="0" length="-3000"/>)",
        R"(<surface name="D" x="0" y="5000" z="0" angle="nan" length="nan"/>)",
        R"(<surface name="E" x="0" y="1e30" z="0" angle="0" length="1e30"/>)",
        R"(<surface name="F" x="0" y="3e38" z="0" angle="0" length="1e-30"/>)",
        R"(<surface name="G" x="1e38" y="5000" z="-1e38" angle="1" length="1e38"/>)",
    };
    // Reset once and not per file, so the limit below bounds the samples taken for the whole list
    // so far.
    thread.calls = 0;
    for (const char* text : files) {
        const std::unique_ptr<juce::XmlElement> element = juce::parseXML(juce::String(text));
        ASSERT_NE(element, nullptr);
        auto* damaged = new SimpleSurface();
        LoadErrors errors;
        damaged->fromXml(element.get(), QStringLiteral("1.0"), errors);
        venue->addSurface(damaged);
        DesignViewSurface* made = makeItem(damaged);
        for (const int mode : {int(ViewMode::Top), int(ViewMode::Side)}) {
            view.setViewMode(mode);
            // The return value is ignored on purpose, as a strip may be refused or calculated.
            // What counts is that the pass ends, asks for few samples and gives no NaN in its
            // range.
            calculate(made);
            float low = 0.0f, high = 0.0f;
            if (made->getSplRange(low, high)) {
                EXPECT_FALSE(std::isnan(low)) << text;
                EXPECT_FALSE(std::isnan(high)) << text;
            }
        }
        EXPECT_LT(thread.calls, 200000) << text;
    }
}

} // namespace
} // namespace zok::testing
