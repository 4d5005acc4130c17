/*
 * Turns device readings into clamped values with a 0 to 1 fraction, and paints bars from those
 * fractions. Flags and area determine the rectangles in layoutBars, which then rebuilds the scale
 * labels and the colour gradient because both depend on them. Settings supply the scale ends,
 * thresholds and reduction range, so replacing them stores every reading afresh. The setters
 * repaint only when a stored reading changes, and paint itself computes no layout.
 */
#include "network/NetAudioMeter.h"

#include "core/WorkspaceSettings.h"
#include "network/NetworkMeterColours.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr double scalePointSize = 7.0;
// The bar is as wide as this text in the scale's font.
const QString widestScaleText = QStringLiteral("-888");
constexpr double reductionShare = 0.667;
constexpr double indicatorHeightShare = 0.6;
constexpr double stereoGap = 1.5;
constexpr double zoneStep = 0.001;
constexpr double scaleLabelHeight = 20.0;
constexpr int scaleLabelStep = 10;
constexpr int scaleLabelAlignment = Qt::AlignRight | Qt::AlignVCenter;
// Scale ends further out than this are drawn as if they were here.
constexpr int farthestScaleEnd = 1000;

QFont scaleFont()
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(scalePointSize);
    return font;
}

double unitFraction(double value)
{
    // A NaN fails the comparison and gives 0, so gradient stops stay within 0 to 1, the range
    // QGradient accepts.
    return value > 0.0 ? std::min(value, 1.0) : 0.0;
}

int scaleEnd(double value)
{
    // Converting a non-finite or huge double to int is undefined, hence the test and the clamp
    // before the cast. The cast drops decimals towards zero: -15.7 becomes -15.
    if (!std::isfinite(value))
        return 0;
    return int(std::clamp(value, double(-farthestScaleEnd), double(farthestScaleEnd)));
}

} // namespace

NetAudioMeter::NetAudioMeter(int orientation, int flags, const QRectF& rect, QGraphicsItem* parent)
    : NetworkChildItem(parent), meterFlags(flags), meterOrientation(orientation), area(rect), labelFont(scaleFont())
{
    // These defaults must be in place before layoutBars, which reads them for labels and gradient.
    // With both thresholds at the top of the scale, the bar starts out entirely green.
    current.top = 25.0f;
    current.redThreshold = 25.0f;
    current.yellowThreshold = 25.0f;
    current.bottom = -15.0f;
    current.rest = -40.0f;
    current.offset = 25.0f;
    current.reductionMinimum = 0.0f;
    current.reductionMaximum = 30.0f;
    layoutBars();
}

void NetAudioMeter::setFlags(int flags)
{
    // The XOR leaves just the bits that differ, so setting the Inactive flag to what it already
    // was costs no repaint.
    const bool repaint = (flags ^ meterFlags) & NetworkMeterFlag::Inactive;
    meterFlags = flags;
    if (repaint)
        update();
}

void NetAudioMeter::setInactive(bool inactive)
{
    setFlags(inactive ? meterFlags | NetworkMeterFlag::Inactive : meterFlags & ~NetworkMeterFlag::Inactive);
}

void NetAudioMeter::setGeometry(int newOrientation, const QRectF& rect)
{
    // Must come before area changes, since boundingRect is derived from it and the scene needs to
    // know the old bounds.
    prepareGeometryChange();
    meterOrientation = newOrientation;
    area = rect;
    layoutBars();
    update();
}

