/*
 * Supplies the default behaviour of things shown in a design view and the geometry they share. By
 * default an item is not hit, ignores mouse and wheel events and has no model node, so a subclass
 * overrides just what it needs. The view calls hoverEnter() and hoverLeave(), which keep the
 * cursor and hover flag in step around the overridable handlers. The cross-section helpers start
 * from the venue's SPL position and fall back to the origin and a zero angle when there is none.
 */
#include "designview/DesignViewItem.h"

#include "designview/AbstractDesignView.h"
#include "designview/DesignViewCamera.h"

#include "model/Model.h"
#include "model/SplPosition.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zok {

namespace {

// Half the side of the working planes: 1 km each way.
constexpr float workingExtent = 1e6f;
// Half the width of the band in which a thin segment is picked, in pixels.
constexpr float segmentPickPixels = 5.0f;
// Far beyond any widget, so that the quad covers the whole near plane.
constexpr float nearQuadPixels = 1e6f;
constexpr float halfPi = 1.5707964f;

} // namespace

DesignViewItem::DesignViewItem(AbstractDesignView* view) : view_(view), savedCursor_(Qt::ArrowCursor) {}

DesignViewItem::~DesignViewItem() = default;

ModelNode* DesignViewItem::modelNode() const
{
    return nullptr;
}

bool DesignViewItem::isTransparent() const
{
    return false;
}

float DesignViewItem::paintDepth() const
{
    return std::numeric_limits<float>::lowest();
}

float DesignViewItem::overlayOrder() const
{
    return 0.0f;
}

void DesignViewItem::viewModeChanged() {}

// A lock on the view holds for all its items; otherwise the node's own lock or the one reported
// for its tree decides. An item without a node can be locked through the view alone.
bool DesignViewItem::isLocked() const
{
    if (view_ && view_->isMovementLocked())
        return true;
    const ModelNode* node = modelNode();
    return node && (node->isMovementLocked() || node->isMovementLockedInTree());
}

bool DesignViewItem::ignoresPicking() const
{
    return false;
}

bool DesignViewItem::hitTestWindow(int, int)
{
    return false;
}

bool DesignViewItem::hitTest(Line3D, Point3D*, float*)
{
    return false;
}

void DesignViewItem::mouseDoubleClickEvent(QMouseEvent* event, Line3D)
{
    event->ignore();
}

// Leaving the event ignored tells the view that the item did not want it, so a drag that starts
// here can move the camera.
void DesignViewItem::mousePressEvent(QMouseEvent* event, Line3D)
{
    event->ignore();
}

void DesignViewItem::mouseReleaseEvent(QMouseEvent* event, Line3D)
{
    event->ignore();
}

void DesignViewItem::wheelEvent(QWheelEvent* event, Line3D)
{
    event->ignore();
}

void DesignViewItem::mouseMoveEvent(QMouseEvent* event, Line3D)
{
    event->ignore();
}

void DesignViewItem::hoverEnterEvent(QMouseEvent*, Line3D) {}

void DesignViewItem::hoverLeaveEvent(QMouseEvent*, Line3D) {}

void DesignViewItem::viewRectChanged() {}

// Empty rather than ignoring: the view clears the accepted flag before it offers the key, so doing
// nothing already means not handled.
void DesignViewItem::keyPressEvent(QKeyEvent*) {}

void DesignViewItem::keyReleaseEvent(QKeyEvent*) {}

void DesignViewItem::viewResized() {}

void DesignViewItem::contextMenuEvent(QContextMenuEvent* event, Line3D)
{
    event->ignore();
}

void DesignViewItem::accept(DVVisitor*) {}

DesignViewItem::CoverageRole DesignViewItem::coverageRole() const
{
    return NoCoverage;
}

DesignViewItem::PaintRole DesignViewItem::paintRole() const
{
    return PlainPaint;
}

bool DesignViewItem::isDrawnInViewPlane() const
{
    return true;
}

void DesignViewItem::update()
{
    if (view_)
        view_->update();
}

Point3D DesignViewItem::projectPoint(const Point3D& world) const
{
    return view_->camera().projectPoint(world, view_->height());
}

Point3D DesignViewItem::unprojectPoint(const Point3D& window) const
{
    return view_->unprojectWindowPoint(window);
}

int DesignViewItem::viewWidth() const
{
    return view_ ? view_->width() : 0;
}

// Null outside a venue view and while the document, its venue or the marker is absent; callers
// have to check.
SplPosition* DesignViewItem::crossSectionMarker() const
{
    if (!view_ || !view_->isVenueView())
        return nullptr;
    const Model* model = view_->document();
    const Venue* venue = model ? model->venue() : nullptr;
    return venue ? venue->splPosition() : nullptr;
}

// In radians, and zero in every mode but Slice, so callers can apply it without asking for the
// mode.
float DesignViewItem::crossSectionAngle() const
{
    const SplPosition* marker = crossSectionMarker();
    return marker && view_->viewMode() == ViewMode::Slice ? marker->rotXY() : 0.0f;
}

Point3D DesignViewItem::crossSectionPoint() const
{
    const SplPosition* marker = crossSectionMarker();
    return marker ? marker->planePoint(view_->viewMode()) : Point3D();
}

