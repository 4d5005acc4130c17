/*
 * Draws a level meter with one or two bars and tick labels, and optionally a signal lamp, a
 * reduction indicator and a numbered badge. Levels are turned into fractions of the scale when
 * they are set, so painting works from stored positions and rectangles. The scale must be computed
 * before relayout, which places the bars first and then derives ticks and gradients from both.
 * Mouse releases leave as clicked signals.
 */
#include "panels/AudioMeterWidget.h"

#include "core/WorkspaceSettings.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// Tried in this order, so the round figures win when labels would overlap.
constexpr float fixedTickValues[] = {0, 3, -12, -6, -3, -9, -24, -18, -48, -36, -96, -60, -54, -72};

// What a lamp or a bar must exceed to count as showing signal.
constexpr double lampMargin = 0.01;

const QColor unlitGreen(0, 64, 0);
const QColor unlitGrey(64, 64, 64);
const QColor greyedGreen(127, 127, 127);
const QColor greyedYellow(195, 195, 195);

// In force until setSettings is called. On this range of 40 the yellow threshold lies at (-9 + 40)
// / 40 = 0.775 of the bar and the red one at 0.925.
AudioMeterSettings widgetDefaults()
{
    AudioMeterSettings settings;
    settings.top = 0.0f;
    settings.redThreshold = -3.0f;
    settings.yellowThreshold = -9.0f;
    settings.bottom = -40.0f;
    settings.rest = -40.0f;
    settings.offset = 0.0f;
    settings.reductionMinimum = 0.0f;
    settings.reductionMaximum = 30.0f;
    return settings;
}

} // namespace

// The options and the small font come first, since the scale depends on the former and the layout
// measures text with the latter.
AudioMeterWidget::AudioMeterWidget(int orientation, bool limiterIndicator)
{
    current = widgetDefaults();
    if (orientation == horizontalOrientation)
        options |= Horizontal;
    if (limiterIndicator)
        options |= LimiterIndicator;
    QFont small = QApplication::font();
    small.setPointSize(7);
    setFont(small);
    setMinimumHeight(40);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    computeScale();
    relayout();
}

// Takes a copy of the record and drops both levels to its rest value, less the offset. Old
// readings are not carried over to the new scale.
void AudioMeterWidget::setSettings(const AudioMeterSettings& settings)
{
    current = settings;
    computeScale();
    const double reset = double(current.rest) - double(current.offset);
    // The comparison also holds for a NaN level, which is unequal to everything, so such a level
    // is reset as well.
    if (reset != levelA) {
        levelA = reset;
        positionA = position(reset);
    }
    if (reset != levelB) {
        levelB = reset;
        positionB = position(reset);
    }
    relayout();
}

void AudioMeterWidget::computeScale()
{
    // With a signal lamp the bar starts at lampFloor, while the lamp itself still compares with
    // the bottom of the settings. The stored positions are fractions of this range and have to
    // follow it.
    scaleMin = hasOption(SignalLamp) ? lampFloor : current.bottom;
    positionA = position(levelA);
    positionB = position(levelB);
}

// Maps a level to 0 to 1 along the bar. From -40 to 0, a level of -10 gives 0.75, 5 gives 1 and
// -60 gives 0.
double AudioMeterWidget::position(double dB) const
{
    const double span = double(current.top) - double(scaleMin);
    // Device levels may be NaN; such a level shows an empty bar, as does an unusable scale.
    if (!(span > 0.0) || std::isnan(dB))
        return 0.0;
    return (std::clamp(dB, double(scaleMin), double(current.top)) - scaleMin) / span;
}

void AudioMeterWidget::setLevel(double dB)
{
    // NaN does not equal itself, so without the second test a run of NaN levels would repaint each
    // time.
    if (dB == levelA || (std::isnan(dB) && std::isnan(levelA)))
        return;
    levelA = dB;
    positionA = position(dB);
    update();
}

