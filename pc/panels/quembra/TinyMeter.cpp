/*
 * Turns a level into the row where a two-colour bar changes from unlit to green. Readings arrive
 * through metersUpdated and are dropped while the meter is inactive; setValue clamps them and
 * repaints only if that row moved.
 */
#include "panels/quembra/TinyMeter.h"

#include "core/WorkspaceSettings.h"

#include <QPainter>

#include <algorithm>

namespace zok::processor_ui {

namespace {

constexpr double tinyMeterMinimumWidth = 10.0;
const QColor tinyMeterUnlit(48, 96, 48);
const QColor tinyMeterInactive(96, 96, 96);

} // namespace

TinyMeter::TinyMeter(int index)
    : index(index)
{
    setMinimumWidth(int(dpiScale(tinyMeterMinimumWidth)));
    computeBarTop();
}

// Row 0 is the top, so louder levels give smaller rows. At height 120, -15 lies 45/60 up the scale
// and gives row 30; -60 gives row 120 and no green at all.
bool TinyMeter::computeBarTop()
{
    const int h = height();
    const int top = std::clamp(int((1.0 - (value - minimum) / (maximum - minimum)) * h), 0, h);
    if (top == barTop)
        return false;
    barTop = top;
    return true;
}

void TinyMeter::setValue(double level)
{
    value = std::clamp(level, minimum, maximum);
    if (computeBarTop())
        update();
}

void TinyMeter::setActive(bool on)
{
    if (on == active)
        return;
    active = on;
    if (!on) {
        value = double(float(minimum));
        computeBarTop();
    }
    update();
}

void TinyMeter::metersUpdated(QuembraMeters* meters)
{
    if (active && meters)
        setValue(double(meters->value(index)));
}

void TinyMeter::resizeEvent(QResizeEvent*)
{
    computeBarTop();
}

void TinyMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!active) {
        painter.fillRect(rect(), tinyMeterInactive);
        return;
    }
    painter.fillRect(QRect(0, 0, width(), barTop), tinyMeterUnlit);
    painter.fillRect(QRect(0, barTop, width(), height() - barTop), QColor(Qt::green));
}

} // namespace zok::processor_ui
