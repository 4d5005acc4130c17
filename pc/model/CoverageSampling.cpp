/*
 * Finds the points where an array's coverage meets the audience, in two ways. audiencePolygons
 * turns surfaces into polygons; castCoverageRays sends a fan of rays at polygons and
 * hitsWithinCoverage narrows hits to a window, while appendCoverageStrips cuts polygons along the
 * azimuths in the window's sector. The last two share bearingWithinCoverage for the sector test.
 * The functions keep no state between calls; lengths are in millimetres and angles in radians,
 * except for the steps, which are in degrees.
 */
#include "model/CoverageSampling.h"

#include "core/Units.h"
#include "model/QuadSurface.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zok {

namespace {

constexpr float samplingTurn = 6.2831855f;
constexpr float degreesToRadians = 3.1415927f / 180.0f;
constexpr float straightUp = 90.0f;
constexpr float fullCircle = 360.0f;
constexpr float halfCircle = 180.0f;
// Long enough for any venue.
constexpr float rayLength = 1000000.0f;
constexpr float stripReach = 500000.0f;
constexpr float bearingTolerance = 1e-6f;
// The most azimuths and rows a fan may have: a tenth of a degree.
constexpr float finestFan = 3600.0f;

// How many steps of the size fit into the span; 0 for a step that is no number, not
// positive or finer than the finest fan.
int stepCount(float span, float step)
{
    if (!std::isfinite(step) || step <= 0.0f)
        return 0;
    const float count = std::trunc(span / step);
    // Compared as a float before the conversion, since a tiny step makes count infinite or too
    // large for an int. A remainder is dropped: a step of 100 in 360 gives 3.
    return count <= finestFan ? int(count) : 0;
}

// Runs after the parallel loops and keeps index order, so the result does not depend on how the
// threads shared the work; kept must be as long as items.
template <typename Item>
std::vector<Item> keptItems(const std::vector<Item>& items, const std::vector<char>& kept)
{
    std::vector<Item> out;
    for (size_t i = 0; i < items.size(); ++i)
        if (kept[i])
            out.push_back(items[i]);
    return out;
}

// The corners beyond a height replaced by the nearer end of the polygon's cut at that
// height (the second on a tie).
void replaceCorners(const Plane3D& polygon, float height, bool below, Plane3D& clipped)
{
    Plane3D level;
    for (unsigned i = 0; i < 4; ++i) {
        const Point3D& corner = polygon.corner(int(i));
        level.setCorner(i, {corner.x, corner.y, height});
    }
    Line3D cut;
    if (!level.intersectPlane(polygon, cut, true))
        return;
    for (unsigned i = 0; i < 4; ++i) {
        const Point3D corner = clipped.corner(int(i));
        if (below ? !(corner.z < height) : !(corner.z > height))
            continue;
        clipped.setCorner(i, (corner - cut.start).length() < (corner - cut.end).length() ? cut.start : cut.end);
    }
}

// False for a polygon wholly below or wholly above the band.
bool clipToBand(const Plane3D& polygon, const CoverageWindow& window, Plane3D& clipped)
{
    clipped = polygon;
    if (!window.heightBand)
        return true;
    bool allBelow = true;
    bool allAbove = true;
    for (const Point3D& corner : polygon.corners()) {
        allBelow = allBelow && corner.z < window.startZ;
        allAbove = allAbove && corner.z > window.endZ;
    }
    if (allBelow || allAbove)
        return false;
    // Both cuts are taken from the untouched polygon while the replaced corners gather in clipped,
    // so the second cut does not depend on the first.
    replaceCorners(polygon, window.startZ, true, clipped);
    replaceCorners(polygon, window.endZ, false, clipped);
    return true;
}

} // namespace

std::vector<Plane3D> audiencePolygons(const std::vector<Surface*>& surfaces, bool scale)
{
    std::vector<Plane3D> polygons;
    for (const Surface* surface : surfaces) {
        if (!surface || !surface->isAudience())
            continue;
        Plane3D polygon = surface->listeningPlane();
        if (scale) {
            const auto* quad = dynamic_cast<const QuadSurface*>(surface);
            // A surface that is no QuadSurface counts with factor 1; a priority of 2 moves a
            // corner at (1000, 0, 500) to (2000, 0, 1000).
            const float factor = quad ? float(quad->audiencePriority()) : 1.0f;
            for (unsigned i = 0; i < 4; ++i)
                polygon.setCorner(i, polygon.corner(int(i)) * factor);
        }
        polygons.push_back(polygon);
    }
    return polygons;
}

