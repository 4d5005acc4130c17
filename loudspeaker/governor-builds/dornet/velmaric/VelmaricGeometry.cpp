#include "governor-builds/dornet/velmaric/Velmaric.h"

#include <cmath>

namespace {

// A line's slope is taken from a second point this far along it.
const double velmaricGeometry_slopeReach = 10.0;
const double velmaricGeometry_slopeRadiansPerDegree = 0.017453292519943295;
const double velmaricGeometry_pi = 3.14159265358979323846;
const double velmaricGeometry_halfCircleDegrees = 180.0;
// Below this cosine a line counts as vertical.
const double velmaricGeometry_verticalCosine = 1e-15;

struct VelmaricLine {
    double slope;
    double offset;
    bool vertical;
};

VelmaricLine velmaricGeometry_Line(double x, double y, double angle)
{
    const double radians = angle * velmaricGeometry_slopeRadiansPerDegree;
    VelmaricLine line;
    line.slope = ((y + velmaricGeometry_slopeReach * std::sin(radians)) - y)
                 / ((x + velmaricGeometry_slopeReach * std::cos(radians)) - x);
    line.offset = y - x * line.slope;
    line.vertical = std::fabs(std::cos(angle * velmaricGeometry_pi / velmaricGeometry_halfCircleDegrees))
                    < velmaricGeometry_verticalCosine;
    return line;
}

} // namespace

VelmaricComplex Velmaric_ComplexMultiply(VelmaricComplex a, VelmaricComplex b)
{
    return VelmaricComplex{a.re * b.re - a.im * b.im, a.re * b.im + b.re * a.im};
}

VelmaricPoint Velmaric_RotateXZ(VelmaricPoint point, double angle)
{
    const VelmaricComplex turned =
        Velmaric_ComplexMultiply(VelmaricComplex{point.x, point.z}, VelmaricComplex{std::cos(angle), std::sin(angle)});
    return VelmaricPoint{turned.re, point.y, turned.im};
}

VelmaricPoint Velmaric_ScaleVector(VelmaricPoint point, double scale)
{
    return VelmaricPoint{point.x * scale, point.y * scale, point.z * scale};
}

VelmaricComplex Velmaric_IntersectLines(double x1, double y1, double angle1, double x2, double y2, double angle2)
{
    const VelmaricLine first = velmaricGeometry_Line(x1, y1, angle1);
    const VelmaricLine second = velmaricGeometry_Line(x2, y2, angle2);
    if (first.vertical)
        return VelmaricComplex{x1, x1 * second.slope + second.offset};
    if (second.vertical)
        return VelmaricComplex{x2, x2 * first.slope + first.offset};
    const double x = (second.offset - first.offset) / (first.slope - second.slope);
    return VelmaricComplex{x, x * first.slope + first.offset};
}
