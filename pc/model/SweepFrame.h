#pragma once

#include "model/ArrayAim.h"

namespace zok {

// The sweep frame of an aim: x is the signed horizontal distance from the array along
// its azimuth, y is 0 and z the venue height (not relative to the array).

// The point relative to the aim's plan position, turned by minus its azimuth, at its
// venue height: x along the aim, y across it.
Point3D aimRelative(const ArrayAim& aim, const Point3D& point);
// A point off the aim's vertical plane by 1 mm or more to the left counts by its
// horizontal distance, negative behind the array; any other keeps its distance along
// the aim.
Point3D toSweepFrame(const ArrayAim& aim, const Point3D& point);
// A sweep-frame point of the plane turned by azimuthOffset from the aim, back in the
// venue.
Point3D fromSweepFrame(const ArrayAim& aim, float azimuthOffset, const Point3D& point);

// Seen from (0, height), the elevation of a sweep-frame point.
float elevationFrom(float height, const Point3D& point);

} // namespace zok
