#pragma once

#include "core/Plane3D.h"

namespace zok {

// A circle in space about its axis normal (any length); used for picking handles.
class Circle3D
{
public:
    Circle3D(float radius, const Point3D& centre, const Point3D& normal)
        : radius(radius), centre(centre), normal(normal) {}
    Circle3D(const Circle3D&) = default;
    Circle3D& operator=(const Circle3D&) = default;
    virtual ~Circle3D();

    // Four points of the circle a quarter turn apart, as a quad in the circle's
    // plane. Its orientation follows where the centre lies.
    Plane3D inscribedSquare() const;
    // Where the infinite line crosses the circle's disc; on a miss hit and distance
    // keep the values they came with.
    bool intersectLine(const Line3D& line, Point3D& hit, float& distance) const;

    float radius = 0.0f;
    Point3D centre;
    Point3D normal;
};

} // namespace zok
