/*
 * Renders the design view off screen and checks single pixels against the colours the SPL map
 * should give, then paints a whole venue into pictures. The checks follow one path: a calculation
 * fills the record, publishing releases it, and the next frame takes a display copy and builds the
 * colour image from it. The flags for the valid grid, the taken copy and the valid images show how
 * far a change has travelled along that path. Tests that touch the record directly hold the grid's
 * data lock, since painting and sampling share that data.
 */
#include "DesignViewFixture.h"
#include "QuadSurfaceTestSupport.h"

#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "model/SplPosition.h"
#include "testing/MessageCapture.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace zok::testing {
namespace {

// The map colour of 90 dB on a scale from 60 to 120 dB, so the middle of the scale. The pixel
// tests compare against it, as their calculation thread gives 90 dB everywhere unless a test sets
// another field.
const QColor ninety = splValueColor(90.0f, 60.0f, 120.0f);

class QuadSurfacePixels : public QuadSurfaceTest
{
protected:
    // A failed ASSERT leaves just this helper, not the test that called it: publishing is skipped
    // and the test runs on to its own pixel checks.
    void calculateAndPublish()
    {
        ASSERT_TRUE(calculate());
        grid()->publishResults();
    }
};

TEST_F(QuadSurfacePixels, AUniformNinetyDecibelsShowsItsColourUnderTheFloorsCentreFromAbove)
{
    view.showAndWait();
    calculateAndPublish();
    const QImage frame = view.frame();
    EXPECT_TRUE(colourNear(frame.pixel(400, 300), ninety, 2)) << std::hex << frame.pixel(400, 300);
    EXPECT_TRUE(colourNear(frame.pixel(250, 150), ninety, 2)) << "the whole floor";
    EXPECT_TRUE(images()->colourImageValid);
    EXPECT_TRUE(record()->displayTaken);
    EXPECT_FALSE(colourNear(frame.pixel(750, 300), ninety, 40)) << "beyond the floor";
}

TEST_F(QuadSurfacePixels, AtEarHeightTheMapFloatsTranslucentOverTheFloorThatIsStillPicked)
{
    floor->setEarHeight(1200.0);
    floor->notifyChanged(false, true);
    view.showAndWait();
    calculateAndPublish();
    const QImage frame = view.frame();
    const QColor floorGrey(Qt::lightGray);
    // The map covers three quarters and the floor's grey shows through with the rest. Light grey
    // is 192 in each channel, so the floor adds 48: a map channel of 200 becomes 150 + 48 = 198.
    // The tolerance of 3 leaves room for rounding in the blending.
    const QColor blended(int(std::lround(0.75 * ninety.red() + 0.25 * floorGrey.red())),
                         int(std::lround(0.75 * ninety.green() + 0.25 * floorGrey.green())),
                         int(std::lround(0.75 * ninety.blue() + 0.25 * floorGrey.blue())));
    EXPECT_TRUE(colourNear(frame.pixel(400, 300), blended, 3)) << std::hex << frame.pixel(400, 300);
    Line3D hit;
    ASSERT_EQ(view.itemAt(400, 300, hit), item);
    EXPECT_NEAR(hit.end.z, 0.0f, 1.0f) << "the floor, not the map above it";
    EXPECT_NEAR(hit.end.x, 5000.0f, 30.0f);

    // From the side the map stands 1200 mm over the floor.
    view.setViewMode(ViewMode::Side);
    const QImage beside = view.frame();
    // The side view has 25 mm to a pixel and height zero at row 300, so 1200 mm lies at row 6300 /
    // 25 = 252.
    const int raisedLine = int((7500.0f - 1200.0f) / 25.0f);
    bool outlined = false;
    // The outline may land one row off through rounding, so rows 251 to 253 are tried; one that
    // differs from the empty background at row 100 is enough.
    for (int dy = -1; dy <= 1; ++dy)
        outlined = outlined || !colourNear(beside.pixel(300, raisedLine + dy), beside.pixel(300, 100), 10);
    EXPECT_TRUE(outlined) << "the raised map's outline";
}

TEST_F(QuadSurfacePixels, ANewGridIsDrawnFromANewCopyWithoutACalculation)
{
    view.showAndWait();
    calculateAndPublish();
    EXPECT_TRUE(colourNear(view.frame().pixel(400, 300), ninety, 2));
    const int calls = thread.calls;
    {
        // A grid the calculation could have stored meanwhile.
        const std::lock_guard<Mutex> lock(grid()->dataLock());
        std::fill(record()->calculated.fine.values.begin(), record()->calculated.fine.values.end(), 110.0f);
    }
    EXPECT_TRUE(colourNear(view.frame().pixel(400, 300), ninety, 2)) << "the copy drawn stays";

    {
        // Clearing the flag marks the stored grid as not yet copied for display. The lock ends
        // with the block, before the signal below and the next frame.
        const std::lock_guard<Mutex> lock(grid()->dataLock());
        record()->displayTaken = false;
    }
    emit grid()->gridChanged();
    // The signal drops just the colour image. The grid stays valid, which is why the next frame
    // can show 110 dB without a call to the calculation thread.
    EXPECT_TRUE(record()->gridValid);
    EXPECT_FALSE(images()->colourImageValid);
    const QImage frame = view.frame();
    EXPECT_TRUE(colourNear(frame.pixel(400, 300), splValueColor(110.0f, 60.0f, 120.0f), 2));
    EXPECT_TRUE(record()->displayTaken);
    EXPECT_TRUE(images()->colourImageValid);
    EXPECT_EQ(thread.calls, calls) << "no calculation";
}

TEST_F(QuadSurfacePixels, ATextureGivenBackBetweenFramesIsFreedInTheViewsContext)
{
    view.showAndWait();
    calculateAndPublish();
    view.frame();
    ASSERT_TRUE(images()->colourImageValid);
    // With no context current, a release that went straight to OpenGL would draw a complaint from
    // Qt. The capture starts after this, so messages from the frames above don't count.
    view.doneCurrent();
    MessageCapture messages;
    // A new shape drops the map and its texture at once, outside any frame.
    floor->setCorners(squareFloor(8000.0f));
    EXPECT_FALSE(record()->gridValid);
    EXPECT_TRUE(messages.lines.filter(QStringLiteral("context")).isEmpty()) << messages.lines.join('\n').toStdString();
}

// The SPL distribution samples the drawn grid on a thread of its own while new
// grids come in and the view paints them: the paint reads the drawn copy, which a
// sample may renew, only under the item's lock.
TEST_F(QuadSurfacePixels, TheMapIsPaintedWhileAnotherThreadSamplesItAndNewGridsComeIn)
{
    setSetting("showContours", true);
    view.showAndWait();
    calculateAndPublish();
    const int perGrid = thread.calls;
    std::atomic<bool> done{false};
    std::atomic<int> samples{0};
    std::thread sampler([&] {
        while (!done) {
            {
                // The lock covers the invalidation alone, so a paint can come in between it and
                // the new calculation.
                const std::lock_guard<Mutex> lock(grid()->dataLock());
                grid()->invalidateResults(invalidateGrid);
            }
            thread.restartRequested = false;
            if (grid()->calculate())
                grid()->publishResults();
            // The field is uniform, so an exact comparison works: a sample from a complete grid is
            // 90, and one taken while there is no grid is not counted.
            if (item->splAtPoint(Point3D(5000.0f, 0.0f, 0.0f)) == 90.0f)
                ++samples;
        }
    });
    // Checks in this loop must be EXPECT: an ASSERT would return while the sampler is still
    // joinable, and destroying such a std::thread ends the program.
    for (int paint = 0; paint < 60; ++paint) {
        const QImage frame = view.frame();
        EXPECT_FALSE(frame.isNull());
    }
    done = true;
    // The join comes before the counters are judged and before the locals the sampler captured by
    // reference go away.
    sampler.join();
    EXPECT_GT(samples, 0);
    // One grid came from the first calculation, so three times the calls means at least two more
    // from the sampler.
    EXPECT_GE(thread.calls, 3 * perGrid) << "new grids came in while the view painted";
    EXPECT_TRUE(colourNear(view.frame().pixel(400, 300), ninety, 2));
}

TEST_F(QuadSurfacePixels, ContourLinesAreDrawnOnACopyOfTheColourMapOncePublished)
{
    setSetting("showContours", true);
    thread.field = [](double x, double, double) { return 100.0 - 2.0 * x; };
    view.showAndWait();
    ASSERT_TRUE(calculate());
    view.frame();
    EXPECT_FALSE(images()->contourImageValid) << "not before the results are published";
    grid()->publishResults();
    // Lets events queued by publishing run before the next frame is painted.
    QCoreApplication::processEvents();
    view.frame();
    const std::shared_ptr<DVQuadSurfaceData> data = images();
    ASSERT_TRUE(data->contourImageValid);
    ASSERT_EQ(data->contourImage->size(), data->colourImage->size());
    // The field falls 2 dB a metre along the rows; 100 dB at x = 0 is the maximum
    // (at the first fine row), so the lines of 91, 94 and 97 dB lie at x = 4.5, 3
    // and 1.5 m: fine rows 180, 120 and 60.
    int darkened = 0;
    for (int x : {60, 120, 180})
        darkened += data->contourImage->pixel(x, 200) != data->colourImage->pixel(x, 200);
    EXPECT_EQ(darkened, 3);
    // Row 90 is 2.25 m, where the field is 95.5 dB, halfway between two lines, so the copy must
    // still match the colour map there.
    EXPECT_EQ(data->contourImage->pixel(90, 200), data->colourImage->pixel(90, 200));
}

// The main design view of a small venue lit by two sources, in each view mode; the
// pictures go to the folder SONOPLEXIS_SHOTS names.
class QuadSurfaceShots : public DesignViewTest
{
};

TEST_F(QuadSurfaceShots, TheDesignViewShowsThePredictedLevelOnItsFloors)
{
    // The field is set before the move, since the local pointer is empty afterwards.
    auto field = std::make_unique<FieldThread>();
    field->field = twoSourceLevel;
    thread = std::move(field);
    Venue* venue = model->venue();
    venue->setMinSpl(85.0f);
    venue->setMaxSpl(115.0f);
    const auto floorOf = [&](const Plane3D& corners, const char* name, bool audience) {
        auto* surface = new QuadSurface();
        surface->setCorners(corners);
        surface->setName(QLatin1String(name));
        surface->setAudience(audience);
        surface->setEarHeight(audience ? 1200.0 : 0.0);
        venue->addSurface(surface);
    };
    floorOf(Plane3D({0, -8000, 0}, {0, 8000, 0}, {20000, 8000, 0}, {20000, -8000, 0}), "Floor", true);
    floorOf(Plane3D({20000, -9000, 0}, {20000, 9000, 0}, {26000, 9000, 3000}, {26000, -9000, 3000}), "Rear riser",
            true);
    floorOf(Plane3D({-6000, -5000, 1200}, {-6000, 5000, 1200}, {0, 5000, 1200}, {0, -5000, 1200}), "Stage", false);
    // Stored before the window is made, so that it opens in the top view.
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("designViewMode"), int(ViewMode::Top));
    makeWindow();
    window->setModel(model.get());
    window->showAndWait();
    // Both the window's result grids and the view's own surfaces are calculated. The restart flag
    // is cleared before each one, so a request raised by an earlier step doesn't carry over into
    // it.
    const auto calculateAll = [&] {
        for (SurfaceSplCalc* grid : window->results.surfaceSpls()) {
            thread->restartRequested = false;
            if (grid->calculate())
                grid->publishResults();
        }
        for (DesignViewItem* each : view->items())
            if (auto* surface = dynamic_cast<DesignViewQuadSurface*>(each)) {
                thread->restartRequested = false;
                if (surface->calculate())
                    surface->publishResults();
            }
        QCoreApplication::processEvents();
    };
    // Without the variable the string is empty: everything is still painted and checked, but no
    // file is written.
    const QString folder = qEnvironmentVariable("SONOPLEXIS_SHOTS");
    const auto shoot = [&](int mode, const char* name) {
        // The mode comes before the calculation because a view may need data of its own, such as
        // the side view's profile.
        view->setViewMode(mode);
        calculateAll();
        // The window with the view's own frame in its place: a grab of the widgets
        // leaves the GL area empty.
        QImage frame = window->grab().toImage();
        const QImage scene = window->frame();
        EXPECT_FALSE(scene.isNull());
        QPainter painter(&frame);
        painter.drawImage(view->mapTo(window.get(), QPoint(0, 0)), scene);
        painter.end();
        if (!folder.isEmpty())
            EXPECT_TRUE(frame.save(QDir(folder).filePath(QLatin1String(name)))) << name;
    };
    shoot(ViewMode::Top, "design-view-top.png");
    const DesignViewQuadSurface* floorItem = nullptr;
    for (DesignViewItem* each : view->items())
        if (auto* surface = dynamic_cast<DesignViewQuadSurface*>(each); surface && !floorItem)
            floorItem = surface;
    ASSERT_NE(floorItem, nullptr);
    EXPECT_TRUE(floorItem->data()->colourImageValid);
    {
        // The floor under the pointer: its sizes, angles and corners.
        view->setViewMode(ViewMode::Top);
        window->frame();
        Line3D hit;
        // The floor spans x from 0 to 20 m and y from -8 to 8 m, so this is its centre, turned
        // into a pixel for picking.
        const Point3D centre = floorItem->projectPoint(Point3D(10000, 0, 0));
        DesignViewItem* hovered = view->itemAt(int(centre.x), int(centre.y), hit);
        ASSERT_EQ(hovered, floorItem);
        QMouseEvent move(QEvent::MouseMove, QPointF(centre.x, centre.y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        hovered->hoverEnter(&move, hit);
        shoot(ViewMode::Top, "design-view-top-hover.png");
        // Ends the hover, so its sizes and angles don't show in the later pictures.
        hovered->hoverLeave(&move, hit);
    }
    shoot(ViewMode::Free, "design-view-free.png");
    shoot(ViewMode::Side, "design-view-side.png");
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("showContours"), true);
    // The setting was written straight to the store, so each surface is told by hand to read it
    // again.
    for (DesignViewItem* each : view->items())
        if (auto* surface = dynamic_cast<DesignViewQuadSurface*>(each))
            surface->changeListenerCallback(nullptr);
    shoot(ViewMode::Top, "design-view-top-contours.png");
    // The settings store is shared through a singleton, so values left in it would reach tests
    // that run later.
    WorkspaceSettings::instance()->settings->remove(QStringLiteral("showContours"));
    WorkspaceSettings::instance()->settings->remove(QStringLiteral("designViewMode"));
}

} // namespace
} // namespace zok::testing