void AudioMeterWidget::setLevelB(double dB)
{
    if (dB == levelB || (std::isnan(dB) && std::isnan(levelB)))
        return;
    levelB = dB;
    positionB = position(dB);
    update();
}

void AudioMeterWidget::setLimiterValue(double value)
{
    if (!hasOption(LimiterIndicator) || value == limiter)
        return;
    // A value the device could not measure shows the indicator empty.
    const double low = current.reductionMinimum;
    const double high = current.reductionMaximum;
    limiter = std::isnan(value) ? low : value;
    // An on/off indicator treats whatever is not zero as on, and neither clamps nor inverts it.
    if (hasOption(OnOffIndicator)) {
        fraction = limiter != 0.0 ? 1.0 : 0.0;
    } else {
        // The range may run downwards, hence min and max: from 0 to -20, a value of -5 also gives
        // 0.25. With equal ends the fraction is left alone, which avoids dividing by zero.
        limiter = std::clamp(limiter, std::min(low, high), std::max(low, high));
        if (low != high) {
            fraction = (limiter - low) / (high - low);
            if (hasOption(InvertedIndicator))
                fraction = 1.0 - fraction;
        }
    }
    update();
}

void AudioMeterWidget::setDualBar(bool on)
{
    setOption(DualBar, on);
    relayout();
}

// Recomputes the scale for the lamp option, but does not lay out or repaint. Call relayout after
// changing an option that affects the geometry.
void AudioMeterWidget::setOption(Option option, bool on)
{
    options = on ? (options | option) : (options & ~unsigned(option));
    if (option == SignalLamp)
        computeScale();
}

void AudioMeterWidget::setGreyed(bool on)
{
    if (greyed == on)
        return;
    greyed = on;
    // The colours are baked into the gradients, so they must be rebuilt; lamp and indicator pick
    // theirs while painting.
    buildGradient();
    update();
}

// A number of 0 or less draws no badge.
void AudioMeterWidget::setBadge(int number)
{
    badge = number;
    update();
}

void AudioMeterWidget::relayout()
{
    // The layouts set just the rectangles their options need, so leftovers of an earlier layout
    // must be cleared first.
    bar = barB = lamp = lampB = limiterArea = QRectF();
    if (hasOption(Horizontal))
        layoutHorizontal();
    else
        layoutVertical();
    // The badge is a square in the upper right corner, sized for the 9 point font that paintEvent
    // uses for its number.
    const double side = 1.4 * QFontMetricsF(QFont(font().family(), 9)).height();
    const double inset = dpiScaleRounded(4);
    badgeArea = QRectF(width() - inset - side, inset, side, side);
    buildTicks();
    buildGradient();
    update();
}

// Puts the labels left of the bar, the indicator right of it and the lamp below it.
void AudioMeterWidget::layoutVertical()
{
    const QFontMetricsF metrics(font());
    const double s = dpiScale(2);
    const double gap = std::max(2.0, s / 2);
    const double m = dpiScale(10);
    const double labelWidth = metrics.tightBoundingRect(QStringLiteral("888")).width() + 1 + 2 * s;
    // Half the width goes to the labels unless "888" needs more. At width 60 with narrower labels,
    // the bar starts at 30 and is 15 wide.
    const double column = std::max(labelWidth, width() / 2.0);
    double barWidth = column / 2;
    if (hasOption(Compact))
        barWidth = 0.75 * metrics.tightBoundingRect(QStringLiteral("88")).height();
    double barHeight = height() - 2 * m + 1;
    if (hasOption(SignalLamp)) {
        const double lampHeight = 0.3 * barWidth;
        // The lamp and its gap are taken from the bar's height, so the lower margin stays the
        // same.
        barHeight -= lampHeight + gap;
        lamp = QRectF(column, m + barHeight + gap, barWidth, lampHeight);
    }
    // A very low widget would otherwise give a negative height.
    bar = QRectF(column, m, barWidth, std::max(0.0, barHeight));
    if (hasOption(LimiterIndicator)) {
        const double indicatorWidth = barWidth * (hasOption(Compact) ? 0.3 : 0.25);
        const double indicatorHeight = hasOption(OnOffIndicator) ? 1.2 * indicatorWidth : bar.height();
        limiterArea = QRectF(column + barWidth + gap, m, indicatorWidth, indicatorHeight);
    }
}

