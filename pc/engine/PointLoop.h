#pragma once

#include "engine/SweepDef.h"

#include <algorithm>

// Point ranges this long are split statically over the workers; shorter ones stay
// on the calling thread, where starting workers would cost more than the work.
// Short ranges branch around the parallel region altogether: even a region whose
// condition is false costs the runtime a team start and a wake-up system call.
constexpr int parallelPointsFrom = 4096;

// Runs body(i) for every point i below n. The workers see the default sweep of
// the calling thread.
template <class Body>
void ForEachPoint(int n, Body&& body)
{
    if (n < parallelPointsFrom) {
        for (int i = 0; i < n; ++i)
            body(i);
        return;
    }
    const ScopedDefaultSweep* scope = ScopedDefaultSweep::Current();
#pragma omp parallel
    {
        const ScopedDefaultSweep::Adoption adopted(scope);
#pragma omp for schedule(static)
        for (int i = 0; i < n; ++i)
            body(i);
    }
}

// Runs body(begin, end) over consecutive blocks that cover the points below n, for
// loops that work a block at a time.
template <class Body>
void ForEachBlock(int n, Body&& body)
{
    constexpr int blockSize = 512;
    const int blocks = (n + blockSize - 1) / blockSize;
    if (n < parallelPointsFrom) {
        for (int b = 0; b < blocks; ++b)
            body(b * blockSize, std::min(n, (b + 1) * blockSize));
        return;
    }
    const ScopedDefaultSweep* scope = ScopedDefaultSweep::Current();
#pragma omp parallel
    {
        const ScopedDefaultSweep::Adoption adopted(scope);
#pragma omp for schedule(static)
        for (int b = 0; b < blocks; ++b)
            body(b * blockSize, std::min(n, (b + 1) * blockSize));
    }
}
