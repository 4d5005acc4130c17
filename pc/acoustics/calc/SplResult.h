#pragma once

#include <cstddef>
#include <limits>
#include <vector>

namespace zok {

// A grid of SPL values in dB. On a surface, rows run along its depth (from edge 0-1
// towards edge 2-3) and columns along its long axis (from edge 0-3 towards 1-2).
struct SplGrid
{
    int rows = 0;
    int columns = 0;
    // rows x columns values, row by row.
    std::vector<float> values;

    // Both counts stored and every value 0; a negative count is taken as 0.
    void resize(int rows, int columns);
    // Counts positive and exactly rows x columns values: a grid read from a file
    // may hold anything.
    bool isComplete() const;

    float& at(int row, int column) { return values[index(row, column)]; }
    float at(int row, int column) const { return values[index(row, column)]; }

private:
    std::size_t index(int row, int column) const
    {
        return std::size_t(row) * std::size_t(columns) + std::size_t(column);
    }
};

// One sample of a section profile: position 0 at the start of the cut segment and
// 1 at its end, and the level there.
struct SplProfilePoint
{
    float position = 0.0f;
    float spl = 0.0f;

    bool operator==(const SplProfilePoint& other) const
    {
        return position == other.position && spl == other.spl;
    }
};

// The result of an SPL overlay: the coarse sample points (millimetres, index
// row x coarse.columns + column) with their computed levels, the interpolated grid
// that is drawn, and the range of the drawn values that lie inside the region.
struct SplResult
{
    std::vector<float> xs;
    std::vector<float> ys;
    std::vector<float> zs;
    SplGrid coarse;
    SplGrid fine;
    float minSpl = std::numeric_limits<float>::max();
    float maxSpl = std::numeric_limits<float>::lowest();

    void reset();
};

} // namespace zok
