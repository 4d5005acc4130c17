// The air-loss plot's markers, target line, headroom and texts.

#include "assistant/AirLossDraggerItem.h"
#include "assistant/AirLossLimitsView.h"
#include "core/Units.h"
#include "engine/AirLoss.h"

#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QLabel>

#include <cmath>
#include <limits>

namespace zok {

namespace {

// The row of the marker labels, under the plot; a label that would run into a
// coverage label moves one row up.
constexpr double labelRow = 464.0;
constexpr double labelGap = 5.0;
constexpr double frequencyTextLeft = AirLossLimitsView::plotLeft + 8.0;
constexpr double frequencyTextLift = 5.0;
constexpr float kilohertz = 1000.0f;
constexpr double millimetresPerMetre = 1000.0;
// The fractional part of a coverage distance below which, or this far from 1, it
// reads as a whole number.
constexpr double wholeNumberMargin = 0.05;

} // namespace

// Below 1000 the fraction is cut off, not rounded, so 999.7 reads "999Hz" and never "1000Hz"; 8249
// reads "8.2kHz".
QString AirLossLimitsView::frequencyText(float hertz)
{
    if (hertz >= kilohertz)
        return QString::number(hertz / kilohertz, 'f', 1) + QStringLiteral("kHz");
    return QString::number(int(hertz)) + QStringLiteral("Hz");
}

QString AirLossLimitsView::headroomText(double decibels)
{
    // A penalty that rounds to nothing reads as nothing, not as "-0.0".
    if (std::abs(decibels) < 0.05)
        decibels = 0.0;
    return QString::number(decibels, 'f', 1) + QLatin1Char(' ') + QStringLiteral(" dB");
}

QString AirLossLimitsView::coverageText(float millimetres)
{
    const double shown = toDisplayLength(millimetres);
    // The test is made on the displayed value: 11.97 and 12.03 both count as whole and lose their
    // decimal, while 12.4 keeps it.
    const double fraction = std::abs(shown - std::trunc(shown));
    const bool whole = fraction < wholeNumberMargin || fraction >= 1.0 - wholeNumberMargin;
    return formatLength(millimetres, whole ? 0 : 1);
}

// Read from where the marker stands now, so it follows drags, unlike frontReference_, which keeps
// the distance found at construction.
double AirLossLimitsView::frontDistance() const
{
    return distanceAtX(markers_[0]->x());
}

double AirLossLimitsView::rearDistance() const
{
    return distanceAtX(markers_[1]->x());
}

void AirLossLimitsView::setExplanationLabel(QLabel* label)
{
    // The pointer is kept and written to on later updates, so the label must outlive them or be
    // replaced by null, which renewTexts skips.
    explanation_ = label;
    renewTexts();
}

// Recomputes whatever depends on the markers, the coverage or the intensity, and emits the
// headroom even if it is unchanged.
void AirLossLimitsView::updateLimits()
{
    // Setting a marker to its own x applies its current limits again. One that has to move emits
    // posChanged and so runs this method again inside the loop; one that stays put emits nothing,
    // so the nesting ends.
    for (AirLossDraggerItem* marker : markers_)
        marker->setXPosition(marker->x());
    const double front = frontDistance();
    const double rear = rearDistance();
    auto capped = [this](double millimetres) {
        const float f = AirLoss3dBFrequency(float(millimetres / millimetresPerMetre), temperature_, humidity_);
        return std::isfinite(f) ? std::min(frequencyCap, f) : frequencyCap;
    };

    // The headroom is what the loudest of the four distances asks of the array.
    double headroom = std::numeric_limits<double>::lowest();
    // A gain that is not finite is passed over, and the headroom is 0 if all four are.
    for (double distance : {start_, front, rear, end_}) {
        double gain = 0.0;
        double frequency = 0.0;
        AirLossCompensation(gain, frequency, distance / millimetresPerMetre, intensity_, front / millimetresPerMetre,
                            rear / millimetresPerMetre, end_ / millimetresPerMetre, temperature_, humidity_);
        if (std::isfinite(gain))
            headroom = std::max(headroom, gain);
    }
    if (headroom == std::numeric_limits<double>::lowest())
        headroom = 0.0;

    const float target = capped(front);
    // The stretch between the markers is taken off the far distance. With the end at 12000, the
    // front at 5000 and the rear at 8000, the line falls to the 3 dB frequency of 9000; with level
    // markers it falls to that of the end itself.
    const float farEnd = capped(end_ - (rear - front));
    const double targetY = yOfFrequency(target);
    // Flat at the target frequency up to the front marker and on to the rear, then sloping to the
    // far value at the coverage end.
    targetLine_[0]->setLine(xOfDistance(start_), targetY, xOfDistance(front), targetY);
    targetLine_[1]->setLine(xOfDistance(front), targetY, xOfDistance(rear), targetY);
    targetLine_[2]->setLine(xOfDistance(rear), targetY, xOfDistance(end_), yOfFrequency(farEnd));

    // The handles must be at the new height before renewTexts, which places the frequency text by
    // one of them.
    for (AirLossDraggerItem* marker : markers_)
        marker->setYPosition(targetY);

    targetFrequency_ = target;
    consistentDistance_ = float(rear);
    renewTexts();

    // Stored before the signals, so a slot that calls headroom() gets the new value.
    headroom_ = headroom;
    emit headroomChanged(headroom);
    emit headroomChangedMessage(headroomText(headroom));
}

void AirLossLimitsView::renewTexts()
{
    const QString frequency = frequencyText(targetFrequency_);
    frequencyText_->setText(frequency);
    // Both handles are set to the same height, so either could serve here.
    const double handleCentre = markers_[1]->handle()->y();
    frequencyText_->setPos(frequencyTextLeft, handleCentre - frequencyTextLift - frequencyText_->boundingRect().height());
    if (explanation_)
        explanation_->setText(tr("Target frequencies up to ") + frequency + tr(" are consistent out to ")
                              + formatLength(consistentDistance_, 0) + QLatin1Char('.'));
}

void AirLossLimitsView::arrangeLabels()
{
    QGraphicsSimpleTextItem* front = distanceLabels_[0];
    QGraphicsSimpleTextItem* rear = distanceLabels_[1];
    // Moves can arrive before placeMarkers has made the labels.
    if (!front || !rear)
        return;
    const double height = front->boundingRect().height();
    // A label stands 5 to the right of its marker, or to the left if it would pass the plot's
    // edge: at marker 600 and width 40, 645 exceeds 630, so it starts at 555.
    auto leftEdge = [](const QGraphicsSimpleTextItem* label, double markerX) {
        const double width = label->boundingRect().width();
        const double left = markerX + labelGap;
        return left + width > plotRight ? markerX - labelGap - width : left;
    };

    const double frontLeft = leftEdge(front, markers_[0]->x());
    const double frontRight = frontLeft + front->boundingRect().width();
    const double frontY
        = frontLeft < startLabelRight_ || frontRight > endLabelLeft_ ? labelRow - height : labelRow;
    front->setPos(frontLeft, frontY);

    const double rearLeft = leftEdge(rear, markers_[1]->x());
    const double rearRight = rearLeft + rear->boundingRect().width();
    // Labels with the same left edge would print over each other, so just the front's is shown.
    if (rearLeft == frontLeft) {
        rear->hide();
        return;
    }
    rear->show();
    // The rear label gives way to the coverage labels and to the front label. With a height of 12
    // the rows are 464, 452 and 440: if the front has moved up to 452 beside the start label, a
    // rear label there goes to 440.
    double rearY = labelRow;
    if (rearLeft < startLabelRight_)
        rearY = frontY - height;
    else if (rearRight > endLabelLeft_)
        rearY = frontRight > rearLeft ? frontY - height : labelRow - height;
    else if (frontRight > rearLeft && frontY == labelRow)
        rearY = labelRow - height;
    rear->setPos(rearLeft, rearY);
}

void AirLossLimitsView::partWhenApart()
{
    if (markers_[0]->x() == markers_[1]->x())
        return;
    for (AirLossDraggerItem* marker : markers_)
        marker->setTogether(false);
}

// The markers bound each other: the front's x becomes the rear's minimum, as the rear's x becomes
// the front's maximum in the slot below. A rear left of x is pushed along, and its own signal then
// finds the front already at x, so the exchange stops.
void AirLossLimitsView::refFrontPositionChanged(double x)
{
    AirLossDraggerItem* rear = markers_[1];
    rear->setMinimumX(x);
    if (rear->x() < x)
        rear->setXPosition(x);
    partWhenApart();
    updateLimits();
    const double distance = distanceAtX(x);
    distanceLabels_[0]->setText(formatLength(float(distance), 1));
    arrangeLabels();
    // Emitted last, when the limits, labels and headroom already match the new position.
    emit refFrontChanged(distance);
}

void AirLossLimitsView::refRearPositionChanged(double x)
{
    AirLossDraggerItem* front = markers_[0];
    front->setMaximumX(x);
    if (front->x() > x)
        front->setXPosition(x);
    partWhenApart();
    updateLimits();
    const double distance = distanceAtX(x);
    distanceLabels_[1]->setText(formatLength(float(distance), 1));
    arrangeLabels();
    emit refRearChanged(distance);
}

void AirLossLimitsView::refPositionChanged(AirLossDraggerItem* dragger, double x)
{
    // The marker is compared with the current slots, because a swap within the same drag may just
    // have made the old front the rear.
    if (dragger == markers_[0])
        refFrontPositionChanged(x);
    else
        refRearPositionChanged(x);
}

void AirLossLimitsView::setRefFront(float millimetres)
{
    AirLossDraggerItem* front = markers_[0];
    // The marker's limits apply here too, so a distance beyond the rear marker stops at it and the
    // two do not swap.
    const double x = front->clampedX(xOfDistance(millimetres));
    if (x != front->x())
        front->setXPosition(x);
    // Needed for a marker that did not move, since then no signal has led to updateLimits.
    updateLimits();
}

void AirLossLimitsView::setRefRear(float millimetres)
{
    AirLossDraggerItem* rear = markers_[1];
    // A distance that is not finite maps to the plot's left edge, and the clamp then takes the
    // rear to its minimum.
    const double x = rear->clampedX(xOfDistance(millimetres));
    if (x != rear->x())
        rear->setXPosition(x);
    updateLimits();
}

void AirLossLimitsView::setStartCoverage(float c)
{
    if (!std::isfinite(c))
        return;
    // The markers keep their x, so their distances shift with the range: at x 325, a start moved
    // from 2000 to 4000 with the end at 12000 turns 7000 into 8000.
    start_ = c;
    updateLimits();
}

void AirLossLimitsView::setEndCoverage(float c)
{
    if (!std::isfinite(c))
        return;
    end_ = c;
    updateLimits();
}

void AirLossLimitsView::setIntensity(float v)
{
    // A value that is not finite is ignored and the last good one stays in force.
    if (!std::isfinite(v))
        return;
    intensity_ = v;
    updateLimits();
}

void AirLossLimitsView::markTogetherWhenLevel()
{
    // Exact comparison works because a marker stopped by the other is clamped to that marker's
    // very x.
    if (markers_[0]->x() != markers_[1]->x())
        return;
    for (AirLossDraggerItem* marker : markers_)
        marker->setTogether(true);
}

void AirLossLimitsView::draggersUpdated()
{
    // Set on release, not during the drag: a marker pushed against the other stops there, and it
    // takes a second drag to pass it.
    markTogetherWhenLevel();
}

void AirLossLimitsView::swapDraggerOrder()
{
    AirLossDraggerItem* oldFront = markers_[0];
    AirLossDraggerItem* oldRear = markers_[1];
    // Everything is read before anything is written, as the setters overwrite these values. With
    // both at 200, the front's 20 to 200 goes to the old rear, and the rear's 200 to 630 to the
    // old front.
    const double frontLowest = oldFront->minimumX();
    const double frontX = oldFront->x();
    const double rearX = oldRear->x();
    const double rearHighest = oldRear->maximumX();
    oldRear->setIndex(AirLossDraggerItem::FrontIndex);
    oldRear->setMinimumX(frontLowest);
    oldRear->setMaximumX(frontX);
    oldFront->setIndex(AirLossDraggerItem::RearIndex);
    oldFront->setMinimumX(rearX);
    oldFront->setMaximumX(rearHighest);
    // Must be done before the pending move emits posChanged, which refPositionChanged sorts by
    // these slots. The labels stay with their slots, and level markers share one distance.
    markers_ = {oldRear, oldFront};
}

} // namespace zok
