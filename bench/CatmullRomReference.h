#pragma once

#include "KernelTiming.h"
#include "acoustics/calc/SplResult.h"

#include <benchmark/benchmark.h>

#include <cmath>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

// The plain kernel the SPL grid fills are measured against: every fine point on its
// own, its cell (h fine points a side, one coarse point before the first cell), the
// Catmull-Rom weights of its fractions and the sum over the 4 x 4 neighbours, with
// the range kept. Gives the highest value.
inline double catmullRomReference(const zok::SplGrid& coarse, int h, int rows, int columns, std::vector<float>& fine)
{
    static const float catmullRom[4][4] = {
        {0.0f, 1.0f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.5f, 0.0f}, {1.0f, -2.5f, 2.0f, -0.5f}, {-0.5f, 1.5f, -1.5f, 0.5f}};
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    for (int row = 0; row < rows; ++row) {
        const int r = row / h + 1;
        const float x = float(row % h) / float(h);
        for (int column = 0; column < columns; ++column) {
            const int c = column / h + 1;
            const float y = float(column % h) / float(h);
            float wx[4], wy[4];
            for (int i = 0; i < 4; ++i) {
                wx[i] = catmullRom[0][i] + x * (catmullRom[1][i] + x * (catmullRom[2][i] + x * catmullRom[3][i]));
                wy[i] = catmullRom[0][i] + y * (catmullRom[1][i] + y * (catmullRom[2][i] + y * catmullRom[3][i]));
            }
            float value = 0.0f;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    value += wx[i] * wy[j] * coarse.at(r - 1 + i, c - 1 + j);
            fine[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column)] =
                value;
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    return high;
}

// Times a grid fill (its manual time) beside the reference kernel, each round once,
// and counts the points per second of both, their ratio and the largest difference
// between the fine grid and the reference's.
template <class Fill, class Reference>
void timeAgainstReference(benchmark::State& state, Fill fill, Reference plain, const std::vector<float>& fine,
                          const std::vector<float>& reference)
{
    double itemTotal = 0.0;
    double referenceTotal = 0.0;
    for (auto _ : state) {
        double itemCheck = 0.0;
        double referenceCheck = 0.0;
        const double item = Seconds(fill, itemCheck);
        const double other = Seconds(plain, referenceCheck);
        benchmark::DoNotOptimize(itemCheck);
        benchmark::DoNotOptimize(referenceCheck);
        state.SetIterationTime(item);
        itemTotal += item;
        referenceTotal += other;
    }
    double largest = 0.0;
    for (std::size_t i = 0; i < reference.size() && i < fine.size(); ++i)
        largest = std::max(largest, double(std::fabs(fine[i] - reference[i])));
    const double points = static_cast<double>(state.iterations()) * static_cast<double>(reference.size());
    state.counters["item_points_per_s"] = points / itemTotal;
    state.counters["reference_points_per_s"] = points / referenceTotal;
    state.counters["x_reference"] = itemTotal / referenceTotal;
    state.counters["largest_difference_dB"] = largest;
}
