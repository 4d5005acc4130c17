/*
 * Implements a slider with two handles that mark the lower and upper end of a span. Each end has a
 * committed value and a position, which is where its handle is drawn; with tracking on they move
 * together, otherwise a drag moves the position and the release commits it. Mouse events are
 * turned into a value and passed through the position setters, which apply the movement mode.
 * Committed changes end in one function that stores both ends and sends the signals. The base
 * class supplies the range, orientation and style options, but its own single value is not used
 * for either end.
 */
#include "spanslider/QxtSpanSlider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStylePainter>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// The thickness of the highlighted span drawn over the groove, in pixels.
constexpr int spanThickness = 4;

} // namespace

QxtSpanSlider::QxtSpanSlider(QWidget* parent) : QxtSpanSlider(Qt::Horizontal, parent) {}

QxtSpanSlider::QxtSpanSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent)
{
    lower_ = lowerPosition_ = minimum();
    upper_ = upperPosition_ = maximum();
    // A later change of range would otherwise leave the ends outside it: a span of 0 to 99 becomes
    // 10 to 50 when the range does.
    connect(this, &QAbstractSlider::rangeChanged, this, &QxtSpanSlider::keepInRange);
}

void QxtSpanSlider::setHandleMovementMode(HandleMovementMode mode)
{
    mode_ = mode;
    // The current span may break the new mode, for example two equal ends under NoOverlapping. The
    // committed values are applied again, so positions of an unfinished drag fall back to them.
    keepInRange();
}

void QxtSpanSlider::keepInRange()
{
    setSpan(lower_, upper_);
}

// Limits the lower end by the range and by the other handle. With the upper end at 40, a value of
// 60 becomes 40 under NoCrossing and 39 under NoOverlapping. The range has the last word: with the
// upper end at the minimum, both ends are equal even under NoOverlapping. Without tracking the
// other handle counts where it is drawn, not where it was last committed.
int QxtSpanSlider::boundedLower(int value) const
{
    value = std::clamp(value, minimum(), maximum());
    const int other = hasTracking() ? upper_ : upperPosition_;
    if (mode_ == NoCrossing)
        value = std::min(value, other);
    else if (mode_ == NoOverlapping)
        value = std::max(std::min(value, other - 1), minimum());
    return value;
}

int QxtSpanSlider::boundedUpper(int value) const
{
    value = std::clamp(value, minimum(), maximum());
    const int other = hasTracking() ? lower_ : lowerPosition_;
    if (mode_ == NoCrossing)
        value = std::max(value, other);
    else if (mode_ == NoOverlapping)
        value = std::min(std::max(value, other + 1), maximum());
    return value;
}

void QxtSpanSlider::setSpan(int lower, int upper)
{
    lower = std::clamp(lower, minimum(), maximum());
    upper = std::clamp(upper, minimum(), maximum());
    if (lower > upper)
        std::swap(lower, upper);
    // Equal ends are parted by raising the upper one, or at the maximum by lowering the lower one:
    // 99 and 99 become 98 and 99. In a range of a single value they stay equal.
    if (mode_ == NoOverlapping && lower == upper) {
        if (upper < maximum())
            ++upper;
        else if (lower > minimum())
            --lower;
    }
    storeSpan(lower, upper);
}

// Stores an already limited span, making values and positions equal. The comparisons come before
// the assignments they depend on, and the signals after them, so a slot already sees both new
// ends. After an untracked drag of the lower end from 10 to 20 the position is known, so only the
// value and span signals follow.
void QxtSpanSlider::storeSpan(int lower, int upper)
{
    const bool lowerMoved = lower != lower_;
    const bool upperMoved = upper != upper_;
    const bool lowerPositionMoved = lower != lowerPosition_;
    const bool upperPositionMoved = upper != upperPosition_;
    lower_ = lowerPosition_ = lower;
    upper_ = upperPosition_ = upper;
    if (!lowerPositionMoved && !upperPositionMoved && !lowerMoved && !upperMoved)
        return;
    update();
    if (lowerPositionMoved)
        emit lowerPositionChanged(lower);
    if (upperPositionMoved)
        emit upperPositionChanged(upper);
    if (lowerMoved)
        emit lowerValueChanged(lower);
    if (upperMoved)
        emit upperValueChanged(upper);
    if (lowerMoved || upperMoved)
        emit spanChanged(lower, upper);
}

