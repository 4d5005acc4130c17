#include "session/tests/DemoSessionFixture.h"

#include "acoustics/undo/UndoRedoManager.h"
#include "session/DesignViewSpotMeasureCalc.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace zok::testing {
namespace {

// No widgets and no display: a core application runs the prediction of the demo to
// its end, and the document and the results hold what the program showed of the
// microphones, the surfaces and the arrays before the results left the view.
TEST_F(DemoSessionResults, TheDemoPredictedWithoutWindowsGivesTheCommittedMicrophonesSurfacesAndArrays)
{
    ASSERT_EQ(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
    ASSERT_NO_FATAL_FAILURE(demo.open());
    ASSERT_TRUE(demo.waitForPrediction());
    const DemoResults committed =
        committedResults({QStringLiteral("microphone"), QStringLiteral("surface"), QStringLiteral("array")});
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

// The level lives once, on the microphone's node: a move and its undo, and a
// removal and its undo, end with the level the committed prediction gives there.
TEST_F(DemoSessionResults, UndoingAMoveOrARemovalOfAMicrophoneBringsItsLevelBack)
{
    ASSERT_NO_FATAL_FAILURE(demo.open());
    ASSERT_TRUE(demo.waitForPrediction());
    const DemoResults committed = committedResults({QStringLiteral("microphone")});
    ASSERT_EQ(committed.size(), 1u);
    const double level = committed.begin()->second.front();
    Venue* venue = demo.model()->venue();
    UndoRedoManager* undo = demo.session.undoManager();
    const auto microphone = [venue] { return venue->spotMeasures().empty() ? nullptr : venue->spotMeasures().front(); };
    ASSERT_NE(microphone(), nullptr);
    EXPECT_NEAR(microphone()->splValue(), level, resultsToleranceDb);

    const Point3D before = microphone()->position();
    microphone()->setPosition(Point3D(before.x + 6000.0f, before.y, before.z));
    ASSERT_TRUE(runEventLoopUntil([undo] { return undo->index() > 0; }, 20000));
    ASSERT_TRUE(demo.waitForPrediction());
    const float moved = microphone()->splValue();
    EXPECT_GT(moved, 0.0f);
    EXPECT_GT(std::abs(moved - level), resultsToleranceDb) << "another place, another level";
    undo->undo();
    ASSERT_TRUE(demo.waitForPrediction());
    ASSERT_NE(microphone(), nullptr);
    EXPECT_EQ(microphone()->position(), before);
    EXPECT_NEAR(microphone()->splValue(), level, resultsToleranceDb);

    const int steps = undo->index();
    venue->removeSpotMeasure(microphone());
    ASSERT_TRUE(runEventLoopUntil([undo, steps] { return undo->index() > steps; }, 20000));
    ASSERT_EQ(microphone(), nullptr);
    undo->undo();
    ASSERT_NE(microphone(), nullptr);
    ASSERT_TRUE(demo.waitForPrediction());
    EXPECT_EQ(demo.results()->microphoneCalc()->microphones(), QList<SpotMeasure*>{microphone()});
    EXPECT_NEAR(microphone()->splValue(), level, resultsToleranceDb);
}

} // namespace
} // namespace zok::testing
