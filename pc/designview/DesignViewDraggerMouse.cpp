// What the drag label does with the mouse: selecting, dragging its object and the
// object's menu.

#include "designview/DesignViewDragger.h"

#include "designview/AbstractDesignView.h"
#include "designview/ScreenRowPick.h"
#include "designview/ViewModePlane.h"

#include "core/SelectionManager.h"
#include "gui/ContextMenuBuilder.h"
#include "model/AbstractLineArray.h"
#include "model/Mesh.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>

#include <memory>

namespace zok {

namespace {

// Half the side of the squares a drag meets its line with.
constexpr float labelDragExtent = 500000.0f;

// The square about the centre spanned by the two half sides.
Plane3D labelDragSquare(const Point3D& centre, const Point3D& u, const Point3D& v)
{
    // The corners run round the edge. About the origin, with half sides along x and y, they lie at
    // (-,-), (+,-), (+,+) and (-,+).
    return {centre - u - v, centre + u - v, centre + u + v, centre - u + v};
}

Plane3D levelDragSquare(const Point3D& through)
{
    return labelDragSquare(through, {labelDragExtent, 0.0f, 0.0f}, {0.0f, labelDragExtent, 0.0f});
}

// Inside the square and not behind the line's start.
bool meetsInside(const Line3D& line, const Plane3D& plane, Point3D& hit)
{
    float distance = 0.0f;
    return plane.intersectLine(line, hit, distance, true, false);
}

} // namespace

// Selects the object and records where it was grabbed. The drag methods rely on grabPoint_ and
// grabOffset_ from here, so no drag makes sense without a press before it.
void DesignViewDragger::mousePressEvent(QMouseEvent* event, Line3D hit)
{
    event->accept();
    if (!node_)
        return;
    SelectionManager* selection = SelectionManager::instance();
    const bool extend = (event->modifiers() & Qt::ControlModifier) != 0;
    // A right press on an object already selected leaves the selection alone, so a selection of
    // several objects survives opening the menu.
    if (event->buttons() != Qt::RightButton || !selection->isSelected(node_))
        selection->select(node_, extend);
    view()->setCursor(Qt::ClosedHandCursor);
    grabPoint_ = hit.end;
    // Keeps the object from jumping to the pointer: with the object at x 2000 grabbed at 1500 the
    // offset is 500, and a later hit at 1800 puts it at 2300.
    grabOffset_ = objectPosition() - grabPoint_;
}

void DesignViewDragger::mouseReleaseEvent(QMouseEvent* event, Line3D)
{
    event->accept();
    view()->setCursor(savedCursor());
}

void DesignViewDragger::hoverEnterEvent(QMouseEvent* event, Line3D)
{
    event->accept();
    if (!highlighted_) {
        highlighted_ = true;
        if (!label_.isEmpty())
            updateLabelImage();
    }
    update();
}

// The highlight is worked out anew instead of being switched off, because the object may still be
// selected.
void DesignViewDragger::hoverLeaveEvent(QMouseEvent* event, Line3D)
{
    event->accept();
    selectionChanged(SelectionListener::Deselected, nullptr);
}

void DesignViewDragger::mouseMoveEvent(QMouseEvent* event, Line3D hit)
{
    // The buttons must be exactly the left one; with a second button held the move is refused. A
    // refused move is ignored, not accepted, so that it can be handled elsewhere.
    if (!node_ || spotMeasure() || isLocked() || event->buttons() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // Shift is read at every move, so pressing or releasing it in the middle of a drag changes the
    // kind of move at once.
    const bool shift = (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
    if (lineArray())
        dragArray(event, hit, shift);
    else if (mesh())
        dragMesh(event, hit, shift);
}

// Overwrites a single coordinate, so the caller passes in the object's current position and the
// other two stay as they are. On false the caller must leave the object where it is.
bool DesignViewDragger::moveAlongViewAxis(QMouseEvent* event, const Line3D& ray, Point3D& position) const
{
    Point3D hit;
    if (view()->viewMode() == ViewMode::Top) {
        if (!meetsInside(ray, levelDragSquare(grabPoint_), hit))
            return false;
        position.y = hit.y + grabOffset_.y;
        return true;
    }
    if (!pointUnderRow(*this, grabPoint_, event->pos().y(), hit))
        return false;
    position.z = hit.z + grabOffset_.z;
    return true;
}

// Without Shift the array moves along one axis, with Shift in two directions at once. dragMesh
// uses Shift the other way round.
void DesignViewDragger::dragArray(QMouseEvent* event, const Line3D& ray, bool shift)
{
    AbstractLineArray* array = lineArray();
    const int mode = view()->viewMode();
    const Point3D g = grabPoint_;
    Point3D c = array->hangPoint(true);
    Point3D hit;
    if (!shift) {
        if (!moveAlongViewAxis(event, ray, c))
            return;
        // A ground-stacked array is given only the height, through its stage height; any other
        // array takes the whole hang point.
        if (array->isGroundStacked())
            array->setStageHeight(c.z);
        else
            array->setHangPoint(c);
        return;
    }
    const Plane3D section = crossSectionPlane(mode, crossSectionMarker());
    Plane3D plane;
    if (mode == ViewMode::Front || mode == ViewMode::Side) {
        plane = section.translated(g);
    } else {
        const auto& c0 = section.corners();
        plane = Plane3D(g - c0[0], g - c0[1], g - c0[2], g - c0[3]);
    }
    if (!meetsInside(ray, plane, hit))
        return;
    const Point3D h = hit + grabOffset_;
    // Two coordinates follow the pointer: y and z in the front view, x and z in the side and slice
    // views, x and y otherwise. The third keeps the value read from the hang point above.
    switch (mode) {
    case ViewMode::Front:
        c.y = h.y;
        c.z = h.z;
        break;
    case ViewMode::Side:
    case ViewMode::Slice:
        c.x = h.x;
        c.z = h.z;
        break;
    default:
        c.x = h.x;
        c.y = h.y;
        break;
    }
    array->setHangPoint(c);
}

// Moves the model in two directions, or with Shift along the single axis moveAlongViewAxis picks.
// If the line misses the square the model stays put for this move.
void DesignViewDragger::dragMesh(QMouseEvent* event, const Line3D& ray, bool shift)
{
    Mesh* model = mesh();
    const int mode = view()->viewMode();
    const Point3D g = grabPoint_;
    Point3D c = model->position();
    Point3D hit;
    if (shift) {
        if (moveAlongViewAxis(event, ray, c))
            model->setPosition(c);
        return;
    }
    const Point3D across(labelDragExtent, 0.0f, 0.0f), along(0.0f, labelDragExtent, 0.0f), up(0.0f, 0.0f, labelDragExtent);
    switch (mode) {
    // The square is upright at the grab point's y, so the hit has that same y, and adding the
    // offset gives back the y the model had at the press.
    case ViewMode::Side:
        if (!meetsInside(ray, labelDragSquare(g, across, up), hit))
            return;
        c = hit + grabOffset_;
        break;
    case ViewMode::Front:
        if (!meetsInside(ray, labelDragSquare(g, along, up), hit))
            return;
        c = Point3D(c.x, hit.y + grabOffset_.y, hit.z + grabOffset_.z);
        break;
    // The square lies level at the grab point's height. The model's own z is kept, so this drag
    // cannot raise or lower it.
    default:
        if (!meetsInside(ray, levelDragSquare(g), hit))
            return;
        c = Point3D(hit.x + grabOffset_.x, hit.y + grabOffset_.y, c.z);
        break;
    }
    model->setPosition(c);
}

void DesignViewDragger::contextMenuEvent(QContextMenuEvent* event, Line3D)
{
    event->accept();
    const std::unique_ptr<ContextMenuBuilder> builder = createContextMenuBuilder(view());
    if (!builder || !node_)
        return;
    // The menu is declared after the builder and so goes first. The chosen action is run while the
    // menu still exists, and nothing of this item is used after that, as the action may change the
    // model.
    QMenu menu(view());
    builder->buildContextMenu(&menu, node_);
    if (QAction* chosen = menu.exec(event->globalPos()))
        builder->executeAction(chosen);
}

} // namespace zok
