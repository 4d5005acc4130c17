/*
 * Checks how the sampler lays its grid, which points it accepts, what it reports and what ends up
 * in the histogram. Most tests build an owner with analytic surfaces, run a whole pass on the
 * test's own thread and compare the recorded signals with counts worked out by hand. The last test
 * starts a real thread, to check that a cancelled sampler removes itself.
 */
#include "results/tests/SplSamplerFixture.h"
#include "results/tests/SpectrumFixture.h"

#include "testing/TestSupport.h"

#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zok::testing {
namespace {

// One progress signal. The surface is 0 for the report that opens the pass and counts from 1 after
// that; the fraction runs from 0 to 1 within that surface.
struct Progress
{
    int surface;
    int surfaces;
    float fraction;
};

// Runs a pass on the calling thread and records every signal as it went out.
struct RecordedPass
{
    // The owner is passed on by address and must outlive the pass.
    RecordedPass(AnalyticOwner& owner, float spacing, int method) : sampler(&owner, spacing, method, nullptr)
    {
        // The lambdas have no receiver object, so they run directly in the emitting thread. As
        // run() is called like a plain function, that is the test's thread, and the vectors need
        // no lock.
        QObject::connect(&sampler, &SPLSamplerThread::progressStart, [this](int listed, int ignoredCount) {
            starts.push_back({listed, ignoredCount});
        });
        QObject::connect(&sampler, &SPLSamplerThread::progress, [this](int s, int n, float f) {
            steps.push_back({s, n, f});
        });
    }
    void run() { sampler.run(); }

