/*
 * Turns mouse, wheel and key events into item gestures, camera moves, zoom steps and new
 * microphones. Mouse handlers first mark the event ignored and offer it to an item; if it is still
 * ignored afterwards, the view may act itself. Without a button the item under the pointer becomes
 * impl_->hoverItem, and during a drag that item keeps receiving the moves wherever the pointer
 * goes. A left press opens an undo interaction, which stays open until the last button is released
 * or Escape cancels the drag. Moves below the drag threshold, and those after a cancel, are
 * dropped.
 */
#include "designview/DesignView.h"

#include "designview/DesignViewCamera.h"
#include "designview/DesignViewItem.h"
#include "designview/DesignViewPrivate.h"
#include "designview/ViewModePlane.h"
#include "designview/WheelSteps.h"

#include "acoustics/undo/UndoRedoManager.h"
#include "core/SelectionManager.h"
#include "core/Units.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/ModelNode.h"
#include "model/SplPosition.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <set>
#include <typeindex>
#include <typeinfo>

namespace zok {

namespace {

constexpr float pi = 3.14159265f;
// The free camera stops this short of looking straight down or up.
constexpr float elevationLimit = pi / 2.0f - 0.01f;

const Plane3D floorPlane = viewModePlane(Point3D(), ViewMode::Top, 0.0f);

// Where the line through the ray's two points meets the plane, in front of its start.
bool hitInFront(const Line3D& ray, const Plane3D& plane, Point3D& hit)
{
    Point3D point;
    float distance = 0.0f;
    if (!plane.intersectLine(ray, point, distance, false, true))
        return false;
    // A line extends both ways, so the crossing may lie behind the start: from z 10 looking down,
    // a plane at z 20 gives a dot product below zero and is refused. The caller's hit is written
    // on success alone.
    if ((point - ray.start).dot(ray.direction()) < 0.0f)
        return false;
    hit = point;
    return true;
}

// The pointer's pixel; the views pick and unproject in whole pixels.
int pixelX(const QMouseEvent* event)
{
    return event->pos().x();
}

int pixelY(const QMouseEvent* event)
{
    return event->pos().y();
}

} // namespace

// Side and Front use the plane through the venue's SPL position, or through the origin without
// one, while Slice uses the view's own slice point and angle. The other modes, Free among them,
// fall back to the floor.
bool DesignView::workingPlaneHit(const Line3D& ray, Point3D& hit) const
{
    const SplPosition* marker = impl_->venue ? impl_->venue->splPosition() : nullptr;
    const Point3D section = marker ? marker->position() : Point3D();
    Plane3D plane;
    switch (viewMode()) {
    case Slice:
        plane = viewModePlane(slicePoint_, Slice, sliceAngle_);
        break;
    case Side:
        plane = viewModePlane(section, Side, 0.0f);
        break;
    case Front:
        plane = viewModePlane(section, Front, 0.0f);
        break;
    default:
        plane = floorPlane;
        break;
    }
    return hitInFront(ray, plane, hit);
}

void DesignView::setUndoManager(UndoRedoManager* manager)
{
    // Must come before the new manager is stored, so that an open interaction is ended on the
    // manager that began it.
    releaseUndo();
    undoManager_ = manager;
}

void DesignView::releaseUndo()
{
    if (!impl_->holdingUndo)
        return;
    // Cleared before the call, so a second release, or one made from within endInteraction(), does
    // nothing.
    impl_->holdingUndo = false;
    if (undoManager_)
        undoManager_->endInteraction();
}

// Returns true for moves to be dropped. Once the threshold is passed the gesture stays a drag,
// even if the pointer returns to where it was pressed. With a drag distance of 10, a move by 6 and
// 3 pixels is still a tremor and one by 6 and 4 starts the drag.
bool DesignView::isClickTremor(const QMouseEvent* event)
{
    if (impl_->dragCancelled)
        return true;
    if (impl_->dragStarted)
        return false;
    impl_->dragStarted = (event->pos() - impl_->pressAt).manhattanLength() >= QApplication::startDragDistance();
    return !impl_->dragStarted;
}

// Returns true when the undo manager has rolled the drag back. With no interaction held the drag
// is still marked cancelled, but false lets keyPressEvent() pass Escape on to the selected items.
bool DesignView::cancelDrag()
{
    if (!impl_->dragStarted || impl_->dragCancelled)
        return false;
    impl_->dragCancelled = true;
    setCursor(Qt::ArrowCursor);
    update();
    // Without an undo manager the items put back what they moved themselves.
    if (!impl_->holdingUndo || !undoManager_)
        return false;
    // Cleared first, so that the button release that follows does not end an interaction already
    // cancelled.
    impl_->holdingUndo = false;
    undoManager_->cancelInteraction();
    return true;
}

void DesignView::mousePressEvent(QMouseEvent* event)
{
    // The first button down starts the gesture; the others join it.
    if (event->buttons() == event->button()) {
        impl_->pressAt = event->pos();
        impl_->dragStarted = false;
        impl_->dragCancelled = false;
        // Closes an interaction left open by an earlier gesture whose last release did not arrive
        // here, before a new one begins.
        releaseUndo();
        // Items move with the left button; the others turn the camera or open menus.
        if (undoManager_ && event->button() == Qt::LeftButton) {
            // Begun before the item sees the press, so that changes it makes right away belong to
            // the same interaction.
            undoManager_->beginInteraction();
            impl_->holdingUndo = true;
        }
    }
    if (event->button() == Qt::LeftButton)
        impl_->leftButtonHeld = true;
    if (notificationArea_)
        notificationArea_->hold();
    // Qt delivers mouse events already accepted. Clearing that makes isAccepted() tell below
    // whether an item took the press.
    event->ignore();
    setFocus(Qt::MouseFocusReason);
    impl_->lastMouseX = float(event->localPos().x());
    impl_->lastMouseY = float(event->localPos().y());
    Line3D ray;
    if (DesignViewItem* item = itemAt(pixelX(event), pixelY(event), ray))
        item->mousePressEvent(event, ray);
    if (!event->isAccepted())
        setCursor(Qt::ClosedHandCursor);
}

void DesignView::mouseMoveEvent(QMouseEvent* event)
{
    event->ignore();
    const Qt::MouseButtons buttons = event->buttons();
    Line3D ray;
    DesignViewItem* item = nullptr;
    if (buttons != Qt::NoButton) {
        if (isClickTremor(event))
            return;
        // A drag does not pick again, so its item keeps it even when another one comes under the
        // pointer. The ray is shortened to the item's own hit point while it still hits the item,
        // and otherwise passed as it is.
        ray = pickRay(pixelX(event), pixelY(event));
        item = impl_->hoverItem;
        Point3D point;
        float distance = 0.0f;
        if (item && item->hitTest(ray, &point, &distance))
            ray.end = point;
    } else {
        item = itemAt(pixelX(event), pixelY(event), ray);
        if (item != impl_->hoverItem) {
            // The old item must leave before the new one enters: hoverLeave() puts back the cursor
            // that hoverEnter() saved, and in the other order the new item would save the old
            // item's cursor.
            if (impl_->hoverItem)
                impl_->hoverItem->hoverLeave(event, ray);
            impl_->hoverItem = item;
            if (item)
                item->hoverEnter(event, ray);
        }
    }
    // While movement is locked the item gets no moves, so the event stays ignored and a left or
    // middle drag moves the camera instead.
    if (item && !movementLocked_)
        item->mouseMoveEvent(event, ray);
    if (!event->isAccepted() && (buttons & (Qt::LeftButton | Qt::MiddleButton))) {
        dragCamera(event);
        // Updated after dragCamera(), which measures from the previous position. Moves dropped as
        // tremor do not get here, so the first camera step covers the whole way from the press.
        impl_->lastMouseX = float(event->localPos().x());
        impl_->lastMouseY = float(event->localPos().y());
        update();
    }
    if (!item)
        showPointerPosition(ray);
}

void DesignView::dragCamera(QMouseEvent* event)
{
    const float w = float(rect().right() - rect().left() + 1);
    const float h = float(rect().bottom() - rect().top() + 1);
    // Until the camera could be aimed, nothing says where it is.
    if (w <= 0.0f || h <= 0.0f || camera().viewport[2] <= 0 || camera().viewport[3] <= 0)
        return;
    const float dx = float(event->localPos().x()) - impl_->lastMouseX;
    const float dy = float(event->localPos().y()) - impl_->lastMouseY;
    const int mode = viewMode();
    if (mode == Free) {
        const bool pan = (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)
                         || (event->buttons() & Qt::MiddleButton);
        if (!pan) {
            // A drag across the full width turns the camera by pi, so 200 of 800 pixels turn it by
            // a quarter of that. The azimuth may grow without limit; the elevation is clamped.
            impl_->freeAzimuth -= dx / w * pi;
            impl_->freeElevation = std::clamp(impl_->freeElevation + dy / h * pi, -elevationLimit, elevationLimit);
            return;
        }
        const auto rayAt = [this](float x, float y) {
            return Line3D(unprojectWindowPoint(Point3D(x, y, 1.0f)), unprojectWindowPoint(Point3D(x, y, 0.0f)));
        };
        const Line3D last = rayAt(impl_->lastMouseX, impl_->lastMouseY);
        const Line3D now = rayAt(float(event->localPos().x()), float(event->localPos().y()));
        Point3D lastHit;
        Point3D nowHit;
        float distance = 0.0f;
        if (!floorPlane.intersectLine(last, lastHit, distance, false, true)
            || !floorPlane.intersectLine(now, nowHit, distance, false, true))
            return;
        // Shifts the camera so that the floor point grabbed stays under the pointer: if the last
        // ray met the floor at x 1000 and the new one at x 1500, the camera moves by -500. When
        // either ray misses the floor, it stays put.
        setCameraPosition(cameraPosition() + (lastHit - nowHit));
        return;
    }
    const QRectF window = viewRect(viewPlane());
    // Pixels become model lengths through the visible rectangle: with 800 pixels showing 40000, a
    // drag of 20 pixels to the right moves the camera 1000 to the left, and the picture follows
    // the pointer. Window y grows downwards, so the vertical sign is the opposite one.
    const float across = dx / w * float(window.width());
    const float up = dy / h * float(window.height());
    Point3D position = cameraPosition();
    if (mode == Top) {
        position.x -= across;
        position.y += up;
    } else if (mode == Front) {
        position.y -= across;
        position.z += up;
    } else {
        position.x -= across;
        position.z += up;
    }
    setCameraPosition(position);
}

void DesignView::showPointerPosition(const Line3D& ray)
{
    SonoplexisStatusBar* bar = statusBar_;
    if (!bar)
        return;
    Point3D hit;
    if (!workingPlaneHit(ray, hit)) {
        // Clears the old coordinates, which would otherwise stay on show for a pointer that no
        // longer meets the plane.
        bar->clearMessage();
        return;
    }
    if (viewMode() != Slice) {
        bar->showMessage(formatPoint3D(hit.x, hit.y, hit.z), 0);
        return;
    }
    // Taken before the slice point is added, so it measures from that point: a hit at (3000, 4000)
    // shows 5000 as its distance, whatever the offset added to the coordinates.
    const float distance = std::hypot(hit.x, hit.y);
    hit.x += slicePoint_.x;
    hit.y += slicePoint_.y;
    bar->showMessage(formatPoint3D(hit.x, hit.y, hit.z) + QStringLiteral(" XY %1").arg(formatLength(distance, -1)),
                     0);
}

void DesignView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        impl_->leftButtonHeld = false;
    if (notificationArea_)
        notificationArea_->releaseHold();
    event->ignore();
    Line3D ray;
    DesignViewItem* picked = itemAt(pixelX(event), pixelY(event), ray);
    // The item that held the gesture, which may differ from the one now under the pointer.
    DesignViewItem* held = impl_->hoverItem;
    if (picked == held) {
        if (held)
            held->mouseReleaseEvent(event, ray);
        if (!event->isAccepted())
            unsetCursor();
    } else {
        if (held) {
            // The held item finishes its gesture before it is left. The comparison after this call
            // relies on impl_->hoverItem being reset when the item is destroyed.
            held->mouseReleaseEvent(event, ray);
            // The release may have taken the item's node, and with it the item.
            if (impl_->hoverItem == held)
                held->hoverLeave(event, ray);
        }
        impl_->hoverItem = picked;
        if (picked) {
            // Has to happen before hoverEnter(), which saves the current cursor; otherwise the
            // closed hand would be saved and come back when the pointer leaves the item.
            if (!event->isAccepted())
                unsetCursor();
            picked->hoverEnter(event, ray);
        }
    }
    // With another button still down the gesture goes on, and the undo interaction stays open even
    // though the left button is up. It closes after the item has handled the release, so changes
    // made there are included.
    if (event->buttons() == Qt::NoButton) {
        impl_->dragStarted = false;
        impl_->dragCancelled = false;
        releaseUndo();
    }
    update();
}

