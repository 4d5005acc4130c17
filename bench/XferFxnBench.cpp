/*
 * Measures a transfer-function multiply-accumulate and relates its cost per point to that of a
 * bare complex multiply-add loop on split arrays. The bare loop is timed twice over: as a
 * benchmark of its own, and by LimitNanosecondsPerPoint, whose result is the divisor for the
 * transfer-function benchmark. Both use the same number of points and the same generated operands,
 * so the ratio compares like with like.
 */
#include "engine/XferFxn.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

constexpr int predictionPoints = 541;

// 54 points per octave from the grid point below 20 Hz to 20 kHz.
SweepDef PredictionSweep()
{
    return SweepDef(19.95, 20000.0, 54.0, SweepDef::Logarithmic);
}

// Repeatable values whose parts stay between -1 and 1; the 0.3 offset makes the first one (1,
// 0.296), not purely real.
std::vector<ecomplex> Values(int n, double seed)
{
    std::vector<ecomplex> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = ecomplex(std::cos(seed * i), std::sin(seed * i + 0.3));
    return v;
}

// Real and imaginary parts apart, as a vectorising compiler wants them.
struct SplitValues {
    explicit SplitValues(const std::vector<ecomplex>& values)
    {
        for (const ecomplex& v : values) {
            re.push_back(v.R);
            im.push_back(v.X);
        }
    }
    std::vector<double> re;
    std::vector<double> im;
};

// The length comes from acc, so a and b must be at least as long.
void ComplexMultiplyAdd(SplitValues& acc, const SplitValues& a, const SplitValues& b)
{
    for (std::size_t i = 0; i < acc.re.size(); ++i) {
        acc.re[i] += a.re[i] * b.re[i] - a.im[i] * b.im[i];
        acc.im[i] += a.im[i] * b.re[i] + a.re[i] * b.im[i];
    }
}

// Nanoseconds per complex multiply-add of the tight loop: the best of several runs,
// as the limit that a transfer-function operation could reach on this machine.
double LimitNanosecondsPerPoint()
{
    // A static local runs the measurement on the first call only; later calls return the stored
    // figure.
    static const double limit = [] {
        // The braces matter: with parentheses this line would declare a function.
        SplitValues acc { std::vector<ecomplex>(predictionPoints) };
        const SplitValues a(Values(predictionPoints, 0.01));
        const SplitValues b(Values(predictionPoints, 0.02));
        constexpr int rounds = 20000;
        double best = 1e300;
        for (int run = 0; run < 5; ++run) {
            const auto start = std::chrono::steady_clock::now();
            for (int r = 0; r < rounds; ++r) {
                ComplexMultiplyAdd(acc, a, b);
                // Letting the pointers escape and clobbering memory forces the stores of every
                // round, which could otherwise be merged or dropped.
                benchmark::DoNotOptimize(acc.re.data());
                benchmark::DoNotOptimize(acc.im.data());
                benchmark::ClobberMemory();
            }
            const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
            // One run covers 20000 * 541 = 10.82 million points, so 5.41 ms would be 0.5 ns per
            // point.
            best = std::min(best, elapsed.count() / (double(rounds) * predictionPoints));
        }
        return best;
    }();
    return limit;
}

void BM_ComplexMultiplyAddLimit(benchmark::State& state)
{
    SplitValues acc { std::vector<ecomplex>(predictionPoints) };
    const SplitValues a(Values(predictionPoints, 0.01));
    const SplitValues b(Values(predictionPoints, 0.02));
    for (auto _ : state) {
        ComplexMultiplyAdd(acc, a, b);
        benchmark::DoNotOptimize(acc.re.data());
        benchmark::DoNotOptimize(acc.im.data());
        benchmark::ClobberMemory();
    }
    // The library multiplies this by the iterations and divides by the time, giving points per
    // second.
    state.counters["points"] = benchmark::Counter(predictionPoints, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ComplexMultiplyAddLimit);

// acc += a * b on the prediction sweep: the inner step of summing sources.
void BM_XferFxnMultiplyAccumulate(benchmark::State& state)
{
    const SweepDef sweep = PredictionSweep();
    // Checked before the value arrays are replaced, as these always hold 541 entries and must
    // match the sweep.
    if (sweep.NumPts != predictionPoints) {
        state.SkipWithError("the prediction sweep does not have 541 points");
        return;
    }
    XferFxn a(sweep);
    XferFxn b(sweep);
    a.m_xValue = Values(predictionPoints, 0.01);
    b.m_xValue = Values(predictionPoints, 0.02);
    a.t0 = 0.001;
    b.t0 = 0.0025;
    XferFxn acc(sweep);
    // Fetched before the clock starts, or the first call's own runs would count as elapsed time.
    const double limit = LimitNanosecondsPerPoint();

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        acc += a * b;
        benchmark::DoNotOptimize(acc.m_xValue.data());
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    const double perPoint = elapsed.count() / (double(state.iterations()) * predictionPoints);

    state.counters["points"] = benchmark::Counter(predictionPoints, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["ns_per_point"] = perPoint;
    state.counters["limit_ns_per_point"] = limit;
    // 1 would mean as fast as the bare loop.
    state.counters["x_limit"] = perPoint / limit;
    state.SetLabel("541 points, " + std::to_string(perPoint / limit) + " times the complex multiply-add limit");
}
BENCHMARK(BM_XferFxnMultiplyAccumulate);

}
