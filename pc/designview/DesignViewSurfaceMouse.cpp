/*
 * Handles the mouse for one surface strip: hit testing, dragging, hover feedback, double click and
 * the context menu. A press stores the grabbed point and its offset from the strip's start point,
 * and later moves rebuild the start point from these two, so a press has to come before a drag.
 * The handlers that use the surface check the detached flag first. Double click and menu both add
 * microphones through one method, which ties them to the surface.
 */
#include "designview/DesignViewSurface.h"

#include "designview/AbstractDesignView.h"

#include "core/SelectionManager.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/SimpleSurface.h"
#include "model/SplPosition.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr float stripBandPixels = 5.0f;
constexpr float stripDragReach = 500000.0f;

} // namespace

QString DesignViewSurface::addMicText()
{
    return tr("Add mic");
}

QString DesignViewSurface::addMicGridText()
{
    return tr("Add mic grid");
}

QString DesignViewSurface::hideSurfaceText()
{
    return tr("Hide surface");
}

QString DesignViewSurface::removeText()
{
    return tr("Remove");
}

// Builds the quad that stands in for the strip when picking in the side view. The ends are
// projected to window pixels, widened by stripBandPixels on both sides and projected back, so the
// strip stays equally easy to grab at any zoom.
bool DesignViewSurface::sideBand(Plane3D& band) const
{
    const Point3D p0 = projectPoint(surface_->startPoint());
    const Point3D p1 = projectPoint(surface_->endPoint());
    Point3D offset;
    // A level line has slope zero, whose perpendicular slope below would be infinite and turn the
    // offset into NaN, so level and upright lines get their offset directly.
    if (p0.y == p1.y) {
        offset = Point3D(0.0f, stripBandPixels, 0.0f);
    } else if (p0.x == p1.x) {
        offset = Point3D(stripBandPixels, 0.0f, 0.0f);
    } else {
        // The perpendicular's slope, scaled to the band's half width. For a line from (0, 0) to
        // (30, 40), s is -0.75 and root 1.25, so the offset is (4, -3), which is 5 pixels long.
        const float s = -1.0f / ((p1.y - p0.y) / (p1.x - p0.x));
        const float root = std::sqrt(s * s + 1.0f);
        offset = Point3D(stripBandPixels / root, s * stripBandPixels / root, 0.0f);
    }
    // Rejects ends whose projection gave no usable numbers; the hit test then reports a miss.
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y))
        return false;
    band = Plane3D(unprojectPoint(p0 + offset), unprojectPoint(p1 + offset), unprojectPoint(p1 - offset),
                   unprojectPoint(p0 - offset));
    return true;
}

bool DesignViewSurface::hitTest(Line3D ray, Point3D* point, float* distance)
{
    if (detached_)
        return false;
    // Outside the side view the strip's own outline is the target.
    Plane3D target = outline_;
    if (view()->viewMode() == ViewMode::Side && !sideBand(target))
        return false;
    Point3D hit;
    float along = 0.0f;
    if (!target.intersectLine(ray, hit, along, true, false))
        return false;
    *point = hit;
    *distance = along;
    return true;
}

void DesignViewSurface::mousePressEvent(QMouseEvent* event, Line3D hit)
{
    if (detached_) {
        event->ignore();
        return;
    }
    const Point3D start = surface_->startPoint();
    pressPoint_ = hit.end;
    // Where on the strip it was grabbed, so that it does not jump to the cursor. With the start at
    // x 2000 and a press at 2300 the offset is 300; dragging to 2800 then puts the start at 2500.
    pressOffset_ = Point3D(hit.end.x - start.x, hit.end.y, hit.end.z - start.z);
    view()->setCursor(Qt::ClosedHandCursor);
    SelectionManager::instance()->select(surface_, false);
    event->accept();
}

void DesignViewSurface::mouseReleaseEvent(QMouseEvent* event, Line3D)
{
    view()->setCursor(Qt::OpenHandCursor);
    event->accept();
}

