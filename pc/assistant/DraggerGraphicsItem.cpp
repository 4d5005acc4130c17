/*
 * Draws one equalizer band's handle in the scene and turns mouse and wheel input into requests for
 * new band values. A drag arrives in itemChange, which emits the frequency and gain of the
 * proposed point and then reads the band back through the DraggerInfo, so the handle lands where
 * the model allows. That read needs the receivers to have updated the band by the time the emit
 * returns, as directly connected slots do. The flag placing_ and blocked signals both switch this
 * round trip off. The Q value has no position: the wheel changes it within the limits given
 * beforehand.
 */
#include "assistant/DraggerGraphicsItem.h"

#include "assistant/DraggerInfo.h"
#include "assistant/EqualizerScale.h"
#include "core/WorkspaceSettings.h"

#include <QBrush>
#include <QCursor>
#include <QGraphicsEllipseItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace zok {

namespace {

// QColor::darker takes a percentage: 200 halves the brightness, so a value of 240 is shown as 120.
constexpr int disabledDarkness = 200;
constexpr int fillAlpha = 75;
// One standard wheel step of 120 turns Q by 0.1.
constexpr float wheelStepsPerQ = 1200.0f;
// The band type codes whose handle moves in gain: parametric and shelf.
constexpr int parametricType = 0;
constexpr int shelfType = 3;

// The item ignores the view's transformations, so these points are screen sizes and need the DPI
// scaling themselves. The two arrows mirror each other: the low shelf's tip is at +b, the high
// shelf's at -b.
QPolygonF outlineOf(DraggerGraphicsItem::Shape shape)
{
    const qreal r = dpiScaleRounded(7);
    const qreal a = dpiScaleRounded(5);
    const qreal b = dpiScaleRounded(12);
    switch (shape) {
    case DraggerGraphicsItem::LowShelfArrow:
        return QPolygonF({{-r, r}, {a, r}, {b, 0}, {a, -r}, {-r, -r}});
    case DraggerGraphicsItem::HighShelfArrow:
        return QPolygonF({{r, r}, {-a, r}, {-b, 0}, {-a, -r}, {r, -r}});
    case DraggerGraphicsItem::Diamond:
        break;
    }
    return QPolygonF({{0, r}, {-r, 0}, {0, -r}, {r, 0}});
}

} // namespace

DraggerGraphicsItem::DraggerGraphicsItem(DraggerInfo* info, int index, Shape shape, QColor colour)
    : QGraphicsPolygonItem(outlineOf(shape))
    , info_(info)
    , index_(index)
    , shape_(shape)
    , colour_(colour)
{
    // The ring is a child item, so it moves with the handle and is deleted with it. It has to
    // exist before applyColours, which sets its pen.
    const qreal reach = dpiScaleRounded(10);
    marker_ = new QGraphicsEllipseItem(-reach, -reach, 2 * reach, 2 * reach, this);
    marker_->setBrush(Qt::NoBrush);
    marker_->hide();
    // Without ItemSendsGeometryChanges Qt would not report position changes to itemChange, and
    // drags would never reach the model.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges | ItemIgnoresTransformations);
    setZValue(3.0);
    setAcceptHoverEvents(true);
    setCursor(Qt::PointingHandCursor);
    applyColours();
}

// The current Q is not pulled into the new limits here; the next wheel turn does that. Both limits
// start at 0, so they must be set before the wheel is used.
void DraggerGraphicsItem::setQLimits(float minimum, float maximum)
{
    qMinimum_ = minimum;
    qMaximum_ = maximum;
}

void DraggerGraphicsItem::setLabel(const QString& text)
{
    if (text == label_)
        return;
    label_ = text;
    update();
}

bool DraggerGraphicsItem::isMarkerShown() const
{
    return marker_->isVisible();
}

void DraggerGraphicsItem::setMarkerShown(bool shown)
{
    marker_->setVisible(shown);
}

bool DraggerGraphicsItem::hasGain() const
{
    const int type = info_->draggerType(index_);
    return type == parametricType || type == shelfType;
}

// For positions that already come from the model: the flag makes itemChange accept the point as it
// is and emit nothing.
void DraggerGraphicsItem::place(const QPointF& position)
{
    placing_ = true;
    setPos(position);
    placing_ = false;
}

