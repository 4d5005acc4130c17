/*
 * Times three ways of forming one sum over the same random Job and reports their ratios.
 * BM_PredictionSum builds the Job once, then hands EngineSum, EngineMultiplyAccumulate and
 * ReferenceSum in turn to Seconds. The Job is read-only from then on, so the OpenMP threads share
 * it without locks and keep their running sums to themselves. Each way returns one number, the
 * real part at the middle sweep point added over the listening points, which gives the compiler a
 * result it must keep.
 */
#include "KernelTiming.h"
#include "TightKernel.h"

#include "engine/XferFxn.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <random>
#include <vector>

// The sum a prediction forms at each listening point: every source's response,
// its directivity over the distance with the distance's travel time as delay,
// added into one response. The engine's transfer functions do it next to the
// benchmarks' tight kernel of the same arithmetic on split real and imaginary
// arrays.
namespace {

constexpr int listeningPoints = 10000;
constexpr int sourceCount = 24;
constexpr double speedOfSound = 343.0;
constexpr double pi = 3.14159265358979323846;

struct Job {
    SweepDef sweep;
    std::vector<std::vector<ecomplex>> directivity;
    std::vector<double> distance;
};

Job MakeJob()
{
    Job job { SweepDef::GetDefault(), {}, {} };
    // The fixed seed gives the same data on each run of a build, so timings of different runs
    // compare like with like.
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> part(-1.0, 1.0);
    // Distances start at 2 m, which keeps 1 / r finite; the delays run from about 5.8 ms (2 / 343)
    // to 233 ms (80 / 343).
    std::uniform_real_distribution<double> metres(2.0, 80.0);
    job.directivity.resize(sourceCount);
    for (auto& d : job.directivity) {
        d.resize(static_cast<std::size_t>(job.sweep.NumPts));
        for (ecomplex& v : d)
            v = ecomplex(part(random), part(random));
    }
    job.distance.resize(static_cast<std::size_t>(listeningPoints) * sourceCount);
    for (double& r : job.distance)
        r = metres(random);
    return job;
}

std::size_t DistanceIndex(int point, int source)
{
    // Distances lie point by point, so the inner loops read one point's 24 values in a row: point
    // 2, source 5 is 2 * 24 + 5 = 53.
    return static_cast<std::size_t>(point) * sourceCount + static_cast<std::size_t>(source);
}

// The listening points are shared out over the OpenMP team, as a prediction's
// workers share them; OMP_NUM_THREADS sets the team for all three jobs alike.
double EngineSum(const Job& job)
{
    const int n = job.sweep.NumPts;
    double check = 0.0;
#pragma omp parallel for schedule(static) reduction(+ : check)
    for (int p = 0; p < listeningPoints; ++p) {
        XferFxn sum(job.sweep);
        for (int s = 0; s < sourceCount; ++s) {
            const double r = job.distance[DistanceIndex(p, s)];
            // A fresh response is built and filled for each of the 240,000 point and source pairs,
            // and that cost is part of the time measured.
            XferFxn source(job.sweep);
            const std::vector<ecomplex>& d = job.directivity[static_cast<std::size_t>(s)];
            for (int i = 0; i < n; ++i)
                source.At(i) = d[static_cast<std::size_t>(i)] / r;
            // The delay must be set before the addition below, which takes the source as it then
            // stands.
            source.t0 = r / speedOfSound;
            sum += source;
        }
        check += sum.ValueAtIndex(n / 2, true).R;
    }
    return check;
}

// The same sum with the directivity held once per source and scaled into the sum.
double EngineMultiplyAccumulate(const Job& job)
{
    const int n = job.sweep.NumPts;
    double check = 0.0;
#pragma omp parallel reduction(+ : check)
    {
        // Each thread fills its own copies, because the loop below writes t0 into them for each
        // point; shared ones would be a data race.
        std::vector<XferFxn> directivity;
        for (const auto& d : job.directivity) {
            directivity.emplace_back(job.sweep);
            directivity.back().m_xValue = d;
        }
#pragma omp for schedule(static)
        for (int p = 0; p < listeningPoints; ++p) {
            XferFxn sum(job.sweep);
            for (int s = 0; s < sourceCount; ++s) {
                const double r = job.distance[DistanceIndex(p, s)];
                XferFxn& source = directivity[static_cast<std::size_t>(s)];
                source.t0 = r / speedOfSound;
                // The distance goes in as a factor, not into the stored values, since the same
                // directivity serves the next point with another distance.
                sum.MultiplyAccumulate(source, ecomplex(1.0 / r, 0.0));
            }
            check += sum.ValueAtIndex(n / 2, true).R;
        }
    }
    return check;
}

struct SplitResponse {
    std::vector<double> re;
    std::vector<double> im;
};

double ReferenceSum(const Job& job)
{
    const std::size_t n = static_cast<std::size_t>(job.sweep.NumPts);
    std::vector<double> w(n);
    // Multiplied by a delay in seconds, w gives the phase in radians: at 1000 Hz and 10 ms,
    // -6283.2 * 0.01 = -62.8.
    for (std::size_t i = 0; i < n; ++i)
        w[i] = -2.0 * pi * job.sweep.FrequencyAt(static_cast<int>(i));
    std::vector<SplitResponse> directivity(sourceCount);
    for (int s = 0; s < sourceCount; ++s) {
        for (const ecomplex& v : job.directivity[static_cast<std::size_t>(s)]) {
            directivity[static_cast<std::size_t>(s)].re.push_back(v.R);
            directivity[static_cast<std::size_t>(s)].im.push_back(v.X);
        }
    }
    double check = 0.0;
#pragma omp parallel reduction(+ : check)
    {
        std::vector<double> re(n);
        std::vector<double> im(n);
#pragma omp for schedule(static)
        for (int p = 0; p < listeningPoints; ++p) {
            // The thread reuses these arrays from point to point; without clearing, the previous
            // point's sum would run into this one.
            std::fill(re.begin(), re.end(), 0.0);
            std::fill(im.begin(), im.end(), 0.0);
            for (int s = 0; s < sourceCount; ++s) {
                const double r = job.distance[DistanceIndex(p, s)];
                const SplitResponse& d = directivity[static_cast<std::size_t>(s)];
                TightTerm(w.data(), d.re.data(), d.im.data(), nullptr, int(n), r / speedOfSound, r, 1.0 / r,
                    re.data(), im.data());
            }
            check += re[n / 2];
        }
    }
    return check;
}

void BM_PredictionSum(benchmark::State& state)
{
    const Job job = MakeJob();
    for (auto _ : state) {
        double engineCheck = 0.0;
        double referenceCheck = 0.0;
        double fusedCheck = 0.0;
        const double engine = Seconds([&] { return EngineSum(job); }, engineCheck);
        const double fused = Seconds([&] { return EngineMultiplyAccumulate(job); }, fusedCheck);
        const double reference = Seconds([&] { return ReferenceSum(job); }, referenceCheck);
        benchmark::DoNotOptimize(engineCheck);
        benchmark::DoNotOptimize(referenceCheck);
        benchmark::DoNotOptimize(fusedCheck);
        // Only the engine's time counts as the benchmark's own; the other two appear as counters.
        state.SetIterationTime(engine);
        state.counters["engine_s"] = engine;
        state.counters["reference_s"] = reference;
        // Above 1 the engine is the slower: 3 s against 1.5 s gives 2.
        state.counters["x_reference"] = engine / reference;
        state.counters["fused_s"] = fused;
        state.counters["fused_x_reference"] = fused / reference;
        state.counters["sweep_points"] = job.sweep.NumPts;
        state.counters["threads"] = omp_get_max_threads();
    }
}
BENCHMARK(BM_PredictionSum)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}