void NetAudioMeter::layoutBars()
{
    const QFontMetricsF metrics(labelFont);
    const double capHeight = metrics.capHeight();
    // Leaves the bar exactly as wide as the text, half a cap height from the right edge. For an
    // area 40 wide, a text of 16 and a cap height of 6, the bar starts at 21 and ends at 37.
    const double left = area.width() - metrics.horizontalAdvance(widestScaleText) - capHeight / 2;
    QRectF& bar = bars[0];
    bar = area.adjusted(left, capHeight, -capHeight / 2, -capHeight);
    // Cleared first, so that a flag taken away since the last layout leaves no old rectangle
    // behind.
    bars[1] = QRectF();
    scale = QRectF();
    reductionBars[0] = reductionBars[1] = QRectF();

    if (meterFlags & NetworkMeterFlag::ScaleLeft) {
        const double width = area.width() - bar.width() - 2;
        scale = QRectF(bar.left() - 2 - width, bar.top(), width, bar.height());
    }
    // Compared with the whole value, so a flag set holding just some of its bits doesn't count as
    // the indicator above the bar.
    const bool indicatorAbove =
        (meterFlags & NetworkMeterFlag::IndicatorAboveBar) == NetworkMeterFlag::IndicatorAboveBar;
    if (meterFlags & NetworkMeterFlag::Reduction) {
        QRectF& reduction = reductionBars[0];
        if (indicatorAbove) {
            const double height = indicatorHeightShare * capHeight;
            reduction = QRectF(bar.left(), bar.top() - dpiScale(1) - height, bar.width(), height);
        } else {
            // The reduction takes the right third and the level bar gives up one more pixel as a
            // gap. A bar 30 wide keeps 20.01, leaves 9.99 to the reduction and ends up 19.01 wide.
            // The reduction is computed first because it needs the full width.
            const double kept = reductionShare * bar.width();
            reduction = QRectF(bar.left() + kept, bar.top(), bar.width() - kept, bar.height());
            bar.setWidth(kept - 1);
            if (meterFlags & NetworkMeterFlag::Indicator)
                reduction.setHeight(2 * reduction.width());
        }
    }
    // Runs after the reduction has taken its share, so the two level bars split only what is left.
    // Only indicators above the bars get a second rectangle; a reduction beside the bars remains
    // single.
    if (meterFlags & NetworkMeterFlag::Stereo) {
        const double gap = dpiScale(stereoGap);
        const double width = bar.width() / 2 - gap;
        bar.setWidth(width);
        bars[1] = QRectF(bar.left() + width + gap, bar.top(), width, bar.height());
        if (indicatorAbove) {
            reductionBars[0].setWidth(width);
            reductionBars[1] = QRectF(bars[1].left(), reductionBars[0].top(), width, reductionBars[0].height());
        }
    }
    // Both read the final bar and scale rectangles, so they come last.
    buildScaleLabels();
    updateGradient();
}

void NetAudioMeter::buildScaleLabels()
{
    labels.clear();
    if (!(meterFlags & NetworkMeterFlag::ScaleLeft))
        return;
    const int bottom = scaleEnd(current.bottom);
    const int top = scaleEnd(current.top);
    // An empty or reversed scale gets no labels, which also keeps the division below from dividing
    // by zero.
    if (top <= bottom)
        return;
    const int halfCap = int(QFontMetricsF(labelFont).capHeight() / 2);
    // Each label must end above the one below it, a pixel apart, so that no two run
    // into each other.
    double limit = bars[0].bottom() + halfCap + 1;
    // Candidates are both ends and the multiples of ten, taken from the bottom up; one too close
    // to the last label kept is dropped, even the top end. From -15 to 25 on 40 pixels with a half
    // cap of 3, centres must lie more than 7 apart: -15, 0, 10 and 20 stay, -10 and 25 go.
    for (int value = bottom; value <= top; ++value) {
        if (value != bottom && value != top && value % scaleLabelStep != 0)
            continue;
        const double centre = scale.bottom() - double(value - bottom) / (top - bottom) * scale.height();
        if (centre + halfCap >= limit)
            continue;
        const QString text = QString::number(value);
        const QRectF rect(scale.left(), centre - scaleLabelHeight / 2, scale.width(), scaleLabelHeight);
        const NetworkMeterText shown(text, labelFont);
        // Right-aligned and centred on its height.
        const QSizeF size = shown.size();
        const QPointF topLeft(rect.right() - size.width(), rect.center().y() - size.height() / 2);
        labels.push_back(ScaleLabel{rect, scaleLabelAlignment, text, shown, topLeft});
        limit = centre - halfCap - 1;
    }
}

