/*
 * Joins a slider that counts in tenths of a dB to a read-out and paints a tick scale and limit
 * markers around them. Values set from code become a slider position through positionForValue;
 * each change of the slider then runs onSliderChanged, which applies the limits, turns the
 * position back into dB, fills the read-out and emits the signal. The two conversions must remain
 * inverses of each other, and both rely on constants that setRange derives from the range and the
 * taper. Ticks and markers are held as pixel positions, so they are computed again when the widget
 * is resized.
 */
#include "panels/GainSlider.h"

#include "core/TextFunctions.h"
#include "gui/Theme.h"

#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QPainter>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace zok::processor_ui {

namespace {

constexpr double euler = 2.718281828459045;
// The slider's handle is this wide on either side of the value's x.
constexpr double handleHalf = 4.5;
// Equals the padding-left in setDimmed's style sheet. xForValue and layoutTicks both add it, which
// keeps markers and ticks in line with the handle.
constexpr double paddingLeft = 4.0;
const QColor markerColour(166, 25, 46);

QColor greyOf(const QColor& c)
{
    // The weights add up to 32, so white stays 255, while pure red gives 11 * 255 / 32 = 87.
    const int g = (11 * c.red() + 16 * c.green() + 5 * c.blue()) / 32;
    return QColor(g, g, g, 255);
}

QColor shaded(const QColor& window, int factor)
{
    // The factor is a percentage: 122 moves the colour 22 percent away from the window, lighter on
    // a dark theme and darker on a light one.
    return greyOf(theme::isDark ? window.lighter(factor) : window.darker(factor));
}

} // namespace

GainSlider::GainSlider(float minDb, float maxDb)
    : sliderControl(new QSlider(Qt::Horizontal)), spinBox(new QDoubleSpinBox)
{
    lowLimitPosition = int(minDb * scale);
    highLimitPosition = int(maxDb * scale);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    sliderControl->setRange(lowLimitPosition, highLimitPosition);
    // Set before the connection below, so construction does not run onSliderChanged.
    sliderControl->setValue(lowLimitPosition);
    sliderControl->setTickInterval(1);
    row->addWidget(sliderControl, 2, Qt::AlignTop);
    connect(sliderControl, &QSlider::valueChanged, this, &GainSlider::onSliderChanged);

    spinBox->setRange(minDb, maxDb);
    spinBox->setValue(minDb);
    spinBox->setSuffix(QStringLiteral(" dB"));
    spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spinBox->setFrame(false);
    spinBox->setDecimals(1);
    spinBox->setAlignment(Qt::AlignRight);
    row->addWidget(spinBox, 0, Qt::AlignTop);

    QFont small = font();
    small.setPointSize(7);
    setFont(small);
    // 28 is the height the style sheet gives the slider, used as the least height for the
    // controls.
    const int controls = std::max({28, spinBox->sizeHint().height(), sliderControl->sizeHint().height()});
    // The extra 1.4 capital heights leave room for the tick labels and the caption under the
    // controls.
    setFixedHeight(int(QFontMetricsF(small).capHeight() * 1.4) + controls);

    setLayout(row);
    setDimmed(false);
    // The taper is still linear here. One chosen afterwards gets its constants only from another
    // setRange call.
    setRange(minDb, maxDb);
    restyleSpinBox();
    rebuildTicks();
}

bool GainSlider::hasRange(double minDb, double maxDb) const
{
    // Truncates exactly as setRange does, so equal arguments compare equal. A caller can use this
    // to avoid setRange, which would also drop the limits.
    return sliderControl->minimum() == int(std::min(minDb, maxDb) * scale) && sliderControl->maximum() == int(maxDb * scale);
}

double GainSlider::low() const
{
    return sliderControl->minimum() / double(scale);
}

double GainSlider::high() const
{
    return sliderControl->maximum() / double(scale);
}

