#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace zok {

// The dimensions of a derived grid list, kept beside the list.
struct GridCounts
{
    int32_t first = 0;
    int32_t second = 0;
};

// The SPL grid of a surface-like item: the grid positions along both axes, the level
// of each grid point and the per-cell values and indices the item derives from them.
// An empty grid reports no range: minLevel lies above maxLevel.
struct SplGridValues
{
    static constexpr float emptyMinLevel = std::numeric_limits<float>::max();
    static constexpr float emptyMaxLevel = -std::numeric_limits<float>::max();

    // Empties everything; clear keeps the lists' storage, makeEmpty gives it back.
    void makeEmpty();
    void clear();
    // Lists and values of the other; copying a record onto itself changes nothing.
    void copyFrom(const SplGridValues& other);
    // Gives back the storage of the cell values with their dimensions.
    void destroyCellValues();
    void destroyCellIndices();

    std::vector<float> xPositions;
    std::vector<float> yPositions;
    std::vector<float> levels;
    GridCounts cellCounts;
    std::vector<float> cellValues;
    GridCounts indexCounts;
    std::vector<int> cellIndices;
    float minLevel = emptyMinLevel;
    float maxLevel = emptyMaxLevel;
};

} // namespace zok