// An item may take the double click; otherwise Ctrl clears the microphones, and without Ctrl one
// is placed where the ray meets the working plane. Nothing is added when it misses the plane.
void DesignView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->ignore();
    Line3D ray;
    if (DesignViewItem* item = itemAt(pixelX(event), pixelY(event), ray))
        item->mouseDoubleClickEvent(event, ray);
    if (event->isAccepted())
        return;
    if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) {
        clearMics();
        return;
    }
    Point3D hit;
    if (workingPlaneHit(ray, hit))
        addMicrophoneAt(hit);
}

void DesignView::addMicrophoneAt(const Point3D& point)
{
    Venue* venue = impl_->venue;
    if (!venue)
        return;
    // Made with the venue as parent, it takes the colour after the last microphone's.
    auto* microphone = new SpotMeasure(venue, QString());
    microphone->setEnabled(true);
    microphone->setPosition(false, point);
    venue->addSpotMeasure(microphone);
    SelectionManager::instance()->select(microphone, false);
}

void DesignView::wheelEvent(QWheelEvent* event)
{
    impl_->lastMouseX = float(event->position().x());
    impl_->lastMouseY = float(event->position().y());
    const int steps = wheelSteps(event->angleDelta());
    // Input with a horizontal part does not zoom, yet it is accepted below like the rest, so it
    // does not travel on to the parent widget.
    if (event->angleDelta().x() == 0) {
        for (int i = 0; i < std::abs(steps); ++i)
            impl_->zoomStep(steps > 0);
    }
    event->accept();
}