void GainSlider::setRange(double minDb, double maxDb)
{
    // Read before the ranges change, because the spin box clamps its value to a new range.
    const double v = spinBox->value();
    {
        // A new range can move the handle, and onSliderChanged would then run with the old limits
        // and taper constants.
        const QSignalBlocker quiet(sliderControl);
        // A minimum above the maximum collapses to it: 10 and 5 give the range 50 to 50.
        sliderControl->setRange(int(std::min(minDb, maxDb) * scale), int(maxDb * scale));
    }
    // A new range discards both limits, and their positions return to the ends so that
    // onSliderChanged no longer stops early.
    lowLimitActive = highLimitActive = false;
    lowLimitPosition = sliderControl->minimum();
    highLimitPosition = sliderControl->maximum();
    {
        const QSignalBlocker quiet(spinBox);
        spinBox->setRange(low(), high());
    }
    // Both tapers measure from the top of the range, so any top works, not only 0 dB.
    const double span = high() - low();
    // These are the taper function's values at the two ends. For -60 to 0 dB the logarithmic taper
    // gives ln(60 + e) = 4.139 at the bottom and ln(e) = 1 at the top; the offset keeps the
    // logarithm away from zero there.
    if (taperMode == LogarithmicTaper) {
        taperOffset = float(euler);
        taperLow = float(std::log(span + taperOffset));
        taperHigh = 1.0f;
    } else if (taperMode == PowerTaper) {
        taperOffset = 0.0f;
        taperLow = float(std::pow(span, double(taperExponent)));
        taperHigh = 0.0f;
    }
    // Puts the old value back under the new mapping, clamped by the slider if it no longer fits.
    sliderControl->setValue(positionForValue(v));
    rebuildTicks();
}

float GainSlider::taperFraction(double dB) const
{
    const double lo = low();
    const double hi = high();
    // Written as a negation so that NaN also lands at the bottom. Together with the next test it
    // keeps an empty range from reaching the division below.
    if (!(dB > lo))
        return 0.0f;
    if (dB >= hi)
        return 1.0f;
    // For a logarithmic -60 to 0 dB range, -30 dB gives ln(32.718) = 3.488 and (3.488 - 4.139) /
    // (1 - 4.139) = 0.207. The upper 30 dB thus take almost four fifths of the travel.
    const double u = hi - dB + taperOffset;
    const double f = taperMode == LogarithmicTaper ? std::log(u) : std::pow(u, double(taperExponent));
    return float((f - taperLow) / (taperHigh - taperLow));
}

int GainSlider::positionForValue(double dB) const
{
    // A value the device could not give stays off the slider's geometry.
    if (std::isnan(dB))
        dB = low();
    const double span = double(sliderControl->maximum()) - sliderControl->minimum();
    // In the example of taperFraction, -30 dB lands on 600 * 0.207 - 600, about -476; with a
    // linear taper it is simply -300.
    const double target = tapered() ? span * taperFraction(dB) + sliderControl->minimum() : scale * dB;
    // Clamped so that the conversion to int cannot overflow, even for an infinite value. The
    // result may still lie outside the slider's range.
    return int(std::round(std::clamp(target, -1e9, 1e9)));
}

void GainSlider::setValue(double val)
{
    // The slider signals only when its position changes, so a value that rounds to the present
    // position neither updates the read-out nor emits valueChanged.
    sliderControl->setValue(positionForValue(val));
}

void GainSlider::setGainValue(double dB)
{
    setValue(dB);
}

void GainSlider::onSliderChanged(int p)
{
    const double lo = low();
    const double hi = high();
    double dB = 0.0;
    if (p < lowLimitPosition) {
        // Without the blocker, putting the handle back would enter this slot again and emit
        // valueChanged twice.
        const QSignalBlocker quiet(sliderControl);
        sliderControl->setValue(lowLimitPosition);
        dB = lowLimitActive ? std::max(lo, spinBox->minimum()) : lo;
    } else if (p > highLimitPosition) {
        const QSignalBlocker quiet(sliderControl);
        sliderControl->setValue(highLimitPosition);
        dB = highLimitActive ? std::min(hi, spinBox->maximum()) : hi;
    } else if (!tapered()) {
        dB = p / double(scale);
    } else {
        const double b = (p - double(sliderControl->minimum())) / (double(sliderControl->maximum()) - sliderControl->minimum());
        // With an empty range the fraction is 0 / 0, and the negated test sends that NaN to the
        // bottom as well.
        if (!(b > 0))
            dB = lo;
        else if (b >= 1)
            dB = hi;
        else {
            // Undoes taperFraction: 0.207 gives 3.488 again, exp makes it about 32.72, and 0 -
            // 32.72 + 2.718 returns to roughly -30 dB.
            const double m = (double(taperHigh) - taperLow) * b + taperLow;
            const double w = taperMode == LogarithmicTaper ? std::exp(m) : std::pow(m, 1.0 / double(taperExponent));
            dB = hi - w + taperOffset;
        }
    }
    {
        // Listeners to the read-out stay quiet, so the change is announced once, by valueChanged.
        // That signal carries the unrounded dB, while the read-out keeps one decimal.
        const QSignalBlocker quiet(spinBox);
        spinBox->setValue(dB);
    }
    emit valueChanged(dB);
}

