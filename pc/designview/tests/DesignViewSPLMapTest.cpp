/*
 * Checks how the level map samples its section and what makes it compute again. Many of the tests
 * change the view, a setting or the venue, run calculate(), and then read the map's record, whose
 * flags tell whether the results, the images and the published range still hold. The thread
 * supplies the levels from a plain function, counts the calls and keeps the points asked for, so a
 * test can tell fresh sampling from reuse. A range counts as published only after publishResults()
 * has followed the calculation.
 */
#include "SplMapTestSupport.h"

#include "acoustics/calc/SplMapGrid.h"

#include "core/Units.h"
#include "model/QuadSurface.h"
#include "model/SplPosition.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zok::testing {
namespace {

constexpr float degrees30 = float(M_PI / 6.0);

TEST_F(SplMapTest, TheGridsFollowTheQualityAndTheVisibleArea)
{
    // The grid expected for one quality setting, in millimetres. In the first case 100 pixels of
    // 10 mm make a step of 1000; the distances run from -3000 to 9000, which is 13 samples, and
    // the heights from -2000 to 6000, which is 9, so 117 levels are asked for.
    struct Case
    {
        const char* what;
        int level;
        bool nearest;
        float step;
        int distances, heights;
        // The first and last distance and the first height.
        float first, last, lowest;
    };
    // The view shows x from -2 m to 8 m and heights from -1 m to 5 m at 10 mm a pixel.
    const Case cases[] = {
        {"normal, bicubic: 100 pixels a step, one sample beyond each edge", 2, false, 1000, 13, 9, -3000, 9000, -2000},
        {"fastest, bilinear: 150 pixels, samples 0 to B only", 0, false, 1500, 8, 5, -2000, 8500, -1000},
        {"nearest keeps the spacing", 2, true, 1000, 11, 7, -2000, 8000, -1000},
        {"best: 50 pixels", 4, false, 500, 23, 15, -2500, 8500, -1500},
    };
    for (const Case& c : cases) {
        setSetting("interpolation", c.level);
        setSetting("nearestn", c.nearest);
        // Drops points kept from an earlier calculation, so that the number taken below belongs to
        // this grid alone.
        takeAsked();
        ASSERT_TRUE(calculate()) << c.what;
        const SplResult& result = record()->spl;
        EXPECT_EQ(thread.calls, c.distances * c.heights) << c.what;
        EXPECT_EQ(takeAsked().size(), size_t(c.distances * c.heights)) << c.what;
        ASSERT_EQ(result.xs.size(), size_t(c.distances)) << c.what;
        ASSERT_EQ(result.ys.size(), size_t(c.heights)) << c.what;
        // Rows run along the distance and columns along the height, in the coarse grid as in the
        // fine one; swapping them would mirror the map about its diagonal.
        EXPECT_EQ(result.coarse.rows, c.distances) << c.what;
        EXPECT_EQ(result.coarse.columns, c.heights) << c.what;
        EXPECT_FLOAT_EQ(result.xs.front(), c.first) << c.what;
        EXPECT_FLOAT_EQ(result.xs.back(), c.last) << c.what;
        EXPECT_FLOAT_EQ(result.ys.front(), c.lowest) << c.what;
        EXPECT_FLOAT_EQ(result.xs[1] - result.xs[0], c.step) << c.what;
        EXPECT_FLOAT_EQ(result.ys[1] - result.ys[0], c.step) << c.what;
        // One value a screen pixel, every one interpolated from the level field.
        EXPECT_EQ(result.fine.rows, 1000) << c.what;
        EXPECT_EQ(result.fine.columns, 600) << c.what;
        EXPECT_NEAR(result.minSpl, 90.0f, 1e-3f) << c.what;
        EXPECT_NEAR(result.maxSpl, 90.0f, 1e-3f) << c.what;
        // The last fine value is the one nearest the far edge of the samples. A uniform field has
        // to stay at 90 there too, whichever interpolation is chosen.
        EXPECT_NEAR(result.fine.at(999, 599), 90.0f, 1e-3f) << c.what;
        EXPECT_EQ(record()->viewMode, ViewMode::Side) << c.what;
    }
}

TEST_F(SplMapTest, NothingIsComputedWithoutAreaOrPixels)
{
    // A false return is not enough: no level may be asked for, and the record may not pass as a
    // valid result.
    const auto computesNothing = [&](const char* what) {
        takeAsked();
        EXPECT_FALSE(calculate()) << what;
        EXPECT_EQ(thread.calls, 0) << what;
        EXPECT_FALSE(record()->resultValid) << what;
    };
    view.rect = QRectF(-2000.0, -1000.0, 0.0, 6000.0);
    computesNothing("no width");
    view.rect = QRectF(-2000.0, -1000.0, 10000.0, 0.0);
    computesNothing("no height");
    view.rect = QRectF(-2000.0, -1000.0, 10000.0, 6000.0);
    // A minimised view: a pixel size of infinity, and of 0 / 0.
    view.resize(1000, 0);
    // The pixel size is taken anew from the view here. The width alone would still give 10000 /
    // 1000 = 10, so the infinity comes from the height, 6000 / 0.
    map->updatePlane();
    EXPECT_TRUE(std::isinf(map->pixelSize()));
    computesNothing("no height in pixels");
    view.resize(0, 0);
    view.rect = QRectF(-2000.0, -1000.0, 0.0, 0.0);
    computesNothing("no pixels and no area");
    view.resize(1000, 600);
    view.rect = QRectF(-2000.0, -1000.0, 10000.0, 6000.0);
    // With a usable view the same map computes again, so the refusals above leave no lasting state
    // behind.
    EXPECT_TRUE(calculate());

    // A map so finely resolved that its grids would pass their bounds.
    const SplMapLayout huge = splMapLayout({0.0, 0.0, 1e9, 1e9}, 1e-3, 2, false);
    // A side of 1e9 at 1e-3 a pixel would need 1e12 pixels. The layout reports itself invalid and
    // leaves its lists empty instead of filling them.
    EXPECT_FALSE(huge.valid);
    EXPECT_TRUE(huge.distances.empty());
}

TEST_F(SplMapTest, TheSliceViewTurnsTheSamplesAboutTheCrossSection)
{
    SplPosition* position = venue->splPosition();
    const Point3D cs(2000.0f, 1000.0f, 0.0f);
    position->setPosition(cs, degrees30);
    view.setSlice(degrees30, cs);
    view.setViewMode(ViewMode::Slice);
    takeAsked();
    ASSERT_TRUE(calculate());
    const std::vector<float> distances = record()->spl.xs;
    std::vector<Point3D> points = takeAsked();
    ASSERT_EQ(points.size(), distances.size() * record()->spl.ys.size());
    const float c = std::cos(degrees30);
    const float s = std::sin(degrees30);
    for (const Point3D& p : points) {
        // Undoes the turn to get the distance u along the section. For u = 1000 the sample lies at
        // x = 2000 + 866 and y = 1000 + 500; the check works backwards from x and then expects
        // that y. The tolerance of 0.5 covers float rounding and is tiny beside the step between
        // samples.
        const float u = (p.x - cs.x) / c;
        EXPECT_NEAR(p.y, cs.y + u * s, 0.5f);
        const bool listed = std::any_of(distances.begin(), distances.end(),
                                        [u](float d) { return std::fabs(d - u) < 0.5f; });
        EXPECT_TRUE(listed) << u;
    }
    // The plane stands turned as the view is.
    const Plane3D plane = map->plane();
    // The expected corner is turned about the origin, and the cross-section point does not enter
    // into it: x = -2000 contributes -1732 to the corner's x and -1000 to its y, and the depth is
    // added at right angles.
    const float x = float(view.rect.x());
    EXPECT_NEAR(plane.corner(0).x, x * c - DesignViewSPLMap::planeDepth * s, 1.0f);
    EXPECT_NEAR(plane.corner(0).y, x * s + DesignViewSPLMap::planeDepth * c, 1.0f);
    EXPECT_FLOAT_EQ(plane.corner(0).z, float(view.rect.y()));

    // A turn too small to count leaves the section along x.
    position->setPosition(cs, 0.0005f);
    // If this turn were applied, a sample 8000 mm along would move by about 4 mm in y, which the
    // exact comparison below would catch.
    view.setSlice(0.0005f, cs);
    ASSERT_TRUE(calculate());
    points = takeAsked();
    ASSERT_FALSE(points.empty());
    for (const Point3D& p : points)
        EXPECT_FLOAT_EQ(p.y, cs.y);
    const std::vector<float>& along = record()->spl.xs;
    for (const Point3D& p : points)
        EXPECT_TRUE(std::find(along.begin(), along.end(), p.x - cs.x) != along.end()) << p.x;
}

TEST_F(SplMapTest, ContourLevelsStandAboveTheFloorsMaximum)
{
    // The first level is the floor's maximum itself, and the setting picks the step to the next
    // two: 3 dB for 0, 2 dB for 1. The values 7 and -1 stand for settings outside these and give 1
    // dB.
    struct Case
    {
        int setting;
        float levels[3];
    };
    const Case cases[] = {{0, {95, 98, 101}}, {1, {95, 97, 99}}, {7, {95, 96, 97}}, {-1, {95, 96, 97}}};
    for (const Case& c : cases) {
        const std::vector<float> levels = splMapContourLevels(c.setting, 95.0f);
        ASSERT_EQ(levels.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(levels[size_t(i)], c.levels[i]) << c.setting;
    }

    FloorRange floors;
    thread.addItem(&floors);
    ASSERT_TRUE(calculate());
    map->publishResults();
    // The map's own levels are 90 dB throughout, so a published maximum of 95 shows that the range
    // is taken from the floors and not from the map.
    EXPECT_FLOAT_EQ(map->publishedMax(), 95.0f);
    EXPECT_TRUE(record()->published);
    EXPECT_FALSE(calculate()) << "nothing left to publish";
    // The item is a local object and the thread belongs to the fixture, so it has to be taken out
    // before it goes out of scope.
    thread.removeItem(&floors);
}

TEST_F(SplMapTest, ASurfaceEditRefreshesOnlyTheRangeAndTheCrossSectionEverything)
{
    auto* floor = new QuadSurface();
    floor->setCorners(squareFloor(10000.0f));
    venue->addSurface(floor);
    ASSERT_TRUE(calculate());
    map->publishResults();
    // No frame is drawn in this test, so the image flags are raised by hand to make their fall
    // visible.
    record()->imageValid = true;
    record()->contourImageValid = true;

    floor->setCorners(squareFloor(12000.0f));
    EXPECT_TRUE(record()->resultValid);
    EXPECT_TRUE(record()->imageValid);
    EXPECT_FALSE(record()->published);
    EXPECT_FALSE(record()->contourImageValid);
    takeAsked();
    EXPECT_TRUE(calculate()) << "the range is to be published again";
    // calculate() returned true without asking for a single level: the kept result is reused and
    // just the range is due again.
    EXPECT_EQ(thread.calls, 0);

    // The venue's scale redraws both images.
    map->publishResults();
    record()->contourImageValid = true;
    venue->setMaxSpl(110.0f);
    // A new scale changes colours, not levels. Both images fall, while the result and the
    // published range stay.
    venue->notifyChanged(true, false);
    EXPECT_FALSE(record()->imageValid);
    EXPECT_FALSE(record()->contourImageValid);
    EXPECT_TRUE(record()->resultValid);
    EXPECT_TRUE(record()->published);

    venue->splPosition()->setPosition({0.0f, 3000.0f, 0.0f}, 0.0f);
    // Moving the section changes the points themselves, so nothing computed before can be kept,
    // and the new samples must lie at y = 3000.
    EXPECT_FALSE(record()->resultValid);
    EXPECT_FALSE(record()->published);
    EXPECT_FALSE(record()->imageValid);
    EXPECT_TRUE(calculate());
    EXPECT_GT(thread.calls, 0);
    for (const Point3D& p : takeAsked())
        EXPECT_FLOAT_EQ(p.y, 3000.0f);
}

TEST_F(SplMapTest, SettingsThatChangeTheGridStartAnew)
{
    ASSERT_TRUE(calculate());
    setSetting("sideviewcontour", 2);
    EXPECT_TRUE(record()->resultValid) << "contours only";
    setSetting("interpolation", 3);
    EXPECT_FALSE(record()->resultValid);
    ASSERT_TRUE(calculate());
    setSetting("showSPLmap", false);
    // Switching the map off also discards its result, so switching it on again has to compute
    // anew.
    EXPECT_FALSE(map->isEnabled());
    EXPECT_FALSE(record()->resultValid);
    EXPECT_FALSE(calculate());
    setSetting("showSPLmap", true);
    EXPECT_TRUE(calculate());
    // The front view shows no map.
    view.setViewMode(ViewMode::Front);
    EXPECT_FALSE(map->isEnabled());
    EXPECT_FALSE(calculate());
}

TEST(SplMapImage, CoarseSamplesAreMarkedBlackAtTheirRoundedPixels)
{
    SplResult result;
    result.fine.resize(100, 50);
    std::fill(result.fine.values.begin(), result.fine.values.end(), 90.0f);
    // At 10 mm a pixel: 2.5 pixels round to 2, 3.5 to 4, the far edge (100) to 99;
    // 101 and -6 lie outside.
    result.xs = {0.0f, 25.0f, 35.0f, 1000.0f, 1010.0f, -60.0f};
    // Heights round in the same way: 15 mm is 1.5 pixels and goes to 2, 500 mm is 50 and is drawn
    // in at 49, and 520 mm lies outside. Three rows and four columns are left, which makes the 12
    // marks counted below.
    result.ys = {0.0f, 15.0f, 500.0f, 520.0f};
    std::unique_ptr<QImage> image;
    ASSERT_TRUE(buildSplMapImage(result, {0.0, 0.0, 1000.0, 500.0}, 10.0, 60.0f, 120.0f, image));
    ASSERT_EQ(image->size(), QSize(100, 50));
    const QRgb black = qRgba(0, 0, 0, 255);
    int marks = 0;
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x)
            marks += image->pixel(x, y) == black;
    EXPECT_EQ(marks, 4 * 3);
    // Image rows count from the top and heights from the bottom, hence 49 - row.
    for (int x : {0, 2, 4, 99})
        for (int row : {0, 2, 49})
            EXPECT_EQ(image->pixel(x, 49 - row), black) << x << " " << row;
    EXPECT_EQ(image->pixel(3, 49), splValueColor(90.0f, 60.0f, 120.0f).rgba());
}

TEST_F(SplMapTest, TheStatusBarShowsThePointAndThenTheLevel)
{
    venue->splPosition()->setPosition({0.0f, 3000.0f, 0.0f}, 0.0f);
    map->updatePlane();
    // The ray ends on the map's plane, which stands at planeDepth and not at the section. The text
    // must therefore take its y, 3000, from the cross-section and only x and z from the hit.
    const Line3D hit({1500.0f, -500000.0f, 2500.0f}, {1500.0f, DesignViewSPLMap::planeDepth, 2500.0f});
    const QString position = formatPoint3D(1500.0f, 3000.0f, 2500.0f);
    EXPECT_EQ(map->statusText(hit), position + QStringLiteral(" XY ") + formatLength(std::hypot(1500.0f, 3000.0f), 1));

    thread.field = [](double, double, double) { return 93.4; };
    ASSERT_TRUE(calculate());
    EXPECT_EQ(map->statusText(hit), QStringLiteral("93.4 dB @ ") + position);
    QMouseEvent move = mouseEvent(QEvent::MouseMove, QPointF(10, 10), Qt::NoButton);
    map->hoverEnter(&move, hit);
    EXPECT_EQ(bar.currentMessage(), QStringLiteral("93.4 dB @ ") + position);
    // The event stays unaccepted, so showing the level does not claim the mouse move.
    EXPECT_FALSE(move.isAccepted());
    map->hoverLeave(&move, hit);
    EXPECT_TRUE(bar.currentMessage().isEmpty());
}

TEST_F(SplMapTest, TheMapTakesEveryPickOnlyInTheVerticalViews)
{
    const Line3D ray({0.0f, -500000.0f, 0.0f}, {0.0f, 500000.0f, 0.0f});
    Point3D point;
    float distance = 0.0f;
    EXPECT_TRUE(map->hitTest(ray, &point, &distance));
    EXPECT_FLOAT_EQ(point.y, DesignViewSPLMap::planeDepth);
    // Far outside the visible rectangle too: the plane is unbounded for picking.
    EXPECT_TRUE(map->hitTest(Line3D({1e6f, -500000.0f, 0.0f}, {1e6f, 500000.0f, 0.0f}), &point, &distance));
    for (int mode : {ViewMode::Free, ViewMode::Top, ViewMode::Front}) {
        view.setViewMode(mode);
        EXPECT_FALSE(map->hitTest(ray, &point, &distance)) << mode;
    }
}

TEST_F(SplMapTest, TheMapLetsGoOfADocumentThatGoes)
{
    auto document = std::make_unique<Model>();
    auto* held = new DesignViewSPLMap(&view, document->venue(), &bar);
    view.addItem(held);
    thread.addItem(held);
    EXPECT_EQ(held->modelNode(), document->venue());
    // Destroying the model takes its venue along while the view and the thread still hold the map,
    // which has to drop its pointer and turn itself off.
    document.reset();
    EXPECT_EQ(held->modelNode(), nullptr);
    EXPECT_FALSE(held->isEnabled());
    thread.restartRequested = false;
    EXPECT_FALSE(held->calculate());
    view.removeItem(held);
}

} // namespace
} // namespace zok::testing
