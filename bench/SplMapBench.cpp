#include "KernelTiming.h"
#include "SplMapScene.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// An SPL map of a realistic system as the SPL items ask for it: 200 x 50 receiver
// points, two arrays of sixteen directional modules, the 541-point calculation
// sweep, the broadband level, through the bridge and its point cache, cold (every
// point computed) or warm (every point cached). Next to it, on the same OpenMP
// team, the scene's tight kernel of the same arithmetic. Air loss is off in both.
// Named apart from the other benchmarks, which share its build unit.
namespace spl_map {

constexpr int columns = 200;
constexpr int rows = 50;

struct Point {
    double x, y, z;
};

struct Job {
    GLModelInterface bridge;
    std::vector<Point> points;
};

std::unique_ptr<Job> MakeJob()
{
    auto job = std::make_unique<Job>();
    spl_scene::BuildScene(job->bridge.acousticModel());
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r)
            job->points.push_back(Point{5.0 + 0.3 * c, -15.0 + 0.6 * r, 1.2 + 0.02 * c});
    }
    return job;
}

double EngineMap(Job& job)
{
    const int n = static_cast<int>(job.points.size());
    double check = 0.0;
#pragma omp parallel for schedule(dynamic, 16) reduction(+ : check)
    for (int i = 0; i < n; ++i) {
        const Point& p = job.points[static_cast<std::size_t>(i)];
        check += job.bridge.calcValueAt(GLModelInterface::bandBroadband, false, p.x, p.y, p.z, 0.0, 1.0)
                     .Magnitude();
    }
    return check;
}

double ReferenceMap(const spl_scene::Reference& reference, const std::vector<Point>& points)
{
    const int count = static_cast<int>(points.size());
    double check = 0.0;
#pragma omp parallel reduction(+ : check)
    {
        spl_scene::ReferenceScratch scratch(reference);
#pragma omp for schedule(dynamic, 16)
        for (int p = 0; p < count; ++p) {
            const Point& point = points[static_cast<std::size_t>(p)];
            check += spl_scene::ReferenceBroadbandValue(reference, XFGL::vector(point.x, point.y, point.z), scratch);
        }
    }
    return check;
}

void BM_SplMapThroughTheBridge(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    const bool warm = state.range(1) != 0;
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
    const std::unique_ptr<Job> job = MakeJob();
    const spl_scene::Reference reference = spl_scene::MakeReference(job->bridge);
    if (warm)
        EngineMap(*job);
    double engineTotal = 0.0;
    double referenceTotal = 0.0;
    double difference = 0.0;
    for (auto _ : state) {
        if (!warm)
            job->bridge.clearPointCache();
        double engineCheck = 0.0;
        double referenceCheck = 0.0;
        const double engine = Seconds([&] { return EngineMap(*job); }, engineCheck);
        const double plain = Seconds([&] { return ReferenceMap(reference, job->points); }, referenceCheck);
        benchmark::DoNotOptimize(engineCheck);
        benchmark::DoNotOptimize(referenceCheck);
        state.SetIterationTime(engine);
        engineTotal += engine;
        referenceTotal += plain;
        difference = std::fabs(engineCheck - referenceCheck) / referenceCheck;
    }
    const double maps = static_cast<double>(state.iterations()) * static_cast<double>(job->points.size());
    state.counters["engine_points_per_s"] = maps / engineTotal;
    state.counters["reference_points_per_s"] = maps / referenceTotal;
    state.counters["x_reference"] = engineTotal / referenceTotal;
    // How far the two maps' summed levels lie apart, relatively: they compute the same.
    state.counters["map_difference"] = difference;
    state.counters["sweep_points"] = job->bridge.acousticModel().m_CalcSweep.GetNumPts();
    state.counters["threads"] = threads;
    state.counters["warm"] = warm ? 1 : 0;
    omp_set_num_threads(before);
}
BENCHMARK(BM_SplMapThroughTheBridge)
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}