std::vector<CoveragePoint> castCoverageRays(const Point3D& origin, float aim, float azimuthStep,
                                            float elevationStep, const std::vector<Plane3D>& polygons)
{
    const int azimuths = stepCount(fullCircle, azimuthStep);
    const int rows = stepCount(halfCircle, elevationStep);
    if (polygons.empty() || azimuths == 0 || rows == 0)
        return {};
    // Fits an int: stepCount allows at most 3600 of each, so 12,960,000 rays.
    const int rays = rows * azimuths;
    std::vector<CoveragePoint> nearestHits(static_cast<size_t>(rays));
    // Each ray writes its own slot, so the loop needs no lock. The flags are char because a vector
    // of bool packs neighbours into shared bytes, where parallel writes would race.
    std::vector<char> met(nearestHits.size(), 0);
#pragma omp parallel for schedule(static)
    for (int ray = 0; ray < rays; ++ray) {
        const int row = ray / azimuths;
        const int step = ray % azimuths;
        // A step of 10 gives 18 rows, from 90 down to -80 degrees.
        const float elevation = (straightUp - float(row) * elevationStep) * degreesToRadians;
        const float azimuth = normalizeAngle(float(step) * azimuthStep * degreesToRadians + aim);
        Point3D end(rayLength, 0.0f, 0.0f);
        end.rotate(0.0f, elevation, azimuth);
        const Line3D line(origin, origin + end);
        float nearest = std::numeric_limits<float>::max();
        for (const Plane3D& polygon : polygons) {
            Point3D at;
            float distance = 0.0f;
            // On equal distances the polygon earlier in the list keeps the hit.
            if (polygon.intersectLine(line, at, distance, true, false) && distance < nearest) {
                nearest = distance;
                nearestHits[size_t(ray)] = {at, azimuth, elevation};
                met[size_t(ray)] = 1;
            }
        }
    }
    return keptItems(nearestHits, met);
}

bool bearingWithinCoverage(float bearing, const CoverageWindow& window)
{
    // The bearing is moved, not the window: with bounds 5.7 and 6.7 a bearing of 0.2 becomes 6.483
    // and is inside; 3 becomes 9.283 and is not.
    const float highest = window.aim + window.positive;
    const float lowest = window.aim + window.negative;
    // Whole turns at once: a window far out in turns must not take turn after turn.
    if (bearing - bearingTolerance > highest)
        bearing -= samplingTurn * std::ceil((bearing - bearingTolerance - highest) / samplingTurn);
    if (bearing + bearingTolerance < lowest)
        bearing += samplingTurn * std::ceil((lowest - bearing - bearingTolerance) / samplingTurn);
    return bearing >= lowest - bearingTolerance && bearing <= highest + bearingTolerance;
}

std::vector<CoveragePoint> hitsWithinCoverage(const std::vector<CoveragePoint>& hits, const Point3D& origin,
                                              const CoverageWindow& window)
{
    const int count = int(hits.size());
    std::vector<char> kept(hits.size(), 0);
    // Squares spare a root per hit: an offset of (3000, 4000) gives 25,000,000, inside a window
    // that starts at 5000 and outside one that ends there.
    const float nearest = window.start * window.start;
    const float farthest = window.end * window.end;
#pragma omp parallel for schedule(static)
    for (int i = 0; i < count; ++i) {
        const Point3D& point = hits[size_t(i)].point;
        const Point3D offset = point - origin;
        const float squared = offset.x * offset.x + offset.y * offset.y;
        bool within = nearest <= squared && squared < farthest;
        if (within && window.heightBand)
            within = window.startZ <= point.z && point.z <= window.endZ;
        kept[size_t(i)] = within && bearingWithinCoverage(std::atan2(offset.y, offset.x), window);
    }
    return keptItems(hits, kept);
}

// Unlike the rays, the strips look for no nearest hit: each polygon that is cut adds two ends,
// even where another polygon lies in front. Points go behind those already in out.
void appendCoverageStrips(const Point3D& origin, float azimuthStep, const CoverageWindow& window,
                          const std::vector<Plane3D>& polygons, std::vector<CoveragePoint>& out)
{
    const int azimuths = stepCount(fullCircle, azimuthStep);
    if (azimuths == 0)
        return;
    std::vector<Plane3D> clipped;
    for (const Plane3D& polygon : polygons) {
        Plane3D within;
        if (clipToBand(polygon, window, within))
            clipped.push_back(within);
    }
    for (int step = 0; step < azimuths; ++step) {
        // The same formula as in castCoverageRays, so equal step and aim put strips and rays on
        // the same azimuths.
        const float azimuth = normalizeAngle(float(step) * azimuthStep * degreesToRadians + window.aim);
        if (!bearingWithinCoverage(azimuth, window))
            continue;
        Point3D near(window.start, 0.0f, 0.0f);
        Point3D far(window.end, 0.0f, 0.0f);
        near.rotate(0.0f, 0.0f, azimuth);
        far.rotate(0.0f, 0.0f, azimuth);
        near += origin;
        far += origin;
        // The strip stands upright, 500 m above and below the origin: start 2000, end 10000 and
        // azimuth 0 from (0, 0, 6000) span x 2000 ... 10000 and z -494000 ... 506000.
        const Plane3D strip({near.x, near.y, origin.z - stripReach}, {near.x, near.y, origin.z + stripReach},
                            {far.x, far.y, origin.z + stripReach}, {far.x, far.y, origin.z - stripReach});
        for (const Plane3D& polygon : clipped) {
            Line3D cut;
            if (!strip.intersectPlane(polygon, cut, true))
                continue;
            for (const Point3D& end : {cut.start, cut.end}) {
                // An end straight below the origin has a plan distance of 0; atan2 still gives
                // -pi/2 there, where a quotient would divide by zero.
                const float elevation = std::atan2(end.z - origin.z, std::hypot(end.x - origin.x, end.y - origin.y));
                out.push_back({end, azimuth, elevation});
            }
        }
    }
}

} // namespace zok
