// The cabinet item's input: selecting, dragging the array or its group, the wheel of
// the array preview, the hover texts and the cabinet's menu and keys.

#include "designview/DesignViewLineArrayItem.h"

#include "designview/AbstractDesignView.h"
#include "designview/DesignViewLanding.h"
#include "designview/WheelSteps.h"

#include "core/SelectionManager.h"
#include "core/Units.h"
#include "gui/ApplicationActions.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// One degree in radians.
constexpr float wheelTurn = float(M_PI / 180.0);
// The planes of a Shift drag reach this far each way.
constexpr float shiftPlaneExtent = 500000.0f;
// Minus 90 degrees, the lower end for a pull-up angle set by the wheel.
constexpr float lowestPullup = -float(M_PI / 2.0);

} // namespace

void DesignViewLineArrayItem::mousePressEvent(QMouseEvent* event, Line3D hit)
{
    AbstractLineArray* moved = movedNode();
    if (!moved) {
        event->ignore();
        return;
    }
    const bool extend = event->modifiers().testFlag(Qt::ControlModifier);
    SelectionManager* selection = SelectionManager::instance();
    // A right click on a cabinet that is already selected leaves the selection alone, so a context
    // menu can apply to several selected nodes.
    if (event->buttons() != Qt::RightButton || !selection->isSelected(item_))
        selection->select(item_, extend);
    event->accept();
    view()->setCursor(Qt::ClosedHandCursor);
    pressPoint_ = hit.end;
    // Keeps the distance from the grabbed point to the hang point, so the array does not jump to
    // the cursor when the drag starts.
    dragOffset_ = moved->hangPoint(true) - pressPoint_;
}

void DesignViewLineArrayItem::mouseMoveEvent(QMouseEvent* event, Line3D hit)
{
    AbstractLineArray* moved = movedNode();
    if (!moved) {
        event->ignore();
        return;
    }
    showStatusText(hit.end);
    // A lock on this display item, on the moved array or group, or further up its tree stops the
    // drag.
    if (!isLocked() && !moved->isMovementLocked() && !moved->isMovementLockedInTree()
        && event->buttons().testFlag(Qt::LeftButton)) {
        event->accept();
        // The press selected the cabinet; once it is dragged the selection passes to its array,
        // since more than the cabinet moves.
        SelectionManager::instance()->select(item_->parentArray(), false);
        dragTo(event, hit);
        return;
    }
    event->ignore();
    if (view()->viewMode() == ViewMode::Slice) {
        showHoleTooltip(event->pos(), event->globalPos());
        update();
    }
}

// Moves the hang point so that the grabbed point follows the cursor. With Shift it moves along
// both axes of the view, without Shift along one: y in the top view, height in the others.
// Positions are worked out from the press point, not added up from event to event, so errors do
// not accumulate. If the ray misses the helper plane, nothing moves.
void DesignViewLineArrayItem::dragTo(QMouseEvent* event, const Line3D& ray)
{
    AbstractLineArray* moved = movedNode();
    const int mode = view()->viewMode();
    const Point3D p = pressPoint_;
    // Starting from the current hang point keeps the coordinates that the view does not change.
    Point3D hang = moved->hangPoint(true);
    Point3D on;
    float along = 0.0f;

    if (event->modifiers().testFlag(Qt::ShiftModifier)) {
        const float e = shiftPlaneExtent;
        Plane3D plane;
        // The helper plane passes through the press point at right angles to the axis that stays
        // fixed: y here, x in the front view and z in the remaining views.
        if (mode == ViewMode::Slice || mode == ViewMode::Side)
            plane = Plane3D({-e, p.y, e}, {-e, p.y, -e}, {e, p.y, -e}, {e, p.y, e});
        else if (mode == ViewMode::Front)
            plane = Plane3D({p.x, -e, e}, {p.x, -e, -e}, {p.x, e, -e}, {p.x, e, e});
        else
            plane = Plane3D({-e, -e, p.z}, {e, -e, p.z}, {e, e, p.z}, {-e, e, p.z});
        if (!plane.intersectLine(ray, on, along, false, false))
            return;
        const Point3D wanted = on + dragOffset_;
        if (mode == ViewMode::Slice || mode == ViewMode::Side) {
            hang.x = wanted.x;
            hang.z = wanted.z;
        } else if (mode == ViewMode::Front) {
            hang.y = wanted.y;
            hang.z = wanted.z;
        } else {
            hang.x = wanted.x;
            hang.y = wanted.y;
        }
        moved->setHangPoint(hang);
        return;
    }

    Point3D wanted;
    if (mode == ViewMode::Top) {
        const float e = shiftPlaneExtent;
        const Plane3D floor({-e, -e, p.z}, {e, -e, p.z}, {e, e, p.z}, {-e, e, p.z});
        if (!floor.intersectLine(ray, on, along, false, false))
            return;
        wanted = on + dragOffset_;
        hang.y = wanted.y;
    } else {
        // The plane the cursor's window row sweeps from the near to the far plane.
        const float row = float(event->pos().y()), width = float(viewWidth());
        const Plane3D swept(unprojectPoint({0.0f, row, 0.0f}), unprojectPoint({width, row, 0.0f}),
                            unprojectPoint({width, row, 1.0f}), unprojectPoint({0.0f, row, 1.0f}));
        // Cutting the vertical line through the press point with the swept plane gives the height
        // under the cursor, even in a tilted view. For a press at height 7000 and a hang point at
        // 8000 the offset is 1000, so a cut at 7200 puts the hang point at 8200.
        if (!swept.intersectLine(Line3D(p, p + Point3D(0.0f, 0.0f, 1.0f)), on, along, false, false))
            return;
        wanted = on + dragOffset_;
        hang.z = wanted.z;
    }
    if (moved->isGroundStacked())
        moved->setStageHeight(wanted.z);
    else
        moved->setHangPoint(hang);
}

