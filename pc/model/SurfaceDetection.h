#pragma once

#include "core/Point3D.h"

#include <vector>

namespace zok {

// The debug switches of the venue detection; outside internal mode always the
// defaults.
struct SurfaceDetectionSettings
{
    static constexpr double defaultStepDegrees = 5.0;

    // "debug/SurfaceDetection/stepSize", "WideDetectionFix" and "shadowing" in internal
    // mode. A step that is no positive number keeps the default, since it would
    // divide by zero or never end.
    static SurfaceDetectionSettings read();

    double stepRadians() const;

    // The azimuth step between the sweep planes of a fan.
    double stepDegrees = defaultStepDegrees;
    // Only the visible parts of the hits count, per plane and once more combined.
    bool wideDetectionFix = false;
    // The slice sweep instead of the angular one for the per-plane visibility.
    bool experimentalShadowing = false;
};

// A fan never holds more planes than this: a full turn at a tenth of a degree.
constexpr int maxSweepPlanes = 3601;

// The azimuth offsets from the aim of the sweep planes across a horizontal coverage
// as wide as width: an odd count, one plane per whole step, from -width / 2 to
// width / 2; a single plane at -width / 2 below two steps. None for a width or a step
// that is no number, a negative width or a step that is not positive.
std::vector<float> sweepPlaneOffsets(float width, double stepRadians);

// A crossing of a line with an arc, and its angle at the arc's centre from the arc's
// point, counter-clockwise positive.
struct ArcCrossing
{
    Point3D point;
    float angle = 0.0f;
};

// Where the line through lineStart and lineEnd crosses the circle about centre
// through arcPoint within the angles lower ... upper, in order along the line; all in
// plan, at height 0. A line that only touches the circle, or misses it, crosses
// nothing.
std::vector<ArcCrossing> intersectLineWithArc(const Point3D& centre, const Point3D& arcPoint, float lower,
                                              float upper, const Point3D& lineStart, const Point3D& lineEnd);

} // namespace zok