void NetAudioMeter::updateGradient()
{
    const NetworkMeterColours& colours = networkMeterColours();
    const QColor& green = muted ? colours.greenMuted : colours.green;
    const QColor& yellow = muted ? colours.yellowMuted : colours.yellow;
    const QColor& red = muted ? colours.redMuted : colours.red;
    // Runs from the bar's bottom to its top in item coordinates, so stop 0 is the scale bottom and
    // a colour belongs to a height, however far the bar is filled. The second bar has the same top
    // and bottom and shares it.
    zones = QLinearGradient(bars[0].bottomLeft(), bars[0].topLeft());
    const double range = double(current.top) - current.bottom;
    // Written as a negation so that a NaN range also ends here, with plain green.
    if (!(range > 0)) {
        zones.setColorAt(0.0, green);
        return;
    }
    const double yellowStart = unitFraction((current.yellowThreshold - current.bottom) / range);
    const double redThreshold = unitFraction((current.redThreshold - current.bottom) / range);
    zones.setColorAt(0.0, green);
    // Each zone has a stop at its start and its end, and the next begins 0.001 later, which makes
    // a sharp edge instead of a blend. For -20 to 20 with yellow at 0 and red at 10, green ends at
    // 0.5, yellow runs from 0.501 to 0.75 and red from 0.751 to 1.
    zones.setColorAt(yellowStart, green);
    double redStart = yellowStart;
    // With the red threshold at or below the yellow one there is no yellow zone, and red follows
    // green directly.
    if (redThreshold > yellowStart) {
        zones.setColorAt(unitFraction(yellowStart + zoneStep), yellow);
        zones.setColorAt(redThreshold, yellow);
        redStart = redThreshold;
    }
    if (redStart < 1.0) {
        zones.setColorAt(unitFraction(redStart + zoneStep), red);
        zones.setColorAt(1.0, red);
    }
}

double NetAudioMeter::restLevel() const
{
    // With the constructor's settings this is -40 - 25 = -65, which storeLevel then clamps to the
    // scale bottom of -15.
    return double(current.rest) - current.offset;
}

bool NetAudioMeter::storeLevel(Reading& reading, double level, bool always)
{
    const double bottom = current.bottom;
    const double top = current.top;
    double value = std::isfinite(level) ? level : bottom;
    // In this nesting a reversed scale yields the bottom, where std::clamp would be undefined. On
    // a scale of -15 to 25 a level of 5 gives the fraction 20 / 40 = 0.5.
    value = std::max(bottom, std::min(value, top));
    // Levels of 30 and then 40 both clamp to 25, so the second needs no repaint. After a change of
    // settings an equal value may stand for another fraction, so those callers pass true.
    if (!always && value == reading.value)
        return false;
    reading.value = value;
    reading.fraction = top > bottom ? (value - bottom) / (top - bottom) : 0.0;
    return true;
}

void NetAudioMeter::storeReduction(Reading& reading, double value)
{
    constexpr int indicator = NetworkMeterFlag::Reduction | NetworkMeterFlag::Indicator;
    // An indicator knows only on and off: a finite value other than zero lights it, and neither
    // the range nor the inversion matters.
    if ((meterFlags & indicator) == indicator) {
        reading.value = std::isfinite(value) && value != 0.0 ? 1.0 : 0.0;
        reading.fraction = reading.value;
        return;
    }
    const double minimum = current.reductionMinimum;
    const double maximum = current.reductionMaximum;
    double clamped = std::isfinite(value) ? value : minimum;
    clamped = std::max(minimum, std::min(clamped, maximum));
    reading.value = clamped;
    if (!(maximum > minimum)) {
        reading.fraction = 0.0;
        return;
    }
    // In a range of 0 to 30, a reduction of 12 fills 0.4 of the bar, or 0.6 when inverted.
    const double fraction = (clamped - minimum) / (maximum - minimum);
    reading.fraction = inverted ? 1.0 - fraction : fraction;
}

void NetAudioMeter::applySettings(const AudioMeterSettings& settings)
{
    // Stored first, because the clamping, labels and gradient below all read the current settings.
    // The rectangles don't depend on them, so no layout is needed.
    current = settings;
    for (Reading& reading : levels)
        storeLevel(reading, restLevel(), true);
    for (Reading& reading : reductions)
        storeReduction(reading, current.reductionMinimum);
    buildScaleLabels();
    updateGradient();
    update();
}

