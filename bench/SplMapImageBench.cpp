/*
 * Times the program's three stages for a map picture, then the same stages of a plain kernel, on
 * one shared Map. The stages run in a fixed order because each needs the one before: filling the
 * fine grid also finds the highest level, colouring reads the grid, and the contour levels are set
 * from that highest level. Seconds times each stage by itself, so the fill can be compared alone
 * as well as within the total. After the timed loop the two fine grids are compared value by
 * value.
 */
#include "KernelTiming.h"
#include "acoustics/calc/SplMapGrid.h"
#include "acoustics/calc/SplOverlayImages.h"

#include "core/Units.h"

#include <QColor>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

// The SPL map of a full-HD side view (1920 x 1080 pixels at 10 mm a pixel) at the
// finest quality: the fine grid of one value a pixel interpolated bicubically from
// the coarse samples as the map does it, cell by cell, its colour image with the
// sample marks, and the contour lines of three levels. Beside it, in the same run, a
// plain kernel that finds each pixel's cell and weighs its 4 x 4 neighbours afresh,
// colours the same image and traces the same lines. Named apart from the other
// benchmarks, which share its build unit.
namespace spl_map_image_bench {

// Row k holds the factors of the k-th power of the fraction, column by column for the four
// neighbours. Halfway between two samples the weights are -1/16, 9/16, 9/16 and -1/16, which add
// up to 1.
const float catmullRom[4][4] = {
    {0.0f, 1.0f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.5f, 0.0f}, {1.0f, -2.5f, 2.0f, -0.5f}, {-0.5f, 1.5f, -1.5f, 0.5f}};

constexpr int pixelsWide = 1920;
constexpr int pixelsHigh = 1080;
constexpr double pixelSize = 10.0;
constexpr int finest = 4;

struct Map {
    Map()
        : rect{-2000.0, -1000.0, pixelsWide * pixelSize, pixelsHigh * pixelSize}
        , layout(zok::splMapLayout(rect, pixelSize, finest, false))
    {
        const int rows = int(layout.distances.size());
        const int columns = int(layout.heights.size());
        // Grid rows follow the distances and columns the heights, so a grid row becomes a pixel
        // column in the picture.
        result.coarse.resize(rows, columns);
        // Two sources over the section, with some ripple.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const float x = layout.distances[size_t(r)] / 1000.0f;
                const float z = layout.heights[size_t(c)] / 1000.0f;
                // Squared distances in metres to sources at (-1, 7) and (12, 6). The 1 added to
                // them below keeps the level finite at the source itself.
                const float near = (x + 1.0f) * (x + 1.0f) + (z - 7.0f) * (z - 7.0f);
                const float far = (x - 12.0f) * (x - 12.0f) + (z - 6.0f) * (z - 6.0f);
                result.coarse.at(r, c) = 120.0f + 10.0f * std::log10(1.0f / (1.0f + near) + 0.5f / (1.0f + far))
                    + 0.5f * std::sin(x) * std::cos(0.7f * z);
            }
        result.xs = layout.distances;
        result.ys = layout.heights;
    }

    // The rectangle must stay declared before the layout, which is computed from it: members are
    // initialised in the order of declaration.
    zok::SplMapRect rect;
    zok::SplMapLayout layout;
    zok::SplResult result;
};

Map& TheMap()
{
    // Built on the first call and kept, since the benchmark library may call the function several
    // times while it settles the iteration count.
    static Map map;
    return map;
}

double Interpolated(Map& map)
{
    // The range starts inside out, so that no level of an earlier iteration lingers in it.
    map.result.minSpl = std::numeric_limits<float>::max();
    map.result.maxSpl = std::numeric_limits<float>::lowest();
    zok::interpolateSplMap(map.result, map.layout, {});
    return map.result.maxSpl;
}

