// What the drawing item does with the mouse, the keys and its menu: picking, moving
// the drawing, dragging its ruler ends and reference point, and the pointer's place.

#include "designview/DesignViewDrawing.h"

#include "designview/AbstractDesignView.h"
#include "designview/ScreenRowPick.h"
#include "designview/ViewModePlane.h"

#include "core/SelectionManager.h"
#include "core/Units.h"
#include "gui/ApplicationActions.h"
#include "gui/ContextMenuBuilder.h"
#include "model/Drawing.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolTip>

#include <cmath>
#include <memory>

namespace zok {

namespace {

// The menu opens this far left of and above the pointer, as the offset is subtracted from the
// event's global position.
const QPoint drawingMenuOffset(2, 2);

// The limit counts as within reach: with reach at 250, a handle exactly 250 mm away is still
// grabbed.
bool withinReach(const Point3D& a, const Point3D& b, float distance)
{
    return (a - b).length() <= distance;
}

Point3D midpointOf(const Line3D& line)
{
    return (line.start + line.end) * 0.5f;
}

} // namespace

bool DesignViewDrawing::isSectionView() const
{
    const int mode = view()->viewMode();
    return mode == ViewMode::Slice || mode == ViewMode::Side;
}

// The cut goes into a local first, so segment is left untouched when the result is false. A cut
// that shrinks to one point counts as no crossing, which spares the callers a line without length.
bool DesignViewDrawing::sectionSegment(Line3D& segment) const
{
    if (!isSectionView())
        return false;
    Line3D cut;
    if (!crossSectionPlane(view()->viewMode(), crossSectionMarker()).edgeCut(quad_, cut) || cut.start == cut.end)
        return false;
    segment = cut;
    return true;
}

// Either pointer may be null. Both are written only after a hit, so a miss leaves the caller's
// values as they were.
bool DesignViewDrawing::sectionLineHit(const Line3D& ray, Point3D* point, float* distance) const
{
    Line3D segment;
    if (!sectionSegment(segment))
        return false;
    Point3D hit;
    float along = 0.0f;
    if (!hitTestSegment(segment, ray, &hit, &along))
        return false;
    if (point)
        *point = hit;
    if (distance)
        *distance = along;
    return true;
}

// The face of the drawing is tried first, then the band about its section line, because a drawing
// seen edge-on offers the ray almost no face to meet. Unlike in sectionLineHit, point and distance
// must not be null here: the first test dereferences both.
bool DesignViewDrawing::hitTest(Line3D ray, Point3D* point, float* distance)
{
    if (!drawing_)
        return false;
    if (quad_.intersectLine(ray, *point, *distance, true, false))
        return true;
    return sectionLineHit(ray, point, distance);
}

// Starts from the end of the ray and replaces its height only if the ray meets the section line.
// The result is shifted by the drawing's unit normal, so it lies one unit off the ray's end even
// where nothing else is corrected.
Point3D DesignViewDrawing::pointerPosition(const Line3D& ray) const
{
    const Point3D h = ray.end;
    const Point3D n = quad_.unitNormal();
    const int mode = view()->viewMode();
    float z = h.z;
    Line3D segment;
    if (isSectionView() && sectionLineHit(ray) && sectionSegment(segment)) {
        const Point3D& a = segment.start;
        const Point3D& b = segment.end;
        // The share of the way from a to b, read along x in the side view and along y in the slice
        // view. In the side view, with a at x 0 and z 0, b at x 10000 and z 2000 and the pointer
        // at x 2500, t is 1 - 7500 / 10000 = 0.25 and z becomes 500.
        const float t = mode == ViewMode::Side ? 1.0f - std::fabs((b.x - h.x) / (b.x - a.x))
                                               : 1.0f - std::fabs((b.y - h.y) / (b.y - a.y));
        // A section line square to the view's axis has no height to read along it.
        if (std::isfinite(t))
            z = a.z + (b.z - a.z) * t;
    }
    Point3D p(h.x + n.x, h.y + n.y, z + n.z);
    // In the slice view the ray's x and y are relative to the section point, so adding that point
    // gives venue coordinates.
    if (mode == ViewMode::Slice) {
        const Point3D through = crossSectionPoint();
        p.x += through.x;
        p.y += through.y;
    }
    return p;
}

QString DesignViewDrawing::statusName() const
{
    const QString name = drawing_ ? drawing_->name() : QString();
    return isSectionView() ? name + tr(" (cross section)") : name;
}

void DesignViewDrawing::showStatus(const Point3D& point)
{
    if (statusBar_)
        statusBar_->showMessage(statusName() + QStringLiteral(": ") + formatPoint3D(point.x, point.y, point.z));
}

// Notes where the drag starts before looking at the button, since moveDrawing works out each new
// place from grabPoint_ and markerAtPress_ together. A press on a ruler end or the reference point
// returns before the selection is touched.
void DesignViewDrawing::mousePressEvent(QMouseEvent* event, Line3D hit)
{
    event->accept();
    if (!drawing_)
        return;
    markerAtPress_ = drawing_->positionPoint();
    grabPoint_ = hit.end;
    view()->setCursor(Qt::ClosedHandCursor);
    SelectionManager* selection = SelectionManager::instance();
    const bool extend = (event->modifiers() & Qt::ControlModifier) != 0;
    // An already selected drawing is not selected again, so opening the menu leaves an existing
    // selection as it is.
    if (event->buttons() == Qt::RightButton) {
        if (!selection->isSelected(drawing_))
            selection->select(drawing_, extend);
        return;
    }
    // If no handle is in reach this value stays, and mouseMoveEvent then moves the whole drawing.
    mode_ = NoMode;
    const bool ruler = drawing_->isRulerVisible();
    const auto at = [this](const RelativePoint& point) { return quad_.pointAt(point.u, point.v); };
    // The order settles overlaps: the ruler's start wins over its end, and both win over the
    // reference point. mouseMoveEvent tests in the same order when it marks the near handle.
    if (ruler && withinReach(at(drawing_->rulerStart()), grabPoint_, reach))
        mode_ = DragRulerStart;
    else if (ruler && withinReach(at(drawing_->rulerEnd()), grabPoint_, reach))
        mode_ = DragRulerEnd;
    else if (drawing_->isPositionVisible() && withinReach(drawing_->positionPoint(), grabPoint_, reach))
        mode_ = DragPosition;
    if (mode_ != NoMode) {
        view()->setCursor(Qt::ArrowCursor);
        // Arms dragPointInside for one slide up to the drawing's edge.
        edgeFlag_ = true;
        return;
    }
    selection->select(drawing_, extend);
}

void DesignViewDrawing::mouseReleaseEvent(QMouseEvent* event, Line3D)
{
    event->accept();
    if (drawing_)
        markerAtPress_ = drawing_->positionPoint();
    view()->unsetCursor();
    mode_ = NoMode;
}

// The event is ignored at first and accepted only for a left-button drag of an unlocked drawing.
// The status bar follows the pointer before the lock is checked, so a locked drawing still reports
// coordinates.
void DesignViewDrawing::mouseMoveEvent(QMouseEvent* event, Line3D hit)
{
    event->ignore();
    if (!drawing_)
        return;
    const Point3D p = pointerPosition(hit);
    showStatus(p);
    if (isLocked())
        return;
    const auto at = [this](const RelativePoint& point) { return quad_.pointAt(point.u, point.v); };
    if (event->buttons() == Qt::NoButton) {
        const bool ruler = drawing_->isRulerVisible();
        int mode = NoMode;
        if (ruler && withinReach(at(drawing_->rulerStart()), p, reach))
            mode = NearRulerStart;
        else if (ruler && withinReach(at(drawing_->rulerEnd()), p, reach))
            mode = NearRulerEnd;
        else if (drawing_->isPositionVisible() && withinReach(drawing_->positionPoint(), p, reach))
            mode = NearPosition;
        // An update is asked for only when the pointer comes into or leaves the reach of a handle,
        // not on every move.
        if (mode != mode_) {
            mode_ = mode;
            triggerAsyncUpdate(0, 0);
        }
        return;
    }
    if (!(event->buttons() & Qt::LeftButton))
        return;
    event->accept();
    Point3D point;
    switch (mode_) {
    case DragRulerStart:
    case DragRulerEnd: {
        // The ruler ends are kept relative to the quad as u and v. The end is therefore turned
        // into a point, moved, and handed back only if it really moved.
        const bool start = mode_ == DragRulerStart;
        point = at(start ? drawing_->rulerStart() : drawing_->rulerEnd());
        if (dragPointInside(p, point))
            drawing_->setRulerPointFromPoint(point, start ? Drawing::RulerEnd::Start : Drawing::RulerEnd::End);
        break;
    }
    case DragPosition:
        point = drawing_->positionPoint();
        if (dragPointInside(p, point))
            drawing_->setPositionFromPoint(point);
        break;
    // Takes the raw ray and not p, because moveDrawing intersects the ray with a plane of its own.
    default:
        moveDrawing(event, hit);
        break;
    }
}

// Works step by step: after each accepted move grabPoint_ advances to the pointer, so the next
// difference counts from there. A step that would leave the drawing is clipped to the edge once.
// Further steps outside are then refused until a candidate lies inside again, which sets edgeFlag_
// anew.
bool DesignViewDrawing::dragPointInside(const Point3D& pointer, Point3D& x)
{
    const Point3D candidate = x + (pointer - grabPoint_);
    if (quad_.containsInPlane(candidate)) {
        x = candidate;
        grabPoint_ = pointer;
        edgeFlag_ = true;
        return true;
    }
    if (!edgeFlag_)
        return false;
    Point3D start = x;
    Point3D end = candidate;
    if (!quad_.clipSegment(start, end))
        return false;
    edgeFlag_ = false;
    if (end == x)
        return false;
    // The grab point advances only as far as x did, which keeps the pointer's distance to the
    // handle. With the edge at 1000, x at 900 and the grab at 910, a pointer at 1110 asks for
    // 1100; x stops at 1000 and the grab becomes 1010. Back at 960, the pointer gives 1000 + (960
    // - 1010) = 950.
    grabPoint_ += end - x;
    x = end;
    return true;
}

// Each move is computed from the press and not from the previous move, so rounding does not add
// up. With the grab at x 1000, the pointer at 1300 and the reference point at 500 on the press, d
// is -300 and the new x is 500 + 300 = 800.
void DesignViewDrawing::moveDrawing(QMouseEvent* event, const Line3D& ray)
{
    const Point3D g = grabPoint_;
    const int mode = view()->viewMode();
    // Through the grab point, so that the drawing stays in its own plane and height:
    // the mode's plane through the origin would pull it onto the floor, or onto x = 0
    // or y = 0, at the first move.
    Plane3D plane = workingPlane(g);
    if (mode == ViewMode::Free || mode == ViewMode::Top)
        plane.translate({0.0f, 0.0f, g.z});
    Point3D h;
    float distance = 0.0f;
    if (!plane.intersectLine(ray, h, distance, true, false))
        h = ray.end;
    Point3D d = g - h;
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    // With Shift or Ctrl held in the free view the drawing moves in height only. If no point is
    // found for the pointer's row, d is zero and the drawing returns to its place at the press.
    if (mode == ViewMode::Free && (keys & (Qt::ShiftModifier | Qt::ControlModifier))) {
        Point3D under;
        d = pointUnderRow(*this, g, event->pos().y(), under) ? Point3D(0.0f, 0.0f, g.z - under.z) : Point3D();
    }
    if (mode == ViewMode::Top)
        d.z = 0.0f;
    drawing_->setPosition(markerAtPress_ - d);
}

void DesignViewDrawing::mouseDoubleClickEvent(QMouseEvent* event, Line3D)
{
    event->accept();
}

void DesignViewDrawing::hoverEnterEvent(QMouseEvent* event, Line3D hit)
{
    QToolTip::showText(event->globalPos(), statusName(), view());
    if (drawing_)
        showStatus(pointerPosition(hit));
    update();
}

// Clearing mode_ here keeps a near handle from staying emphasised after the pointer has left.
void DesignViewDrawing::hoverLeaveEvent(QMouseEvent*, Line3D)
{
    QToolTip::hideText();
    if (statusBar_)
        statusBar_->clearMessage();
    mode_ = NoMode;
    update();
}

void DesignViewDrawing::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Alt: {
        // A modifier pressed in mid-drag anchors the drag afresh from here.
        event->ignore();
        if (!drawing_)
            return;
        const QPoint pixel = view()->mapFromGlobal(QCursor::pos());
        const float x = float(pixel.x()), y = float(pixel.y());
        // The pixel unprojected at window depths 0 and 1 gives the ray from the near to the far
        // clipping plane.
        const Line3D line(view()->unprojectWindowPoint({x, y, 0.0f}), view()->unprojectWindowPoint({x, y, 1.0f}));
        Point3D hit;
        float distance = 0.0f;
        // Both anchors change together, or neither does when the ray misses. Renewing just one
        // would make the drawing jump at the next move.
        if (quad_.intersectLine(line, hit, distance, true, false)) {
            grabPoint_ = hit;
            markerAtPress_ = drawing_->positionPoint();
        }
        return;
    }
    case Qt::Key_Delete:
        event->accept();
        if (QAction* remove = findApplicationAction(QStringLiteral("actionRemoveDrawing")))
            remove->trigger();
        return;
    default:
        event->ignore();
        return;
    }
}

