#include "KernelTiming.h"
#include "engine/Dsa.h"
#include "engine/Filter.h"
#include "engine/FilterPEQCtrl.h"
#include "engine/Group.h"
#include "engine/Model.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <memory>
#include <string>

// The build routine of a steerable array of two sections of 16 cells each, 5 cm
// apart, on the default sweep, with 1 and with 4 threads. The crossovers'
// equalizers are kept out of the fit, so that the time is that of the beam
// shaping, the cell equalisation and the responses at the mix and aim points,
// the loops the threads share. Named apart from the other benchmarks, which
// share its build unit.
namespace dsa_build {

constexpr int cellsPerSection = 16;
constexpr double cellSpacing = 0.05;
constexpr int groupKeyOffset = 100;
constexpr int sourceKeyOffset = 100;
constexpr int firstCellKey = 10;

void AddSection(XF_Dsa& array, int key, double top)
{
    XF_Model& model = *array.m_pThisModel;
    auto* crossover = new XF_Filter;
    crossover->description = "Crossover " + std::to_string(key);
    for (CFilterCtrl* control : crossover->CtrlList) {
        if (auto* equalizer = dynamic_cast<CFilterPEQCtrl*>(control))
            equalizer->m_bOptimize = false;
    }
    model.AddCurve(crossover, nullptr, key);
    auto* group = new XF_Group;
    model.AddCurve(group, nullptr, key + groupKeyOffset);
    group->SetFormula("#" + std::to_string(key));
    for (int c = 0; c < cellsPerSection; ++c) {
        const int steer = firstCellKey + c;
        auto* filter = new XF_Filter;
        filter->description = "Steer " + std::to_string(steer);
        group->m_pThisModel->AddCurve(filter, nullptr, steer);
        auto* source = new XF_AcouSource;
        group->m_pThisModel->AddCurve(source, nullptr, steer + sourceKeyOffset);
        source->SetPosition(XFGL::vector(0.0, 0.0, top - cellSpacing * c));
        source->SetFormula("#" + std::to_string(steer));
    }
}

std::unique_ptr<XF_Dsa> MakeArray()
{
    auto array = std::make_unique<XF_Dsa>();
    array->m_dBuildSettings[0] = 5.0;
    array->m_dBuildSettings[1] = 15.0;
    array->m_dBuildSettings[2] = 10.0;
    AddSection(*array, 1, 1.6);
    AddSection(*array, 2, 0.0);
    array->ScanSections(nullptr, false);
    array->ComputeTargets(nullptr);
    return array;
}

void BM_DsaBuildArray(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
    double total = 0.0;
    for (auto _ : state) {
        std::unique_ptr<XF_Dsa> array = MakeArray();
        double check = 0.0;
        const double seconds = Seconds([&] { return static_cast<double>(array->BuildArray(nullptr)); }, check);
        if (check != 0.0) {
            state.SkipWithError("the build routine did not run to its end");
            break;
        }
        benchmark::DoNotOptimize(array->m_vAimLevels.data());
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["threads"] = threads;
    const auto iterations = std::max<benchmark::IterationCount>(state.iterations(), 1);
    state.counters["build_ms"] = 1000.0 * total / static_cast<double>(iterations);
    omp_set_num_threads(before);
}
BENCHMARK(BM_DsaBuildArray)->Arg(1)->Arg(4)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}
