#pragma once

namespace zok {

class Point3D;
class Venue;

// The coverage start and end (millimetres) that the venue gives a new array hanging
// at the point; false, and nothing written, without a venue.
bool defaultCoverage(const Venue* venue, const Point3D& hangPoint, float& start, float& end);

} // namespace zok