// Labels go below a single bar, or between the two bars of a dual one.
void AudioMeterWidget::layoutHorizontal()
{
    const QFontMetricsF metrics(font());
    const double s = dpiScale(2);
    const double gap = std::max(2.0, s / 2);
    const double m = dpiScale(10);
    const double textHeight = metrics.tightBoundingRect(QStringLiteral("88")).height();
    double start = m;
    double length = width() - 2 * m + 1;
    double thickness = 0.0;
    double top = 0.0;
    if (hasOption(DualBar)) {
        const double row = metrics.capHeight() + 2 * s;
        // Height 50 with a label row of 14 leaves 18 for each bar: a margin of 2.25 and a
        // thickness of 15.75, with the second bar starting at 32.
        const double room = (height() - row) / 2;
        const double margin = room / 8;
        thickness = hasOption(Compact) ? 0.75 * textHeight : room - margin;
        top = room - thickness;
        // Only top and thickness are known yet; left edge and width follow once the lamp has taken
        // its share.
        barB = QRectF(0, room + row, 0, thickness);
    } else {
        const double above = height() - (textHeight + 1 + 2 * s);
        if (hasOption(LimiterIndicator)) {
            const double margin = above / 10;
            const double rest = above - margin;
            // Of 40 pixels above the labels, 4 are margin. Of the other 36 the bar gets 21.6 and
            // the indicator, further down, 10.8.
            thickness = 0.6 * rest;
            top = margin;
        } else {
            thickness = 0.75 * above;
            top = above / 8;
        }
        if (hasOption(Compact))
            thickness = 0.75 * textHeight;
    }
    if (hasOption(SignalLamp)) {
        const double lampWidth = hasOption(Compact) ? thickness : thickness / 2;
        lamp = QRectF(start, top, lampWidth, thickness);
        if (hasOption(DualBar))
            lampB = QRectF(start, barB.top(), lampWidth, thickness);
        // Start and length change by the same amount, so the bar's right end stays put.
        start += lampWidth + gap;
        length -= lampWidth + gap;
    }
    bar = QRectF(start, top, std::max(0.0, length), thickness);
    if (hasOption(DualBar))
        barB = QRectF(start, barB.top(), bar.width(), thickness);
    // Two bars leave no room for the indicator. Its rectangle then stays null, which paintEvent
    // checks.
    if (hasOption(LimiterIndicator) && !hasOption(DualBar)) {
        const double above = height() - (textHeight + 1 + 2 * s);
        const double indicatorHeight = 0.3 * (above - above / 10);
        limiterArea = QRectF(start, bar.bottom(), bar.width(),
                             hasOption(OnOffIndicator) ? 1.2 * indicatorHeight : indicatorHeight);
    }
}

