/*
 * Sets up a venue with one floor, its view item, a session's results and a passive calculation
 * thread, and lets a test calculate and read records the same way in any view mode. In the section
 * views the item calculates and holds the record; otherwise the grid in the session results does.
 * The workspace settings are shared by the process, so the keys used here are removed both before
 * and after a test.
 */
#include "QuadSurfaceTestSupport.h"

#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"

#include <cmath>

namespace zok::testing {

namespace {

bool isSection(int mode)
{
    return mode == ViewMode::Front || mode == ViewMode::Slice || mode == ViewMode::Side;
}

const char* const itemSettings[] = {"interpolation",  "nearestn",          "showSPL",
                                    "showContours",   "topviewcontour",    "topviewcontourStepSize",
                                    "topviewcontourStepCount", "showExcludedSurfaces"};

} // namespace

Plane3D squareFloor(float side)
{
    const float half = side / 2.0f;
    // For a side of 10000 the corners span x from 0 to 10000 and y from -5000 to 5000, at height
    // zero.
    return Plane3D({0.0f, -half, 0.0f}, {0.0f, half, 0.0f}, {side, half, 0.0f}, {side, -half, 0.0f});
}

double twoSourceLevel(double x, double y, double z)
{
    double sum = 0.0;
    for (double side : {-4.0, 4.0}) {
        const double r2 = (x + 1.0) * (x + 1.0) + (y - side) * (y - side) + (z - 7.0) * (z - 7.0);
        sum += 1.0 / r2;
    }
    // The sources add as powers, each falling with the square of its distance. At (-1, 4, 0) the
    // squares are 49 and 113, which gives about 105.7 dB.
    return 121.0 + 10.0 * std::log10(sum);
}

QuadSurfaceTest::QuadSurfaceTest() : venue(model.venue())
{
    for (const char* key : itemSettings)
        WorkspaceSettings::instance()->settings->remove(QLatin1String(key));
    venue->setMinSpl(60.0f);
    venue->setMaxSpl(120.0f);
    view.venueView = true;
    view.model = &model;
    view.results = &results;
    results.setCalcThread(&thread);
    results.setModel(&model);
    view.rect = QRectF(-5000.0, -7500.0, 20000.0, 15000.0);
    view.setViewMode(ViewMode::Top);
    floor = addFloor(squareFloor(10000.0f), QStringLiteral("Floor 1"));
    item = makeItem(floor);
}

QuadSurfaceTest::~QuadSurfaceTest()
{
    // The selection outlives the fixture and must not keep pointing at objects of this model.
    SelectionManager::instance()->select(nullptr, false);
    view.clearItems();
    results.setModel(nullptr);
    for (const char* key : itemSettings)
        WorkspaceSettings::instance()->settings->remove(QLatin1String(key));
}

QuadSurface* QuadSurfaceTest::addFloor(const Plane3D& corners, const QString& name)
{
    auto* surface = new QuadSurface();
    surface->setCorners(corners);
    surface->setName(name);
    venue->addSurface(surface);
    return surface;
}

DesignViewQuadSurface* QuadSurfaceTest::makeItem(QuadSurface* surface)
{
    auto* made = new DesignViewQuadSurface(&view, surface, &bar);
    view.addItem(made);
    thread.addItem(made);
    return made;
}

bool QuadSurfaceTest::calculate()
{
    // A restart requested by earlier changes must not cut this pass short.
    thread.restartRequested = false;
    if (isSection(view.viewMode()))
        return item->calculate();
    SurfaceSplCalc* calc = grid();
    return calc && calc->calculate();
}

std::shared_ptr<DVQuadSurfaceData> QuadSurfaceTest::record() const
{
    // Without a grid the item's own record is the fallback.
    if (isSection(view.viewMode()) || !grid())
        return item->data();
    return grid()->data();
}

void QuadSurfaceTest::setSetting(const char* key, const QVariant& value)
{
    WorkspaceSettings::instance()->settings->setValue(QLatin1String(key), value);
    // Items and grids both react to settings, so both are told.
    for (DesignViewItem* each : view.items())
        if (auto* surface = dynamic_cast<DesignViewQuadSurface*>(each))
            surface->changeListenerCallback(nullptr);
    for (SurfaceSplCalc* calc : results.surfaceSpls())
        calc->changeListenerCallback(nullptr);
}

} // namespace zok::testing
