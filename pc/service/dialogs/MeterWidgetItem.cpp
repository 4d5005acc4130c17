#include "service/dialogs/MeterWidgetItem.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// Every part of a meter is drawn at this opacity over what lies below it: the
// meters widget's ground, or the bar's own ground. Both are fixed, so the colours
// are composed here and painted opaque, which keeps a repaint to plain fills.
constexpr double drawingOpacity = 0.7;
constexpr int barLeft = 4;
constexpr int barTop = 5;
constexpr int clipLampRows = 5;
// The level bar's share of the width beside a gain-reduction bar.
constexpr double levelShare = 0.65;
// Scale labels never run past this many steps, whatever the product file says.
constexpr int maximumLabels = 200;

const QColor enabledGround(0, 16, 0);
const QColor disabledGround(16, 16, 16);
const QColor reductionColour(255, 128, 64);

QColor over(const QColor& colour, const QColor& under)
{
    const auto mix = [](int top, int bottom) {
        return int(std::lround(drawingOpacity * top + (1.0 - drawingOpacity) * bottom));
    };
    return QColor(mix(colour.red(), under.red()), mix(colour.green(), under.green()),
                  mix(colour.blue(), under.blue()));
}

struct ZoneColours
{
    QColor low;
    QColor middle;
    QColor high;
};

ZoneColours zoneColours(bool muted)
{
    if (muted)
        return {QColor(127, 127, 127), QColor(195, 195, 195), QColor(Qt::white)};
    return {QColor(Qt::green), QColor(Qt::yellow), QColor(Qt::red)};
}

ZoneColours composedZones(const ZoneColours& zones, const QColor& under)
{
    return {over(zones.low, under), over(zones.middle, under), over(zones.high, under)};
}

qreal stop(float at)
{
    return std::clamp(qreal(at), 0.0, 1.0);
}

} // namespace

QColor metersGround()
{
    return {82, 82, 82};
}

MeterWidgetItem::MeterWidgetItem(QWidget* parent) : QWidget(parent) {}

float MeterWidgetItem::held(float value, float minimum, float maximum)
{
    if (std::isnan(value))
        return minimum;
    return std::max(minimum, std::min(value, maximum));
}

void MeterWidgetItem::addScale(const MeterScale& scale)
{
    const int index = indexOfScale(scale.name);
    if (index >= 0) {
        scales[std::size_t(index)] = scale;
        return;
    }
    scales.push_back(scale);
    if (scales.size() == 1 || scale.selected)
        selectScale(int(scales.size()) - 1);
}

