#pragma once

// Runs body(i) for every point i below n. Long point ranges are split statically
// over the workers; short ones stay on the calling thread, where starting workers
// would cost more than the work.
template <class Body>
void ForEachPoint(int n, Body&& body)
{
    constexpr int parallelFrom = 4096;
#pragma omp parallel for schedule(static) if (n >= parallelFrom)
    for (int i = 0; i < n; ++i)
        body(i);
}
