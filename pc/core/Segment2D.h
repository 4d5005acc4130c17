#pragma once

#include "core/Point3D.h"

#include <cmath>
#include <cstdint>

namespace zok {

// A segment of the 2-D shadowing with the id of the edge it belongs to, which the
// sweeps carry through to the visible pieces.
struct Segment2D
{
    std::int32_t id = 0;
    std::uint8_t flag = 0;
    Point2D start;
    Point2D end;
};

inline bool hasFiniteEnds(const Segment2D& s)
{
    return std::isfinite(s.start.x) && std::isfinite(s.start.y) && std::isfinite(s.end.x) && std::isfinite(s.end.y);
}

} // namespace zok