// Collects candidate values in order of importance, then places each label unless it would crowd
// one already placed.
void AudioMeterWidget::buildTicks()
{
    tickLabels.clear();
    const QFontMetricsF metrics(font());
    const double s = dpiScale(2);
    const double gap = std::max(2.0, s / 2);
    const bool horizontal = hasOption(Horizontal);
    const double length = horizontal ? bar.width() : bar.height();
    const float top = current.top;
    const float low = scaleMin;

    std::vector<float> values;
    if (hasOption(FixedTicks)) {
        bool lowListed = false;
        for (float value : fixedTickValues)
            if (value >= low && value <= top) {
                values.push_back(value);
                lowListed = lowListed || value == low;
            }
        // The low end is offered even when it is not a listed figure, but last, so it can lose its
        // place to the others.
        if (!lowListed)
            values.push_back(low);
    } else {
        // Both ends come first and so take precedence over the values between them.
        values = {top, low};
        const int n = int((top - low) / 10 + 1);
        const double h = metrics.tightBoundingRect(QString::number(double(top), 'g', 6)).height() + 3;
        // Chooses steps of 5 when the bar has room for them. From -40 to 0, n is 5; with h at 10
        // the bar must be longer than 120 + 40 = 160 pixels, otherwise the step is 10.
        const float step = length - ((n - 2) * 3 * h + 3 * h) - (n - 1) * h > 0 ? 5.0f : 10.0f;
        const float start = low > 0 ? std::ceil(low / step) * step : 0.0f;
        // With a low end of -40 and a step of 10 this adds -10, -20 and -30; the end itself is
        // already in the list.
        for (float value = start - step; value > low; value -= step)
            values.push_back(value);
    }

    struct Span
    {
        double from;
        double to;
    };
    std::vector<Span> placed;
    for (float value : values) {
        Tick tick;
        tick.value = value;
        tick.text = QString::number(double(value), 'g', 6);
        const QRectF bounds = metrics.tightBoundingRect(tick.text);
        const double p = position(value);
        double centre = 0.0;
        double extent = 0.0;
        if (horizontal) {
            centre = bar.left() + p * bar.width();
            extent = bounds.width();
            const double rowTop = height() - (metrics.tightBoundingRect(QStringLiteral("88")).height() + 1 + 2 * s);
            const double labelTop = hasOption(DualBar) ? bar.bottom() + s : rowTop + s;
            tick.rect = QRectF(centre - bounds.width() / 2, labelTop, bounds.width(), bounds.height());
        } else {
            centre = bar.bottom() - p * bar.height();
            extent = bounds.height();
            tick.rect = QRectF(bar.left() - gap - bounds.width(), centre - bounds.height() / 2, bounds.width(),
                               bounds.height());
        }
        // Reserves one and a half times the label's size. A label 10 high centred at 50 claims
        // 42.5 to 57.5, so an equal one must be at least 15 away.
        const Span span{centre - 0.75 * extent, centre + 0.75 * extent};
        const bool overlaps = std::any_of(placed.begin(), placed.end(), [&](const Span& other) {
            return span.from < other.to && other.from < span.to;
        });
        if (overlaps)
            continue;
        placed.push_back(span);
        tickLabels.push_back(std::move(tick));
    }
}

void AudioMeterWidget::buildGradient()
{
    const auto fill = [this](QLinearGradient& g, const QRectF& area) {
        // The gradient spans the whole bar, not the filled part, so a given level keeps its colour
        // as the bar grows.
        g = hasOption(Horizontal) ? QLinearGradient(area.topLeft(), area.topRight())
                                  : QLinearGradient(area.bottomLeft(), area.topLeft());
        g.setColorAt(0.0, greyed ? greyedGreen : QColor(Qt::green));
        double last = 0.0;
        const double yellow = position(current.yellowThreshold);
        // The red threshold is no colour stop itself; it decides whether yellow gets one. With
        // yellow at 0.775 the bar blends from green to yellow there and on to red at the end.
        if (yellow < position(current.redThreshold)) {
            g.setColorAt(yellow, greyed ? greyedYellow : QColor(Qt::yellow));
            last = yellow;
        }
        if (last < 1.0)
            g.setColorAt(1.0, greyed ? QColor(Qt::white) : QColor(Qt::red));
    };
    fill(gradient, bar);
    fill(gradientB, barB);
}

QColor AudioMeterWidget::unlitColour() const
{
    return !isEnabled() || hasOption(Dimmed) ? unlitGrey : unlitGreen;
}

