#pragma once

#include "core/Point3D.h"

// The coordinates that the x, y and z rows of a position edit one at a time.
enum class PointAxis
{
    X,
    Y,
    Z
};

inline float& coordinate(zok::Point3D& point, PointAxis axis)
{
    return axis == PointAxis::X ? point.x : (axis == PointAxis::Y ? point.y : point.z);
}
