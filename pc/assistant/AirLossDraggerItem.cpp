/*
 * Draws one marker line that slides sideways between two limits and takes a separate round handle
 * along. Moves by mouse or by setXPosition both pass through itemChange, which clamps them, shifts
 * the handle and emits posChanged. While two markers stand together, itemChange first asks for
 * their parts to be swapped, which rewrites the limits that the same move is then clamped to.
 */
#include "assistant/AirLossDraggerItem.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QPen>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace zok {

namespace {

constexpr int handleOutlineWidth = 2;
constexpr int lineWidth = 5;

QPen markerPen(const QColor& colour, int width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

AirLossDraggerItem::AirLossDraggerItem(int index, QGraphicsItem* parent)
    : QGraphicsLineItem(parent)
    , index_(index)
    , highlight_(Qt::lightGray)
    , lineColour_(Qt::darkGray)
    , handleFill_(Qt::darkGray)
{
    // Without ItemSendsGeometryChanges, itemChange hears of no moves, so nothing would clamp a
    // drag, shift the handle or emit posChanged.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    // Presses and hovers on the handle reach the line under it, which is what moves.
    handle_.setAcceptedMouseButtons(Qt::NoButton);
    handle_.setAcceptHoverEvents(false);
    showAtRest();
}

AirLossDraggerItem::~AirLossDraggerItem()
{
    // A scene deletes the items it still holds, and the handle is a member, so it is taken out
    // first.
    if (QGraphicsScene* owner = handle_.scene())
        owner->removeItem(&handle_);
}

double AirLossDraggerItem::clampedX(double x) const
{
    // The minimum wins if the limits cross, a case std::clamp does not allow.
    return std::max(minX_, std::min(x, maxX_));
}

void AirLossDraggerItem::setColours(const QColor& highlight, const QColor& line, const QColor& handleFill)
{
    // Colours are just stored here; showAtRest or the next hover applies them.
    highlight_ = highlight;
    lineColour_ = line;
    handleFill_ = handleFill;
}

void AirLossDraggerItem::showAtRest()
{
    setPen(markerPen(lineColour_, lineWidth));
    handle_.setPen(markerPen(Qt::lightGray, handleOutlineWidth));
    handle_.setBrush(QColor(Qt::darkGray));
}

void AirLossDraggerItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    // A marker shows where it stands, never a selection frame.
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~QStyle::State_Selected;
    QGraphicsLineItem::paint(painter, &plain, widget);
}

void AirLossDraggerItem::setSelect(bool select)
{
    if (isSelected() == select)
        return;
    const QSignalBlocker blocker(this);
    setSelected(select);
}

void AirLossDraggerItem::setXPosition(double x)
{
    const double limited = clampedX(x);
    // A marker that stays put emits nothing, which ends the round trip from posChanged through
    // updateLimits back to here.
    if (limited == this->x())
        return;
    setPos(limited, 0.0);
}

void AirLossDraggerItem::setYPosition(double y)
{
    if (handle_.y() == y && y != 0.0)
        return;
    handle_.setPos(handle_.x(), y);
}

void AirLossDraggerItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    setCursor(Qt::SizeHorCursor);
    setPen(markerPen(highlight_, lineWidth));
    handle_.setPen(markerPen(highlight_, handleOutlineWidth));
    handle_.setBrush(handleFill_);
    QGraphicsLineItem::hoverEnterEvent(event);
}

void AirLossDraggerItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    setCursor(Qt::ArrowCursor);
    showAtRest();
    QGraphicsLineItem::hoverLeaveEvent(event);
}

void AirLossDraggerItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsLineItem::mouseReleaseEvent(event);
    emit released();
}

QVariant AirLossDraggerItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionChange) {
        // The swap has to run at once, as the clamp below uses the limits it leaves. With both
        // markers at 200, a front dragged to 210 becomes the rear with limits 200 to 630 and lands
        // on 210 instead of stopping at 200.
        const double x = value.toPointF().x();
        // Two markers at one place part the way the pointer goes: the one dragged
        // past the other's side takes the other's part first.
        if (together_
            && ((x > maxX_ && index_ == FrontIndex) || (x < minX_ && index_ == RearIndex)))
            emit swapDraggerOrder();
        together_ = false;
        return QPointF(clampedX(x), 0.0);
    }
    if (change == ItemPositionHasChanged) {
        // The handle is no child of the line, so it is moved along here and keeps its own height.
        handle_.setPos(x(), handle_.y());
        emit posChanged(this, x());
    }
    return QGraphicsLineItem::itemChange(change, value);
}

} // namespace zok