// Paints the unlit area first and the filled part over it, growing from the left or from the
// bottom.
void AudioMeterWidget::paintBar(QPainter& painter, const QRectF& area, double fill) const
{
    painter.fillRect(area, unlitColour());
    const QLinearGradient& g = area == barB && hasOption(DualBar) ? gradientB : gradient;
    if (hasOption(Horizontal))
        painter.fillRect(QRectF(area.left(), area.top(), fill * area.width(), area.height()), g);
    else
        painter.fillRect(QRectF(area.left(), area.bottom() - fill * area.height(), area.width(), fill * area.height()),
                         g);
}

void AudioMeterWidget::paintLamp(QPainter& painter, const QRectF& area, double dB) const
{
    // With a bottom of -40 the lamp lights above -39.99. A NaN level fails the comparison and
    // leaves it dark.
    const bool lit = dB > double(current.bottom) + lampMargin;
    painter.fillRect(area, lit ? (greyed ? greyedYellow : QColor(Qt::green)) : unlitColour());
}

void AudioMeterWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor background = palette().color(backgroundRole());
    if (selected) {
        const QColor lighter = background.lighter(130);
        // A white background cannot get any lighter, so the selection is shown by darkening it
        // instead.
        background = lighter != background ? lighter : background.darker(130);
    }
    painter.fillRect(rect(), background);

    paintBar(painter, bar, positionA);
    if (hasOption(DualBar))
        paintBar(painter, barB, positionB);
    if (hasOption(SignalLamp)) {
        paintLamp(painter, lamp, levelA);
        if (hasOption(DualBar))
            paintLamp(painter, lampB, levelB);
    }
    if (hasOption(LimiterIndicator) && !limiterArea.isNull()) {
        painter.fillRect(limiterArea, unlitColour());
        const QColor lit = greyed ? greyedYellow : QColor(Qt::yellow);
        // The indicator grows against the level bar: from the right when horizontal, from the top
        // when vertical.
        if (hasOption(Horizontal))
            painter.fillRect(QRectF(limiterArea.right() - fraction * limiterArea.width(), limiterArea.top(),
                                    fraction * limiterArea.width(), limiterArea.height()),
                             lit);
        else
            painter.fillRect(QRectF(limiterArea.left(), limiterArea.top(), limiterArea.width(),
                                    fraction * limiterArea.height()),
                             lit);
    }
    if (badge > 0) {
        // Saving the painter keeps the badge's opacity, pen and larger font away from the tick
        // labels drawn next.
        painter.save();
        painter.setOpacity(0.2);
        painter.fillRect(badgeArea, Qt::red);
        painter.setOpacity(1.0);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawRect(badgeArea);
        QFont badgeFont = font();
        badgeFont.setPointSize(9);
        painter.setFont(badgeFont);
        painter.drawText(badgeArea, Qt::AlignCenter, QString::number(badge));
        painter.restore();
    }
    const bool faint = !isEnabled() || hasOption(Dimmed);
    painter.setPen(palette().color(faint ? QPalette::Disabled : QPalette::Active, QPalette::Text));
    // The rectangles are tight bounds of the text, so clipping to them could shave off edges.
    for (const Tick& tick : tickLabels)
        painter.drawText(tick.rect, Qt::AlignCenter | Qt::TextDontClip, tick.text);
}

void AudioMeterWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The rectangles, ticks and gradients all depend on the widget's size.
    relayout();
}

// A left click with Control held is reported as a right click. Other combinations go to the base
// class, which ignores them so that they pass on to the parent widget.
void AudioMeterWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const Qt::KeyboardModifiers held = event->modifiers();
    const QPointF where = event->globalPos();
    if (event->button() == Qt::LeftButton && held == Qt::NoModifier)
        emit clicked(where, Qt::LeftButton);
    else if (event->button() == Qt::LeftButton && held == Qt::ControlModifier)
        emit clicked(where, Qt::RightButton);
    else if (event->button() == Qt::RightButton && held == Qt::NoModifier)
        emit clicked(where, Qt::RightButton);
    else
        QWidget::mouseReleaseEvent(event);
}

} // namespace zok
