#pragma once

#include "core/Plane3D.h"

#include <vector>

namespace zok {

class Surface;

// A point where an array's coverage meets the audience, with the direction from the
// array in which it was found (radians).
struct CoveragePoint
{
    Point3D point;
    float azimuth = 0.0f;
    float elevation = 0.0f;
};

// What of the venue an array covers: a horizontal sector about its aim, the plan
// distances from it and, while the height band is active, the heights.
struct CoverageWindow
{
    float aim = 0.0f;
    float positive = 0.0f;
    float negative = 0.0f;
    float start = 0.0f;
    float end = 0.0f;
    bool heightBand = false;
    float startZ = 0.0f;
    float endZ = 0.0f;
};

// The polygons of the surfaces that take part: the listening planes of the audience
// surfaces, in the order given; scaled, each corner multiplied (about the venue's
// origin) by the surface's audience priority.
std::vector<Plane3D> audiencePolygons(const std::vector<Surface*>& surfaces, bool scale);

// A fan of rays from origin, in rows from straight up downwards by the elevation
// step and in each row all round from the aim by the azimuth step (degrees), each
// ray 1,000 m long: the nearest hit of every ray that meets a polygon, in ray order.
// The rays are cast in parallel. A step that is not positive or finer than a tenth of
// a degree casts no rays.
std::vector<CoveragePoint> castCoverageRays(const Point3D& origin, float aim, float azimuthStep,
                                            float elevationStep, const std::vector<Plane3D>& polygons);

// The hits within the window: from its start up to, not including, its end in plan,
// within the heights, and within the sector with a tolerance of 1e-6 rad. Tested in
// parallel; the order stays.
std::vector<CoveragePoint> hitsWithinCoverage(const std::vector<CoveragePoint>& hits, const Point3D& origin,
                                              const CoverageWindow& window);

// Whether the bearing, moved by whole turns, lies within the window's sector.
bool bearingWithinCoverage(float bearing, const CoverageWindow& window);

// Along every azimuth of the fan that lies within the sector, a vertical strip from
// the window's start to its end cuts the polygons, held within the heights while the
// band is active: the two ends of each cut are appended.
void appendCoverageStrips(const Point3D& origin, float azimuthStep, const CoverageWindow& window,
                          const std::vector<Plane3D>& polygons, std::vector<CoveragePoint>& out);

} // namespace zok
