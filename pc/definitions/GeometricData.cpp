/*
 * Reads a product's corners, weight and pullback point from XML and measures the extent of point
 * sets. GeometricData::read collects the corners in document order and then sorts them, so that an
 * index passed to corner() stands for a fixed place on the box.
 */
#include "definitions/GeometricData.h"

#include "definitions/DefinitionElements.h"

#include <algorithm>
#include <limits>

namespace zok {

using namespace definition_elements;

namespace {

template <typename Key>
void sortDescending(QVector<Point3D>::iterator first, QVector<Point3D>::iterator last, Key key)
{
    std::sort(first, last, [key](const Point3D& a, const Point3D& b) { return key(a) > key(b); });
}

// The member pointer picks the axis, so one loop serves all three public functions.
float cornerExtent(const std::vector<Point3D>& points, float Point3D::*axis)
{
    float highest = -std::numeric_limits<float>::max();
    float lowest = std::numeric_limits<float>::max();
    for (const Point3D& point : points) {
        highest = std::max(highest, point.*axis);
        lowest = std::min(lowest, point.*axis);
    }
    return highest - lowest;
}

} // namespace

float cornerExtentX(const std::vector<Point3D>& points)
{
    return cornerExtent(points, &Point3D::x);
}

float cornerExtentY(const std::vector<Point3D>& points)
{
    return cornerExtent(points, &Point3D::y);
}

float cornerExtentZ(const std::vector<Point3D>& points)
{
    return cornerExtent(points, &Point3D::z);
}

void GeometricData::read(const QDomElement& element)
{
    forEachChild(element, [this](const QDomElement& child) {
        if (hasTag(child, "corner"))
            corners.append(pointAttributes(child));
        else if (hasTag(child, "weight"))
            weight = textNumber(child);
    });
    sortCorners();
}

void GeometricData::sortCorners()
{
    // Fewer than eight corners stay in document order, and the iterator offsets below rely on
    // there being at least eight.
    if (corners.size() < 8)
        return;
    const auto x = [](const Point3D& p) { return p.x; };
    const auto y = [](const Point3D& p) { return p.y; };
    const auto z = [](const Point3D& p) { return p.z; };
    const auto begin = corners.begin();
    // Each pass sorts inside the groups left by the one before, so the order x, y, z matters. In a
    // box, corner 5 ends up in the low x half, the high y pair and the low z place.
    sortDescending(begin, corners.end(), x);
    sortDescending(begin, begin + 4, y);
    sortDescending(begin + 4, corners.end(), y);
    sortDescending(begin, begin + 2, z);
    sortDescending(begin + 2, begin + 4, z);
    sortDescending(begin + 4, begin + 6, z);
    sortDescending(begin + 6, corners.end(), z);
}

Point3D GeometricData::corner(int index) const
{
    if (corners.size() != 8 || index < 0 || index >= 8)
        return Point3D();
    return corners[index];
}

// Unknown children are skipped and absent ones leave the field as it was; the result is true in
// each case.
bool PullbackData::read(const QDomElement& element)
{
    forEachChild(element, [this](const QDomElement& child) {
        if (hasTag(child, "location"))
            location = pointAttributes(child);
        else if (hasTag(child, "force_magnitude"))
            force_magnitude = textNumber(child);
    });
    return true;
}

} // namespace zok