void DesignViewSurface::mouseMoveEvent(QMouseEvent* event, Line3D hit)
{
    if (detached_ || isLocked() || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    event->accept();
    const int mode = view()->viewMode();
    const Point3D& p = pressPoint_;
    const float r = stripDragReach;
    // The drag plane passes through the press point: upright with constant y in the side view,
    // level at the press height in the others. If the ray has no intersection with it, the event's
    // own end point is used.
    const Plane3D dragPlane =
        mode == ViewMode::Side
            ? Plane3D({p.x - r, p.y, p.z - r}, {p.x + r, p.y, p.z - r}, {p.x + r, p.y, p.z + r}, {p.x - r, p.y, p.z + r})
            : Plane3D({p.x - r, p.y - r, p.z}, {p.x + r, p.y - r, p.z}, {p.x + r, p.y + r, p.z},
                      {p.x - r, p.y + r, p.z});
    Point3D drag;
    float along = 0.0f;
    if (!dragPlane.intersectLine(hit, drag, along, true, false))
        drag = hit.end;
    const Point3D start = surface_->startPoint();
    // A drag never changes y. Height changes only in the front, slice and side views, or in the
    // free view with Shift held; otherwise just x follows the cursor.
    Point3D moved(drag.x - pressOffset_.x, start.y, start.z);
    if (mode == ViewMode::Free && (event->modifiers() & Qt::ShiftModifier)) {
        // The cursor's window row as a vertical plane; the height is where the
        // vertical through the press point meets it.
        const float row = float(event->pos().y());
        const float right = float(view()->width());
        const Plane3D rowPlane(unprojectPoint({0.0f, row, 0.0f}), unprojectPoint({right, row, 0.0f}),
                               unprojectPoint({right, row, 1.0f}), unprojectPoint({0.0f, row, 1.0f}));
        const Line3D vertical({p.x, p.y, start.z - r}, {p.x, p.y, start.z + r});
        Point3D crossing;
        // Without a crossing, moved.z keeps the present height.
        if (rowPlane.intersectLine(vertical, crossing, along, false, true))
            moved.z = crossing.z;
    } else if (mode == ViewMode::Front || mode == ViewMode::Slice || mode == ViewMode::Side) {
        moved.z = drag.z - pressOffset_.z;
    }
    surface_->setStartPoint(moved);
}

void DesignViewSurface::mouseDoubleClickEvent(QMouseEvent* event, Line3D hit)
{
    if (detached_) {
        event->ignore();
        return;
    }
    // The microphone is placed one normal's length off the surface. In the side view y comes from
    // the cross-section plane instead of the hit point, with the same normal offset added.
    const Point3D normal = outline_.unitNormal();
    Point3D point = hit.end + normal;
    if (view()->viewMode() == ViewMode::Side && venue_)
        point.y = venue_->splPosition()->planePoint(ViewMode::Side).y + normal.y;
    addMicrophone(point);
    event->accept();
}

void DesignViewSurface::hoverEnterEvent(QMouseEvent* event, Line3D)
{
    if (detached_)
        return;
    const QString name = surface_->name();
    QToolTip::showText(event->globalPos(), name, view());
    // A locked strip still shows its name but no grabbing hand, because it cannot be dragged.
    if (!isLocked())
        view()->setCursor(Qt::OpenHandCursor);
    if (statusBar_)
        statusBar_->showMessage(name);
    update();
}

void DesignViewSurface::hoverLeaveEvent(QMouseEvent*, Line3D)
{
    QToolTip::hideText();
    if (statusBar_)
        statusBar_->clearMessage();
    update();
}

// Adds a microphone to the venue with this surface as its lock node. Position and lock node are
// set before addSpotMeasure, so the venue receives it complete. Without a venue, or once detached,
// nothing is created.
void DesignViewSurface::addMicrophone(const Point3D& point)
{
    if (!venue_ || detached_)
        return;
    auto* microphone = new SpotMeasure(venue_, QString());
    microphone->setPosition(point);
    microphone->setLockNode(surface_);
    venue_->addSpotMeasure(microphone);
}

// Flips the item's own hidden_ copy and writes the result to the surface only. If the surface
// already has that state, no change is announced.
void DesignViewSurface::toggleHidden()
{
    const bool hide = !hidden_;
    if (surface_->isHidden() == hide)
        return;
    surface_->setHidden(hide);
    surface_->notifyChanged(true, false);
}

void DesignViewSurface::removeSegment()
{
    if (!venue_)
        return;
    const std::vector<Surface*>& listed = venue_->surfaces();
    // A segment behind another belongs to its chain and stays.
    if (std::find(listed.begin(), listed.end(), surface_) == listed.end())
        return;
    // The removal notice detaches the item before the segment is gone.
    venue_->removeSurface(surface_);
}

void DesignViewSurface::contextMenuEvent(QContextMenuEvent* event, Line3D hit)
{
    // Accepted before the detached check, so a detached strip still consumes the event.
    event->accept();
    if (detached_)
        return;
    QMenu menu(view());
    QAction* addMic = menu.addAction(addMicText());
    // Offered as in the other surfaces' menus; a strip has no grid of its own.
    menu.addAction(addMicGridText());
    menu.addSeparator();
    QAction* hide = menu.addAction(hideSurfaceText());
    hide->setCheckable(true);
    hide->setChecked(hidden_);
    menu.addSeparator();
    QAction* remove = menu.addAction(removeText());
    QAction* chosen = menu.exec(event->globalPos());
    // The menu runs its own event loop, during which the surface can go away, so the flag is
    // checked again. A dismissed menu yields a null action.
    if (detached_ || !chosen)
        return;
    if (chosen == addMic)
        addMicrophone(hit.end);
    else if (chosen == hide)
        toggleHidden();
    else if (chosen == remove)
        removeSegment();
}

} // namespace zok
