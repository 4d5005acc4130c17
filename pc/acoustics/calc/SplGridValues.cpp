/*
 * Empties and copies the grid record of a surface-like item, resetting the dimensions and the
 * level range along with the lists they describe.
 */
#include "acoustics/calc/SplGridValues.h"

namespace zok {

void SplGridValues::clear()
{
    xPositions.clear();
    yPositions.clear();
    levels.clear();
    cellValues.clear();
    cellIndices.clear();
    cellCounts = GridCounts();
    indexCounts = GridCounts();
    minLevel = emptyMinLevel;
    maxLevel = emptyMaxLevel;
}

void SplGridValues::makeEmpty()
{
    // Swapping with a temporary hands it the old storage, which is freed as it dies; clear() on a
    // vector would keep the capacity.
    std::vector<float>().swap(xPositions);
    std::vector<float>().swap(yPositions);
    std::vector<float>().swap(levels);
    destroyCellValues();
    destroyCellIndices();
    minLevel = emptyMinLevel;
    maxLevel = emptyMaxLevel;
}

void SplGridValues::copyFrom(const SplGridValues& other)
{
    if (&other == this)
        return;
    *this = other;
}

void SplGridValues::destroyCellValues()
{
    std::vector<float>().swap(cellValues);
    cellCounts = GridCounts();
}

void SplGridValues::destroyCellIndices()
{
    std::vector<int>().swap(cellIndices);
    indexCounts = GridCounts();
}

} // namespace zok
