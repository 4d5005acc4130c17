#pragma once

#include "acoustics/calc/SplCalcItemData.h"

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace zok {

// One grid of an SPL result: its two sizes and its values.
struct cacheVec {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::vector<float> values;
};

// The SPL result of one audience surface or of the SPL map: three value lists, two
// grids and the range of the SPL in dB.
struct SplCache {
    std::vector<float> first;
    std::vector<float> second;
    std::vector<float> third;
    cacheVec firstGrid;
    cacheVec secondGrid;
    float minimum = std::numeric_limits<float>::max();
    float maximum = std::numeric_limits<float>::lowest();
};

// Invalidation bit that clears the SPL results of the surface and map records.
constexpr int invalidateSplResult = 8;

// An audience surface's results in one calculation thread: its SPL and the samples
// along the line where the section plane cuts it.
class DVQuadSurfaceData : public SplCalcItemData
{
public:
    void reset() override
    {
        spl = SplCache();
        splValid = false;
        sideValid = false;
        sideSamples.clear();
    }
    void invalidate(int flags) override
    {
        if (flags & invalidateSplResult)
            splValid = false;
    }

    SplCache spl;
    bool splValid = false;
    bool sideValid = false;
    // Position along the side (0 to 1) and SPL in dB.
    std::vector<std::pair<float, float>> sideSamples;
};

// The venue's SPL map in one calculation thread.
class DVSPLMapData : public SplCalcItemData
{
public:
    void reset() override
    {
        spl = SplCache();
        resultValid = false;
    }
    void invalidate(int flags) override
    {
        if (flags & invalidateSplResult)
            resultValid = false;
    }

    SplCache spl;
    bool resultValid = false;
};

} // namespace zok
