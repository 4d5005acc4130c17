#include "CatmullRomReference.h"
#include "acoustics/calc/SurfaceStripGrid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// A 40 m x 20 m venue strip at the finest "interpolation": its bicubic fine grid
// filled from the coarse levels as the strip's item does it, against, in the same
// run, the plain per-point Catmull-Rom kernel. Named apart from the other
// benchmarks, which share its build unit.
namespace surface_strip_grid_bench {

struct Strip {
    Strip() : layout(zok::surfaceStripLayout(20000.0f, 40000.0f, 4))
    {
        result.coarse.resize(layout.coarseRows, layout.coarseColumns);
        // A level falling away from a source before the strip's start, with some ripple.
        for (int r = 0; r < layout.coarseRows; ++r)
            for (int c = 0; c < layout.coarseColumns; ++c) {
                const float x = float(r) * layout.spacing / 1000.0f;
                const float y = (float(c) * layout.spacing - 10000.0f) / 1000.0f;
                result.coarse.at(r, c) =
                    112.0f - 10.0f * std::log10(4.0f + x * x + y * y) + 0.5f * std::sin(1.3f * x) * std::cos(y);
            }
    }

    zok::SurfaceStripLayout layout;
    zok::SplResult result;
};

void BM_SurfaceStripFill(benchmark::State& state)
{
    Strip strip;
    std::vector<float> reference(size_t(strip.layout.fineRows) * size_t(strip.layout.fineColumns));
    timeAgainstReference(
        state,
        [&] {
            strip.result.minSpl = std::numeric_limits<float>::max();
            strip.result.maxSpl = std::numeric_limits<float>::lowest();
            zok::fillSurfaceStripGrid(strip.result, strip.layout, {});
            return double(strip.result.maxSpl);
        },
        [&] {
            return catmullRomReference(strip.result.coarse, strip.layout.subSteps, strip.layout.fineRows,
                                       strip.layout.fineColumns, reference);
        },
        strip.result.fine.values, reference);
}
BENCHMARK(BM_SurfaceStripFill)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace surface_strip_grid_bench
