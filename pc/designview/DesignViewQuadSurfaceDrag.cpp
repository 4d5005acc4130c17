#include "designview/DesignViewQuadSurface.h"

#include "designview/AbstractDesignView.h"

#include "model/QuadSurface.h"

#include <QMouseEvent>

#include <array>
#include <cmath>
#include <limits>

namespace zok {

namespace {

const Point3D verticalAxis(0.0f, 0.0f, 1.0f);
const Point3D xAxis(1.0f, 0.0f, 0.0f);
const Point3D yAxis(0.0f, 1.0f, 0.0f);
// An edge shorter than this seen from above cannot be lifted.
constexpr float shortestLiftedEdge = 500.0f;
// Pixels between the two window points that give the screen's horizontal.
constexpr float screenProbePixels = 100.0f;

std::array<Point3D, 4> cornersOf(const Plane3D& quad)
{
    return quad.corners();
}

Plane3D quadOf(const std::array<Point3D, 4>& c)
{
    return Plane3D(c[0], c[1], c[2], c[3]);
}

} // namespace

bool DesignViewQuadSurface::meetPlane(const Line3D& ray, const Point3D& origin, const Point3D& first,
                                      const Point3D& second, Point3D& crossing)
{
    const Point3D n = first.cross(second);
    const Point3D d = ray.direction();
    const double along = double(n.dot(d));
    const double scale = double(n.length()) * double(d.length());
    if (!(scale > 0.0) || std::fabs(along) <= 1e-7 * scale)
        return false;
    const double t = double(n.dot(origin - ray.start)) / along;
    const Point3D point(float(ray.start.x + t * d.x), float(ray.start.y + t * d.y), float(ray.start.z + t * d.z));
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
        return false;
    crossing = point;
    return true;
}

Point3D DesignViewQuadSurface::screenHorizontal() const
{
    const float x = float(lastMouse_.x());
    const float y = float(lastMouse_.y());
    Point3D across = unprojectPoint({x + screenProbePixels, y, 0.0f}) - unprojectPoint({x, y, 0.0f});
    across.z = 0.0f;
    return across.lengthSquared() > 0.0f ? across.normalized() : xAxis;
}

DesignViewQuadSurface::EdgeFrame DesignViewQuadSurface::edgeFrame(int edge) const
{
    EdgeFrame frame;
    frame.a = edge;
    frame.b = (edge + 1) % 4;
    const int c = (edge + 2) % 4;
    frame.corners = pressPolygon_.toRectangle();
    frame.e = frame.corners.corner(frame.b) - frame.corners.corner(frame.a);
    frame.f = frame.corners.corner(frame.b) - frame.corners.corner(c);
    frame.normal = frame.f.cross(frame.e).normalized();
    const Point3D alongF(frame.f.x, frame.f.y, 0.0f);
    const Point3D alongNormal(frame.normal.x, frame.normal.y, 0.0f);
    frame.horizontal = (alongNormal.lengthSquared() > alongF.lengthSquared() ? alongNormal : alongF).normalized();
    return frame;
}

void DesignViewQuadSurface::rotateDrag(const Line3D& hit)
{
    Point3D on;
    float distance = 0.0f;
    if (!pressPolygon_.intersectLine(hit, on, distance, false, true))
        return;
    const Point3D c = pressPolygon_.center();
    const float angle =
        std::atan2(on.y - c.y, on.x - c.x) - std::atan2(pressPoint_.y - c.y, pressPoint_.x - c.x);
    Plane3D turned = pressPolygon_;
    turned.rotateAboutCenter(0.0f, 0.0f, angle);
    surface_->setCorners(turned);
}

void DesignViewQuadSurface::moveDrag(QMouseEvent* event, const Line3D& hit)
{
    if (hit.end == pressPoint_)
        return;
    const int mode = view()->viewMode();
    const bool flat = mode == ViewMode::Free || mode == ViewMode::Top;
    Point3D on = hit.end;
    if (flat) {
        meetPlane(hit, pressPoint_, xAxis, yAxis, on);
    } else {
        float distance = 0.0f;
        Point3D crossing;
        if (workingPlane(pressPoint_).intersectLine(hit, crossing, distance, false, true))
            on = crossing;
    }
    Point3D delta = on - pressPoint_;
    if (mode == ViewMode::Top)
        delta.z = 0.0f;
    if (mode == ViewMode::Free && (event->modifiers() & Qt::ShiftModifier)) {
        // Up and down only, on the upright plane through the press that faces the screen.
        Point3D upright;
        const float rise = meetPlane(hit, pressPoint_, screenHorizontal(), verticalAxis, upright)
                               ? upright.z - pressPoint_.z
                               : 0.0f;
        delta = Point3D(0.0f, 0.0f, rise);
    }
    surface_->setCorners(pressPolygon_.translated(delta));
}

void DesignViewQuadSurface::handleDrag(QMouseEvent* event, const Line3D& hit)
{
    Point3D point;
    // In the section views the drag follows the plane the cut is seen in.
    if (!sectionHitTest(pressPolygon_, hit, &point, nullptr, true)) {
        float distance = 0.0f;
        if (!pressPolygon_.intersectLine(hit, point, distance, false, true))
            return;
    }
    dragPoint_ = point;
    if (activeEdge_)
        edgeDrag();
    else
        cornerDrag(event);
}

void DesignViewQuadSurface::cornerDrag(QMouseEvent* event)
{
    const int k = activeCorner_ - 1;
    const int n = (k + 1) % 4;
    const int p = (k + 3) % 4;
    const Plane3D& q = pressPolygon_;
    const Point3D towardsPrevious = q.corner(k) - q.corner(p);
    const Point3D towardsNext = q.corner(k) - q.corner(n);
    const Point3D normal = towardsNext.cross(towardsPrevious).normalized();
    // The drag split along the two edges at the corner: each part is where the
    // line through the drag point along the other edge meets that edge's plane.
    Point3D onPrevious, onNext;
    if (!meetPlane(Line3D(dragPoint_, dragPoint_ + towardsNext), pressPoint_, towardsPrevious, normal, onPrevious)
        || !meetPlane(Line3D(dragPoint_, dragPoint_ + towardsPrevious), pressPoint_, towardsNext, normal, onNext))
        return;
    const Point3D alongPrevious = onPrevious - pressPoint_;
    const Point3D alongNext = onNext - pressPoint_;
    std::array<Point3D, 4> c = cornersOf(q);
    if (event->modifiers() & Qt::ShiftModifier) {
        // The long edge through the corner grows or shrinks about its middle.
        const bool even = k % 2 == 0;
        const Point3D part = even ? alongNext : alongPrevious;
        c[size_t(k)] += part;
        c[size_t(even ? n : p)] -= part;
    } else {
        c[size_t(k)] += alongPrevious + alongNext;
        c[size_t(p)] += alongNext;
        c[size_t(n)] += alongPrevious;
    }
    surface_->setCorners(quadOf(c));
}

void DesignViewQuadSurface::edgeDrag()
{
    const EdgeFrame frame = edgeFrame(activeEdge_ - 1);
    const Point3D unitF = frame.f.normalized();
    const Point3D dragged = dragPoint_ - pressPoint_;
    const Line3D ray = cursorRay();
    Point3D hitV, hitH;
    const bool vertical = meetPlane(ray, pressPoint_, screenHorizontal(), verticalAxis, hitV);
    const bool horizontal = meetPlane(ray, pressPoint_, xAxis, yAxis, hitH);
    const Point3D dV = hitV - pressPoint_;
    const Point3D dH = hitH - pressPoint_;
    const float unreachable = std::numeric_limits<float>::max();
    const float slide = unitF.cross(dragged).lengthSquared();
    const float lift = vertical ? dV.x * dV.x + dV.y * dV.y : unreachable;
    float across = horizontal ? frame.horizontal.cross(dH).lengthSquared() : unreachable;
    Point3D edge = frame.e;
    if (view()->viewMode() == ViewMode::Side && proximityPick_) {
        across = vertical ? dV.y * dV.y + dV.z * dV.z : unreachable;
        edge.x = 0.0f;
    }
    const bool liftable = std::hypot(frame.e.x, frame.e.y) >= shortestLiftedEdge;

    std::array<Point3D, 4> c = cornersOf(frame.corners);
    const size_t a = size_t(frame.a);
    const size_t b = size_t(frame.b);
    if (slide < lift && slide < across) {
        Point3D crossing;
        if (!meetPlane(Line3D(dragPoint_, dragPoint_ - frame.f), pressPoint_, frame.e, frame.normal, crossing))
            return;
        c[a] += dragPoint_ - crossing;
        c[b] += dragPoint_ - crossing;
    } else if (liftable && lift < slide && lift < across) {
        const float rise = hitV.z - pressPoint_.z;
        if (c[a].z != c[b].z) {
            const float lower = std::min(c[a].z, c[b].z);
            for (Point3D& corner : c)
                corner.z = lower;
        }
        c[a].z += rise;
        c[b].z += rise;
    } else {
        Point3D crossing;
        if (!horizontal || !meetPlane(Line3D(hitH, hitH - frame.horizontal), pressPoint_, edge, verticalAxis, crossing))
            return;
        c[a] += hitH - crossing;
        c[b] += hitH - crossing;
    }
    Plane3D moved = quadOf(c);
    // The edges were moved on the bounding rectangle; a trapezoid gets its taper back.
    if (!pressPolygon_.isRightAngled())
        moved = Plane3D::taperedLike(pressPolygon_, moved);
    surface_->setCorners(moved);
}

} // namespace zok