// Every pixel on its own: its cell, the Catmull-Rom weights of its fractions and the
// sum over the 4 x 4 neighbours, with the same range kept.
double Reference(const Map& map, zok::SplGrid& fine)
{
    const int n = map.layout.subSteps;
    const int b = map.layout.border;
    const zok::SplGrid& coarse = map.result.coarse;
    // Cell i reads the samples i - 1 to i + 2, which stay inside the grid with a border of at
    // least one. With 23 rows and a border of 1 the cells run from 1 to 20, and the last reads up
    // to row 22.
    const int lastCellRow = coarse.rows - 2 - b;
    const int lastCellColumn = coarse.columns - 2 - b;
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    for (int row = 0; row < fine.rows; ++row) {
        // With 20 steps a cell and a border of 1, fine row 47 falls in cell 47 / 20 + 1 = 3, at
        // the fraction 7 / 20 = 0.35. The cell never decreases as the row grows, so the loop can
        // stop at the first one past the end.
        const int i = row / n + b;
        if (i > lastCellRow)
            break;
        const float x = float(row % n) / float(n);
        float wx[4];
        // The polynomial is evaluated from the highest power inwards. These weights depend on the
        // row only, while those of the column are worked out again for each pixel.
        for (int k = 0; k < 4; ++k)
            wx[k] = catmullRom[0][k] + x * (catmullRom[1][k] + x * (catmullRom[2][k] + x * catmullRom[3][k]));
        for (int column = 0; column < fine.columns; ++column) {
            const int j = column / n + b;
            if (j > lastCellColumn)
                break;
            const float y = float(column % n) / float(n);
            float wy[4];
            for (int k = 0; k < 4; ++k)
                wy[k] = catmullRom[0][k] + y * (catmullRom[1][k] + y * (catmullRom[2][k] + y * catmullRom[3][k]));
            float value = 0.0f;
            for (int r = 0; r < 4; ++r)
                for (int s = 0; s < 4; ++s)
                    value += wx[r] * wy[s] * coarse.at(i - 1 + r, j - 1 + s);
            fine.at(row, column) = value;
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    return high;
}

// The plain kernel's picture: each pixel's colour, then the marks.
void ReferenceImage(const Map& map, const zok::SplGrid& fine, QImage& image)
{
    for (int c = 0; c < fine.columns; ++c) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(fine.columns - 1 - c));
        for (int r = 0; r < fine.rows; ++r)
            line[r] = splValueColor(fine.at(r, c), 60.0f, 120.0f).rgba();
    }
    // The marks come after the colours, which would otherwise paint over them.
    for (const float u : map.result.xs)
        for (const float z : map.result.ys) {
            int x = 0;
            int y = 0;
            if (zok::splMapSamplePixel(u, z, map.rect, pixelSize, image.width(), image.height(), x, y))
                image.setPixel(x, y, qRgba(0, 0, 0, 255));
        }
}

void BM_SplMapImage(benchmark::State& state)
{
    Map& map = TheMap();
    zok::SplGrid reference;
    reference.resize(map.layout.fineRows, map.layout.fineColumns);
    // Width comes from the grid's rows and height from its columns, matching the turned layout of
    // the grid.
    QImage referenceImage(map.layout.fineRows, map.layout.fineColumns, QImage::Format_ARGB32);
    std::unique_ptr<QImage> image;
    const zok::ContourPen pen{48, true};
    double itemFill = 0.0, referenceFill = 0.0, itemTotal = 0.0, referenceTotal = 0.0;
    for (auto _ : state) {
        double check = 0.0;
        const double fill = Seconds([&] { return Interpolated(map); }, check);
        const double colour = Seconds(
            [&] { return double(zok::buildSplMapImage(map.result, map.rect, pixelSize, 60.0f, 120.0f, image)); },
            check);
        const double lines = Seconds(
            [&] {
                const std::vector<float> levels = zok::splMapContourLevels(2, map.result.maxSpl - 6.0f);
                // The lines go onto a copy, leaving the coloured image as it was; the kernel's
                // side copies too, so both times include it.
                QImage contours = image->copy();
                zok::traceContours(map.result.fine, levels.data(), int(levels.size()), &contours, pen);
                return double(contours.constBits()[0]);
            },
            check);
        benchmark::DoNotOptimize(check);
        const double plainFill = Seconds([&] { return Reference(map, reference); }, check);
        const double plainColour = Seconds(
            [&] {
                ReferenceImage(map, reference, referenceImage);
                return double(referenceImage.constBits()[0]);
            },
            check);
        const double plainLines = Seconds(
            [&] {
                // The levels come from the program's own maximum here as well, so both sides trace
                // the same levels even if their grids differ slightly.
                const std::vector<float> levels = zok::splMapContourLevels(2, map.result.maxSpl - 6.0f);
                QImage contours = referenceImage.copy();
                zok::traceContours(reference, levels.data(), int(levels.size()), &contours, pen);
                return double(contours.constBits()[0]);
            },
            check);
        benchmark::DoNotOptimize(check);
        // The plain kernel's stages are left out of the reported time and enter only through the
        // counters below.
        state.SetIterationTime(fill + colour + lines);
        itemFill += fill;
        referenceFill += plainFill;
        itemTotal += fill + colour + lines;
        referenceTotal += plainFill + plainColour + plainLines;
    }
    double largest = 0.0;
    // Checks the grids as the last iteration left them, outside the timed loop; a large value
    // would mean that the two sides no longer do the same work.
    for (std::size_t i = 0; i < reference.values.size(); ++i)
        largest = std::max(largest, double(std::fabs(map.result.fine.values[i] - reference.values[i])));
    const double pixels = double(state.iterations()) * double(reference.values.size());
    state.counters["item_pixels_per_s"] = pixels / itemTotal;
    state.counters["reference_pixels_per_s"] = pixels / referenceTotal;
    // Ratios of times summed over all iterations: 2 means the program took twice as long as the
    // plain kernel.
    state.counters["fill_x_reference"] = itemFill / referenceFill;
    state.counters["x_reference"] = itemTotal / referenceTotal;
    state.counters["largest_difference_dB"] = largest;
    state.counters["coarse_points"] = double(map.result.coarse.values.size());
}
BENCHMARK(BM_SplMapImage)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace spl_map_image_bench
