#pragma once

#include <vector>

namespace zok {

// Venue geometry works in single-precision millimetres with z up and angles in
// radians. Results are plain values; nothing here reports errors or allocates beyond
// the lists it returns.

class Point2D
{
public:
    Point2D() = default;
    Point2D(float x, float y) : x(x), y(y) {}
    Point2D(const Point2D&) = default;
    Point2D& operator=(const Point2D&) = default;
    virtual ~Point2D();

    bool operator==(const Point2D& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Point2D& other) const { return !(*this == other); }

    float x = 0.0f;
    float y = 0.0f;
};

// Which 2-D view of the venue a projection gives: 0 plan (x, y), 1 side (x, z),
// 2 front (y, z); any other type is a vertical plane turned by angle about the
// vertical axis through (centreX, centreY).
struct ViewProjection
{
    bool operator==(const ViewProjection& other) const;
    bool operator!=(const ViewProjection& other) const { return !(*this == other); }

    int type = 0;
    float centreX = 0.0f;
    float centreY = 0.0f;
    float angle = 0.0f;
};

// The map (u, v) -> (a u + b v + c, d u + e v + f).
struct Affine2D
{
    Point2D apply(const Point2D& p) const;

    float a = 1.0f, b = 0.0f, c = 0.0f;
    float d = 0.0f, e = 1.0f, f = 0.0f;
};

class Line3D;

// A position or a direction; exact comparisons, no tolerance.
class Point3D
{
public:
    Point3D() = default;
    Point3D(float x, float y, float z) : x(x), y(y), z(z) {}
    Point3D(const Point3D&) = default;
    Point3D& operator=(const Point3D&) = default;
    virtual ~Point3D();

    bool operator==(const Point3D& other) const { return x == other.x && y == other.y && z == other.z; }
    bool operator!=(const Point3D& other) const { return !(*this == other); }
    Point3D operator+(const Point3D& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Point3D operator-(const Point3D& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Point3D operator-() const { return {-x, -y, -z}; }
    Point3D operator*(float s) const { return {x * s, y * s, z * s}; }
    Point3D& operator+=(const Point3D& o);
    Point3D& operator-=(const Point3D& o);

    float dot(const Point3D& o) const { return x * o.x + y * o.y + z * o.z; }
    Point3D cross(const Point3D& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    float lengthSquared() const { return dot(*this); }
    float length() const;

    // The unit vector; the zero vector stays zero.
    Point3D normalized() const;
    // Not normalised: this crossed with the axis of its smallest absolute component
    // (ties prefer x, then y).
    Point3D perpendicular() const;

    // Turns about x by ax, then about y by ay, then about z by az; zero angles are
    // skipped. The turn about y runs against the right-hand rule, so that a point on
    // the x axis turned by a positive ay rises.
    void rotate(float ax, float ay, float az);
    // Turned by the right-hand rule about the line through the axis' ends.
    Point3D rotatedAboutAxis(float angle, const Line3D& axis) const;

    // Where the ray from here along direction meets the plane. A direction
    // parallel to the plane never meets it: the ray's start comes back rather
    // than a point at infinity.
    Point3D rayPlaneIntersection(const Point3D& direction, const Point3D& planePoint,
                                 const Point3D& planeNormal) const;
    // Strictly in front of origin along direction; a zero direction gives false.
    bool isAhead(const Point3D& origin, const Point3D& direction) const;

    Point2D toPoint2D(const ViewProjection& projection) const;
    // Takes the point's projection through map and writes it back into the two
    // coordinates that the view shows (x and z for side and turned views).
    void fromDrawing2D(const Affine2D& map, const ViewProjection& projection);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline Point3D operator*(float s, const Point3D& p) { return p * s; }

std::vector<Point2D> projectPoints(const std::vector<Point3D>& points, const ViewProjection& projection);
std::vector<Point3D>& scalePointList(std::vector<Point3D>& points, float factor);

} // namespace zok