float GainSlider::xForValue(double dB) const
{
    // The usable track is the slider's width less half a handle at each end and the left padding.
    // layoutTicks works out the same bounds, so change both together.
    const QRect r = sliderControl->geometry();
    const double left = r.left() + handleHalf + paddingLeft;
    const double right = r.right() - handleHalf;
    const double hi = high();
    const double lo = low();
    const double t = tapered() ? taperFraction(dB) : (hi > lo ? (std::clamp(dB, lo, hi) - lo) / (hi - lo) : 0.0);
    return float(left + t * (right - left));
}

void GainSlider::setLowerLimit(double dB)
{
    const double lo = low();
    const double hi = high();
    // NaN stands for no limit. For -60 to 0 dB, a limit of -40 is active, while one at or below
    // -60 becomes the bottom itself and draws no marker.
    const double x = std::isnan(dB) ? lo : std::max(lo, dB);
    spinBox->setMinimum(x);
    lowLimitActive = lo < x && x < hi;
    lowLimitX = xForValue(x);
    lowLimitPosition = positionForValue(x);
    update();
}

void GainSlider::setUpperLimit(double dB)
{
    const double lo = low();
    const double hi = high();
    // A limit at or above the top is left inactive; its position is then not below the slider's
    // maximum, so the handle never meets it.
    const double x = std::isnan(dB) ? hi : std::max(lo, dB);
    spinBox->setMaximum(x);
    highLimitActive = lo < x && x < hi;
    highLimitX = xForValue(x);
    highLimitPosition = positionForValue(x);
    update();
}

void GainSlider::setCaption(const QString& text)
{
    caption = text;
    update();
}

void GainSlider::rebuildTicks()
{
    tickList.clear();
    // The spin box's range is narrowed by active limits, so ticks rebuilt after a limit was set
    // end at that limit, cut to whole dB.
    const int a = int(spinBox->minimum());
    const int b = int(spinBox->maximum());
    std::vector<int> values;
    if (tapered()) {
        values.push_back(0);
        // Steps double because the taper squeezes the lower end: down to -60 this gives 0, -3, -6,
        // -12, -24, -48, -60.
        for (int v = -3; v > a; v *= 2)
            values.push_back(v);
        values.push_back(a);
    } else {
        values = {a, b, 0};
        bool up = true;
        bool down = true;
        // Multiples of 6 strictly inside the ends, each direction stopping by itself. For -20 to
        // 10 the ticks are -20, -18, -12, -6, 0, 6, 10.
        for (int step = 6; up || down; step += 6) {
            up = up && step > a && step < b;
            if (up)
                values.push_back(step);
            down = down && -step > a && -step < b;
            if (down)
                values.push_back(-step);
        }
    }
    std::sort(values.begin(), values.end());
    // Zero can also be an end of the range, which would otherwise give two ticks in one place.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    for (int v : values) {
        GainTick tick;
        tick.value = v;
        tick.text = QString::number(v);
        tickList.push_back(tick);
    }
    layoutTicks();
}

