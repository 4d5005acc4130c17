/*
 * Measures SmoothXferFxn and PartiallyCoherentSum on synthetic responses, varying the number of
 * sweep points and the smoothing width separately. The responses are built before the timed loop,
 * and both benchmarks end in SetPointCounters, so their costs per point can be compared.
 */
#include "engine/SmoothDef.h"
#include "engine/Smoothing.h"
#include "engine/XferFxn.h"
#include "engine/XferFxnOperations.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A logarithmic sweep of about the given number of points from 20 Hz to 20 kHz.
SweepDef SweepOf(int points)
{
    // For 541 points this asks for 540 / 10 = 54 points per octave. The range is slightly under
    // ten octaves, so the counters take the count from the response itself.
    const double octaves = 10.0;
    return SweepDef(19.95, 20000.0, (points - 1) / octaves, SweepDef::Logarithmic);
}

XferFxn Response(const SweepDef& sweep, double seed, double delay)
{
    XferFxn x(sweep);
    // The real part stays between 0.5 and 1.5, so no point has zero magnitude.
    for (int i = 0; i < x.GetNumPts(); ++i)
        x.At(i) = ecomplex(1 + 0.5 * std::sin(seed * i), 0.3 * std::cos(2 * seed * i));
    x.t0 = delay;
    return x;
}

void SetPointCounters(benchmark::State& state, int points)
{
    state.counters["points"] = points;
    // The inverted rate is seconds per point: 541 points in 54.1 us give 1e-7, printed as 100n.
    state.counters["ns/point"] = benchmark::Counter(static_cast<double>(points),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Width as the denominator of the octave fraction: 3 is a third of an octave.
void BM_SmoothXferFxn(benchmark::State& state)
{
    const XferFxn x = Response(SweepOf(static_cast<int>(state.range(0))), 0.05, 0.001);
    const CSmoothDef definition(1.0 / static_cast<double>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SmoothXferFxn(x, definition));
    SetPointCounters(state, x.GetNumPts());
}
BENCHMARK(BM_SmoothXferFxn)->ArgsProduct({{135, 271, 541, 1081, 2161}, {3}})->ArgsProduct({{541}, {1, 3, 6, 12, 24}});

void BM_PartiallyCoherentSum(benchmark::State& state)
{
    const SweepDef sweep = SweepOf(static_cast<int>(state.range(0)));
    const XferFxn a = Response(sweep, 0.05, 0.001);
    const XferFxn b = Response(sweep, 0.07, 0.0013);
    const double octaves = 1.0 / static_cast<double>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(PartiallyCoherentSum(a, b, octaves));
    SetPointCounters(state, a.GetNumPts());
}
BENCHMARK(BM_PartiallyCoherentSum)
    ->ArgsProduct({{135, 271, 541, 1081, 2161}, {3}})
    ->ArgsProduct({{541}, {1, 3, 6, 12, 24}});

}
