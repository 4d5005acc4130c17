#pragma once

#include "core/Line3D.h"

#include <vector>

namespace zok {
namespace geometry {

// Compares points of a vertical section (x and z count) by their angle about the
// viewpoint, ties optionally by distance.
struct AngleOrder
{
    bool operator()(const Point3D& p, const Point3D& q) const;

    Point3D viewpoint;
    bool tiesByDistance = false;
};

// Orders lines of a section by the angle of their start about the viewpoint, ties by
// the start's distance; orient first turns a line to start at its smaller angle.
struct LineOrder
{
    void orient(Line3D& line) const;
    bool operator()(const Line3D& a, const Line3D& b) const;

    Point3D viewpoint;
};

// The older shadowing: trims, splits and drops the section's lines until none hides
// part of another as seen from viewpoint. Points it makes lie at y = 0. When the
// lines do not settle before they number ten times the input, or within a bounded
// number of passes, the input comes back unchanged.
std::vector<Line3D> trimShadowedLines(const std::vector<Line3D>& lines, const Point3D& viewpoint);

} // namespace geometry
} // namespace zok