void GainSlider::layoutTicks()
{
    if (tickList.empty()) {
        update();
        return;
    }
    const QFontMetricsF metrics(font());
    const QRect r = sliderControl->geometry();
    const double left = r.left() + handleHalf + paddingLeft;
    const double right = r.right() - handleHalf;
    const double lo = low();
    const double hi = high();
    if (tapered()) {
        for (GainTick& tick : tickList) {
            const double t = taperFraction(tick.value);
            tick.x = float(left + t * (right - left));
            tick.textX = float(tick.x - metrics.horizontalAdvance(tick.text) / 2);
        }
    } else {
        const auto place = [&](GainTick& tick) {
            const double fraction = hi > lo ? (tick.value - lo) / (hi - lo) : 0.0;
            tick.x = float(left + (right - left) * fraction);
            tick.textX = float(tick.x - metrics.horizontalAdvance(tick.text) / 2);
        };
        double end = -1000;
        // Goes from left to right and hides a tick whose label would start at or before the end of
        // the last visible one. The last tick is kept out of the loop.
        for (std::size_t i = 0; i + 1 < tickList.size(); ++i) {
            GainTick& tick = tickList[i];
            place(tick);
            tick.hidden = end >= tick.textX;
            if (!tick.hidden)
                end = tick.textX + metrics.horizontalAdvance(tick.text);
        }
        GainTick& last = tickList.back();
        place(last);
        last.hidden = false;
        // The top of the scale is always shown, so if it collides, the nearest visible tick before
        // it gives way.
        if (end >= last.textX)
            for (std::size_t i = tickList.size() - 1; i-- > 0;)
                if (!tickList[i].hidden) {
                    tickList[i].hidden = true;
                    break;
                }
    }
    update();
}

void GainSlider::setDimmed(bool dim)
{
    // The colours are taken from the palette at the time of the call, so a changed palette shows
    // only after calling this again.
    const QColor window = palette().color(QPalette::Window);
    const QString handle = dim ? QStringLiteral("#777") : QStringLiteral("#A6192E");
    limitColour = shaded(window, 122);
    sliderControl->setStyleSheet(
        QStringLiteral("QSlider{padding-left:4px;height:28px;}QSlider::groove:horizontal{background-color:%2;height:9px;"
                       "border-radius:4px;margin:9px 0;}QSlider::handle:horizontal{background-color:%1;height:12px;"
                       "width:11px;border-radius:4px;margin:-9px 0;}QSlider::handle:horizontal:disabled{background-"
                       "color:%3;}")
            .arg(handle, colorToRgbString(shaded(window, 142)), QStringLiteral("#777")));
}

void GainSlider::restyleSpinBox()
{
    const QPalette colours = palette();
    spinBox->setStyleSheet(QStringLiteral("QDoubleSpinBox{background-color:%1;color:%3;border:none;}"
                                          "QDoubleSpinBox:focus{background-color:%2;border:1px solid black;}")
                               .arg(colorToRgbString(colours.color(backgroundRole())),
                                    colorToRgbString(colours.color(QPalette::Base)),
                                    colorToRgbString(colours.color(QPalette::Text))));
}

void GainSlider::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    const QRect r = sliderControl->geometry();
    const int h = int(QFontMetricsF(font()).capHeight()) / 2;
    const QPen marker(markerColour, 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    if (lowLimitActive) {
        // The blocked stretch runs from the slider's left edge to the marker. It is painted on
        // this widget, so the slider, being a child, is drawn over it.
        QRect area = r;
        area.setRight(int(lowLimitX));
        painter.fillRect(area, limitColour);
        painter.setPen(marker);
        const int d = int(lowLimitX - 1);
        painter.drawLine(d, 0, d, r.bottom() - 1);
        // A short hook at the top points to the blocked side: left for the lower limit, right for
        // the upper one.
        painter.drawLine(d - 4, 1, d, 1);
    }
    if (highLimitActive) {
        QRect area = r;
        area.setLeft(int(highLimitX));
        painter.fillRect(area, limitColour);
        painter.setPen(marker);
        const int d = int(highLimitX + 1);
        painter.drawLine(d, 0, d, r.bottom() - 1);
        painter.drawLine(d + 4, 1, d, 1);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    for (const GainTick& tick : tickList) {
        // A hidden tick loses its line as well as its label.
        if (tick.hidden)
            continue;
        painter.drawLine(int(tick.x), r.bottom() - h, int(tick.x), r.bottom());
        painter.drawText(QPointF(tick.textX, height() - 2), tick.text);
    }
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    if (!caption.isEmpty())
        painter.drawText(rect(), Qt::AlignRight | Qt::AlignBottom, caption);
}

void GainSlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutTicks();
    // An active limit is still held as the read-out's minimum or maximum, from which its marker is
    // placed again for the new width.
    if (lowLimitActive)
        lowLimitX = xForValue(spinBox->minimum());
    if (highLimitActive)
        highLimitX = xForValue(spinBox->maximum());
}

} // namespace zok::processor_ui
