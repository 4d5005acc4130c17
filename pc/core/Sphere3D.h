#pragma once

#include "core/Line3D.h"

#include <vector>

namespace zok {

// A sphere for picking and dragging; lines are infinite, points come nearer first
// along the line's direction.
class Sphere3D
{
public:
    Sphere3D(float radius, const Point3D& centre) : radius(radius), centre(centre) {}
    Sphere3D(const Sphere3D&) = default;
    Sphere3D& operator=(const Sphere3D&) = default;
    virtual ~Sphere3D();

    // The discriminant r^2 + b^2 - |start - centre|^2 of the line against the sphere,
    // with b the start's offset along the unit direction (zero for a zero line).
    static float lineTerms(const Line3D& line, const Point3D& centre, float radius, float& b,
                           Point3D& direction);

    // 0 for a miss (nothing written), 1 for a touching line (near only), 2 otherwise.
    int intersectLine(const Line3D& line, Point3D& nearPoint, Point3D& farPoint) const;
    int lineHitCount(const Line3D& line) const;
    // Appends the points; false for a miss.
    bool appendLineHits(const Line3D& line, std::vector<Point3D>& points) const;

    float radius = 0.0f;
    Point3D centre;
};

} // namespace zok
