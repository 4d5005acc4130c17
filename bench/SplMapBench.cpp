#include "KernelTiming.h"
#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/bridge/GLModelInterfacePrivate.h"
#include "engine/DirSource.h"
#include "engine/Group.h"
#include "engine/Model.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// An SPL map of a realistic system as the SPL items ask for it: 200 x 50 receiver
// points, two arrays of sixteen directional modules, the 541-point calculation
// sweep, band type 0 read at 1 kHz, through the bridge and its point cache, cold
// (every point computed) or warm (every point cached). Next to it, on the same
// OpenMP team, a plain kernel of the same arithmetic: per source and frequency
// the piston pattern, the spreading and the travel phase summed into one array,
// then resampled onto the third-octave sweep as the mean level over each point's
// band, and read at 1 kHz. Air loss is off in
// both. Named apart from the other benchmarks, which share its build unit.
namespace spl_map {

constexpr int arrays = 2;
constexpr int modules = 16;
constexpr int columns = 200;
constexpr int rows = 50;
constexpr double pi = 3.14159265358979323846;
constexpr double readFrequency = 1000.0;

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
    CGLObject& model = job->bridge.acousticModel();
    model.m_CalcSweep = SweepDef(10.0, 23713.7370566166, 48.0);
    model.m_bSmoothing = false;
    model.m_pRoot = std::make_unique<XF_Group>();
    XF_Model& root = *model.m_pRoot->m_pThisModel;
    root.StdSweep = model.m_CalcSweep;
    root.SetAirLoss(false);
    for (int a = 0; a < arrays; ++a) {
        auto* array = new XF_Group(&root);
        root.AddCurve(array);
        array->SetPosition(XFGL::vector(0.0, a == 0 ? -5.0 : 5.0, 9.0));
        array->SetOrientation(XFGL::vector(1.0, a == 0 ? 0.1 : -0.1, -0.15));
        for (int m = 0; m < modules; ++m) {
            auto* module = new XF_DirSource;
            module->r0 = 0.12;
            module->SetPosition(XFGL::vector(0.0, 0.0, -0.36 * m));
            module->SetOrientation(XFGL::vector(1.0, 0.0, -0.04 * m));
            array->m_pThisModel->AddCurve(module);
        }
    }
    root.RecalcAll(true);
    model.m_pRoot->ClearCache(0);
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
        check += job.bridge.calcValueAt(GLModelInterface::bandThirdOctave, false, p.x, p.y, p.z, readFrequency, 1.0)
                     .Magnitude();
    }
    return check;
}

// Each module's transform from the map's coordinates into its own frame, its
// radius, and its own response on the sweep.
struct ReferenceSource {
    quaternion toSource;
    double r0;
};

struct Reference {
    std::vector<ReferenceSource> sources;
    std::vector<double> frequencies;
    // Per third-octave point: the first and last sweep point of its band, two
    // steps of the third-octave grid wide.
    std::vector<int> bandFirst;
    std::vector<int> bandLast;
    std::vector<double> thirdFrequencies;
    double c = 0.0;
};

Reference MakeReference(const Job& job)
{
    Reference reference;
    CGLObject& model = const_cast<Job&>(job).bridge.acousticModel();
    const XF_Model& root = *model.m_pRoot->m_pThisModel;
    for (const auto& a : root.Curves()) {
        const auto* array = static_cast<const XF_Group*>(a.second);
        for (const auto& m : array->m_pThisModel->Curves()) {
            const auto* module = static_cast<const XF_DirSource*>(m.second);
            reference.sources.push_back({module->aimer.Product(array->aimer), module->r0});
        }
    }
    const SweepDef& sweep = model.m_CalcSweep;
    for (int i = 0; i < sweep.GetNumPts(); ++i)
        reference.frequencies.push_back(sweep.FrequencyAt(i));
    const SweepDef& third = const_cast<Job&>(job).bridge.privateImpl().sweep3;
    const double halfBand = std::pow(2.0, 1.0 / third.GetPointsPerOctave());
    for (int k = 0; k < third.GetNumPts(); ++k) {
        const double f = third.FrequencyAt(k);
        int first = 0;
        while (first + 1 < static_cast<int>(reference.frequencies.size())
            && reference.frequencies[static_cast<std::size_t>(first)] < f / halfBand)
            ++first;
        int last = first;
        while (last + 1 < static_cast<int>(reference.frequencies.size())
            && reference.frequencies[static_cast<std::size_t>(last + 1)] <= f * halfBand)
            ++last;
        reference.bandFirst.push_back(first);
        reference.bandLast.push_back(last);
        reference.thirdFrequencies.push_back(f);
    }
    reference.c = root.SpeedOfSound();
    return reference;
}

double ReferenceMap(const Reference& reference, const std::vector<Point>& points)
{
    const std::size_t n = reference.frequencies.size();
    const int count = static_cast<int>(points.size());
    double check = 0.0;
#pragma omp parallel reduction(+ : check)
    {
        std::vector<double> re(n);
        std::vector<double> im(n);
        std::vector<double> third(reference.bandFirst.size());
#pragma omp for schedule(dynamic, 16)
        for (int p = 0; p < count; ++p) {
            const XFGL::vector point(points[static_cast<std::size_t>(p)].x, points[static_cast<std::size_t>(p)].y,
                points[static_cast<std::size_t>(p)].z);
            std::fill(re.begin(), re.end(), 0.0);
            std::fill(im.begin(), im.end(), 0.0);
            for (const ReferenceSource& source : reference.sources) {
                const XFGL::vector local = source.toSource.Transform(point);
                const double d = local.Length();
                const double lateral = std::sqrt(local.y * local.y + local.z * local.z) / d;
                const double a = 2.0 * pi * source.r0 * lateral / reference.c;
                const double spreading = 1.0 / (source.r0 + d);
                const double travel = -2.0 * pi * d / reference.c;
                for (std::size_t i = 0; i < n; ++i) {
                    const double f = reference.frequencies[i];
                    const double af = a * f;
                    const double gain = (af == 0.0 ? 1.0 : 2.0 * ::j1(af) / af) * spreading;
                    re[i] += gain * std::cos(travel * f);
                    im[i] += gain * std::sin(travel * f);
                }
            }
            // Resampled as the mean level over each band.
            for (std::size_t k = 0; k < third.size(); ++k) {
                double level = 0.0;
                for (int i = reference.bandFirst[k]; i <= reference.bandLast[k]; ++i)
                    level += std::log(std::hypot(re[static_cast<std::size_t>(i)], im[static_cast<std::size_t>(i)]));
                third[k] = std::exp(level / (reference.bandLast[k] - reference.bandFirst[k] + 1));
            }
            // The third-octave grid holds 1 kHz itself.
            for (std::size_t k = 0; k < third.size(); ++k) {
                if (std::fabs(reference.thirdFrequencies[k] - readFrequency) < 1e-6)
                    check += third[k];
            }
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
    const Reference reference = MakeReference(*job);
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
