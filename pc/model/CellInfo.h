#pragma once

#include "core/Point3D.h"

#include <cstdint>
#include <vector>

// One parametric EQ band of a steerable array's cell: the band's flag and type,
// then gain, frequency and Q.
struct PEQBand {
    bool operator==(const PEQBand& other) const
    {
        return flag == other.flag && type == other.type && gain == other.gain && frequency == other.frequency
            && q == other.q;
    }
    bool operator!=(const PEQBand& other) const { return !(*this == other); }

    std::int32_t flag = 0;
    std::int32_t type = 0;
    float gain = 0.0f;
    float frequency = 0.0f;
    float q = 0.0f;
};

// What the engine computed for one cell of a steerable array module, kept with
// the module's array item: the cell's tag address, tag name and section, where it
// stands (millimetres), its aim angle and two further values, two further
// positions and the cell's EQ bands.
struct CellInfo {
    bool operator==(const CellInfo& other) const
    {
        return tagAddress == other.tagAddress && tagName == other.tagName && section == other.section
            && position == other.position && aimAngle == other.aimAngle && second == other.second
            && third == other.third && secondPosition == other.secondPosition
            && thirdPosition == other.thirdPosition && bands == other.bands;
    }
    bool operator!=(const CellInfo& other) const { return !(*this == other); }

    std::int32_t tagAddress = 0;
    std::int32_t tagName = 0;
    std::int32_t section = 0;
    zok::Point3D position;
    double aimAngle = 0.0;
    double second = 0.0;
    double third = 0.0;
    zok::Point3D secondPosition;
    zok::Point3D thirdPosition;
    std::vector<PEQBand> bands;
};
