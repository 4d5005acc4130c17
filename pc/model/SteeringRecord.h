#pragma once

#include "core/Point3D.h"

namespace zok {

namespace node {
class BaseNode;
}

// What the steering design stored for one steerable item and one target. The item
// keeps it and compares it; its meaning belongs to the steering design.
struct SteeringRecord
{
    bool operator==(const SteeringRecord& other) const
    {
        return position == other.position && target == other.target && heightOffset == other.heightOffset
               && aimOffset == other.aimOffset && start == other.start && end == other.end;
    }
    bool operator!=(const SteeringRecord& other) const { return !(*this == other); }

    // The item's number among the steerable items.
    int position = 0;
    // Compared by identity only.
    const node::BaseNode* target = nullptr;
    float heightOffset = 0.0f;
    double aimOffset = 0.0;
    Point3D start;
    Point3D end;
};

} // namespace zok