    SPLSamplerThread sampler;
    std::vector<std::pair<int, int>> starts;
    std::vector<Progress> steps;
};

TEST(SplSampler, GridStartsOnMultiplesOfTheSpacing)
{
    // A positive start moves on to the next multiple even when it lies on one, so 1000 gives 1500.
    // Zero and negative multiples stay where they are, and -1200 rounds up to -1000.
    EXPECT_EQ(SPLSamplerThread::gridStart(1000.0f, 500.0f), 1500.0f);
    EXPECT_EQ(SPLSamplerThread::gridStart(0.0f, 500.0f), 0.0f);
    EXPECT_EQ(SPLSamplerThread::gridStart(-1000.0f, 500.0f), -1000.0f);
    EXPECT_EQ(SPLSamplerThread::gridStart(-1200.0f, 500.0f), -1000.0f);
    EXPECT_EQ(SPLSamplerThread::gridStart(1200.0f, 500.0f), 1500.0f);
}

TEST(SplSampler, PointsWithinAMillimetreOfAnEdgeAreInside)
{
    // A slope that rises by 1000 over a depth of 2000. The point (1000, 500) lies a quarter along
    // both sides, so u and v are 0.25 and the height there is 250.
    const Plane3D quad(Point3D(0, 0, 0), Point3D(4000, 0, 0), Point3D(4000, 2000, 1000), Point3D(0, 2000, 1000));
    float u = -1.0f;
    float v = -1.0f;
    EXPECT_TRUE(SPLSamplerThread::pointInQuad(quad, 1000.0f, 500.0f, u, v));
    EXPECT_NEAR(u, 0.25f, 1e-5);
    EXPECT_NEAR(v, 0.25f, 1e-5);
    EXPECT_NEAR(SPLSamplerThread::quadPoint(quad, u, v).z, 250.0f, 1e-3);
    EXPECT_TRUE(SPLSamplerThread::pointInQuad(quad, 0.0f, 0.0f, u, v));
    EXPECT_TRUE(SPLSamplerThread::pointInQuad(quad, 4000.0f, 2000.0f, u, v));
    // 0.4 beyond the edge is still accepted, while 2 beyond it, and 1 beyond the far edge below,
    // are not.
    EXPECT_TRUE(SPLSamplerThread::pointInQuad(quad, 4000.4f, 1000.0f, u, v));
    EXPECT_FALSE(SPLSamplerThread::pointInQuad(quad, 4002.0f, 1000.0f, u, v));
    EXPECT_FALSE(SPLSamplerThread::pointInQuad(quad, 1000.0f, 2001.0f, u, v));

    // All four corners lie on one line, so the quad has no area to be inside of. The other quad
    // has a corner that is not a number; both must be refused.
    const Plane3D flat(Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(2000, 0, 0), Point3D(3000, 0, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Plane3D broken(Point3D(nan, 0, 0), Point3D(1000, 0, 0), Point3D(1000, 1000, 0), Point3D(0, 1000, 0));
    EXPECT_FALSE(SPLSamplerThread::pointInQuad(flat, 500.0f, 0.0f, u, v));
    EXPECT_FALSE(SPLSamplerThread::pointInQuad(broken, 500.0f, 500.0f, u, v));
}

TEST(SplSampler, TwoSurfacesReportEveryGridPoint)
{
    AnalyticOwner owner;
    owner.surfaces = {AnalyticSurface::box(1000, 0, 2000, 1000), AnalyticSurface::box(0, 0, 1000, 500)};
    // The first box is sampled at x = 1500 and x = 2000, three points each, so the split at 1750
    // puts three points at 85 and three at 95.
    owner.surfaces[0]->level = [](const Point3D& p) { return p.x < 1750.0f ? 85.0f : 95.0f; };
    RecordedPass pass(owner, 500.0f, SPLSamplerThread::CachedSurfaceSpl);
    pass.run();

    ASSERT_EQ(pass.starts, (std::vector<std::pair<int, int>>{{2, 0}}));
    // The first box is walked from x = 1500 (two columns of three), the second from 0
    // (three columns of two).
    ASSERT_EQ(pass.steps.size(), 1u + 1 + 6 + 1 + 6 + 1);
    const auto at = [&](size_t i) { return pass.steps[i]; };
    EXPECT_EQ(at(0).surface, 0);
    EXPECT_EQ(at(0).fraction, 0.0f);
    EXPECT_EQ(at(1).surface, 1);
    EXPECT_EQ(at(1).fraction, 0.0f);
    // Report 2 is the first point with 1/6, and report 7 is the sixth with 6/6.
    for (size_t i = 2; i < 8; ++i) {
        EXPECT_EQ(at(i).surface, 1);
        EXPECT_NEAR(at(i).fraction, float(i - 1) / 6.0f, 1e-6);
    }
    EXPECT_EQ(at(8).surface, 2);
    EXPECT_EQ(at(8).fraction, 0.0f);
    EXPECT_EQ(at(14).surface, 2);
    EXPECT_EQ(at(14).fraction, 1.0f);
    EXPECT_EQ(at(15).surface, 2);
    EXPECT_EQ(at(15).surfaces, 2);
    EXPECT_EQ(at(15).fraction, 1.0f);

    const SplHistogram& h = pass.sampler.histogram();
    EXPECT_EQ(h.total(), 12);
    // A bin covers a tenth of a decibel here: 85 falls into bin 850.
    EXPECT_EQ(h.bins[850], 3);
    EXPECT_EQ(h.bins[950], 3);
    EXPECT_EQ(h.bins[900], 6);
}

TEST(SplSampler, ALargeSurfaceReportsEachPerMilleOnce)
{
    AnalyticOwner owner;
    // 201 x 101 grid points: twenty for each step the bar can show.
    owner.surfaces = {AnalyticSurface::box(0, 0, 20000, 10000)};
    RecordedPass pass(owner, 100.0f, SPLSamplerThread::CachedSurfaceSpl);
    pass.run();

    EXPECT_EQ(pass.sampler.histogram().total(), 201 * 101);
    // The opening report of the pass and of the surface, one per step, and the close.
    ASSERT_EQ(pass.steps.size(), 2u + SPLSamplerThread::PerMille + 1);
    int shown = 0;
    // Skips the two opening reports and the close. Each report in between must be exactly one step
    // above the one before, so a repeated step fails as surely as a missing one.
    for (size_t i = 2; i + 1 < pass.steps.size(); ++i) {
        const int perMille = int(pass.steps[i].fraction * float(SPLSamplerThread::PerMille));
        EXPECT_EQ(perMille, shown + 1) << "report " << i;
        shown = perMille;
    }
    EXPECT_EQ(pass.steps[pass.steps.size() - 2].fraction, 1.0f);
}

TEST(SplSampler, SkipsWhatItCannotSample)
{
    AnalyticOwner owner;
    auto audience = AnalyticSurface::box(0, 0, 1000, 1000);
    auto stage = std::make_shared<AnalyticSurface>(audience->listeningPlane(), false);
    auto uncached = std::make_shared<AnalyticSurface>(audience->listeningPlane(), true, false);
    owner.surfaces = {audience, stage, uncached};

    RecordedPass cached(owner, 500.0f, SPLSamplerThread::CachedSurfaceSpl);
    cached.run();
    // The pair is listed and ignored surfaces. The uncached one is counted as ignored, while the
    // stage is not an audience surface and appears in neither number.
    EXPECT_EQ(cached.starts, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(cached.sampler.histogram().total(), 9);

    // Without an SPL model the raw method lists the surfaces but walks none.
    RecordedPass raw(owner, 500.0f, SPLSamplerThread::RawSplData);
    raw.run();
    // The raw method needs no cached levels, so the uncached surface is now listed as well.
    EXPECT_EQ(raw.starts, (std::vector<std::pair<int, int>>{{2, 0}}));
    ASSERT_EQ(raw.steps.size(), 2u);
    EXPECT_EQ(raw.steps[0].surface, 0);
    EXPECT_EQ(raw.steps[1].surface, 2);
    EXPECT_EQ(raw.steps[1].fraction, 1.0f);
    EXPECT_EQ(raw.sampler.histogram().total(), 0);
}

TEST(SplSampler, RawMethodAsksTheModelAtTheQuadHeight)
{
    FieldThread model;
    model.displayFrequency = 2000.0f;
    model.displayBandType = 1;
    AnalyticOwner owner;
    owner.model = &model;
    owner.surfaces = {AnalyticSurface::box(0, 0, 1000, 1000, 1200.0f)};
    RecordedPass pass(owner, 1000.0f, SPLSamplerThread::RawSplData);
    pass.run();
    // A spacing of 1000 on a box of the same size samples just its four corners.
    EXPECT_EQ(model.calls, 4);
    EXPECT_EQ(model.lastType, 1);
    EXPECT_FALSE(model.lastSmooth);
    const SplHistogram& h = pass.sampler.histogram();
    EXPECT_EQ(h.total(), 4);
    // The field is asked in units a thousand times larger than those of the surface: height 1200
    // becomes 1.2, and the corner at 1000 becomes 1.
    EXPECT_EQ(h.bins[size_t(h.binIndex(float(FieldThread::field(0, 0, 1.2, 2000.0))))], 1);
    EXPECT_EQ(h.bins[size_t(h.binIndex(float(FieldThread::field(1, 1, 1.2, 2000.0))))], 1);
    // The raw method must not touch the surface's cached levels.
    EXPECT_EQ(owner.surfaces[0]->lookups, 0);
}

TEST(SplSampler, BadGeometryGivesNoPoints)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float spacing : {0.0f, -500.0f, nan}) {
        AnalyticOwner owner;
        owner.surfaces = {AnalyticSurface::box(0, 0, 1000, 1000)};
        RecordedPass pass(owner, spacing, SPLSamplerThread::CachedSurfaceSpl);
        pass.run();
        // The opening of the pass, the opening of the surface and the close: a spacing that cannot
        // form a grid yields no point, but the reports stay complete.
        EXPECT_EQ(pass.steps.size(), 3u) << spacing;
        EXPECT_EQ(pass.sampler.histogram().total(), 0);
    }
    AnalyticOwner owner;
    // At 1e9 neighbouring floats are 64 apart, so adding a step of 1 changes nothing. The pass has
    // to end all the same and still send its closing report.
    owner.surfaces = {AnalyticSurface::box(nan, 0, 1000, 1000), AnalyticSurface::box(0, 0, 0, 0),
                      // Far from the origin a tiny step would not move the float on.
                      AnalyticSurface::box(1e9f, 1e9f, 1e9f + 1000.0f, 1e9f + 1000.0f)};
    RecordedPass pass(owner, 1.0f, SPLSamplerThread::CachedSurfaceSpl);
    pass.run();
    EXPECT_EQ(pass.steps.back().fraction, 1.0f);
    EXPECT_LE(pass.sampler.histogram().total(), 2);
}

TEST(SplSampler, CancellingEndsThePassWithTheLastReport)
{
    AnalyticOwner owner;
    owner.surfaces = {AnalyticSurface::box(0, 0, 10000, 10000), AnalyticSurface::box(0, 0, 1000, 1000)};
    RecordedPass pass(owner, 500.0f, SPLSamplerThread::CachedSurfaceSpl);
    owner.surfaces[0]->level = [&](const Point3D&) {
        // The surface counts a lookup before it calls this, so the flag is raised within the fifth
        // lookup. That point is still recorded, hence a total of 5 out of 441.
        if (owner.surfaces[0]->lookups == 5)
            pass.sampler.cancelled = true;
        return 90.0f;
    };
    pass.run();
    EXPECT_EQ(owner.surfaces[1]->lookups, 0);
    EXPECT_EQ(pass.sampler.histogram().total(), 5);
    ASSERT_FALSE(pass.steps.empty());
    EXPECT_EQ(pass.steps.back().surface, 2);
    EXPECT_EQ(pass.steps.back().surfaces, 2);
    EXPECT_EQ(pass.steps.back().fraction, 1.0f);
    // No report of the first surface may reach 1, since it was left early. Those for surface 2 are
    // let through because the closing report carries that number.
    for (const Progress& step : pass.steps)
        EXPECT_LT(step.surface == 2 ? 0.0f : step.fraction, 1.0f);
}

TEST(SplSampler, ACancelledSamplerDeletesItselfWhenItsThreadEnds)
{
    AnalyticOwner owner;
    owner.surfaces = {AnalyticSurface::box(0, 0, 2000, 2000)};
    // Keeps the worker inside its first lookup, so the cancellation is sure to meet a running
    // pass.
    owner.surfaces[0]->held = true;
    QPointer<SPLSamplerThread> sampler = new SPLSamplerThread(&owner, 500.0f, 0, nullptr);
    // The sampler object lives in the test's thread, so the slot runs from this event loop after
    // the worker has ended.
    QObject::connect(sampler.data(), &QThread::finished, sampler.data(), &SPLSamplerThread::handleFinished);
    sampler->start();
    ASSERT_TRUE(runEventLoopUntil([&] { return owner.surfaces[0]->lookups > 0; }, 3000));
    sampler->cancelled = true;
    // Released only after the flag is set; the other way round, the pass could finish without
    // being cancelled.
    owner.surfaces[0]->held = false;
    EXPECT_TRUE(runEventLoopUntil([&] { return sampler.isNull(); }, 3000));
}

} // namespace
} // namespace zok::testing
