#include "CatmullRomReference.h"
#include "KernelTiming.h"
#include "designview/DesignViewItem.h"
#include "acoustics/calc/SplGridLayout.h"
#include "acoustics/calc/SplOverlayImages.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// A 10 m square quad surface at the finest quality (20 fine points a cell, bicubic):
// its fine grid of 400 x 400 interpolated from the 23 x 23 coarse levels as the item
// does it, cell by cell through the interpolator's coefficients, against, in the same
// run, a plain kernel that weighs the 4 x 4 neighbours of each fine point afresh; and
// the contour lines of three levels traced over that grid. Named apart from the
// other benchmarks, which share its build unit.
namespace quad_surface_grid_bench {

struct Grid {
    Grid()
        : layout(zok::splGridLayout(10000.0f, 10000.0f, zok::splQuality(4, false)))
        , square(zok::DesignViewItem::textureCoordinateQuad(
              zok::Plane3D({0, -5000, 0}, {0, 5000, 0}, {10000, 5000, 0}, {10000, -5000, 0})))
    {
        result.coarse.resize(layout.coarseRows, layout.coarseColumns);
        // A level falling away from a source off the front corner, with some ripple.
        for (int r = 0; r < layout.coarseRows; ++r)
            for (int c = 0; c < layout.coarseColumns; ++c) {
                const float x = float(r) * layout.cellSize / 1000.0f;
                const float y = float(c) * layout.cellSize / 1000.0f;
                result.coarse.at(r, c) =
                    110.0f - 10.0f * std::log10(1.0f + x * x + y * y) + std::sin(x) * std::cos(0.7f * y);
            }
        result.fine.resize(layout.fineRows, layout.fineColumns);
    }

    zok::SplGridLayout layout;
    zok::Plane3D square;
    zok::SplResult result;
};

Grid& TheGrid()
{
    static Grid grid;
    return grid;
}

double Interpolated(Grid& grid)
{
    grid.result.minSpl = std::numeric_limits<float>::max();
    grid.result.maxSpl = std::numeric_limits<float>::lowest();
    zok::interpolateFineGrid(grid.result, grid.layout, grid.square, {});
    return grid.result.maxSpl;
}

void BM_QuadSurfaceInterpolation(benchmark::State& state)
{
    Grid& grid = TheGrid();
    std::vector<float> reference(grid.result.fine.values.size());
    timeAgainstReference(
        state, [&] { return Interpolated(grid); },
        [&] {
            return catmullRomReference(grid.result.coarse, grid.layout.quality.pointsPerCell, grid.layout.fineRows,
                                       grid.layout.fineColumns, reference);
        },
        grid.result.fine.values, reference);
}
BENCHMARK(BM_QuadSurfaceInterpolation)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_QuadSurfaceContours(benchmark::State& state)
{
    Grid& grid = TheGrid();
    Interpolated(grid);
    const float top = grid.result.maxSpl;
    const float levels[] = {top - 9.0f, top - 6.0f, top - 3.0f};
    std::unique_ptr<QImage> colours;
    zok::buildSplColourImage(grid.result.fine, 60.0f, 120.0f, false, colours);
    for (auto _ : state) {
        QImage contours = colours->copy();
        zok::traceContours(grid.result.fine, levels, 3, &contours);
        benchmark::DoNotOptimize(contours.constBits());
    }
    state.counters["fine_points"] = static_cast<double>(grid.result.fine.values.size());
}
BENCHMARK(BM_QuadSurfaceContours)->Unit(benchmark::kMillisecond);

} // namespace quad_surface_grid_bench