void QxtSpanSlider::setLowerValue(int value)
{
    // Free ends may swap roles: with a span of 10 to 50, a lower value of 70 gives 50 to 70. In
    // the other modes the upper end stays put and limits the new value.
    if (mode_ == FreeMovement)
        setSpan(value, upper_);
    else
        storeSpan(boundedLower(value), upper_);
}

void QxtSpanSlider::setUpperValue(int value)
{
    if (mode_ == FreeMovement)
        setSpan(lower_, value);
    else
        storeSpan(lower_, boundedUpper(value));
}

void QxtSpanSlider::setLowerPosition(int position)
{
    if (hasTracking()) {
        setLowerValue(position);
        return;
    }
    // Without tracking only the position moves here. Free handles may even stand crossed until
    // setSpan() sorts them.
    position = mode_ == FreeMovement ? std::clamp(position, minimum(), maximum()) : boundedLower(position);
    if (position == lowerPosition_)
        return;
    lowerPosition_ = position;
    update();
    emit lowerPositionChanged(position);
}

void QxtSpanSlider::setUpperPosition(int position)
{
    if (hasTracking()) {
        setUpperValue(position);
        return;
    }
    position = mode_ == FreeMovement ? std::clamp(position, minimum(), maximum()) : boundedUpper(position);
    if (position == upperPosition_)
        return;
    upperPosition_ = position;
    update();
    emit upperPositionChanged(position);
}

void QxtSpanSlider::moveHandle(SpanHandle handle, int position)
{
    // A free handle dragged past the other one becomes the other end of the span.
    if (mode_ == FreeMovement && hasTracking()) {
        if (handle == LowerHandle && position > upper_)
            pressed_ = UpperHandle;
        else if (handle == UpperHandle && position < lower_)
            pressed_ = LowerHandle;
    }
    // The parameter still names the old handle even if pressed_ has just switched, and that is
    // needed: dragging the lower end of 10 to 50 to 70 calls setLowerPosition(70), which sorts the
    // span to 50 to 70. The pointer then holds the upper end, and the next move goes on from
    // there.
    if (handle == LowerHandle)
        setLowerPosition(position);
    else if (handle == UpperHandle)
        setUpperPosition(position);
}

QStyleOptionSlider QxtSpanSlider::handleOption(int position) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The base class fills in its own single position, which has to be replaced by that of the
    // handle in question.
    option.sliderPosition = position;
    option.sliderValue = position;
    return option;
}

QRect QxtSpanSlider::handleRect(int position) const
{
    const QStyleOptionSlider option = handleOption(position);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

int QxtSpanSlider::along(const QPoint& point) const
{
    return orientation() == Qt::Horizontal ? point.x() : point.y();
}

int QxtSpanSlider::valueAt(const QPoint& point) const
{
    const QStyleOptionSlider option = handleOption(lowerPosition_);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const bool horizontal = orientation() == Qt::Horizontal;
    const int length = horizontal ? handle.width() : handle.height();
    const int start = horizontal ? groove.x() : groove.y();
    // The last place where the handle's leading edge can stand. For a groove from 0 to 99 and a
    // handle of 10 this is 90, so with a grab offset of 4 a pointer at 49 gives 45 of 90, the
    // middle of the range. Points beyond the ends give the minimum or maximum.
    const int end = (horizontal ? groove.right() : groove.bottom()) - length + 1;
    return QStyle::sliderValueFromPosition(minimum(), maximum(), along(point) - grabOffset_ - start, end - start,
                                           option.upsideDown);
}

void QxtSpanSlider::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    // Styles that fill the groove up to the value fill nothing here: the span is
    // drawn between the handles instead.
    QStyleOptionSlider groove = handleOption(minimum());
    if (groove.upsideDown)
        groove.sliderPosition = groove.sliderValue = maximum();
    groove.subControls = QStyle::SC_SliderGroove;
    if (tickPosition() != NoTicks)
        groove.subControls |= QStyle::SC_SliderTickmarks;
    groove.activeSubControls = QStyle::SC_None;
    painter.drawComplexControl(QStyle::CC_Slider, groove);

    const QRect grooveRect = style()->subControlRect(QStyle::CC_Slider, &groove, QStyle::SC_SliderGroove, this);
    const QPoint lowerCentre = handleRect(lowerPosition_).center();
    const QPoint upperCentre = handleRect(upperPosition_).center();
    QRect span;
    if (orientation() == Qt::Horizontal) {
        // A rectangle made of two points includes both, hence the -1 below: a groove centre of 10
        // gives the rows 8 to 11, four pixels. The smaller and larger centre are sorted because
        // the handles can be crossed, and because a vertical slider can have the upper end on top.
        const int top = grooveRect.center().y() - spanThickness / 2;
        span = QRect(QPoint(std::min(lowerCentre.x(), upperCentre.x()), top),
                     QPoint(std::max(lowerCentre.x(), upperCentre.x()), top + spanThickness - 1));
    } else {
        const int left = grooveRect.center().x() - spanThickness / 2;
        span = QRect(QPoint(left, std::min(lowerCentre.y(), upperCentre.y())),
                     QPoint(left + spanThickness - 1, std::max(lowerCentre.y(), upperCentre.y())));
    }
    const QColor highlight = palette().color(QPalette::Highlight);
    painter.setPen(highlight.darker(120));
    painter.setBrush(highlight);
    // The outline adds one pixel to the right and at the bottom, so the rectangle is shrunk by one
    // to keep its thickness.
    painter.drawRect(span.adjusted(0, 0, -1, -1));

    // The handle being dragged is drawn last, over the other one.
    const SpanHandle order[2] = {pressed_ == LowerHandle ? UpperHandle : LowerHandle,
                                 pressed_ == LowerHandle ? LowerHandle : UpperHandle};
    for (SpanHandle handle : order) {
        QStyleOptionSlider option = handleOption(handle == LowerHandle ? lowerPosition_ : upperPosition_);
        option.subControls = QStyle::SC_SliderHandle;
        if (pressed_ == handle) {
            option.activeSubControls = QStyle::SC_SliderHandle;
            option.state |= QStyle::State_Sunken;
        }
        painter.drawComplexControl(QStyle::CC_Slider, option);
    }
}

