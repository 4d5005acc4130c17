#pragma once

#include "core/Point3D.h"

#include <QDomElement>
#include <QVector>

#include <vector>

namespace zok {

// The product as a box: its corners and weight.
struct GeometricData
{
    void read(const QDomElement& element);
    // With eight corners or more: x high first, then y high, then z high, so that a
    // box's corner i has x high for i < 4, y high for i mod 4 < 2, z high for even i.
    void sortCorners();
    // The origin unless there are exactly eight corners.
    Point3D corner(int index) const;

    QVector<Point3D> corners;
    double weight = 0.0;
};

// Largest minus smallest coordinate of the points along one axis, in single
// precision; 0 for one point, and minus infinity for none (the running extremes
// start at the largest finite floats).
float cornerExtentX(const std::vector<Point3D>& points);
float cornerExtentY(const std::vector<Point3D>& points);
float cornerExtentZ(const std::vector<Point3D>& points);

struct PullbackData
{
    bool read(const QDomElement& element);

    Point3D location;
    double force_magnitude = 0.0;
};

} // namespace zok
