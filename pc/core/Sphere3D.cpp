/*
 * Intersects infinite lines with a sphere. lineTerms reduces a line to a discriminant and hitCount
 * turns that into a number of points; the queries share both, so they agree on what is a hit.
 */
#include "core/Sphere3D.h"

#include <cmath>

namespace zok {

namespace {

// Discriminants this close to zero count as touching, which absorbs rounding.
constexpr float touchBand = 1e-7f;

// 0, 1 or 2 points from the discriminant; a discriminant that is not a number misses.
int hitCount(float discriminant)
{
    if (discriminant >= touchBand)
        return 2;
    if (discriminant >= -touchBand)
        return 1;
    return 0;
}

} // namespace

Sphere3D::~Sphere3D() = default;

float Sphere3D::lineTerms(const Line3D& line, const Point3D& centre, float radius, float& b,
                          Point3D& direction)
{
    direction = (line.end - line.start).normalized();
    const Point3D offset = line.start - centre;
    b = offset.dot(direction);
    return radius * radius + b * b - offset.lengthSquared();
}

int Sphere3D::intersectLine(const Line3D& line, Point3D& nearPoint, Point3D& farPoint) const
{
    float b = 0.0f;
    Point3D u;
    const float g = lineTerms(line, centre, radius, b, u);
    const int count = hitCount(g);
    if (count == 1) {
        nearPoint = line.start - u * b;
    } else if (count == 2) {
        // Half the chord. For radius 5 about the origin and a line from (-10, 0, 3) along +x, b is
        // -10 and g is 16, so h is 4 and the points are (-4, 0, 3) and (4, 0, 3).
        const float h = std::sqrt(g);
        nearPoint = line.start + u * (-b - h);
        farPoint = line.start + u * (h - b);
    }
    return count;
}

int Sphere3D::lineHitCount(const Line3D& line) const
{
    float b = 0.0f;
    Point3D u;
    return hitCount(lineTerms(line, centre, radius, b, u));
}

bool Sphere3D::appendLineHits(const Line3D& line, std::vector<Point3D>& points) const
{
    Point3D nearPoint, farPoint;
    const int count = intersectLine(line, nearPoint, farPoint);
    if (count >= 1)
        points.push_back(nearPoint);
    if (count == 2)
        points.push_back(farPoint);
    return count > 0;
}

} // namespace zok
