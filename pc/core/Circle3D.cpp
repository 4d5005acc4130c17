#include "core/Circle3D.h"

namespace zok {

Circle3D::~Circle3D() = default;

Plane3D Circle3D::inscribedSquare() const
{
    Point3D v = normal.cross(centre);
    if (v.length() == 0.0f)
        v.x += 1e-6f;
    const Point3D u1 = v.normalized();
    const Point3D u2 = normal.normalized().cross(u1) * radius;
    return {centre + u1 * radius, centre + u2, centre - u1 * radius, centre - u2};
}

bool Circle3D::intersectLine(const Line3D& line, Point3D& hit, float& distance) const
{
    const Point3D savedHit = hit;
    const float savedDistance = distance;
    if (inscribedSquare().intersectLine(line, hit, distance, false, false)
        && (hit - centre).length() < radius)
        return true;
    hit = savedHit;
    distance = savedDistance;
    return false;
}

} // namespace zok
