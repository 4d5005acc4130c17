/*
 * Sets up a venue's SPL map in a side view with a calculation thread that answers 90 dB everywhere
 * and records each point asked. Settings shared by the process are cleared before and after a
 * test.
 */
#include "SplMapTestSupport.h"

#include "core/WorkspaceSettings.h"

namespace zok::testing {

namespace {

const char* const mapSettings[] = {"interpolation", "nearestn",   "showSPL",        "showSPLmap",
                                   "showContours",  "sideviewcontour", "splYFollowType"};

void clearSettings()
{
    for (const char* key : mapSettings)
        WorkspaceSettings::instance()->settings->remove(QLatin1String(key));
}

} // namespace

SplMapTest::SplMapTest(bool shown) : venue(model.venue())
{
    clearSettings();
    venue->setMinSpl(60.0f);
    venue->setMaxSpl(120.0f);
    thread.field = [this](double x, double y, double z) {
        // The points may be asked from another thread than the one that takes them.
        const std::lock_guard<std::mutex> lock(askedLock);
        // The thread asks in metres, while the list holds millimetres.
        asked.emplace_back(float(x * 1000.0), float(y * 1000.0), float(z * 1000.0));
        return 90.0;
    };
    view.venueView = true;
    view.model = &model;
    if (shown)
        view.showAndWait();
    else
        view.resize(1000, 600);
    view.rect = QRectF(-2000.0, -1000.0, 10000.0, 6000.0);
    view.setViewMode(ViewMode::Side);
    map = new DesignViewSPLMap(&view, venue, &bar);
    view.addItem(map);
    thread.addItem(map);
}

SplMapTest::~SplMapTest()
{
    view.clearItems();
    clearSettings();
}

void SplMapTest::setSetting(const char* key, const QVariant& value)
{
    WorkspaceSettings::instance()->settings->setValue(QLatin1String(key), value);
    map->changeListenerCallback(nullptr);
}

bool SplMapTest::calculate()
{
    // The map takes the view's state first, or it would calculate for an outdated plane.
    map->updatePlane();
    thread.restartRequested = false;
    return map->calculate();
}

std::vector<Point3D> SplMapTest::takeAsked()
{
    const std::lock_guard<std::mutex> lock(askedLock);
    std::vector<Point3D> taken;
    taken.swap(asked);
    // The counter restarts together with the list.
    thread.calls = 0;
    return taken;
}

} // namespace zok::testing
