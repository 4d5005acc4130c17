/*
 * Draws the line form of the chart: vertical markers for mean, low90 and high90 first, then the
 * histogram curve over them, with optional dots at the raw counts. One histogram supplies the
 * horizontal range and another the bins. Smoothing works on counts, before they are mapped to
 * pixels, and the vertical scale comes from the raw counts, so curve and dots share it.
 */
#include "results/SplChartWidget.h"
#include "results/SplHistogram.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace zok {

namespace {

// Savitzky-Golay weights of 5, 7 and 9 taps, and their divisors.
const std::vector<std::vector<float>> smoothingWeights = {
    {-3, 12, 17, 12, -3},
    {-2, 3, 6, 7, 6, 3, -2},
    {-21, 14, 39, 54, 59, 54, 39, 14, -21},
};
// Each divisor is the sum of its row of weights, so a flat run keeps its height.
constexpr std::array<float, 3> smoothingDivisors = {35.0f, 21.0f, 231.0f};

struct Marker
{
    int x = 0;
    QRect label;
    bool labelled = false;
};

} // namespace

// Keeps both end points and replaces each inner point by the midpoint to its predecessor and a
// 1-6-1 blend with its neighbours, in x as well as y. Three points with y 0, 8, 0 become 0, 4, 6,
// 0; from three points up, n give 2n - 2.
QVector<QPointF> SplChartWidget::subdivideOnce(const QVector<QPointF>& points)
{
    QVector<QPointF> result;
    if (points.isEmpty())
        return result;
    result.append(points.first());
    if (points.size() <= 2) {
        if (points.size() == 2)
            result.append(points.last());
        return result;
    }
    for (int k = 1; k < points.size() - 1; ++k) {
        result.append((points[k - 1] + points[k]) / 2.0);
        result.append((points[k - 1] + 6.0 * points[k] + points[k + 1]) / 8.0);
    }
    result.append(points.last());
    return result;
}

// Level 1 changes the number of points; levels 2 to 4 change only y, with 5, 7 or 9 taps; other
// levels return the input.
QVector<QPointF> SplChartWidget::smoothPoints(const QVector<QPointF>& points, int level)
{
    if (level == 1)
        return subdivideOnce(points);
    if (level < 2 || level > 4 || points.isEmpty())
        return points;
    const std::vector<float>& weights = smoothingWeights[size_t(level - 2)];
    const int half = int(weights.size()) / 2;
    const int n = points.size();
    QVector<QPointF> result = points;
    for (int k = 0; k < n; ++k) {
        double sum = 0.0;
        // Reads the unsmoothed input, and repeats the end points where the window runs past them.
        for (int t = -half; t <= half; ++t)
            sum += double(weights[size_t(t + half)]) * points[std::clamp(k + t, 0, n - 1)].y();
        result[k].setY(sum / double(smoothingDivisors[size_t(level - 2)]));
    }
    return result;
}

bool SplChartWidget::markerPosition(float value, float lo, float hi, const QRect& plot, int& x)
{
    const float f = (value - lo) / (hi - lo);
    // The negated test also refuses NaN, which 0/0 gives when hi, lo and value are equal. x is
    // left alone on false.
    if (!(f > 0.0f && f < 1.0f))
        return false;
    x = int(float(plot.width()) * f + float(plot.left()));
    return true;
}

void SplChartWidget::drawLineChart(QPainter* painter, const Layout& layout) const
{
    const SplHistogram& display = *shownDisplay();
    const SplHistogram& fine = *shownFine();
    const QRect& p = layout.plot;
    const float lo = display.minimum / 10.0f;
    const float hi = display.maximum / 10.0f;
    const QFontMetrics metrics(painter->font());
    const int screen = layout.screenDpi;

    std::array<std::optional<Marker>, 3> markers;
    const std::array<float, 3> values = {mean, low90, high90};
    for (size_t i = 0; i < markers.size(); ++i) {
        Marker marker;
        if (!markerPosition(values[i], lo, hi, p, marker.x))
            continue;
        const QString text = binLabelText(values[i], 1);
        QRect box = metrics.boundingRect(text);
        box.moveCenter(QPoint(marker.x, layout.bandTop + layout.bandHeight / 2));
        if (box.left() < p.left())
            box.moveLeft(p.left());
        else if (box.right() > p.right())
            box.moveRight(p.right());
        marker.label = box;
        marker.labelled = true;
        markers[i] = marker;
    }
    // The mean's label wins over one lying wholly inside it; without a mean marker, low90 wins
    // over high90. Partial overlaps stay, and a marker that loses its label keeps its line.
    if (markers[0]) {
        for (size_t i = 1; i < 3; ++i) {
            if (markers[i] && markers[0]->label.contains(markers[i]->label))
                markers[i]->labelled = false;
        }
    } else if (markers[1] && markers[2] && markers[1]->label.contains(markers[2]->label)) {
        markers[2]->labelled = false;
    }
    for (size_t i = 0; i < markers.size(); ++i) {
        if (!markers[i])
            continue;
        QPen pen(i == 0 ? QColor(Qt::black) : QColor(Qt::darkGray));
        pen.setWidthF(double(screen) / 96.0);
        pen.setStyle(i == 0 ? Qt::SolidLine : Qt::DotLine);
        painter->setPen(pen);
        painter->drawLine(markers[i]->x, p.top(), markers[i]->x, p.bottom());
        if (markers[i]->labelled) {
            painter->setPen(Qt::black);
            painter->drawText(markers[i]->label, Qt::AlignCenter, binLabelText(values[i], 1));
        }
    }

    const int first = fine.binIndex(lo);
    const int last = fine.binIndex(hi);
    if (first < 0 || last < first)
        return;
    const int m = last - first + 1;
    QVector<QPointF> raw;
    raw.reserve(m);
    int maxCount = 0;
    for (int j = 0; j < m; ++j) {
        const int value = fine.bins[size_t(first + j)];
        // y holds a count until mapped() runs. x is the left edge of the bin's share: 100 bins
        // over 400 pixels lie 4 apart, the last at 396.
        raw.append(QPointF(double(p.left()) + double(j) * double(p.width()) / double(m), double(value)));
        maxCount = std::max(maxCount, value);
    }
    // Also keeps the division below from having a zero divisor.
    if (maxCount == 0)
        return;
    const double rise = double(p.height() - layout.topGap) / double(maxCount);
    const auto mapped = [&](QVector<QPointF> points) {
        // Negative weights can pull a smoothed value below zero beside a peak: 0, 0, 35, 0, 0 with
        // 5 taps gives -3 at both ends. Such values are put on the baseline.
        for (QPointF& point : points)
            point.setY(double(p.bottom()) - (point.y() > 0.0 ? point.y() * rise : 0.0));
        return points;
    };
    QPen line(Qt::darkRed);
    line.setWidthF(2.0 * screen / 96.0);
    painter->setPen(line);
    painter->drawPolyline(mapped(smoothPoints(raw, smoothing)));
    if (showDataPoints) {
        QPen dots(Qt::darkBlue);
        dots.setWidthF(2.0 * screen / 96.0);
        painter->setPen(dots);
        painter->drawPoints(mapped(raw));
    }
}

} // namespace zok
