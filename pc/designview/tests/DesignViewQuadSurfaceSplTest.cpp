/*
 * Checks the numbers behind the SPL map without looking at pixels: the grid layout for a shape,
 * the sampled and interpolated values, and when a calculation has work to do. The layout tests
 * call plain functions, while the fixture tests feed a known field through the calculation thread
 * and compare the record with values worked out by hand. The thread's call counter shows how many
 * points were computed, and its restart flag shows whether a change asked for a new pass. Tests
 * clear that flag before the change they watch, so a set flag must come from it.
 */
#include "QuadSurfaceTestSupport.h"

#include "acoustics/calc/SplGridLayout.h"

#include "core/WorkspaceSettings.h"
#include "model/LoadErrors.h"

#include <juce_core/juce_core.h>

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <limits>
#include <thread>

namespace zok::testing {
namespace {

// Positions are stored in millimetres while the fields take metres, so coordinates are divided by
// this first.
constexpr float mm = 1000.0f;

class QuadSurfaceSpl : public QuadSurfaceTest
{
};

TEST(SplGridLayoutTest, StepsAndCountsFollowTheShapeAndStayBounded)
{
    struct Case
    {
        const char* what;
        float longLength, depth;
        int level;
        bool valid;
        // The number of fine steps along the long side. In the table it grows with the square root
        // of length over depth: ratio 1 gives 400, ratio 4 gives 800, and ratio 1000 gives about
        // 12649, which appears as 12650. That keeps the fine grid near 160000 points whatever the
        // shape, as in 400 x 400, 200 x 800 and 13 x 12800.
        float u;
        int cells, fineRows, fineColumns, coarseRows, coarseColumns;
    };
    // Cells are the steps divided by the points per cell, rounded up, and the coarse counts add
    // the border. At level 2 a cell has 100 points and the border is 3, so 400 steps make 4 cells
    // and 7 coarse rows. At level 0 a cell has 200 points and the border is 1, so 12650 steps make
    // 64 cells, 12800 fine columns and 65 coarse ones.
    const Case cases[] = {
        {"10 m square, level 2", 10000, 10000, 2, true, 400, 4, 400, 400, 7, 7},
        {"four times as long as deep", 20000, 5000, 2, true, 800, 8, 200, 800, 5, 11},
        // The thin way keeps one cell and the border.
        {"long and thin, level 0", 10000, 10, 0, true, 12650, 64, 13, 12800, 2, 65},
        {"no depth", 10000, 0, 2, false, 0, 0, 0, 0, 0, 0},
        {"no length", 0, 10000, 2, false, 0, 0, 0, 0, 0, 0},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 10000, 2, false, 0, 0, 0, 0, 0, 0},
        // Would ask for a fine grid of millions of points and thousands of cells.
        {"a tenth of a micrometre deep", 10000, 1e-4f, 2, false, 0, 0, 0, 0, 0, 0},
        {"a micrometre wide, 10 m deep", 1e-3f, 10000, 2, false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const SplGridLayout layout = splGridLayout(c.longLength, c.depth, splQuality(c.level, false));
        // A wrong validity is reported here and the rest is skipped, since the counts of an
        // invalid case are just zeros.
        EXPECT_EQ(layout.valid, c.valid) << c.what;
        if (!c.valid || !layout.valid)
            continue;
        EXPECT_FLOAT_EQ(c.longLength / layout.step, c.u) << c.what;
        EXPECT_EQ(layout.cells, c.cells) << c.what;
        EXPECT_FLOAT_EQ(layout.cellSize, c.longLength / float(c.cells)) << c.what;
        EXPECT_EQ(layout.fineRows, c.fineRows) << c.what;
        EXPECT_EQ(layout.fineColumns, c.fineColumns) << c.what;
        EXPECT_EQ(layout.coarseRows, c.coarseRows) << c.what;
        EXPECT_EQ(layout.coarseColumns, c.coarseColumns) << c.what;
    }
    EXPECT_FLOAT_EQ(splGridLayout(10000, 10000, splQuality(2, false)).cellSize, 2500.0f);
}

TEST(SplGridLayoutTest, TheQualityTableAndNearestNeighbours)
{
    struct Case
    {
        int level;
        bool nearest;
        int h;
        SplInterpolation interpolation;
        int spacing, border, leading;
    };
    // Levels outside 0 to 4 are held at the ends: -3 acts as 0 and 9 as 4. Bicubic needs one node
    // before a cell and two after its start, hence a border of 3 with 1 leading; bilinear needs
    // just the node at the far end. Asking for nearest neighbours at level 4 keeps the density and
    // the spacing but shrinks the border to 1.
    const Case cases[] = {
        {-3, false, 200, SplInterpolation::Bilinear, 40, 1, 0}, {0, false, 200, SplInterpolation::Bilinear, 40, 1, 0},
        {1, false, 100, SplInterpolation::Bilinear, 30, 1, 0},  {2, false, 100, SplInterpolation::Bicubic, 20, 3, 1},
        {3, false, 50, SplInterpolation::Bicubic, 10, 3, 1},    {4, false, 20, SplInterpolation::Bicubic, 5, 3, 1},
        {9, false, 20, SplInterpolation::Bicubic, 5, 3, 1},     {4, true, 20, SplInterpolation::Nearest, 5, 1, 0},
    };
    for (const Case& c : cases) {
        const SplQuality q = splQuality(c.level, c.nearest);
        EXPECT_EQ(q.pointsPerCell, c.h) << c.level;
        EXPECT_EQ(q.interpolation, c.interpolation) << c.level;
        EXPECT_EQ(q.profileSpacing, c.spacing) << c.level;
        EXPECT_EQ(q.border(), c.border) << c.level;
        EXPECT_EQ(q.leadingBorder(), c.leading) << c.level;
    }
}

TEST_F(QuadSurfaceSpl, ATenMetreSquareIsSampledAtSevenBySevenPointsFromBeforeItsFirstEdges)
{
    floor->setEarHeight(1200.0);
    floor->notifyChanged(false, true);
    // The level says how high it was asked for: the audience's ear height.
    thread.field = [](double, double, double z) { return 60.0 + 10.0 * z; };
    // 10000 mm over 400 steps.
    EXPECT_FLOAT_EQ(item->gridStep(), 25.0f) << "u = 400";
    ASSERT_TRUE(calculate());
    EXPECT_EQ(thread.calls, 49);
    const std::shared_ptr<DVQuadSurfaceData> data = record();
    ASSERT_TRUE(data->gridValid);
    const SplResult& result = data->calculated;
    EXPECT_EQ(result.coarse.rows, 7);
    EXPECT_EQ(result.coarse.columns, 7);
    EXPECT_EQ(result.fine.rows, 400);
    EXPECT_EQ(result.fine.columns, 400);
    ASSERT_EQ(result.xs.size(), 49u);
    // Rows go along x from edge 0-1, columns along y from edge 0-3, 2.5 m apart,
    // one border point before each; the stored points keep the floor's height.
    EXPECT_FLOAT_EQ(result.xs[0], -2500.0f);
    EXPECT_FLOAT_EQ(result.ys[0], -7500.0f);
    EXPECT_FLOAT_EQ(result.zs[0], 0.0f);
    // The last of the 49 points: x = -2500 + 6 * 2500 and y = -7500 + 6 * 2500, so the border
    // reaches past the far edges as well.
    EXPECT_FLOAT_EQ(result.xs[7 * 6 + 6], 12500.0f);
    EXPECT_FLOAT_EQ(result.ys[7 * 6 + 6], 7500.0f);
    // The field was asked at 1.2 m: 60 + 10 * 1.2 = 72. At the stored height of zero it would have
    // been 60.
    EXPECT_FLOAT_EQ(result.coarse.at(3, 3), 72.0f);
    EXPECT_NEAR(result.minSpl, 72.0f, 1e-4f);
    EXPECT_NEAR(result.maxSpl, 72.0f, 1e-4f);
}

TEST_F(QuadSurfaceSpl, FineValuesHoldTheFieldAtTheNodesAndBicubicKeepsALinearFieldExactly)
{
    const auto field = [](double x, double y, double) { return 60.0 + 2.0 * x + 3.0 * y; };
    thread.field = field;
    ASSERT_TRUE(calculate());
    const SplResult& result = record()->calculated;
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 4; ++c) {
            const size_t i = size_t(r * 7 + c);
            // Coarse index 0 is the border, so node 1 sits on fine point 0 and each further node
            // 100 points on. The loop stops at node 4, fine point 300: node 5 would need point
            // 400, one past the end. Equality is exact because interpolation at a node must return
            // the node's own value.
            EXPECT_EQ(result.fine.at((r - 1) * 100, (c - 1) * 100), result.coarse.at(r, c));
            EXPECT_FLOAT_EQ(result.coarse.at(r, c), float(field(result.xs[i] / mm, result.ys[i] / mm, 0.0)));
        }
    // Fine point (R, C) lies at x = 25 R, y = 25 C - 5000 millimetres.
    for (int row = 0; row < 400; row += 37)
        for (int column = 0; column < 400; column += 41)
            EXPECT_NEAR(result.fine.at(row, column), field(0.025 * row, 0.025 * column - 5.0, 0.0), 2e-3)
                << row << ", " << column;
    // Beyond the floor the nearest border value.
    EXPECT_EQ(item->splAtPoint(Point3D(-3000, -9000, 0)), result.fine.at(0, 0));
    // Positions past the far edges are held at the last fine point, 399, not at 400.
    EXPECT_EQ(item->splAtPoint(Point3D(14000, 9000, 0)), result.fine.at(399, 399));
    // 5010 / 25 and (10 + 5000) / 25 are both 200.4, which gives fine point 200 in each direction.
    EXPECT_EQ(item->splAtPoint(Point3D(5010, 10, 0)), result.fine.at(200, 200));
    // The same points again in another order: an answer must not depend on which lookup came
    // before it.
    EXPECT_EQ(item->splAtPoint(Point3D(5010, 10, 0)), result.fine.at(200, 200));
    EXPECT_EQ(item->splAtPoint(Point3D(14000, 9000, 0)), result.fine.at(399, 399));
    // The lowest value is at x = 0, y = -5 m: 60 - 15 = 45 dB.
    EXPECT_NEAR(result.minSpl, 60.0f - 15.0f, 2e-3f);
    // The last fine point lies one step short of the edge, at x = 9.975 m and y = 4.975 m, so the
    // maximum is 94.875 dB and not 95.
    EXPECT_NEAR(result.maxSpl, float(field(0.025 * 399, 0.025 * 399 - 5.0, 0.0)), 2e-3f);
}

TEST_F(QuadSurfaceSpl, OnATrapezoidTheRangeCountsOnlyTheValuesInsideIt)
{
    // 4 m wide at the front, 10 m at the back: a picture on its rectangle loses a
    // wedge at each front corner, where this field is loudest.
    floor->setCorners(Plane3D({0, -2000, 0}, {0, 2000, 0}, {10000, 5000, 0}, {10000, -5000, 0}));
    // In the cut-off corner at x = 0, |y| = 5 m this gives 85 dB. Along the slanted edge, where
    // |y| = 2 + 0.3 x, it peaks near x = 1.67 m at about 82.08 dB. The limits of 84.5 and 82.5
    // below separate the two.
    thread.field = [](double x, double y, double) { return 80.0 + std::fabs(y) * (1.0 - x / 10.0); };
    thread.restartRequested = false;
    ASSERT_TRUE(calculate());
    const SplResult& result = record()->calculated;
    const Plane3D texture = DesignViewItem::textureCoordinateQuad(floor->polygon());
    // The front edge starts at y = -2 m on a rectangle that starts at -5 m and is 10 m wide: 3 /
    // 10 = 0.3.
    EXPECT_FLOAT_EQ(texture.corner(0).y, 0.3f);
    float inside = std::numeric_limits<float>::lowest(), everywhere = inside;
    float insideLow = std::numeric_limits<float>::max();
    for (int r = 0; r < result.fine.rows; ++r)
        for (int c = 0; c < result.fine.columns; ++c) {
            const float s = float(r) / float(result.fine.rows);
            const float t = float(c) / float(result.fine.columns);
            // The floor's two slanted edges at this row, as fractions of the rectangle's width.
            // Halfway back, at s = 0.5, they lie at 0.15 and 0.85; points on an edge count as
            // inside.
            const float low = texture.corner(0).y + (texture.corner(3).y - texture.corner(0).y) * s;
            const float high = texture.corner(1).y + (texture.corner(2).y - texture.corner(1).y) * s;
            const float value = result.fine.at(r, c);
            everywhere = std::max(everywhere, value);
            if (t >= low && t <= high) {
                inside = std::max(inside, value);
                insideLow = std::min(insideLow, value);
            }
        }
    EXPECT_GT(everywhere, 84.5f) << "the cut-off corners are loud";
    EXPECT_LT(result.maxSpl, 82.5f);
    EXPECT_EQ(result.maxSpl, inside);
    EXPECT_EQ(result.minSpl, insideLow);
}

TEST_F(QuadSurfaceSpl, ASecondCalculationComputesNothingAndSaysWhetherPublishingIsDue)
{
    ASSERT_TRUE(calculate());
    EXPECT_EQ(thread.calls, 49);
    // The return value says that results wait to be published, not that points were computed, so
    // it stays true until publishing.
    EXPECT_TRUE(calculate()) << "not published yet";
    grid()->publishResults();
    EXPECT_TRUE(record()->published);
    EXPECT_FALSE(calculate());
    EXPECT_EQ(thread.calls, 49);
    float low = 0.0f, high = 0.0f;
    ASSERT_TRUE(grid()->getSplRange(low, high));
    EXPECT_FLOAT_EQ(low, 90.0f);
    EXPECT_FLOAT_EQ(high, 90.0f);
}

TEST_F(QuadSurfaceSpl, ANewInterpolationEmptiesTheRecordAndTheNextPassComputesAFinerGrid)
{
    ASSERT_TRUE(calculate());
    thread.restartRequested = false;
    setSetting("interpolation", 4);
    EXPECT_FALSE(record()->gridValid);
    EXPECT_TRUE(record()->calculated.fine.values.empty());
    EXPECT_TRUE(thread.restartRequested) << "a calculation is asked for";
    ASSERT_TRUE(calculate());
    // Level 4 has 20 points per cell, so 400 steps make 20 cells, and the border of 3 brings that
    // to 23.
    EXPECT_EQ(record()->calculated.coarse.rows, 23);
    EXPECT_EQ(thread.calls, 49 + 23 * 23);
}

TEST_F(QuadSurfaceSpl, ViewChangesAskOnlyForWhatIsMissing)
{
    ASSERT_TRUE(calculate());
    grid()->publishResults();
    thread.restartRequested = false;
    view.setViewMode(ViewMode::Side);
    EXPECT_TRUE(thread.restartRequested) << "the side view's profile";
    // Fills the side profile, so that the switch to the slice view finds nothing missing.
    ASSERT_TRUE(calculate());
    thread.restartRequested = false;
    view.setViewMode(ViewMode::Slice);
    EXPECT_FALSE(thread.restartRequested) << "the slice view shares the side profile";
    view.setViewMode(ViewMode::Top);
    EXPECT_FALSE(thread.restartRequested) << "the grid stands";
}

// Display switches only choose what is drawn: a hidden floor and one whose SPL is
// not shown keep their grid and are sampled all the same.
TEST_F(QuadSurfaceSpl, AHiddenFloorIsDrawnLastAndItsGridIsStillComputed)
{
    EXPECT_FALSE(item->isTransparent());
    floor->setHidden(true);
    floor->notifyChanged(true, false);
    EXPECT_TRUE(item->isTransparent());
    EXPECT_FALSE(item->isEnabled()) << "no profile of its own";
    EXPECT_TRUE(calculate());
    EXPECT_EQ(thread.calls, 49);
    EXPECT_TRUE(record()->gridValid);
}

TEST_F(QuadSurfaceSpl, TurningSplOffDuringAPassKeepsTheGrid)
{
    // Two gates make the timing certain: the pass opens the first at its tenth point and then
    // waits at the second until the setting has changed.
    Gate reached, release;
    thread.onCall = [&](int call) {
        if (call == 10) {
            reached.open();
            release.waitOpen();
        }
    };
    thread.restartRequested = false;
    bool calculated = false;
    std::thread pass([&] {
        // One worker, so that "the next point" is one.
        omp_set_num_threads(1);
        calculated = grid()->calculate();
    });
    reached.waitOpen();
    // The pass is still stopped at its tenth point here, so a settings change must not wait for a
    // running pass to end, or both threads would hang.
    setSetting("showSPL", false);
    release.open();
    // The result is a plain bool written by the other thread, so it is read after the join.
    pass.join();
    EXPECT_TRUE(calculated);
    EXPECT_EQ(thread.calls, 49);
    EXPECT_TRUE(record()->gridValid);
    EXPECT_FALSE(item->isEnabled());
}

TEST_F(QuadSurfaceSpl, ACutShorterThanThreeSpacingsHasThreeSamplesAndNoNumberIsZero)
{
    // 10 m wide and 0.3 m deep along x; the side view cuts it along x.
    floor->setCorners(Plane3D({0, -5000, 0}, {0, 5000, 0}, {300, 5000, 0}, {300, -5000, 0}));
    setSetting("interpolation", 0);
    view.setViewMode(ViewMode::Side);
    thread.field = [](double, double, double) { return std::numeric_limits<double>::quiet_NaN(); };
    EXPECT_TRUE(calculate());
    // Three calls in total: in the side view just the profile is sampled and no grid is computed.
    EXPECT_EQ(thread.calls, 3);
    const std::shared_ptr<DVQuadSurfaceData> data = record();
    EXPECT_TRUE(data->sideProfileValid);
    EXPECT_FALSE(data->frontProfileValid);
    // Positions run from 0 to 1 along the cut. The levels must be real zeros, since a stored NaN
    // would not even equal itself in this comparison.
    EXPECT_EQ(data->sideProfile, (std::vector<SplProfilePoint>{{0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}}));
    // A profile doesn't wait for publishing as a grid does, so the second call already returns
    // false.
    EXPECT_FALSE(calculate()) << "the profile stands";
    EXPECT_EQ(thread.calls, 3);
}

TEST_F(QuadSurfaceSpl, CornersFromADamagedFileGiveNoSplAndNoCrash)
{
    const char* const files[] = {
        // Two corners in one place.
        R"(<quadsurface name="Bad"><point x="0" y="0" z="0"/><point x="0" y="0" z="0"/>)"
        R"(<point x="10000" y="5000" z="0"/><point x="10000" y="-5000" z="0"/></quadsurface>)",
        // Every corner in one place: no edge has a length.
        R"(<quadsurface name="Bad"><point x="5" y="5" z="0"/><point x="5" y="5" z="0"/>)"
        R"(<point x="5" y="5" z="0"/><point x="5" y="5" z="0"/></quadsurface>)",
        R"(<quadsurface name="Bad"><point x="nan" y="0" z="0"/><point x="0" y="5000" z="nan"/>)"
        R"(<point x="10000" y="5000" z="0"/><point x="10000" y="-5000" z="0"/></quadsurface>)",
        // Valid, but a tenth of a micrometre deep.
        R"(<quadsurface name="Thin"><point x="0" y="-5000" z="0"/><point x="0" y="5000" z="0"/>)"
        R"(<point x="0.0001" y="5000" z="0"/><point x="0.0001" y="-5000" z="0"/></quadsurface>)",
    };
    view.showAndWait();
    for (const char* text : files) {
        const std::unique_ptr<juce::XmlElement> element = juce::parseXML(juce::String(text));
        // The texts are well-formed XML and just their numbers are bad, so parsing has to succeed.
        ASSERT_NE(element, nullptr);
        LoadErrors errors;
        // The same floor is loaded again for each text, so each case starts from what the one
        // before left behind.
        floor->fromXml(element.get(), QStringLiteral("1.0"), errors);
        thread.calls = 0;
        EXPECT_FALSE(calculate()) << text;
        EXPECT_EQ(thread.calls, 0) << text;
        EXPECT_EQ(item->splAtPoint(Point3D(5000, 0, 0)), 0.0f);
        EXPECT_FALSE(record()->gridValid);
        EXPECT_EQ(item->splAtPoint(Point3D(5000, 0, 0)), 0.0f);
        // Painting and picking have no expected result here; they just have to get through such a
        // shape and return.
        view.frame();
        Line3D hit;
        view.itemAt(400, 300, hit);
    }
}

} // namespace
} // namespace zok::testing
