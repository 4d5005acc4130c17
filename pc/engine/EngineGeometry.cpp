/*
 * Computes distances, slopes and crossing points in the plane, and searches, counts and reduces
 * lists of numbers. The functions keep no state and hand results back by value or through
 * reference arguments. IntersectLinesAtAngles builds on the others: it turns each point and angle
 * into a slope and intercept, then intersects the two, with vertical lines taken aside because
 * they have no slope.
 */
#include "engine/EngineGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double degreesPerRadian = 57.29577951308232;
constexpr double radiansPerDegree = 0.017453292519943295;
constexpr double piRadians = 3.141592653589793;
constexpr double straightAngleDegrees = 180.0;
constexpr double verticalCosine = 1e-15;
// The length along a line to the second point that gives its slope.
constexpr double directionLength = 10.0;

bool IsVertical(double angle)
{
    // In doubles the cosine of 90 degrees comes out near 6e-17, not 0, so the test needs a small
    // threshold.
    return std::fabs(std::cos(angle * piRadians / straightAngleDegrees)) < verticalCosine;
}

}

void CartesianToPolar(double x1, double y1, double x2, double y2, double& distance, double& angle)
{
    distance = std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
    // The direction runs from point 2 to point 1, within -180 to 180 degrees: (3, 4) seen from (0,
    // 0) gives distance 5 and angle 53.13.
    angle = std::atan2(y1 - y2, x1 - x2) * degreesPerRadian;
}

bool LineFromPoints(double x1, double y1, double x2, double y2, double& slope, double& intercept)
{
    if (x1 == x2)
        return false;
    slope = (y2 - y1) / (x2 - x1);
    intercept = y2 - slope * x2;
    return true;
}

void LineFromPointAngle(double x, double y, double angle, double& slope, double& intercept)
{
    const double theta = angle * radiansPerDegree;
    // Adding and subtracting the point rounds the differences to the precision of its coordinates,
    // so a plain tangent could differ in the last digits. The angle must not be vertical, where
    // the divisor is zero or nearly so.
    slope = ((directionLength * std::sin(theta) + y) - y) / ((directionLength * std::cos(theta) + x) - x);
    intercept = y - slope * x;
}

PlanePoint IntersectLines(double slope1, double intercept1, double slope2, double intercept2)
{
    const double x = (intercept2 - intercept1) / (slope1 - slope2);
    return PlanePoint{x, slope1 * x + intercept1};
}

PlanePoint IntersectLinesAtAngles(PlanePoint point1, double angle1, PlanePoint point2, double angle2)
{
    double slope1 = 0.0;
    double intercept1 = 0.0;
    double slope2 = 0.0;
    double intercept2 = 0.0;
    const bool vertical1 = IsVertical(angle1);
    const bool vertical2 = IsVertical(angle2);
    if (!vertical1)
        LineFromPointAngle(point1.x, point1.y, angle1, slope1, intercept1);
    if (!vertical2)
        LineFromPointAngle(point2.x, point2.y, angle2, slope2, intercept2);
    // For (0, 0) at 45 degrees and (10, 0) at 135 the slopes are 1 and -1 and the intercepts 0 and
    // 10, which gives (5, 5).
    if (!vertical1 && !vertical2)
        return IntersectLines(slope1, intercept1, slope2, intercept2);
    if (vertical1)
        return PlanePoint{point1.x, slope2 * point1.x + intercept2};
    return PlanePoint{point2.x, slope1 * point2.x + intercept1};
}

int ReverseValues(double* values, int n)
{
    if (n > 0)
        std::reverse(values, values + n);
    return n;
}

double MaxValue(const double* values, int n)
{
    float m = -FLT_MAX;
    for (int i = 0; i < n; ++i)
        m = std::max(m, static_cast<float>(values[i]));
    return m;
}

double MinValue(const double* values, int n)
{
    float m = FLT_MAX;
    for (int i = 0; i < n; ++i)
        m = std::min(m, static_cast<float>(values[i]));
    return m;
}

double MinOfList(const std::vector<double>& values)
{
    return MinValue(values.data(), static_cast<int>(values.size()));
}

int FindNearValue(const std::vector<double>& values, double value, double tolerance)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The comparison is strict, so a tolerance of 0 finds nothing, not even an equal value.
        if (std::fabs(values[i] - value) < tolerance)
            return static_cast<int>(i);
    }
    return -1;
}

int CountNearValues(
    const std::vector<double>& values, const std::vector<double>& probes, std::vector<double>& out, double tolerance)
{
    const float t = static_cast<float>(tolerance);
    out.clear();
    for (double probe : probes)
        out.push_back(static_cast<double>(
            std::count_if(values.begin(), values.end(), [&](double v) { return std::fabs(v - probe) <= t; })));
    return 0;
}

int AppendDistinctValues(const std::vector<double>& values, std::vector<double>& out, double tolerance)
{
    for (double v : values) {
        // Values kept earlier in this loop count too, so order matters: 0, 6, 12 with tolerance 7
        // and an empty out keeps 0 and 12.
        if (std::none_of(out.begin(), out.end(), [&](double o) { return std::fabs(o - v) <= tolerance; }))
            out.push_back(v);
    }
    return static_cast<int>(out.size());
}
