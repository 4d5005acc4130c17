// Extension segments that carry an array's coverage a few degrees past the lowest and
// the highest audience it reaches.

#include "model/TargetCoverage.h"

#include "model/SweepFrame.h"

#include <cmath>

namespace zok {

namespace {

constexpr float extensionHalfTurn = 3.1415927f;
constexpr float radiansPerDegree = extensionHalfTurn / 180.0f;
// The module line whose front extensions are half as steep.
constexpr const char* qk5ProductName = "QK5";

// HardExtension takes the default case, as would any value other than the two named; the caller
// sorts NoExtension out beforehand. With qk5 the default drops from 12 to 6 degrees, medium from 6
// to 4 and soft from 3 to 2.
float frontDegrees(int type, bool qk5)
{
    switch (type) {
    case MediumExtension:
        return qk5 ? 4.0f : 6.0f;
    case SoftExtension:
        return qk5 ? 2.0f : 3.0f;
    default:
        return qk5 ? 6.0f : 12.0f;
    }
}

float rearDegrees(int type)
{
    switch (type) {
    case MediumExtension:
        return 4.0f;
    case SoftExtension:
        return 2.0f;
    default:
        return 6.0f;
    }
}

// The lowest or highest end of the hits seen from the array.
struct OuterEnd
{
    bool found = false;
    int surfaceIndex = 0;
    Point3D point;
    float elevation = 0.0f;
};

float distanceFrom(float height, const Point3D& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y + (p.z - height) * (p.z - height));
}

// The point at the distance from (0, height) seen under the elevation.
Point3D seenAt(float distance, float elevation, float height)
{
    Point3D p(distance, 0.0f, 0.0f);
    // Turned about the origin first and lifted afterwards; the other way round, the array's height
    // would be turned along with the point.
    p.rotate(0.0f, elevation, 0.0f);
    p.z += height;
    return p;
}

void addExtension(SurfaceHitList& hits, const OuterEnd& end, float height, float from, float to)
{
    // Both ends of the segment lie at this distance from the array, so it is a chord of the circle
    // through the outermost point. At distance 0 it would have no length.
    const float distance = distanceFrom(height, end.point);
    if (!end.found || distance == 0.0f)
        return;
    SurfaceHit extension;
    extension.flag = SurfaceHit::Extension;
    extension.surfaceIndex = end.surfaceIndex;
    extension.start = seenAt(distance, from, height);
    extension.end = seenAt(distance, to, height);
    insertSurfaceHit(hits, extension);
}

} // namespace

void extendTargetCoverage(SurfaceHitList& hits, const ArrayAim& aim, int frontType, int rearType)
{
    if ((frontType == NoExtension && rearType == NoExtension) || hits.empty())
        return;
    OuterEnd lowest;
    lowest.elevation = extensionHalfTurn;
    OuterEnd highest;
    highest.elevation = -extensionHalfTurn;
    // The search ends before anything is inserted, since addExtension changes the list walked
    // here. Flags are not looked at, so extensions already in the list count as hits.
    for (const SurfaceHit& hit : hits) {
        const float startElevation = elevationFrom(aim.z, hit.start);
        const float endElevation = elevationFrom(aim.z, hit.end);
        // Settles hits whose two ends are seen under the same elevation: the nearer end counts as
        // the lower, the farther as the higher. With ends at distances 5 and 9, the front
        // extension starts from 5 and the rear one from 9.
        const bool startIsNearer = distanceFrom(aim.z, hit.start) <= distanceFrom(aim.z, hit.end);
        const bool startIsLower =
            startElevation < endElevation || (startElevation == endElevation && startIsNearer);
        const bool startIsHigher =
            startElevation > endElevation || (startElevation == endElevation && !startIsNearer);
        const float lowerElevation = startIsLower ? startElevation : endElevation;
        const float higherElevation = startIsHigher ? startElevation : endElevation;
        if (lowerElevation < lowest.elevation)
            lowest = {true, hit.surfaceIndex, startIsLower ? hit.start : hit.end, lowerElevation};
        if (higherElevation > highest.elevation)
            highest = {true, hit.surfaceIndex, startIsHigher ? hit.start : hit.end, higherElevation};
    }
    if (frontType != NoExtension) {
        const float below = frontDegrees(frontType, aim.productName == qk5ProductName) * radiansPerDegree;
        addExtension(hits, lowest, aim.z, lowest.elevation - below, lowest.elevation);
    }
    if (rearType != NoExtension) {
        const float above = rearDegrees(rearType) * radiansPerDegree;
        // Runs upward from the highest hit: at elevation 0.2 a hard rear extension of 6 degrees
        // ends near 0.305 radians.
        addExtension(hits, highest, aim.z, highest.elevation, highest.elevation + above);
    }
}

} // namespace zok