void DraggerGraphicsItem::applyColours()
{
    const QColor shown = enabled_ ? colour_ : colour_.darker(disabledDarkness);
    QColor fill = shown;
    fill.setAlpha(fillAlpha);
    setPen(QPen(shown));
    setBrush(fill);
    marker_->setPen(QPen(shown));
}

void DraggerGraphicsItem::setSelect(bool select)
{
    if (select == isSelected())
        return;
    // Only the signal is held back. itemChange still runs, so selecting shows a parametric band's
    // ring and changes the cursor; deselecting leaves the ring to setMarkerShown.
    const QSignalBlocker blocker(this);
    setSelected(select);
}

void DraggerGraphicsItem::setEnabled(bool enable)
{
    if (enable == enabled_)
        return;
    enabled_ = enable;
    // A disabled handle rests at y = 0, as does one without gain. Enabling brings a handle with
    // gain back to the height of the model's gain.
    const double y = enable && hasGain() ? eq_scale::sceneY(info_->draggerGain(index_)) : 0.0;
    place(QPointF(pos().x(), y));
    setFlag(ItemIsMovable, enable);
    applyColours();
}

void DraggerGraphicsItem::setMuted(bool)
{
}

// Unlike place, setX passes through itemChange, so an enabled handle whose signals are not blocked
// asks the model for this position too.
void DraggerGraphicsItem::setXPosition(float x)
{
    if (qreal(x) != pos().x())
        setX(x);
}

void DraggerGraphicsItem::setYPosition(float y)
{
    if (qreal(y) != pos().y())
        setY(y);
}

void DraggerGraphicsItem::setQFactor(float q)
{
    if (q != q_)
        q_ = q;
}

QVariant DraggerGraphicsItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionChange && enabled_ && !placing_ && !signalsBlocked()) {
        const QPointF proposed = value.toPointF();
        emit freqChanged(index_, float(eq_scale::freqAtX(proposed.x())));
        emit gainChanged(index_, float(eq_scale::gainAtY(proposed.y())));
        // The slots just called may have disabled the handle, hence the second look at enabled_.
        const double y = enabled_ ? eq_scale::sceneY(info_->draggerGain(index_)) : 0.0;
        return QPointF(eq_scale::sceneX(info_->draggerFreq(index_)), y);
    }
    if (change == ItemSelectedHasChanged && value.toBool()) {
        if (info_->isParametric(index_))
            marker_->show();
        setCursor(Qt::OpenHandCursor);
        emit selected(index_);
    }
    return QGraphicsPolygonItem::itemChange(change, value);
}

void DraggerGraphicsItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    setCursor(Qt::ClosedHandCursor);
    // Pressing a disabled handle enables it. The gain of its present height goes out before
    // draggerEnabled, and the movable flag is set before the base class sees the press, so the
    // same press can become a drag.
    if (!enabled_) {
        if (hasGain())
            emit gainChanged(index_, float(eq_scale::gainAtY(pos().y())));
        enabled_ = true;
        setFlag(ItemIsMovable, true);
        applyColours();
        emit draggerEnabled(index_, true);
    }
    QGraphicsPolygonItem::mousePressEvent(event);
}

void DraggerGraphicsItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    setCursor(Qt::OpenHandCursor);
    QGraphicsPolygonItem::mouseReleaseEvent(event);
}

void DraggerGraphicsItem::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    if (!enabled_) {
        event->ignore();
        return;
    }
    event->accept();
    // With Q at 2.0, a delta of 120 gives 2.1, or 2.05 if that is the maximum. At a limit nothing
    // changes and no signal goes out.
    const float turned = std::min(std::max(q_ + float(event->delta()) / wheelStepsPerQ, qMinimum_), qMaximum_);
    if (turned == q_)
        return;
    q_ = turned;
    emit qFactorChanged(index_, turned);
}

void DraggerGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    // The option is const, so a copy loses the selected state; otherwise Qt would draw its dashed
    // selection frame around the handle.
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~QStyle::State_Selected;
    QGraphicsPolygonItem::paint(painter, &plain, widget);
    if (label_.isEmpty())
        return;
    painter->setPen(Qt::white);
    painter->drawText(QPointF(dpiScaleRounded(4), -dpiScaleRounded(3)), label_);
}

} // namespace zok