void NetAudioMeter::resetLevels()
{
    for (Reading& reading : levels)
        storeLevel(reading, restLevel(), true);
    // For an inverted bar the minimum would mean a full bar; the maximum gives 1 - 1 = 0, an empty
    // one.
    for (Reading& reading : reductions)
        storeReduction(reading, inverted ? current.reductionMaximum : current.reductionMinimum);
    update();
}

void NetAudioMeter::setReductionRange(float minimum, float maximum)
{
    current.reductionMinimum = minimum;
    current.reductionMaximum = maximum;
    for (Reading& reading : reductions)
        storeReduction(reading, minimum);
    update();
}

void NetAudioMeter::setLevel(double level)
{
    if (storeLevel(levels[0], level, false))
        update();
}

void NetAudioMeter::setSecondLevel(double level)
{
    if (storeLevel(levels[1], level, false))
        update();
}

void NetAudioMeter::setReduction(double value)
{
    changeReduction(reductions[0], value);
}

void NetAudioMeter::setSecondReduction(double value)
{
    changeReduction(reductions[1], value);
}

void NetAudioMeter::changeReduction(Reading& reading, double value)
{
    if (!(meterFlags & NetworkMeterFlag::Reduction))
        return;
    const Reading before = reading;
    storeReduction(reading, value);
    // The fraction is compared too, since after setInverted the same value can fill the bar
    // differently.
    if (before.value != reading.value || before.fraction != reading.fraction)
        update();
}

void NetAudioMeter::setInverted(bool on)
{
    // Takes effect on a reduction when it is next stored; until then its fraction remains as it
    // was.
    inverted = on;
}

void NetAudioMeter::setMutedLook(bool on)
{
    muted = on;
    // The colours are fixed in the gradient's stops, so a repaint alone would still show the old
    // look.
    updateGradient();
    update();
}

QRectF NetAudioMeter::boundingRect() const
{
    return area.adjusted(-1, -1, 1, 1);
}

void NetAudioMeter::paintBar(QPainter* painter, const QRectF& bar, double fraction, const QColor& background) const
{
    painter->fillRect(bar, background);
    // The fill grows upwards from the bottom edge, and an empty bar shows only its background.
    const double height = bar.height() * fraction;
    if (height > 0)
        painter->fillRect(QRectF(bar.left(), bar.bottom() - height, bar.width(), height), QBrush(zones));
}

void NetAudioMeter::paintReduction(QPainter* painter, const QRectF& rect, const Reading& reading,
                                   const QColor& background) const
{
    const QColor& lit = networkMeterColours().reduction;
    if (meterFlags & NetworkMeterFlag::Indicator) {
        painter->fillRect(rect, reading.value != 0.0 ? lit : background);
        return;
    }
    painter->fillRect(rect, background);
    // Unlike a level, a reduction grows downwards from the top edge.
    const double height = rect.height() * reading.fraction;
    if (height > 0)
        painter->fillRect(QRectF(rect.left(), rect.top(), rect.width(), height), lit);
}

void NetAudioMeter::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const NetworkMeterColours& colours = networkMeterColours();
    // Changes the background and the scale text only; the level keeps its gradient colours.
    const bool inactive = !isEnabled() || (meterFlags & NetworkMeterFlag::Inactive);
    const QColor& background = inactive ? colours.inactiveBackground : colours.background;
    const QColor& text = inactive ? colours.inactiveScaleText : colours.scaleText;
    const bool stereo = meterFlags & NetworkMeterFlag::Stereo;
    paintBar(painter, bars[0], levels[0].fraction, background);
    if (stereo)
        paintBar(painter, bars[1], levels[1].fraction, background);
    if (meterFlags & NetworkMeterFlag::Reduction) {
        paintReduction(painter, reductionBars[0], reductions[0], background);
        // The second rectangle is empty when the reduction stands beside the bars.
        if (stereo && !reductionBars[1].isEmpty())
            paintReduction(painter, reductionBars[1], reductions[1], background);
    }
    for (ScaleLabel& label : labels)
        label.shown.draw(painter, label.topLeft, text);
}

} // namespace zok
