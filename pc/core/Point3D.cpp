/*
 * Supplies the vector arithmetic, rotations, ray tests and 2-D view projections behind the venue
 * geometry. The in-place operators and rotate change the point itself, while the other geometric
 * queries return new values. toPoint2D picks the coordinates a view shows, and fromDrawing2D goes
 * through it before writing a mapped result back, so the two must agree on the view types.
 */
#include "core/Point3D.h"

#include "core/Line3D.h"

#include <cmath>

namespace zok {

Point2D::~Point2D() = default;

Point3D::~Point3D() = default;

bool ViewProjection::operator==(const ViewProjection& other) const
{
    // The angle and centre count even for views 0 to 2, whose projection does not use them.
    return type == other.type && angle == other.angle && centreX == other.centreX
        && centreY == other.centreY;
}

Point2D Affine2D::apply(const Point2D& p) const
{
    return {a * p.x + b * p.y + c, d * p.x + e * p.y + f};
}

Point3D& Point3D::operator+=(const Point3D& o)
{
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
}

Point3D& Point3D::operator-=(const Point3D& o)
{
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
}

float Point3D::length() const
{
    return std::sqrt(lengthSquared());
}

Point3D Point3D::normalized() const
{
    const float len = length();
    if (len == 0.0f)
        return {};
    return {x / len, y / len, z / len};
}

Point3D Point3D::perpendicular() const
{
    const float ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    // Leaving out the smallest component keeps the result away from zero for any non-zero vector:
    // (1, 5, 2) gives (0, 2, -5), whose dot product with it is 10 - 10 = 0.
    if (ax <= ay && ax <= az)
        return {0.0f, z, -y};
    if (ay <= az)
        return {-z, 0.0f, x};
    return {y, -x, 0.0f};
}

namespace {

// Turns the pair (a, b) by angle, a towards b. Both new values come from the old
// pair; a zero angle leaves them bit for bit.
void turn(float angle, float& a, float& b)
{
    if (angle == 0.0f)
        return;
    const float c = std::cos(angle), s = std::sin(angle);
    const float na = c * a - s * b;
    const float nb = c * b + s * a;
    a = na;
    b = nb;
}

} // namespace

void Point3D::rotate(float ax, float ay, float az)
{
    // The order matters, as each turn works on the coordinates left by the one before.
    turn(ax, y, z);
    // Passing x before z turns x towards z, so (1, 0, 0) turned by a quarter circle becomes (0, 0,
    // 1).
    turn(ay, x, z);
    turn(az, x, y);
}

Point3D Point3D::rotatedAboutAxis(float angle, const Line3D& axis) const
{
    const Point3D u = (axis.end - axis.start).normalized();
    // The rotation matrix holds for axes through the origin, so the point is taken relative to the
    // axis start, which is added back at the end.
    const Point3D p = *this - axis.start;
    const double c = std::cos(double(angle)), s = std::sin(double(angle)), k = 1.0 - c;
    const double ux = u.x, uy = u.y, uz = u.z, px = p.x, py = p.y, pz = p.z;
    const double rx = (ux * ux * k + c) * px + (ux * uy * k - uz * s) * py + (ux * uz * k + uy * s) * pz;
    const double ry = (ux * uy * k + uz * s) * px + (uy * uy * k + c) * py + (uy * uz * k - ux * s) * pz;
    const double rz = (ux * uz * k - uy * s) * px + (uy * uz * k + ux * s) * py + (uz * uz * k + c) * pz;
    return axis.start + Point3D(float(rx), float(ry), float(rz));
}

Point3D Point3D::rayPlaneIntersection(const Point3D& direction, const Point3D& planePoint,
                                      const Point3D& planeNormal) const
{
    const float along = planeNormal.dot(direction);
    if (along == 0.0f)
        return *this;
    // From z = 10 along (0, 0, -2) to the plane z = 4, t is -6 / -2 = 3. A negative t is accepted,
    // so a plane behind the start is met too.
    const float t = (planePoint - *this).dot(planeNormal) / along;
    return *this + direction * t;
}

bool Point3D::isAhead(const Point3D& origin, const Point3D& direction) const
{
    return (*this - origin).dot(direction.normalized()) > 0.0f;
}

Point2D Point3D::toPoint2D(const ViewProjection& projection) const
{
    switch (projection.type) {
    case 0:
        return {x, y};
    case 1:
        return {x, z};
    case 2:
        return {y, z};
    default: {
        // Turns the point back by the angle about the centre and keeps the horizontal coordinate.
        // With centre (0, 0) and a quarter turn, (0, 5, z) shows at (5, z).
        const float c = std::cos(-projection.angle), s = std::sin(-projection.angle);
        return {c * (x - projection.centreX) - s * (y - projection.centreY) + projection.centreX, z};
    }
    }
}

void Point3D::fromDrawing2D(const Affine2D& map, const ViewProjection& projection)
{
    // Both mapped values are computed before either coordinate is written; the coordinate the view
    // does not show keeps its value.
    const Point2D mapped = map.apply(toPoint2D(projection));
    switch (projection.type) {
    case 0:
        x = mapped.x;
        y = mapped.y;
        break;
    case 2:
        y = mapped.x;
        z = mapped.y;
        break;
    default:
        x = mapped.x;
        z = mapped.y;
        break;
    }
}

std::vector<Point2D> projectPoints(const std::vector<Point3D>& points, const ViewProjection& projection)
{
    std::vector<Point2D> result;
    result.reserve(points.size());
    for (const Point3D& p : points)
        result.push_back(p.toPoint2D(projection));
    return result;
}

std::vector<Point3D>& scalePointList(std::vector<Point3D>& points, float factor)
{
    // Scales about the origin in place; the returned reference is the caller's own list.
    for (Point3D& p : points) {
        p.x *= factor;
        p.y *= factor;
        p.z *= factor;
    }
    return points;
}

} // namespace zok
