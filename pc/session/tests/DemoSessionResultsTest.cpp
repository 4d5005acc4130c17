#include "session/tests/DemoSessionFixture.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace zok::testing {
namespace {

// No widgets and no display: a core application runs the prediction of the demo to
// its end, and the document and the results hold what the program showed of the
// surfaces and the arrays before the results left the view.
TEST_F(DemoSessionResults, TheDemoPredictedWithoutWindowsGivesTheCommittedSurfacesAndArrays)
{
    ASSERT_EQ(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
    ASSERT_NO_FATAL_FAILURE(demo.open());
    ASSERT_TRUE(demo.waitForPrediction());
    const DemoResults committed = committedResults({QStringLiteral("surface"), QStringLiteral("array")});
    ASSERT_FALSE(committed.empty());
    expectSameResults(demo.computedResults(), committed);
}

// Display switches choose only what is drawn: with the SPL display off and a floor
// hidden, every surface still gets its grid.
TEST_F(DemoSessionResults, AHiddenSurfaceAndOneWhoseSplIsNotShownAreSampledAllTheSame)
{
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("showSPL"), false);
    ASSERT_NO_FATAL_FAILURE(demo.open());
    QuadSurface* floor = nullptr;
    for (Surface* surface : demo.model()->venue()->surfaces())
        if (surface->name() == QLatin1String("Floor"))
            floor = dynamic_cast<QuadSurface*>(surface);
    ASSERT_NE(floor, nullptr);
    floor->setHidden(true);
    floor->notifyChanged(true, false);
    ASSERT_TRUE(demo.waitForPrediction());
    ASSERT_EQ(demo.results()->surfaceSpls().size(), 3u);
    for (SurfaceSplCalc* grid : demo.results()->surfaceSpls()) {
        const std::lock_guard<Mutex> lock(grid->dataLock());
        EXPECT_TRUE(grid->data()->gridValid) << grid->surface()->name().toStdString();
        EXPECT_FALSE(grid->data()->calculated.fine.values.empty()) << grid->surface()->name().toStdString();
    }
    EXPECT_GT(demo.results()->surfaceSpl(floor)->splAtPoint(Point3D(14000.0f, 0.0f, 0.0f)), 0.0f);
    WorkspaceSettings::instance()->settings->remove(QStringLiteral("showSPL"));
}

} // namespace
} // namespace zok::testing