void QxtSpanSlider::mousePressEvent(QMouseEvent* event)
{
    if (minimum() == maximum() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint point = event->pos();
    const QRect lowerRect = handleRect(lowerPosition_);
    const QRect upperRect = handleRect(upperPosition_);
    const bool onLower = lowerRect.contains(point);
    const bool onUpper = upperRect.contains(point);
    SpanHandle hit = NoHandle;
    if (onLower && onUpper) {
        const int middle = (along(lowerRect.center()) + along(upperRect.center())) / 2;
        hit = along(point) <= middle ? LowerHandle : UpperHandle;
    } else if (onLower) {
        hit = LowerHandle;
    } else if (onUpper) {
        hit = UpperHandle;
    }
    if (hit != NoHandle) {
        const QRect& rect = hit == LowerHandle ? lowerRect : upperRect;
        // Remembers where on the handle it was grabbed. valueAt() subtracts this, so the handle
        // does not jump when the drag begins.
        grabOffset_ = along(point) - along(rect.topLeft());
        pressed_ = hit;
    } else {
        // Off both handles the nearer one jumps under the pointer and is held there.
        const QRect& rect = lowerRect;
        // Half the handle's length centres it under the pointer. This must be set before
        // valueAt(), which uses it.
        grabOffset_ = (orientation() == Qt::Horizontal ? rect.width() : rect.height()) / 2;
        const int value = valueAt(point);
        // A tie goes to the upper handle: with 30 and 50, a press at 40 moves the 50. If both
        // stand at 50, a press at 20 takes the lower one, as the upper one could not go below it
        // in the restricted modes.
        pressed_ = std::abs(value - lowerPosition_) < std::abs(value - upperPosition_)
                           || (value < lowerPosition_ && lowerPosition_ == upperPosition_)
                       ? LowerHandle
                       : UpperHandle;
        moveHandle(pressed_, value);
    }
    update();
    emit sliderPressed(pressed_);
    event->accept();
}

void QxtSpanSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed_ == NoHandle) {
        event->ignore();
        return;
    }
    moveHandle(pressed_, valueAt(event->pos()));
    event->accept();
}

void QxtSpanSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (pressed_ == NoHandle) {
        event->ignore();
        return;
    }
    pressed_ = NoHandle;
    // The drag is over before the signals go out. Without tracking this is where the positions
    // become values; crossed positions of 70 and 50 are stored as 50 to 70.
    if (!hasTracking())
        setSpan(lowerPosition_, upperPosition_);
    update();
    event->accept();
}
