/*
 * Tries the ray against the quads one after another and keeps the crossing with the smallest
 * distance along it.
 */
#include "designview/QuadPick.h"

#include <cmath>

namespace zok {

namespace {

// A shift this small leaves the quads where they are.
constexpr float quadShiftTolerance = 1.0f;

} // namespace

bool nearestQuadHit(const std::vector<Plane3D>& quads, const Point3D& offset, const Line3D& ray, Point3D* point,
                    float* distance)
{
    const bool shifted = std::fabs(offset.x) > quadShiftTolerance || std::fabs(offset.y) > quadShiftTolerance;
    bool found = false;
    for (const Plane3D& quad : quads) {
        Point3D hit;
        float along = 0.0f;
        const Plane3D placed = shifted ? quad.translated(offset) : quad;
        // The found test comes first because the caller's distance may hold anything until a first
        // hit is stored; on equal distances the earlier quad stays.
        if (placed.intersectLine(ray, hit, along, true, false) && (!found || along < *distance)) {
            found = true;
            *point = hit;
            *distance = along;
        }
    }
    return found;
}

} // namespace zok
