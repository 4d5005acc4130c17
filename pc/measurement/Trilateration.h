#pragma once

#include "core/Point3D.h"

namespace zok {

// The measurement chain's latency that every measured delay carries: the
// single-precision 2.3 ms, widened.
constexpr double trilaterationLatencyMs = double(2.3f);

// The speed of sound in metres per second at the air temperature in degrees
// Celsius.
double speedOfSound(float temperature);

// The point whose distances from the three centres are the three radii
// (metres), the smaller (selector 0) or larger (1) root in z. Fails, writing
// nothing, for centres on one line, spheres that do not meet and the other
// degenerate cases; exact zeros of the second and third centre are nudged.
bool solveSphereIntersection(const double p1[3], const double p2[3], const double p3[3], double r1, double r2,
                             double r3, int selector, double out[3]);

// The first solution only when its x is at least 0 and the second's is
// below 0 (a NaN is neither), else the second; the chosen solve's success.
bool chooseMirrorImage(const double first[3], bool firstSolved, const double second[3], bool secondSolved,
                       Point3D& location);

// The microphone from the three modules' positions (millimetres) and their
// mean delays (milliseconds): the mirror image with x >= 0 when the first
// root gives one and the second does not, else the second. The point is in
// metres.
bool locateFromDelays(const Point3D positionsMm[3], const double delaysMs[3], float temperature, Point3D& location);

} // namespace zok
