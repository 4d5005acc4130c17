#include "model/FohPlacement.h"

#include "model/Surface.h"

#include <cmath>

namespace zok {

namespace {

bool sameMillimetre(const Point3D& a, const Point3D& b)
{
    return std::round(a.x) == std::round(b.x) && std::round(a.y) == std::round(b.y)
           && std::round(a.z) == std::round(b.z);
}

} // namespace

void FohPlacement::setPosition(const Surface* surface, const Point3D& point)
{
    if (sameMillimetre(point, position_))
        return;
    position_ = point;
    if (surface) {
        const Plane3D polygon = surface->polygon();
        position_ = polygon.clampPoint(position_);
        fractions_ = polygon.fractionsOf(position_);
    } else {
        position_.z = 0.0f;
    }
    changed_ = true;
}

void FohPlacement::update(const Surface* surface)
{
    if (!surface)
        return;
    const Plane3D polygon = surface->polygon();
    const Point3D& c0 = polygon.corner(0);
    const Point3D& c1 = polygon.corner(1);
    const Point3D& c2 = polygon.corner(2);
    const Point3D& c3 = polygon.corner(3);
    const Point3D a = c0 + (c3 - c0) * fractions_.x;
    const Point3D b = c1 + (c2 - c1) * fractions_.x;
    const Point3D p = a + (b - a) * fractions_.y;
    const Point3D n = polygon.normal();
    if (p != position_ || n != normal_) {
        position_ = p;
        normal_ = n;
        changed_ = true;
    }
}

} // namespace zok
