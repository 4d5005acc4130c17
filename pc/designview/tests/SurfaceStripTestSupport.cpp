/*
 * Wires a model, a results store, a field thread and a view together around one strip, so that a
 * test can run the strip's calculation by a direct call. In the side view calculate() and record()
 * work on the view item, and otherwise on the grid the results hold. The thread's field returns a
 * constant level and notes the points asked for, which askedPoints() hands over. Settings and
 * selection are process-wide, so construction and destruction both reset what these tests touch.
 */
#include "SurfaceStripTestSupport.h"

#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"

#include <QDir>

namespace zok::testing {

namespace {

// Removed before and after a test, so that a value set by one test does not reach the next.
const char* const stripSettings[] = {"interpolation", "nearestn", "showSPL", "showContours", "topviewcontour"};

} // namespace

SurfaceStripTest::SurfaceStripTest() : venue(model.venue())
{
    for (const char* key : stripSettings)
        WorkspaceSettings::instance()->settings->remove(QLatin1String(key));
    venue->setMinSpl(60.0f);
    venue->setMaxSpl(120.0f);
    view.venueView = true;
    view.model = &model;
    // 40000 by 30000 mm at 50 mm a pixel gives 800 x 600; window() in the header relies on this
    // left edge and on the far edge at 7500.
    view.rect = QRectF(-5000.0, -22500.0, 40000.0, 30000.0);
    view.setViewMode(ViewMode::Top);
    view.results = &results;
    results.setProgressTasks(&bar);
    results.setCalcThread(&thread);
    results.setModel(&model);
    // The field is asked in metres and the points are kept in millimetres. The lock is the one
    // askedPoints() takes.
    thread.field = [this](double x, double y, double z) {
        const std::lock_guard<std::mutex> lock(pointsLock_);
        points_.emplace_back(float(x * 1000.0), float(y * 1000.0), float(z * 1000.0));
        return 90.0;
    };
    strip = addStrip({0.0f, 5000.0f, 0.0f}, {20000.0f, 5000.0f, 0.0f}, QStringLiteral("Strip 1"));
    item = makeItem(strip);
}

SurfaceStripTest::~SurfaceStripTest()
{
    SelectionManager::instance()->select(nullptr, false);
    view.clearItems();
    results.setModel(nullptr);
    for (const char* key : stripSettings)
        WorkspaceSettings::instance()->settings->remove(QLatin1String(key));
}

SimpleSurface* SurfaceStripTest::addStrip(const Point3D& start, const Point3D& end, const QString& name)
{
    auto* made = new SimpleSurface();
    made->setName(name);
    made->setStartPoint(start);
    made->setEndPoint(end);
    venue->addSurface(made);
    return made;
}

DesignViewSurface* SurfaceStripTest::makeItem(SimpleSurface* which)
{
    auto* made = new DesignViewSurface(&view, which, &bar);
    view.addItem(made);
    thread.addItem(made);
    return made;
}

bool SurfaceStripTest::calculate(DesignViewSurface* which)
{
    // Cleared first, so that the flag read afterwards tells of this run alone.
    thread.restartRequested = false;
    if (view.viewMode() == ViewMode::Side)
        return (which ? which : item)->calculate();
    StripSplCalc* calc = grid(which);
    return calc && calc->calculate();
}

std::shared_ptr<DVSurfaceData> SurfaceStripTest::record() const
{
    // Without a grid the item's own record stands in, so grid() is not dereferenced when null.
    if (view.viewMode() == ViewMode::Side || !grid())
        return item->data();
    return grid()->data();
}

void SurfaceStripTest::setSetting(const char* key, const QVariant& value)
{
    // The callbacks are called directly once the value is stored, the items first and then their
    // grids; a surface without a grid is skipped.
    WorkspaceSettings::instance()->settings->setValue(QLatin1String(key), value);
    for (DesignViewItem* each : view.items())
        if (auto* surface = dynamic_cast<DesignViewSurface*>(each))
            surface->changeListenerCallback(nullptr);
    for (DesignViewItem* each : view.items())
        if (auto* surface = dynamic_cast<DesignViewSurface*>(each))
            if (StripSplCalc* calc = results.stripSpl(surface->surface()))
                calc->changeListenerCallback(nullptr);
}

std::vector<Point3D> SurfaceStripTest::askedPoints()
{
    // Swapping empties the store, so a second call returns just the points asked for since the
    // first.
    const std::lock_guard<std::mutex> lock(pointsLock_);
    std::vector<Point3D> taken;
    taken.swap(points_);
    return taken;
}

void saveStripShot(const QImage& frame, const QString& name)
{
    const QString folder = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS");
    if (!folder.isEmpty())
        frame.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace zok::testing
