#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/calc/tests/PreparationFixtures.h"
#include "model/Venue.h"

#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <omp.h>

#include <chrono>
#include <map>
#include <memory>

// The first SPL map of a large design, on one thread: the engine model built from
// the document as the calculation thread builds it (the arrays' parameters applied
// and the tree updated), then the raw responses of a grid of listening points
// through the bridge and its cold point cache. Arrays of 84 boxes, 6 and 24 of
// them (504 and 2,016 boxes); the smaller design is the reference, and the larger
// prints its ratio to it, which is 4 when the cost grows with the boxes and 16
// when it grows with their square. Named apart from the other benchmarks, which
// share its build unit.
namespace large_design {

constexpr int boxesPerArray = 84;
constexpr int gridSide = 20;
constexpr double gridStep = 1.0;

std::map<int, double> firstMapSeconds;

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LargeDesignFirstMap(benchmark::State& state)
{
    const int arrays = static_cast<int>(state.range(0));
    QTemporaryDir settings;
    // The calculation thread reads the workspace settings: never the user's.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.filePath("user"));
    zok::testing::SyntheticProducts::instance();
    const int before = omp_get_max_threads();
    omp_set_num_threads(1);
    double buildSeconds = 0.0;
    double mapSeconds = 0.0;
    bool built = false;
    for (auto _ : state) {
        zok::Model model;
        model.venue()->setTemperature(20.0f);
        model.venue()->setHumidity(50.0f);
        for (int a = 0; a < arrays; ++a) {
            zok::LineArray* array = zok::testing::addArray(model, "Array", "SYNTH", boxesPerArray);
            array->setHangPoint(zok::Point3D(0.0f, 1000.0f * float(a - arrays / 2), 12000.0f));
        }
        zok::testing::DocumentThread thread(&model);
        const auto start = std::chrono::steady_clock::now();
        built = thread.build();
        buildSeconds = SecondsSince(start);
        const auto mapStart = std::chrono::steady_clock::now();
        XferFxn response;
        for (int i = 0; i < gridSide; ++i) {
            for (int j = 0; j < gridSide; ++j) {
                thread.modelInterface()->calcTransferFunctionAt(response, GLModelInterface::bandRaw, false,
                    3.0 + gridStep * i, gridStep * (j - gridSide / 2), 1.2, 0.0);
            }
        }
        mapSeconds = SecondsSince(mapStart);
        state.SetIterationTime(buildSeconds + mapSeconds);
    }
    omp_set_num_threads(before);
    if (!built) {
        state.SkipWithError("the engine model was not built");
        return;
    }
    firstMapSeconds[arrays] = buildSeconds + mapSeconds;
    state.counters["boxes"] = double(arrays * boxesPerArray);
    state.counters["build_s"] = buildSeconds;
    state.counters["map_s"] = mapSeconds;
    state.counters["first_map_s"] = buildSeconds + mapSeconds;
    const auto reference = firstMapSeconds.begin();
    if (reference->first != arrays) {
        state.counters["x_reference"] = firstMapSeconds[arrays] / reference->second;
        state.counters["size_ratio"] = double(arrays) / double(reference->first);
    }
}
BENCHMARK(BM_LargeDesignFirstMap)
    ->ArgName("arrays")
    ->Arg(6)
    ->Arg(24)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}
