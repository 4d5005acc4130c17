#include "core/Line3D.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr float parallelTolerance = 1e-7f;

// The share of the line's length that the component takes; 0 for a zero length.
float directionShare(float component, float length)
{
    return length == 0.0f ? 0.0f : std::fabs(component / length);
}

int positionAlong(const Point3D& x, const Line3D& line)
{
    const Point3D d = line.direction();
    if ((x - line.start).dot(d) < 0.0f)
        return -1;
    if ((line.end - x).dot(d) < 0.0f)
        return 1;
    return 0;
}

} // namespace

float Line3D::angleTo(const Point3D& p) const
{
    const Point3D d = direction();
    const Point3D toP = p - start;
    const float lengths = d.length() * toP.length();
    if (lengths == 0.0f)
        return 0.0f;
    return std::acos(std::clamp(d.dot(toP) / lengths, -1.0f, 1.0f));
}

Point3D Line3D::rotatedEnd(float angle) const
{
    Point3D turned(end.x - start.x, end.y - start.y, 0.0f);
    turned.rotate(0.0f, 0.0f, angle);
    return {start.x + turned.x, start.y + turned.y, end.z};
}

Line3D& Line3D::operator-=(const Point3D& offset)
{
    start -= offset;
    end -= offset;
    return *this;
}

bool Line3D::sameSide(const Point3D& p, const Point3D& q) const
{
    const Point3D d = direction();
    return d.cross(p - start).dot(d.cross(q - start)) >= 0.0f;
}

bool Line3D::closestApproach(const Line3D& line1, const Line3D& line2, Point3D& point,
                             int& position1, int& position2)
{
    const Point3D d1 = line1.direction();
    const Point3D d2 = line2.direction();
    const Point3D c = d1.cross(d2);
    const float c2 = c.lengthSquared();
    if (c2 == 0.0f)
        return false;
    const float t = (line2.start - line1.start).cross(d2).dot(c) / c2;
    point = line1.start + d1 * t;
    position1 = positionAlong(point, line1);
    position2 = positionAlong(point, line2);
    return true;
}

bool Line3D::intersectSegment(const Line3D& other, Point3D& point) const
{
    Point3D x;
    int p1 = 0, p2 = 0;
    if (!closestApproach(*this, other, x, p1, p2) || p1 != 0 || p2 != 0)
        return false;
    point = x;
    return true;
}

int Line3D::classifyFloorHit(Point3D& point) const
{
    const Point3D d = direction();
    if (directionShare(d.z, d.length()) <= parallelTolerance)
        return 0;
    const float t = -start.z / d.z;
    point = start + d * t;
    if (t > 0.0f)
        return 3;
    return t == 0.0f ? 2 : 1;
}

bool Line3D::intersectFloor(Point3D& point) const
{
    return classifyFloorHit(point) >= 2;
}

bool Line3D::intersectAxisPlane(Point3D& point) const
{
    const Point3D d = direction();
    const float len = d.length();
    float t = 0.0f;
    if (directionShare(d.y, len) > parallelTolerance)
        t = -start.y / d.y;
    else if (directionShare(d.x, len) > parallelTolerance)
        t = -start.x / d.x;
    else
        return false;
    point = start + d * t;
    return true;
}

} // namespace zok