// Returns a square of 2 km by 2 km by its corners. In Front and Side only the coordinate of p
// across the plane counts, in Slice its x and y, and in the other modes the floor at z 0 is
// returned whatever p is.
Plane3D DesignViewItem::workingPlane(const Point3D& p) const
{
    const float e = workingExtent;
    switch (view_->viewMode()) {
    case ViewMode::Front:
        return {{p.x, e, e}, {p.x, e, -e}, {p.x, -e, -e}, {p.x, -e, e}};
    case ViewMode::Side:
        return {{e, p.y, e}, {e, p.y, -e}, {-e, p.y, -e}, {-e, p.y, e}};
    case ViewMode::Slice: {
        const float a = crossSectionAngle();
        // Half the diagonal of the upright square, running along x until it is turned. At 30
        // degrees it becomes about (866025, 500000, 1000000), and the corners lie at p plus and
        // minus its x and y, at both heights.
        Point3D half(e, 0.0f, e);
        // At a right angle the plane runs exactly along y; a turn in floats would
        // leave a stray x.
        if (std::fabs(halfPi - std::fabs(a)) <= 1e-5f * std::min(std::fabs(a), halfPi))
            half = Point3D(0.0f, std::copysign(e, a), std::copysign(e, a));
        else if (a != 0.0f)
            half.rotate(0.0f, 0.0f, a);
        return {{p.x + half.x, p.y + half.y, half.z},
                {p.x + half.x, p.y + half.y, -half.z},
                {p.x - half.x, p.y - half.y, -half.z},
                {p.x - half.x, p.y - half.y, half.z}};
    }
    default:
        return {{-e, e, 0.0f}, {-e, -e, 0.0f}, {e, -e, 0.0f}, {e, e, 0.0f}};
    }
}

// Makes a thin segment pickable by laying a band of fixed pixel width around it and testing the
// ray against that. Both output pointers must be valid; they are written on a hit alone.
bool DesignViewItem::hitTestSegment(Line3D segment, Line3D ray, Point3D* point, float* distance) const
{
    const float n = nearQuadPixels;
    const Plane3D nearQuad(unprojectPoint({n, n, 0.0f}), unprojectPoint({n, -n, 0.0f}),
                           unprojectPoint({-n, -n, 0.0f}), unprojectPoint({-n, n, 0.0f}));
    Point3D crossing;
    float along = 0.0f;
    // A crossing farther along than the segment is long lies on its extension, and then nothing is
    // cut off.
    if (nearQuad.intersectLine(segment, crossing, along, true, false)
        && along <= segment.direction().length()) {
        // Whatever lies on the camera's side of the near plane does not project.
        Point3D inward = nearQuad.unitNormal();
        // The normal may face either way, so it is turned to agree with the ray, which runs into
        // the scene. An end with a negative product then lies on the camera's side and is replaced
        // by the crossing; otherwise the start is.
        if (inward.dot(ray.direction()) < 0.0f)
            inward = -inward;
        if ((segment.end - crossing).dot(inward) < 0.0f)
            segment.end = crossing;
        else
            segment.start = crossing;
    }

    const Point3D start = projectPoint(segment.start);
    const Point3D end = projectPoint(segment.end);
    // Perpendicular to the segment in the window: from (100, 50) to (200, 50) it is (0, 5), giving
    // a band from y 45 to 55. A segment seen end on projects to one point, has no perpendicular
    // and is not picked.
    const Point3D across = Point3D(start.y - end.y, end.x - start.x, 0.0f).normalized() * segmentPickPixels;
    if (across.lengthSquared() == 0.0f)
        return false;
    // The offset has no depth part, so each corner keeps the depth of its end and the band passes
    // through the segment in space, which makes the hit distance comparable with those of other
    // items.
    const Plane3D band(unprojectPoint(end - across), unprojectPoint(end + across), unprojectPoint(start + across),
                       unprojectPoint(start - across));
    Point3D hit;
    float hitDistance = 0.0f;
    if (!band.intersectLine(ray, hit, hitDistance, true, false))
        return false;
    *point = hit;
    *distance = hitDistance;
    return true;
}

// Saves the cursor before the handler can change it, and sets the flag first so that the handler
// already finds the item hovered. Calls must pair with hoverLeave(): a second enter would
// overwrite the saved cursor.
void DesignViewItem::hoverEnter(QMouseEvent* event, Line3D hit)
{
    savedCursor_ = view_->cursor();
    event->setAccepted(false);
    hovered_ = true;
    hoverEnterEvent(event, hit);
}

void DesignViewItem::hoverLeave(QMouseEvent* event, Line3D hit)
{
    event->setAccepted(false);
    hovered_ = false;
    hoverLeaveEvent(event, hit);
    // Comes after the handler, so a cursor set there does not outlast the hover.
    view_->setCursor(savedCursor_);
}

void DesignViewItem::releaseTexture(GLuint id)
{
    if (view_)
        view_->releaseTexture(id);
}

void DesignViewItem::renderText(double x, double y, double z, const QString& text, const QFont& font)
{
    view_->renderText(x, y, z, text, font);
}

} // namespace zok
