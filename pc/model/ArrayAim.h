#pragma once

#include "core/Point3D.h"

#include <string>

namespace zok {

class LineArray;

// Where an array hangs (the point itself) and where it points. The tilt lies within
// plus or minus pi/2: a steeper elevation is folded back by pi with the azimuth
// turned by pi, which points the same way.
class ArrayAim : public Point3D
{
public:
    explicit ArrayAim(const LineArray& array);
    ArrayAim(float azimuth, float tilt, float x, float y, float z);

    float azimuth = 0.0f;
    float tilt = 0.0f;
    // The first loudspeaker product's name, "QK5" for that module line; empty without
    // one.
    std::string productName;

    // Position, azimuth and tilt are all numbers.
    bool isFinite() const;

private:
    void foldTilt();
};

// Which part of the room an array's vertical coverage is meant to reach.
class ArrayCoverageTarget
{
public:
    enum Kind { ByDistances = 1, ByAngles = 2, OwnPlane = 3 };

    explicit ArrayCoverageTarget(const LineArray& array);
    // By distances from a to b, both points at the origin.
    ArrayCoverageTarget(float a, float b);

    int kind = ByDistances;
    // Start and end distance (mm) or angle (rad); 0 for an own plane.
    float a = 0.0f;
    float b = 0.0f;
    // The array's lower and upper front edge centres.
    Point3D start;
    Point3D end;

    // Kind, a, b and both points agree exactly.
    bool operator==(const ArrayCoverageTarget& other) const;
    bool operator!=(const ArrayCoverageTarget& other) const { return !(*this == other); }
    // a, b and both points are numbers.
    bool isFinite() const;
};

} // namespace zok
