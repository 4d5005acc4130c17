#include "KernelTiming.h"
#include "SplMapScene.h"
#include "acoustics/calc/SplCalcItem.h"
#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/SplSampling.h"
#include "acoustics/calc/tests/PreparationFixtures.h"

#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// The SPL map loop as the SPL map item forks it: 200 distances x 50 heights on a
// section line turned by 0.2 rad, through a registered item and its calculation
// thread, the bridge's point cache cold, over the two-array scene; against, in the
// same run, the scene's tight kernel of the same arithmetic over the same grid,
// giving the broadband level in dB per point. With 1, 2, 4 and all OpenMP threads; the speed-up is
// measured against the one-thread run of the same program. Named apart from the
// other benchmarks, which share its build unit.
namespace sampling_loop_bench {

constexpr int distanceCount = 200;
constexpr int heightCount = 50;
constexpr float angle = 0.2f;

struct Rig {
    Rig()
    {
        // The calculation thread reads the workspace settings: never the user's.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.filePath("user"));
        thread = std::make_unique<zok::SplCalcThread>(nullptr, true, nullptr);
        spl_scene::BuildScene(thread->modelInterface()->acousticModel());
        thread->addItem(&item);
        thread->restartRequested = false;
        thread->displayBandType = GLModelInterface::bandBroadband;
        for (int d = 0; d < distanceCount; ++d)
            distances.push_back(2000.0f + 300.0f * static_cast<float>(d));
        for (int h = 0; h < heightCount; ++h)
            heights.push_back(300.0f * static_cast<float>(h));
    }
    ~Rig() { item.unregister(); }

    QTemporaryDir settings;
    std::unique_ptr<zok::SplCalcThread> thread;
    zok::testing::PlainItem item{zok::SplCalcItem::orderSplMap};
    std::vector<float> distances;
    std::vector<float> heights;
};

Rig& TheRig()
{
    static Rig rig;
    return rig;
}

double EngineMap(Rig& rig, std::vector<float>& values)
{
    zok::SamplingCounter counter{0};
    zok::SplMapSampling loop;
    loop.item = &rig.item;
    loop.counter = &counter;
    loop.sinAngle = std::sin(angle);
    loop.cosAngle = std::cos(angle);
    loop.rotated = true;
    loop.heightCount = heightCount;
    loop.distanceCount = distanceCount;
    loop.distances = &rig.distances;
    loop.heights = &rig.heights;
    loop.values = &values;
    loop.stride = heightCount;
    zok::sampleSplMap(loop);
    return values.front();
}

double ReferenceMap(const spl_scene::Reference& reference, const Rig& rig, std::vector<float>& values)
{
    const int n = distanceCount * heightCount;
    const float sinA = std::sin(angle);
    const float cosA = std::cos(angle);
#pragma omp parallel
    {
        spl_scene::ReferenceScratch scratch(reference);
#pragma omp for schedule(static)
        for (int i = 0; i < n; ++i) {
            const float d = rig.distances[static_cast<std::size_t>(i / heightCount)];
            const float z = rig.heights[static_cast<std::size_t>(i % heightCount)];
            const XFGL::vector point(d * cosA / 1000.0, d * sinA / 1000.0, z / 1000.0);
            values[static_cast<std::size_t>(i)] =
                static_cast<float>(20.0 * std::log10(spl_scene::ReferenceBroadbandValue(reference, point, scratch)));
        }
    }
    return values.front();
}

double oneThreadSeconds = 0.0;

void BM_SplMapLoop(benchmark::State& state)
{
    const int threads = state.range(0) > 0 ? static_cast<int>(state.range(0)) : omp_get_num_procs();
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
    Rig& rig = TheRig();
    const spl_scene::Reference reference = spl_scene::MakeReference(*rig.thread->modelInterface());
    std::vector<float> engineValues(static_cast<std::size_t>(distanceCount * heightCount));
    std::vector<float> referenceValues(engineValues.size());
    double engineTotal = 0.0;
    double referenceTotal = 0.0;
    for (auto _ : state) {
        rig.thread->modelInterface()->clearPointCache();
        double engineCheck = 0.0;
        double referenceCheck = 0.0;
        const double engine = Seconds([&] { return EngineMap(rig, engineValues); }, engineCheck);
        const double plain = Seconds([&] { return ReferenceMap(reference, rig, referenceValues); }, referenceCheck);
        benchmark::DoNotOptimize(engineCheck);
        benchmark::DoNotOptimize(referenceCheck);
        state.SetIterationTime(engine);
        engineTotal += engine;
        referenceTotal += plain;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double points = iterations * static_cast<double>(engineValues.size());
    if (threads == 1)
        oneThreadSeconds = engineTotal / iterations;
    double largest = 0.0;
    double summed = 0.0;
    for (std::size_t i = 0; i < engineValues.size(); ++i) {
        const double difference = std::fabs(static_cast<double>(engineValues[i]) - referenceValues[i]);
        largest = std::max(largest, difference);
        summed += difference;
    }
    state.counters["engine_points_per_s"] = points / engineTotal;
    state.counters["reference_points_per_s"] = points / referenceTotal;
    state.counters["x_reference"] = engineTotal / referenceTotal;
    if (oneThreadSeconds > 0.0)
        state.counters["speedup"] = oneThreadSeconds / (engineTotal / iterations);
    // How far the two maps lie apart, in dB, at worst and on average: they compute
    // the same.
    state.counters["max_difference_db"] = largest;
    state.counters["mean_difference_db"] = summed / static_cast<double>(engineValues.size());
    state.counters["threads"] = threads;
    omp_set_num_threads(before);
}
// 0 stands for all the machine's threads.
BENCHMARK(BM_SplMapLoop)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}
