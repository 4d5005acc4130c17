/*
 * Turns mouse input into changes of the view, the ruler ends and the marker. dragMode_ ties the
 * handlers together: a press picks the mode, moves act on it, and the release ends it and falls
 * back to hovering. lastPos_ is the pointer position from which the next step is measured, except
 * for a zoom rectangle, where it stays the starting corner. Points change in dragPoint and
 * placePoint, which keep them inside the image and emit a signal only when the point really moved.
 */
#include "designview/DrawingViewer.h"

#include "gui/Theme.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// A point is under the pointer within this many widget pixels in x and in y.
constexpr qreal pickReach = 10.0;

} // namespace

// Measured in widget pixels, so the reach looks the same at every zoom: at 0.25 the 10 pixels
// cover 40 image pixels.
bool DrawingViewer::isUnderPointer(const QPointF& imagePoint, const QPointF& pointer) const
{
    const QPointF q = toWidget(imagePoint);
    return std::fabs(pointer.x() - q.x()) <= pickReach && std::fabs(pointer.y() - q.y()) <= pickReach;
}

QPointF DrawingViewer::clampedIntoImage(const QPointF& imagePoint) const
{
    return QPointF(std::clamp(imagePoint.x(), 0.0, qreal(image_.width())),
                   std::clamp(imagePoint.y(), 0.0, qreal(image_.height())));
}

QPointF DrawingViewer::snappedAgainst(const QPointF& imagePoint, const QPointF& otherEnd) const
{
    // With the other end at (100, 100), the point (180, 130) lies further off in x and becomes
    // (180, 100). Equal distances give a horizontal ruler.
    if (std::fabs(float(imagePoint.x() - otherEnd.x())) >= std::fabs(float(imagePoint.y() - otherEnd.y())))
        return QPointF(imagePoint.x(), otherEnd.y());
    return QPointF(otherEnd.x(), imagePoint.y());
}

// Hover, pan and zoom modes give null, and dragPoint and placePoint use the result untested, so
// those two may only be called with the three point modes.
QPointF* DrawingViewer::draggedPoint(int mode)
{
    switch (mode) {
    case DragRulerStart:
        return &rulerStart_;
    case DragRulerEnd:
        return &rulerEnd_;
    case DragMarker:
        return &marker_;
    default:
        return nullptr;
    }
}

void DrawingViewer::emitPointChanged(int mode, const QPointF& point)
{
    if (mode == DragRulerStart)
        emit startRulerChanged(point);
    else if (mode == DragRulerEnd)
        emit endRulerChanged(point);
    else if (mode == DragMarker)
        emit reposMarkerChanged(point);
}

void DrawingViewer::mousePressEvent(QMouseEvent* event)
{
    if (image_.isNull() || event->button() != Qt::LeftButton)
        return;
    const QPointF pointer = event->localPos();
    lastPos_ = pointer;
    if (event->modifiers() & Qt::ControlModifier) {
        dragMode_ = DragZoomRect;
        setCursor(Qt::CrossCursor);
        zoomRect_ = QRectF(pointer, QSizeF(0.0, 0.0));
        return;
    }
    if (showRuler_ && (isUnderPointer(rulerStart_, pointer) || isUnderPointer(rulerEnd_, pointer))) {
        dragMode_ = isUnderPointer(rulerStart_, pointer) ? DragRulerStart : DragRulerEnd;
        if (event->modifiers() & Qt::ShiftModifier) {
            const QPointF& other = dragMode_ == DragRulerStart ? rulerEnd_ : rulerStart_;
            // dragPoint measures from lastPos_ to the snapped pointer, so the start is snapped
            // too; the first step then holds no jump onto the line.
            lastPos_ = toWidget(snappedAgainst(toImage(pointer), other));
        }
        update();
        return;
    }
    if (showReposition_ && isUnderPointer(marker_, pointer)) {
        dragMode_ = DragMarker;
        update();
        return;
    }
    if (viewRect_.contains(pointer)) {
        dragMode_ = DragPan;
        setCursor(Qt::ClosedHandCursor);
    }
}

void DrawingViewer::dragPoint(int mode, QPointF pointer, bool snap)
{
    QPointF* point = draggedPoint(mode);
    if (snap) {
        const QPointF& other = mode == DragRulerStart ? rulerEnd_ : rulerStart_;
        pointer = toWidget(snappedAgainst(toImage(pointer), other));
    }
    // Moving by the pointer's step, not to the pointer, keeps the offset at which the point was
    // grabbed. At a zoom of 2 a step of 10 widget pixels moves it by 5 image pixels.
    const QPointF moved = clampedIntoImage(*point + (pointer - lastPos_) / zoom_);
    lastPos_ = pointer;
    if (moved != *point) {
        *point = moved;
        // The member is written first because ImportDrawingDialog reads the ends back from the
        // viewer and ignores the point that is sent.
        emitPointChanged(mode, moved);
    }
    // At the image's border the point stays behind the pointer; the drag ends there.
    if (!isUnderPointer(*point, pointer))
        dragMode_ = DragNone;
}

