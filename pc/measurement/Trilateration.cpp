/*
 * Locates a point from three delays: locateFromDelays turns them into sphere radii,
 * solveSphereIntersection finds a common point of the spheres, and chooseMirrorImage picks between
 * two such points. Three spheres generally meet in two points, mirrored in the plane of their
 * centres, so the solver runs once for each root. No state is kept between calls.
 */
#include "measurement/Trilateration.h"

#include <cmath>

namespace zok {

namespace {

// Kelvin offset and the speed at 0 degrees that the program has always used.
constexpr double zeroCelsiusKelvin = 273.0;
constexpr double speedAtZero = 331.4;

// In metres, so a nudge moves a coordinate by a third of a millimetre at most.
const double nudgeSecond[3] = {0.0001, 0.0002, 0.0003};
const double nudgeThird[3] = {0.00011, 0.00022, 0.00033};

} // namespace

double speedOfSound(float temperature)
{
    // At 20 degrees this is 331.4 * sqrt(293 / 273), about 343.3 m/s.
    return speedAtZero * std::sqrt((double(temperature) + zeroCelsiusKelvin) / zeroCelsiusKelvin);
}

bool solveSphereIntersection(const double p1[3], const double p2[3], const double p3[3], double r1, double r2,
                             double r3, int selector, double out[3])
{
    double second[3];
    double third[3];
    for (int i = 0; i < 3; ++i) {
        // With p1 and p2 both at x = 0, a1 becomes 0.0001; left at 0 it would end the solve below.
        second[i] = p2[i] == 0.0 ? nudgeSecond[i] : p2[i];
        third[i] = p3[i] == 0.0 ? nudgeThird[i] : p3[i];
    }
    // Both centres relative to the first, so x, y and z below are relative to p1 too.
    const double a1 = second[0] - p1[0], a2 = second[1] - p1[1], a3 = second[2] - p1[2];
    const double b1 = third[0] - p1[0], b2 = third[1] - p1[1], b3 = third[2] - p1[2];
    // Subtracting two sphere equations cancels the squares and leaves a plane: 2 (a1 x + a2 y + a3
    // z) = sa, and likewise for sb.
    const double sa = a1 * a1 + a2 * a2 + a3 * a3 + r1 * r1 - r2 * r2;
    const double sb = b1 * b1 + b2 * b2 + b3 * b3 + r1 * r1 - r3 * r3;

    // y = (ky + ly z) and x = (kx + lx z), from the two planes.
    const double yDivisor = 2.0 * (a1 * b2 - a2 * b1);
    // yDivisor is twice the z part of A × B; it is zero when the plane of the centres contains the
    // z direction.
    if (yDivisor == 0.0 || a1 == 0.0)
        return false;
    const double ky = (a1 * sb - b1 * sa) / yDivisor;
    const double ly = 2.0 * (a3 * b1 - a1 * b3) / yDivisor;
    const double kx = (sa - 2.0 * a2 * ky) / (2.0 * a1);
    const double lx = (-2.0 * a2 * ly - 2.0 * a3) / (2.0 * a1);

    // x² + y² + z² = r1²: a z² + b z + c = 0, a proportional to |A × B|².
    const double a = lx * lx + ly * ly + 1.0;
    const double b = 2.0 * (kx * lx + ky * ly);
    const double c = kx * kx + ky * ky - r1 * r1;
    const double cross1 = a2 * b3 - a3 * b2, cross2 = a3 * b1 - a1 * b3, cross3 = a1 * b2 - a2 * b1;
    if (cross1 * cross1 + cross2 * cross2 + cross3 * cross3 == 0.0)
        return false;
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0.0)
        return false;
    const double root = std::sqrt(discriminant);
    // a is at least 1, so the minus sign gives the smaller z.
    const double z = selector == 0 ? (-b - root) / (2.0 * a) : (-b + root) / (2.0 * a);
    const double y = (a1 * sb - b1 * sa + 2.0 * z * (a3 * b1 - a1 * b3)) / yDivisor;
    const double x = (sa - 2.0 * a2 * y - 2.0 * a3 * z) / (2.0 * a1);
    out[0] = p1[0] + x;
    out[1] = p1[1] + y;
    out[2] = p1[2] + z;
    return true;
}

bool locateFromDelays(const Point3D positionsMm[3], const double delaysMs[3], float temperature, Point3D& location)
{
    const double c = speedOfSound(temperature);
    double centres[3][3];
    double radii[3];
    for (int i = 0; i < 3; ++i) {
        centres[i][0] = double(positionsMm[i].x / 1000.0f);
        centres[i][1] = double(positionsMm[i].y / 1000.0f);
        centres[i][2] = double(positionsMm[i].z / 1000.0f);
        // At 0 degrees a delay of 12.3 ms leaves 10 ms of travel, a radius of about 3.314 m.
        radii[i] = (delaysMs[i] - trilaterationLatencyMs) * c / 1000.0;
    }
    // A failed solve leaves these values, whose negative x makes chooseMirrorImage take the second
    // and return its false.
    double first[3] = {-9999.0, -9999.9, -9999.9};
    double second[3] = {-9999.0, -9999.9, -9999.9};
    const bool firstSolved =
        solveSphereIntersection(centres[0], centres[1], centres[2], radii[0], radii[1], radii[2], 0, first);
    const bool secondSolved =
        solveSphereIntersection(centres[0], centres[1], centres[2], radii[0], radii[1], radii[2], 1, second);
    return chooseMirrorImage(first, firstSolved, second, secondSolved, location);
}

bool chooseMirrorImage(const double first[3], bool firstSolved, const double second[3], bool secondSolved,
                       Point3D& location)
{
    // x values of 1.5 and -0.4 take the first; 1.5 and 0.4 take the second.
    const bool takeFirst = first[0] >= 0.0 && second[0] < 0.0;
    const double* chosen = takeFirst ? first : second;
    // Written even when the chosen solve failed, so the result must be checked before the point is
    // used.
    location = Point3D(float(chosen[0]), float(chosen[1]), float(chosen[2]));
    return takeFirst ? firstSolved : secondSolved;
}

} // namespace zok
