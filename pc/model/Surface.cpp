/*
 * Gives surfaces their shared name, flags and change notices, and offers the helpers with which
 * model code keeps geometry inside the venue's box. The helpers hold no state. Points are clamped
 * coordinate by coordinate, whereas quads are shifted as a whole to keep their shape.
 */
#include "model/Surface.h"

#include "model/AbstractLineArray.h"

#include <algorithm>
#include <cmath>

namespace zok {

const QString defaultSurfaceName = QStringLiteral("new surface");

Surface::Surface(node::BaseNode* parent)
    : ModelNode(parent)
{
}

Surface::Surface(const Surface& other)
    : ModelNode(other)
    , name_(other.name_)
    , foh_(other.foh_)
    , hidden_(other.hidden_)
{
}

Surface::~Surface()
{
    beginDestruction();
    notifyRemoved();
}

void Surface::setName(const QString& name)
{
    // The default is put in before the comparison, so clearing the name of a surface already
    // called "new surface" announces nothing.
    const QString stored = name.isEmpty() ? defaultSurfaceName : name;
    if (stored == name_)
        return;
    name_ = stored;
    notifyChanged(true, false);
}

void Surface::copySurfaceFrom(const Surface& other)
{
    copyNodeFrom(other);
    name_ = other.name_;
    foh_ = other.foh_;
    hidden_ = other.hidden_;
    notifyChanged(false, true);
}

node::BaseNode* lockNodeById(const node::BaseNode& member, const QString& id)
{
    // Text that is not a number converts to 0 and is looked up as that id.
    node::BaseNode* node = member.getRoot()->findById(id.toLongLong());
    return dynamic_cast<Surface*>(node) || dynamic_cast<AbstractLineArray*>(node) ? node : nullptr;
}

float clampCoordinate(float value)
{
    // Clamping does not turn NaN into a usable number, so finiteness has to be checked separately,
    // as SpotMeasure does before it clamps.
    return std::clamp(value, -venueCoordinateLimit, venueCoordinateLimit);
}

bool isFinitePoint(const Point3D& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

Point3D clampedPoint(const Point3D& point)
{
    return {clampCoordinate(point.x), clampCoordinate(point.y), clampCoordinate(point.z)};
}

Plane3D shiftedInsideBox(const Plane3D& corners)
{
    Point3D low, high;
    for (const Point3D& p : corners.corners()) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    auto shift = [](float minimum, float maximum) {
        // Corners from x = 4.9e7 to 5.1e7 move by -1e6 and end at 5e7. When both sides stick out
        // the lower one decides: -6e7 to 6e7 moves by 1e7 to -5e7 to 7e7, which fitsTheBox still
        // refuses.
        if (minimum < -venueCoordinateLimit)
            return -venueCoordinateLimit - minimum;
        if (maximum > venueCoordinateLimit)
            return venueCoordinateLimit - maximum;
        return 0.0f;
    };
    return corners.translated({shift(low.x, high.x), shift(low.y, high.y), shift(low.z, high.z)});
}

bool fitsTheBox(const Plane3D& corners)
{
    auto inside = [](float v) { return std::isfinite(v) && std::fabs(v) <= venueCoordinateLimit; };
    return std::all_of(corners.corners().begin(), corners.corners().end(),
                       [&inside](const Point3D& p) { return inside(p.x) && inside(p.y) && inside(p.z); });
}

QRectF projectedExtent(const Plane3D& quad, const ProjectionKey& key)
{
    const std::vector<Point3D> points(quad.corners().begin(), quad.corners().end());
    const std::vector<Point2D> projected = projectPoints(points, key);
    // Starting from the first projected corner instead of 0 keeps the view's origin out of the
    // rectangle when the quad lies away from it.
    double minH = projected[0].x, maxH = minH, minV = projected[0].y, maxV = minV;
    for (const Point2D& p : projected) {
        minH = std::min(minH, double(p.x));
        maxH = std::max(maxH, double(p.x));
        minV = std::min(minV, double(p.y));
        maxV = std::max(maxV, double(p.y));
    }
    return QRectF(minH, minV, maxH - minH, maxV - minV);
}

Point3D midpoint(const Point3D& a, const Point3D& b)
{
    return (a + b) * 0.5f;
}

} // namespace zok