void DesignViewLineArrayItem::wheelEvent(QWheelEvent* event, Line3D)
{
    // Arrays inside a group keep their angles, and an event with a horizontal part is passed on.
    if (!item_ || isLocked() || findParentLineArrayGroup(item_) || event->angleDelta().x() != 0) {
        event->ignore();
        return;
    }
    const int steps = wheelSteps(event->angleDelta());
    SelectionManager::instance()->select(item_, false);
    LineArray* array = item_->parentArray();
    if (array->firstItem() == item_)
        turnTopItem(steps);
    // Bound subwoofers keep the splay their devices were set up with.
    if (!(item_->isSubwoofer() && array->hasNetworkBinding()))
        item_->setSplayIndex(item_->splayIndex() - steps);
    event->accept();
}

// The hang mode decides what the wheel changes: the tilt angle, the pull-up angle or the pick
// point. Only the sign of steps matters here, so one event changes an angle by one degree however
// many steps it carries.
void DesignViewLineArrayItem::turnTopItem(int steps)
{
    LineArray* array = item_->parentArray();
    HangStyle* style = item_->hangStyle();
    if (!style)
        return;
    if (array->hangModeHasTiltRange()) {
        float change = steps < 0 ? -wheelTurn : wheelTurn;
        if (array->isGroundStacked())
            change = -change;
        style->wrapAngle(style->angle() + change);
        return;
    }
    if (array->usePullup()) {
        const float change = steps < 0 ? -wheelTurn : wheelTurn;
        // std::clamp needs its bounds in order, so tiltMax() must not lie below -90 degrees.
        array->setPullupAngle(std::clamp(array->pullupAngle() + change, lowestPullup, style->tiltMax()));
        return;
    }
    style->setPosition(nextPickPoint(style->positionNames(), style->currentPosition(), steps));
}

QString DesignViewLineArrayItem::nextPickPoint(const QStringList& names, const QString& current, int steps)
{
    // An empty list would give an upper bound of -1 below, under the lower bound of 0.
    if (names.isEmpty())
        return QString();
    const int index = int(names.indexOf(current));
    // For A, B, C with B current, a negative step gives C and a positive one A; at C a further
    // negative step stays there. An unknown name has index -1, which leads to A in both
    // directions.
    return names[std::clamp(steps < 0 ? index + 1 : index - 1, 0, int(names.size()) - 1)];
}

void DesignViewLineArrayItem::showHoleTooltip(const QPoint& position, const QPoint& globalPosition)
{
    view()->setCursor(savedCursor());
    int count = 0;
    const RiggingLoadPoint* last = nullptr;
    // The local list keeps the hole that last points at alive until the text is made.
    const std::vector<RiggingLoadPoint> loads = holes();
    for (const RiggingLoadPoint& hole : loads)
        if (holeCircle(hole).contains(position)) {
            ++count;
            last = &hole;
        }
    if (!last) {
        QToolTip::hideText();
        return;
    }
    QString text = formatWeight(last->force, 1);
    // Holes that lie over one another in the view share one text: the force of the last one found,
    // followed by their number, such as " x 2".
    if (count > 1)
        text += QStringLiteral(" x ") + QString::number(count);
    QToolTip::showText(globalPosition, text, view());
}

void DesignViewLineArrayItem::showStatusText(const Point3D& at)
{
    if (statusBar_ && item_)
        statusBar_->showMessage(item_->productDisplayName() + QStringLiteral(": ") + formatPoint3D(at.x, at.y, at.z));
}

void DesignViewLineArrayItem::hoverEnterEvent(QMouseEvent* event, Line3D hit)
{
    if (!item_)
        return;
    if (view()->viewMode() == ViewMode::Slice)
        showHoleTooltip(event->pos(), event->globalPos());
    // Has to follow showHoleTooltip(), which sets the saved cursor and would replace the open
    // hand.
    if (!isLocked())
        view()->setCursor(Qt::OpenHandCursor);
    update();
    showStatusText(hit.end);
}

// Does not need item_, so the texts are cleared even after the node has gone.
void DesignViewLineArrayItem::hoverLeaveEvent(QMouseEvent*, Line3D)
{
    QToolTip::hideText();
    update();
    if (statusBar_)
        statusBar_->clearMessage();
}

void DesignViewLineArrayItem::contextMenuEvent(QContextMenuEvent* event, Line3D)
{
    showNodeContextMenu(*this, item_, event);
}

void DesignViewLineArrayItem::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Delete) {
        event->ignore();
        return;
    }
    event->accept();
    // Removal goes through the application's action, so the key does the same as that command. If
    // the action is not found, the key is still consumed.
    if (QAction* remove = findApplicationAction(QStringLiteral("actionRemoveLineArrayItem")))
        remove->trigger();
}

} // namespace zok