void DesignViewDrawing::contextMenuEvent(QContextMenuEvent* event, Line3D hit)
{
    event->accept();
    const std::unique_ptr<ContextMenuBuilder> builder = createContextMenuBuilder(view());
    if (!builder || !drawing_)
        return;
    QMenu menu(view());
    builder->buildContextMenu(&menu, drawing_);
    QAction* before = builder->anchor(ContextMenuBuilder::ViewAnchor);
    // Both states are read before the menu opens, so a chosen switch sets the opposite of what the
    // menu showed.
    const bool marker = drawing_->isPositionVisible();
    const bool ruler = drawing_->isRulerVisible();
    // The actions belong to the menu and stay valid for the comparisons after exec. A null anchor
    // is accepted by insertAction, which then appends.
    const auto add = [&](const QString& text, bool enabled) {
        auto* action = new QAction(text, &menu);
        action->setEnabled(enabled);
        menu.insertAction(before, action);
        return action;
    };
    const auto addSwitch = [&](const QString& text, bool on) {
        QAction* action = add(text, true);
        action->setCheckable(true);
        action->setChecked(on);
        return action;
    };
    QAction* placeMarker = add(tr("Place Position Marker"), marker);
    QAction* showMarker = addSwitch(tr("Show Position Marker"), marker);
    QAction* centreMarker = add(tr("Center Position Marker"), marker);
    menu.insertSeparator(before);
    QAction* placeStart = add(tr("Place Ruler Start"), ruler);
    QAction* placeEnd = add(tr("Place Ruler End"), ruler);
    QAction* showRuler = addSwitch(tr("Show Ruler"), ruler);
    menu.insertSeparator(before);

    QAction* chosen = menu.exec(event->globalPos() - drawingMenuOffset);
    // The menu's entry may have taken the drawing away while it was open.
    if (!chosen || !drawing_)
        return;
    // The entries added here are recognised by pointer, and any other choice goes to the builder.
    // The placing entries use hit, the point where the menu was called up, not where the entry was
    // clicked.
    if (chosen == placeStart)
        drawing_->setRulerPointFromPoint(hit.end, Drawing::RulerEnd::Start);
    else if (chosen == placeEnd)
        drawing_->setRulerPointFromPoint(hit.end, Drawing::RulerEnd::End);
    else if (chosen == placeMarker)
        drawing_->setPositionFromPoint(hit.end);
    else if (chosen == showMarker)
        drawing_->showPosition(!marker);
    else if (chosen == showRuler)
        drawing_->setRulerVisible(!ruler);
    else if (chosen == centreMarker)
        drawing_->setPositionFromPoint(midpointOf(quad_.midSegment01to23()));
    else
        builder->executeAction(chosen);
}

} // namespace zok
