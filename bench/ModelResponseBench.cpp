/*
 * Times the engine's response sum against a hand-written one over the same sources, points and
 * frequencies. BM_ModelResponse sets the thread count, has MakeJob build the model tree, then
 * flattens it once through ReferenceSources, so the plain kernel takes its geometry, radii and
 * sweep from the engine's own model. In the timed loop EngineSum and ReferenceSum run one after
 * the other, and each folds one mid-sweep value per point into a check number that keeps its work
 * observable. The engine's time alone becomes the iteration time; the reference shows up in the
 * counters.
 */
#include "KernelTiming.h"
#include "engine/AirTerms.h"
#include "engine/DirSource.h"
#include "engine/Group.h"
#include "engine/Model.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <memory>
#include <vector>

// The sound at a listening point of a realistic system: sixteen cabinets of 36
// pistons each, on the 541-point sweep, caching off. The engine's model sum runs
// next to a plain kernel of the same arithmetic (per source and frequency:
// pattern, spreading, air factor and travel phase summed into one array), both on
// the same OpenMP team. Named apart from the other benchmarks, which share its
// build unit.
namespace model_response {

// With eight threads the static schedule in ReferenceSum hands each thread two whole groups, 72
// sources.
constexpr int groupCount = 16;
constexpr int sourcesPerGroup = 36;
constexpr int listeningPoints = 4;
constexpr double pi = 3.14159265358979323846;

struct Job {
    std::unique_ptr<XF_Model> root;
    SweepDef sweep;
    std::vector<XFGL::vector> points;
};

Job MakeJob()
{
    Job job;
    job.sweep = SweepDef(19.95, 20000.0, 54.0);
    job.root = std::make_unique<XF_Model>(20.0, 50.0, 101325.0, job.sweep);
    for (int g = 0; g < groupCount; ++g) {
        auto* group = new XF_Group(job.root.get());
        job.root->AddCurve(group);
        // Two rows of eight: g = 11 gives y = 1.5 * 3 = 4.5 and z = 2 + 3 * 1 = 5.
        group->SetPosition(XFGL::vector(0.0, 1.5 * (g % 8), 2.0 + 3.0 * (g / 8)));
        group->SetOrientation(XFGL::vector(1.0, 0.05 * (g - 8), -0.1));
        for (int s = 0; s < sourcesPerGroup; ++s) {
            auto* source = new XF_DirSource;
            source->r0 = 0.05 + 0.0025 * s;
            // A six by six grid: s = 8 sits at y = 0.2, z = 0.1.
            source->SetPosition(XFGL::vector(0.0, 0.1 * (s % 6), 0.1 * (s / 6)));
            source->SetOrientation(XFGL::vector(1.0, 0.02 * (s % 6), -0.02 * (s / 6)));
            group->m_pThisModel->AddCurve(source);
        }
    }
    job.root->RecalcAll(true);
    job.root->ClearCaches(0);
    for (int p = 0; p < listeningPoints; ++p)
        job.points.emplace_back(12.0 + 5.0 * p, 3.0 - p, 1.2);
    return job;
}

// Each source's transform from the listening point's coordinates into its own
// frame, and its radius.
struct ReferenceSource {
    quaternion toSource;
    double r0;
};

double EngineSum(const Job& job)
{
    double check = 0.0;
    XferFxn out;
    for (const XFGL::vector& point : job.points) {
        job.root->ResponseAt(out, point, true, job.sweep);
        check += out.At(job.sweep.NumPts / 2).R;
    }
    return check;
}

// Needs groupCount * sourcesPerGroup sources and one alpha per frequency, since both are indexed
// unchecked. A point must not coincide with a source: d = 0 would make lateral 0 / 0.
double ReferenceSum(const std::vector<ReferenceSource>& sources, const std::vector<double>& frequencies,
    const std::vector<double>& alpha, const std::vector<XFGL::vector>& points, double c)
{
    const std::size_t n = frequencies.size();
    double check = 0.0;
    for (const XFGL::vector& point : points) {
        std::vector<double> re(n, 0.0);
        std::vector<double> im(n, 0.0);
#pragma omp parallel
        {
            // Private to each thread, so the inner loop adds without locking; re and im are
            // written only in the critical section.
            std::vector<double> partRe(n, 0.0);
            std::vector<double> partIm(n, 0.0);
#pragma omp for schedule(static)
            for (int g = 0; g < groupCount; ++g) {
                for (int s = 0; s < sourcesPerGroup; ++s) {
                    const ReferenceSource& source = sources[static_cast<std::size_t>(g * sourcesPerGroup + s)];
                    const XFGL::vector p = source.toSource.Transform(point);
                    const double d = p.Length();
                    // Sine of the angle off the source's x axis: 0 straight ahead, 1 at the side.
                    const double lateral = std::sqrt(p.y * p.y + p.z * p.z) / d;
                    const double a = 2.0 * pi * source.r0 * lateral / c;
                    const double spreading = 1.0 / (source.r0 + d);
                    for (std::size_t i = 0; i < n; ++i) {
                        const double f = frequencies[i];
                        const double af = a * f;
                        // 2 J1(x) / x tends to 1 but would compute as 0 / 0 at x = 0, so an
                        // on-axis point takes the limit directly.
                        const double pattern = af == 0.0 ? 1.0 : 2.0 * ::j1(af) / af;
                        // Decibels to an amplitude factor: 0.1 dB per metre over 20 m is 2 dB,
                        // about 0.79.
                        const double air = std::pow(10.0, -alpha[i] * d / 20.0);
                        const double gain = pattern * spreading * air;
                        const double phase = -2.0 * pi * f * d / c;
                        partRe[i] += gain * std::cos(phase);
                        partIm[i] += gain * std::sin(phase);
                    }
                }
            }
#pragma omp critical(ReferenceSum)
            for (std::size_t i = 0; i < n; ++i) {
                re[i] += partRe[i];
                im[i] += partIm[i];
            }
        }
        // The parallel region has ended here, so every thread's part is already merged.
        check += re[n / 2];
    }
    return check;
}

std::vector<ReferenceSource> ReferenceSources(const Job& job)
{
    std::vector<ReferenceSource> sources;
    for (const auto& g : job.root->Curves()) {
        // Both casts are unchecked: they rely on MakeJob putting only XF_Group under the root and
        // only XF_DirSource in each group.
        const auto* group = static_cast<const XF_Group*>(g.second);
        for (const auto& s : group->m_pThisModel->Curves()) {
            const auto* source = static_cast<const XF_DirSource*>(s.second);
            sources.push_back({source->aimer.Product(group->aimer), source->r0});
        }
    }
    return sources;
}

// dB per metre at 20 degrees Celsius and 50 percent, once per frequency.
std::vector<double> AirAlpha(const std::vector<double>& frequencies)
{
    using namespace air_terms;
    // Temperature and humidity repeat the values MakeJob gives the model and must change together
    // with them.
    const double t = 20.0 + KelvinOffset;
    const double tr = t / ReferenceKelvin;
    const double h = WaterVapour(t, 50.0);
    const double frO = OxygenRelaxation(h);
    const double frN = std::pow(tr, -0.5) * (9.0 + 280.0 * h * std::exp(-4.17 * (std::pow(tr, -1.0 / 3.0) - 1.0)));
    std::vector<double> alpha;
    for (double f : frequencies) {
        const double f2 = f * f;
        // 8.686 is 20 / ln 10, which turns nepers into decibels.
        alpha.push_back(8.686 * f2
            * (1.84e-11 * std::sqrt(tr)
                + std::pow(tr, -2.5)
                    * (0.01275 * std::exp(-2239.1 / t) / (frO + f2 / frO)
                        + 0.1068 * std::exp(-3352.0 / t) / (frN + f2 / frN))));
    }
    return alpha;
}

void BM_ModelResponse(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    const int before = omp_get_max_threads();
    // Set before either sum runs, so both get the same team size; the old value is restored at the
    // end so later benchmarks don't inherit this one.
    omp_set_num_threads(threads);
    const Job job = MakeJob();
    const std::vector<ReferenceSource> sources = ReferenceSources(job);
    std::vector<double> frequencies;
    for (int i = 0; i < job.sweep.NumPts; ++i)
        frequencies.push_back(job.sweep.FrequencyAt(i));
    const std::vector<double> alpha = AirAlpha(frequencies);
    const double c = job.root->SpeedOfSound();
    double engineTotal = 0.0;
    double referenceTotal = 0.0;
    for (auto _ : state) {
        double engineCheck = 0.0;
        double referenceCheck = 0.0;
        const double engine = Seconds([&] { return EngineSum(job); }, engineCheck);
        const double reference =
            Seconds([&] { return ReferenceSum(sources, frequencies, alpha, job.points, c); }, referenceCheck);
        benchmark::DoNotOptimize(engineCheck);
        benchmark::DoNotOptimize(referenceCheck);
        state.SetIterationTime(engine);
        engineTotal += engine;
        referenceTotal += reference;
    }
    // Five iterations over four points make 20 responses; 2 s of engine time would give 10 per
    // second.
    const double responses = static_cast<double>(state.iterations()) * listeningPoints;
    state.counters["engine_per_s"] = responses / engineTotal;
    state.counters["reference_per_s"] = responses / referenceTotal;
    // Above 1 the engine is the slower: 3 s against 2 s gives 1.5.
    state.counters["x_reference"] = engineTotal / referenceTotal;
    state.counters["sweep_points"] = job.sweep.NumPts;
    state.counters["threads"] = threads;
    omp_set_num_threads(before);
}
BENCHMARK(BM_ModelResponse)->Arg(1)->Arg(8)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}
