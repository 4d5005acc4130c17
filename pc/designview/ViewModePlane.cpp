/*
 * Builds a mode's plane from four corners listed in order round a large rectangle; the
 * cross-section marker, when there is one, supplies the point and the slice angle.
 */
#include "designview/ViewModePlane.h"

#include "designview/ViewMode.h"

#include "model/SplPosition.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr float extent = 1e6f;
constexpr float halfPi = 1.5707964f;
// A slice angle this close to a right angle, relatively, runs exactly along y.
constexpr float rightAngleTolerance = 1e-4f;

} // namespace

Plane3D viewModePlane(const Point3D& p, int mode, float angle)
{
    const float e = extent;
    switch (mode) {
    case ViewMode::Front:
        return {{p.x, e, e}, {p.x, e, -e}, {p.x, -e, -e}, {p.x, -e, e}};
    case ViewMode::Side:
        return {{e, p.y, e}, {e, p.y, -e}, {-e, p.y, -e}, {-e, p.y, e}};
    case ViewMode::Slice: {
        Point3D d(e, 0.0f, e);
        const float magnitude = std::fabs(angle);
        // Turned in floats, a right angle would leave a stray x.
        if (angle != 0.0f && std::fabs(halfPi - magnitude) <= std::min(magnitude, halfPi) * rightAngleTolerance)
            d = Point3D(0.0f, std::copysign(e, angle), e);
        else if (angle != 0.0f)
            d.rotate(0.0f, 0.0f, angle);
        // The corners lie at p plus and minus d, so the plane holds the vertical through p; at
        // angle 0 it runs along x. The heights are centred on 0, so p.z plays no part.
        return {{p.x + d.x, p.y + d.y, d.z},
                {p.x + d.x, p.y + d.y, -d.z},
                {p.x - d.x, p.y - d.y, -d.z},
                {p.x - d.x, p.y - d.y, d.z}};
    }
    // Free, Top and unknown modes share the floor at height 0, whatever the point and angle.
    default:
        return {{-e, e, 0.0f}, {-e, -e, 0.0f}, {e, -e, 0.0f}, {e, e, 0.0f}};
    }
}

Plane3D crossSectionPlane(int mode, const SplPosition* position)
{
    if (!position)
        return viewModePlane(Point3D(), mode, 0.0f);
    return viewModePlane(position->planePoint(mode), mode, mode == ViewMode::Slice ? position->rotXY() : 0.0f);
}

} // namespace zok
