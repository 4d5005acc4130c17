#pragma once

#include "KernelTiming.h"

#include <benchmark/benchmark.h>

// The totals of a run of a piece of work beside its reference, in seconds.
struct ReferenceRunTotals
{
    double work = 0.0;
    double reference = 0.0;
    double ratio() const { return work / reference; }
};

// Runs the work and then its reference once per iteration, each given the
// iteration's number and giving a value the compiler must keep; the work's time is
// the iteration's (manual time).
template <class Work, class Reference>
ReferenceRunTotals RunBesideReference(benchmark::State& state, Work&& work, Reference&& reference)
{
    ReferenceRunTotals totals;
    int round = 0;
    for (auto _ : state) {
        double check = 0.0;
        const double drawn = Seconds([&] { return work(round); }, check);
        benchmark::DoNotOptimize(check);
        const double plain = Seconds([&] { return reference(round); }, check);
        benchmark::DoNotOptimize(check);
        ++round;
        state.SetIterationTime(drawn);
        totals.work += drawn;
        totals.reference += plain;
    }
    return totals;
}