int MeterWidgetItem::indexOfScale(const QString& name) const
{
    for (std::size_t i = 0; i < scales.size(); ++i) {
        if (scales[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void MeterWidgetItem::selectScale(int index)
{
    if (index < 0 || index >= int(scales.size()))
        return;
    const MeterScale& scale = scales[std::size_t(index)];
    top = scale.max;
    clip = scale.clip;
    limit = scale.limit;
    bottom = scale.min;
    zero = scale.zero;
    levelMin = scale.min - scale.zero;
    levelMax = scale.max - scale.zero;
    update();
}

void MeterWidgetItem::setValue(int id, float value)
{
    if (id == grId && grId > 0) {
        if (value == grValue)
            return;
        const float next = held(value, grMin, grMax);
        if (next != grValue) {
            grValue = next;
            update();
        }
    } else if (id == meterId) {
        if (value == level)
            return;
        const float next = held(value, levelMin, levelMax);
        if (next != level) {
            level = next;
            update();
        }
    }
}

void MeterWidgetItem::setGainReduction(int id, float minimum, float maximum, float initial)
{
    grId = id;
    grMin = minimum;
    grMax = maximum;
    grValue = held(initial, grMin, grMax);
}

void MeterWidgetItem::setLevel(float value)
{
    level = held(value, levelMin, levelMax);
    update();
}

QSize MeterWidgetItem::sizeHint() const
{
    return {grId > 0 ? 22 : 16, 220};
}

QSize MeterWidgetItem::minimumSizeHint() const
{
    return {grId > 0 ? 16 : 10, 80};
}

void MeterWidgetItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const QColor ground = over(isEnabled() ? enabledGround : disabledGround, metersGround());
    const ZoneColours zones = zoneColours(muted);
    // The bar's colours lie on its ground, the marks and the lamp on the widget's.
    const ZoneColours onBar = composedZones(zones, ground);
    const ZoneColours onWidget = composedZones(zones, metersGround());

    const float shown = std::max(bottom, std::min(level + zero, top));
    const double share = grId > 0 ? levelShare : 1.0;
    const int x2 = int(std::trunc(share * (w - 5))) + barLeft;
    const QRect bar(QPoint(barLeft, barTop), QPoint(x2, h - 1));
    const int barHeight = h - barTop;
    const float fLevel = meter_taper::fill(shown, bottom, top);
    const float fLimit = meter_taper::fill(limit, bottom, top);
    const float fClip = meter_taper::fill(clip, bottom, top);

    QLinearGradient gradient(QPointF(0, bar.bottom() + 1), QPointF(0, bar.top()));
    if (limit > bottom) {
        gradient.setColorAt(0.0, onBar.low);
        gradient.setColorAt(stop(fLimit - 0.001f), onBar.low);
        gradient.setColorAt(stop(fLimit), onBar.middle);
    }
    if (clip > limit) {
        gradient.setColorAt(stop(fClip - 0.001f), onBar.middle);
        gradient.setColorAt(stop(fClip), onBar.high);
    }
    const int filled = int(std::lround(qreal(fLevel) * barHeight));
    painter.fillRect(QRect(bar.left(), bar.top(), bar.width(), barHeight - filled), ground);
    if (filled > 0)
        painter.fillRect(QRect(bar.left(), bar.bottom() + 1 - filled, bar.width(), filled), gradient);

    if (grId > 0) {
        const QRect reduction(QPoint(7 + int(std::trunc(levelShare * (w - 5))), barTop), QPoint(w - 1, h - 1));
        const float range = grMax - grMin;
        const float part = range != 0.0f ? std::min(std::fabs(grValue) / range, 1.0f) : 0.0f;
        const int hanging = int(std::trunc(part * reduction.height()));
        painter.fillRect(QRect(reduction.left(), reduction.top(), reduction.width(), hanging),
                         over(muted ? QColor(Qt::white) : reductionColour, ground));
        painter.fillRect(QRect(reduction.left(), reduction.top() + hanging, reduction.width(),
                               reduction.height() - hanging),
                         ground);
    }

    const int yClip = bar.top() + int((1.0f - fClip) * barHeight);
    const int yLimit = bar.top() + int((1.0f - fLimit) * barHeight);
    const bool redMark = yClip - 1 >= bar.top();
    if (redMark) {
        painter.fillRect(QRect(0, yClip - 2, 4, 2), onWidget.high);
        if (yClip - 2 > bar.top())
            painter.fillRect(QRect(2, bar.top(), 2, yClip - 2 - bar.top()), onWidget.high);
    }
    painter.fillRect(QRect(0, redMark ? yClip + 1 : yClip, 4, 2), onWidget.middle);
    if (yLimit - 1 > yClip) {
        painter.fillRect(QRect(0, yLimit - 1, 4, 2), onWidget.middle);
        const int from = yClip;
        if (yLimit - 1 > from)
            painter.fillRect(QRect(2, from, 2, yLimit - 1 - from), onWidget.middle);
    }

    if (fLevel > fClip)
        painter.fillRect(QRect(0, 0, w, clipLampRows), onWidget.high);
}

ScaleWidgetItem::ScaleWidgetItem(QWidget* parent) : QWidget(parent) {}

void ScaleWidgetItem::setRange(float topValue, float bottomValue)
{
    top = topValue;
    bottom = bottomValue;
    update();
}

std::vector<std::pair<float, int>> ScaleWidgetItem::labels(int height) const
{
    std::vector<std::pair<float, int>> drawn;
    const int fh = fontMetrics().height();
    const int half = fh / 2;
    const int yTop = std::max(half + 5, fh);
    drawn.emplace_back(top, yTop);
    const int yLow = std::min(height, height - 1 + half);
    const int lowLimit = yLow - fh - 1;
    if (std::isfinite(top) && std::isfinite(bottom) && std::fabs(top) < 1e6f && top > bottom) {
        const int v = int(std::trunc(top));
        int value = v % step == 0 ? v - step : v - v % step;
        int lastBaseline = yTop;
        for (int n = 0; n < maximumLabels && float(value) > bottom; ++n, value -= step) {
            const int y = half + 5 + int((height - 5) * meter_taper::position(float(value), bottom, top));
            if (y - fh - 1 > lastBaseline && y < lowLimit) {
                drawn.emplace_back(float(value), y);
                lastBaseline = y;
            }
        }
    }
    drawn.emplace_back(bottom, yLow);
    return drawn;
}

QSize ScaleWidgetItem::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(QStringLiteral("-100")) + 4, 220};
}

QSize ScaleWidgetItem::minimumSizeHint() const
{
    return {sizeHint().width(), 80};
}

void ScaleWidgetItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QColor(224, 224, 224));
    const QFontMetrics metrics = fontMetrics();
    for (const auto& [value, baseline] : labels(height())) {
        const QString text = QString::number(double(value), 'g', 6);
        painter.drawText(width() - metrics.horizontalAdvance(text), baseline, text);
    }
}

} // namespace zok
