/*
 * Draws one response curve as a graphics item and turns drags on it into signals that carry
 * relative changes. The state setters only store flags and adjust colours, hover or cursor; the
 * shape changes in plot() alone, so a caller that enables or hides a band has to plot it again. An
 * accepted press makes the item the mouse grabber and stores the point from which mouseMoveEvent()
 * measures its steps. Dragging doesn't move the item itself: the curve follows once the changed
 * values are plotted.
 */
#include "assistant/EqualizerBand.h"

#include "assistant/EqualizerScale.h"
#include "assistant/services/FilterT.h"

#include <QBrush>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainterPath>
#include <QPen>

#include <cmath>

namespace zok {

namespace {

constexpr int mutedDarkness = 200;
constexpr int highlightedAlpha = 100;
constexpr int plainAlpha = 75;

bool dragsAlong(int itemType)
{
    return itemType == EqualizerBand::GainItem || itemType == EqualizerBand::HighPassItem
        || itemType == EqualizerBand::LowPassItem;
}

QPen outline(const QColor& colour)
{
    QPen pen(colour, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

EqualizerBand::EqualizerBand(int index, int itemType, bool staticView)
    : index_(index)
    , itemType_(itemType)
    , staticView_(staticView)
{
    const bool draggable = dragsAlong(itemType) && !staticView;
    setAcceptedMouseButtons(draggable ? Qt::LeftButton : Qt::NoButton);
    setAcceptHoverEvents(draggable);
    if (draggable)
        setCursor(itemType == GainItem ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    // The sum's outline stays above the band fills, which all share z 1.
    setZValue(itemType == SumItem ? 2.0 : 1.0);
    restyle();
}

int EqualizerBand::itemTypeOfKind(int kind)
{
    switch (kind) {
    case eq_data::Gain:
        return GainItem;
    case eq_data::HPF:
        return HighPassItem;
    case eq_data::LPF:
        return LowPassItem;
    case eq_data::HSF:
        return HighShelfItem;
    case eq_data::LSF:
        return LowShelfItem;
    default:
        return PeqItem;
    }
}

void EqualizerBand::setHoverAllowed(bool allowed)
{
    hoverAllowed_ = allowed;
    // A parametric curve gets its hover from this call alone, as updateHover() skips that type;
    // its enabled, hidden and locked flags have no say in it.
    if (itemType_ == PeqItem)
        setAcceptHoverEvents(allowed && !staticView_);
    else
        updateHover();
}

void EqualizerBand::updateHover()
{
    if (itemType_ == PeqItem || itemType_ == SumItem)
        return;
    // A locked band goes on accepting hover even when disabled or hidden, but the hover handlers
    // then leave its highlight alone.
    const bool wanted = locked_ || (groupEnabled_ && enabled_ && !hidden_);
    setAcceptHoverEvents(wanted && hoverAllowed_ && !staticView_);
}

void EqualizerBand::setColour(QColor newColour)
{
    if (newColour == colour_)
        return;
    colour_ = newColour;
    restyle();
}

void EqualizerBand::setHighlight(bool highlight)
{
    if (highlight == highlighted_)
        return;
    highlighted_ = highlight;
    restyle();
}

void EqualizerBand::setEnable(bool enable)
{
    if (enable == enabled_)
        return;
    enabled_ = enable;
    updateHover();
}

void EqualizerBand::setGroupEnable(bool enable)
{
    if (enable == groupEnabled_)
        return;
    groupEnabled_ = enable;
    updateHover();
}

void EqualizerBand::setHidden(bool hidden)
{
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    updateHover();
}

void EqualizerBand::setLocked(bool locked)
{
    if (locked == locked_)
        return;
    locked_ = locked;
    updateHover();
    setCursor(locked ? Qt::ArrowCursor : Qt::SizeHorCursor);
}

void EqualizerBand::setMuted(bool mute)
{
    if (mute == muted_)
        return;
    muted_ = mute;
    restyle();
}

void EqualizerBand::restyle()
{
    // darker(200) halves the brightness and keeps the hue, so a muted band can still be told by
    // its colour.
    const QColor shown = muted_ ? colour_.darker(mutedDarkness) : colour_;
    if (itemType_ == SumItem) {
        setPen(outline(shown));
        setBrush(Qt::NoBrush);
        return;
    }
    QColor fill = shown;
    if (highlighted_ || staticView_) {
        // A static view uses the stronger fill without a visible edge; in an editor the edge
        // appears only with the highlight.
        setPen(outline(staticView_ ? QColor(Qt::transparent) : shown));
        fill.setAlpha(highlightedAlpha);
    } else {
        setPen(Qt::NoPen);
        fill.setAlpha(plainAlpha);
    }
    setBrush(fill);
}

void EqualizerBand::plot(const float* freqValues, const float* gainValues, int numOfPoints)
{
    const double left = eq_scale::sceneX(eq_scale::curveLowestFreq);
    const double right = eq_scale::sceneX(eq_scale::curveHighestFreq);
    // The path starts and ends on the 0 dB line, at about x 308 for 17 Hz and x 1090 for 23 kHz,
    // so the fill lies between the curve and that line. Without usable points it collapses onto
    // the line.
    QPainterPath path(QPointF(left, 0.0));
    double lastY = 0.0;
    if (groupEnabled_ && enabled_ && !hidden_ && freqValues && gainValues && numOfPoints > 0) {
        path.lineTo(left, eq_scale::sceneY(gainValues[0]));
        for (int i = 0; i < numOfPoints; ++i) {
            lastY = eq_scale::sceneY(gainValues[i]);
            path.lineTo(eq_scale::sceneX(freqValues[i]), lastY);
        }
    }
    // The last gain is carried level to the right edge, as the first one is from the left, because
    // the points may not reach the ends of the span.
    path.lineTo(right, lastY);
    path.lineTo(right, 0.0);
    setPath(path);
}

bool EqualizerBand::takesMouse() const
{
    return !staticView_ && dragsAlong(itemType_) && groupEnabled_ && enabled_ && !locked_;
}

void EqualizerBand::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // An ignored press is offered to the items underneath, so a disabled or locked curve doesn't
    // keep it from them.
    if (!takesMouse()) {
        event->ignore();
        return;
    }
    event->accept();
    lastScenePos_ = event->scenePos();
    emit mousePressed(index_);
}

void EqualizerBand::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (locked_)
        return;
    const QPointF delta = event->scenePos() - lastScenePos_;
    lastScenePos_ = event->scenePos();
    // Scene y grows downwards: a step of 50 units up is a delta of -50 and goes out as +2 dB. A
    // pass filter sends its sideways step in scene units, not in hertz.
    if (itemType_ == GainItem)
        emit gainBandRelativeGainChanged(float(eq_scale::gainAtY(delta.y())));
    else if (itemType_ == HighPassItem || itemType_ == LowPassItem)
        emit filterRelativeFreqChanged(index_, float(delta.x()));
}

void EqualizerBand::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    if (!locked_)
        setHighlight(true);
    QGraphicsPathItem::hoverEnterEvent(event);
}

void EqualizerBand::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    if (!locked_)
        setHighlight(false);
    QGraphicsPathItem::hoverLeaveEvent(event);
}

} // namespace zok