// Overwrites dragMode_, so it may run only when no drag is under way.
void DrawingViewer::updateHover(const QPointF& pointer)
{
    int hover = DragNone;
    if (showRuler_ && isUnderPointer(rulerStart_, pointer))
        hover = HoverRulerStart;
    else if (showRuler_ && isUnderPointer(rulerEnd_, pointer))
        hover = HoverRulerEnd;
    if (showReposition_ && isUnderPointer(marker_, pointer))
        hover = HoverMarker;
    if (hover != dragMode_) {
        dragMode_ = hover;
        update();
    }
}

void DrawingViewer::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pointer = event->localPos();
    switch (dragMode_) {
    case DragRulerStart:
    case DragRulerEnd:
        dragPoint(dragMode_, pointer, (event->modifiers() & Qt::ShiftModifier) != 0);
        break;
    case DragMarker:
        dragPoint(dragMode_, pointer, false);
        break;
    case DragPan:
        viewRect_.translate(pointer - lastPos_);
        lastPos_ = pointer;
        clampView();
        break;
    case DragZoomRect: {
        // The rectangle spans from where the drag began to the pointer, whichever
        // way it is dragged.
        const QPointF inside(std::clamp(pointer.x(), viewRect_.left(), viewRect_.right()),
                             std::clamp(pointer.y(), viewRect_.top(), viewRect_.bottom()));
        // A drag to the left gives a negative width; normalized() makes it positive, which the
        // size test on release depends on.
        zoomRect_ = QRectF(lastPos_, inside).normalized();
        break;
    }
    default:
        updateHover(pointer);
        return;
    }
    update();
}

void DrawingViewer::mouseReleaseEvent(QMouseEvent* event)
{
    unsetCursor();
    if (dragMode_ == DragZoomRect && zoomRect_.width() > 0.0 && zoomRect_.height() > 0.0) {
        // The rectangle's centre moves to the widget's centre first, because applyZoom keeps the
        // point found there. A rectangle of 200 x 150 in a widget of 800 x 600 gives a factor of
        // 4, so a zoom of 0.5 becomes 2.
        viewRect_.translate(QPointF(width() / 2, height() / 2) - zoomRect_.center());
        const float factor = std::min(float(width() / zoomRect_.width()), float(height() / zoomRect_.height()));
        // At the largest zoom the factor may stay the same, and the shifted view still has to be
        // clamped.
        if (!applyZoom(factor * zoom_, false))
            clampView();
    }
    zoomRect_ = QRectF();
    dragMode_ = DragNone;
    updateHover(event->localPos());
    update();
}

void DrawingViewer::placePoint(int mode, const QPointF& imagePoint)
{
    QPointF* point = draggedPoint(mode);
    const QPointF placed = clampedIntoImage(imagePoint);
    if (placed != *point) {
        *point = placed;
        emitPointChanged(mode, placed);
    }
    update();
}

void DrawingViewer::contextMenuEvent(QContextMenuEvent* event)
{
    if (image_.isNull() || (!showRuler_ && !showReposition_) || !viewRect_.contains(event->pos()))
        return;
    QMenu menu(this);
    QAction* placeStart = nullptr;
    QAction* placeEnd = nullptr;
    QAction* placeMarker = nullptr;
    if (showRuler_) {
        placeStart = menu.addAction(translated("Place Ruler Start"));
        placeEnd = menu.addAction(translated("Place Ruler End"));
    }
    if (showReposition_)
        placeMarker = menu.addAction(translated("Place Position Marker"));
    menu.addSeparator();
    QAction* clockwise =
        menu.addAction(QIcon(theme::imagePath(QStringLiteral("clockwise"))), QStringLiteral("Rotate 90° Clockwise"));
    QAction* counterClockwise = menu.addAction(QIcon(theme::imagePath(QStringLiteral("cclockwise"))),
                                               QStringLiteral("Rotate 90° Counter Clockwise"));
    QAction* halfTurn = menu.addAction(QStringLiteral("Rotate 180°"));
    menu.addSeparator();
    QAction* flipHorizontal =
        menu.addAction(QIcon(theme::imagePath(QStringLiteral("harrows"))), translated("Flip Horizontal"));
    QAction* flipVertical =
        menu.addAction(QIcon(theme::imagePath(QStringLiteral("varrows"))), translated("Flip Vertical"));

    // Taken before the menu opens, since the view may change while the menu's event loop runs.
    const QPointF at = toImage(event->pos());
    QAction* chosen = menu.exec(event->globalPos());
    if (!chosen)
        return;
    // Entries that were not offered are null and cannot equal chosen, which is not null here.
    // rotate counts counter-clockwise, so the clockwise entry passes 270.
    if (chosen == placeStart)
        placePoint(DragRulerStart, at);
    else if (chosen == placeEnd)
        placePoint(DragRulerEnd, at);
    else if (chosen == placeMarker)
        placePoint(DragMarker, at);
    else if (chosen == clockwise)
        rotate(270);
    else if (chosen == counterClockwise)
        rotate(90);
    else if (chosen == halfTurn)
        rotate(180);
    else if (chosen == flipHorizontal)
        mirror(MirrorHorizontal);
    else if (chosen == flipVertical)
        mirror(MirrorVertical);
}

} // namespace zok
