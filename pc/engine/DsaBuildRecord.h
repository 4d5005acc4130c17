#pragma once

#include "engine/Vector.h"

#include <cstdint>
#include <vector>

// What the build routine of a steerable array leaves for one tagged cell: the tag
// it belongs to, where the cell and its array stand, how the cell is aimed and the
// coverage path it was aimed along. The loudspeakers of a design carry these
// records back into the array's steering filters.
struct DsaBuildRecord {
    std::int32_t m_nTagAddress = 0;
    std::int32_t m_nSpare = 0;
    std::int32_t m_nTagName = 0;
    std::int32_t m_nSection = 0;
    XFGL::vector m_vCellPos;
    XFGL::vector m_vArrayPos;
    double m_dAimDistance = 0.0;
    double m_dAimAngle = 0.0;
    std::vector<XFGL::vector> m_vPath;
};