void DesignView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && cancelDrag()) {
        event->accept();
        return;
    }
    event->ignore();
    // An item class that took the key for one selected node does not get it again
    // for the next: the selection moves once.
    std::set<std::type_index> handled;
    bool accepted = false;
    for (ModelNode* node : SelectionManager::instance()->selectedModelNodes()) {
        // Reset for each node, because the event still carries the answer of the previous one; the
        // results are gathered in accepted. An item that ignores the key does not block its class
        // for the next node.
        event->setAccepted(false);
        for (DesignViewItem* item : items()) {
            if (item->modelNode() != node)
                continue;
            const std::type_index kind(typeid(*item));
            if (handled.count(kind) != 0)
                continue;
            item->keyPressEvent(event);
            if (event->isAccepted()) {
                handled.insert(kind);
                break;
            }
        }
        accepted = accepted || event->isAccepted();
    }
    event->setAccepted(accepted);
    if (accepted)
        return;
    switch (event->key()) {
    // Reached when no selected item took the key. Equal counts as well, since on many keyboards
    // plus is Shift with that key.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        event->accept();
        impl_->zoomStep(true);
        break;
    case Qt::Key_Minus:
        event->accept();
        impl_->zoomStep(false);
        break;
    default:
        break;
    }
}

void DesignView::keyReleaseEvent(QKeyEvent* event)
{
    event->ignore();
    for (ModelNode* node : SelectionManager::instance()->selectedModelNodes()) {
        // Kept in a local so that both iterators belong to one list. Unlike a key press, the
        // release goes to just the first item of each selected node, with no check on its class.
        const std::vector<DesignViewItem*> list = items();
        const auto first = std::find_if(list.begin(), list.end(),
                                        [node](const DesignViewItem* item) { return item->modelNode() == node; });
        if (first != list.end())
            (*first)->keyReleaseEvent(event);
    }
}

void DesignView::enterEvent(QEvent* event)
{
    event->ignore();
}

void DesignView::leaveEvent(QEvent* event)
{
    event->ignore();
    if (DesignViewItem* hovered = impl_->hoverItem) {
        QMouseEvent move(QEvent::MouseMove, QPointF(0.0, 0.0), Qt::NoButton, QGuiApplication::mouseButtons(),
                         QGuiApplication::keyboardModifiers());
        // Cleared before the call, so that code reached from hoverLeave() finds no hovered item.
        // The event made here has position 0, 0 and comes with a default ray, so leave handlers
        // cannot learn from them where the pointer was.
        impl_->hoverItem = nullptr;
        hovered->hoverLeave(&move, Line3D());
    }
    if (SonoplexisStatusBar* bar = statusBar_)
        bar->clearMessage();
}

} // namespace zok
