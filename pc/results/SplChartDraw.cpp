/*
 * Draws the histogram of levels with its title, statistics and percent axis into any painter of a
 * given size. drawChart leads: title and statistics each cut their share off the area, layOut
 * divides the rest, and then either bars from the display histogram or a line from the fine one
 * are drawn. Distances come from the painter's font metrics, so the font has to be set before
 * anything is measured and put back after a change. Heights are fractions of the total count, not
 * counts.
 */
#include "results/SplChartWidget.h"
#include "results/SplHistogram.h"

#include "core/Units.h"
#include "core/WorkspaceSettings.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// The lines of the statistics column, empty ones included.
constexpr int statisticsLines = 18;
// Ticks between the grid's solid lines.
constexpr int solidEvery = 4;

struct AxisScale
{
    // The entry serves tops under this bound, the bound itself excluded.
    float below;
    // Distance between two ticks as a fraction: 0.01 is one percent.
    double step;
    // Decimals for every fourth tick, those with a solid grid line; otherDecimals serves the rest.
    int fourthDecimals;
    int otherDecimals;
    int oddLabels; // 0 none, 1 all, 2 only while the top is below 0.15
};

// Has to stay sorted by rising bound, since the first match wins. A top of exactly 0.05 falls to
// the third entry.
constexpr AxisScale axisScales[] = {
    {0.025f, 0.000625, 2, 3, 0}, {0.05f, 0.0025, 0, 1, 0}, {0.1f, 0.005, 0, 0, 1},
    {0.25f, 0.01, 0, 0, 2},      {0.5f, 0.025, 0, 0, 1},
};
constexpr AxisScale lastScale = {0.0f, 0.05, 0, 0, 1};

const AxisScale& axisScale(float top)
{
    for (const AxisScale& scale : axisScales) {
        if (top < scale.below)
            return scale;
    }
    return lastScale;
}

QString interpolationName()
{
    static const char* const names[] = {"Interp0", "Interp1", "Fastest", "Normal", "Best"};
    const int setting = WorkspaceSettings::instance()->settings->value(QStringLiteral("interpolation"), 2).toInt();
    // Clamped so that a stored number outside the five names picks the nearest end instead of
    // reading past the array.
    return QLatin1String(names[std::clamp(setting, 0, 4)]);
}

} // namespace

double SplChartWidget::percentAxisStep(float top)
{
    return axisScale(top).step;
}

// Empty for a tick that gets no label. With a top of 0.2 a tick is one percent: tick 3 stays blank
// because 0.2 is not below 0.15, and tick 4 gives "4". With a top of 0.12 tick 3 gives "3".
QString SplChartWidget::percentTickLabel(float top, int tick)
{
    const AxisScale& scale = axisScale(top);
    const bool odd = tick % 2 != 0;
    if (odd && (scale.oddLabels == 0 || (scale.oddLabels == 2 && !(top < 0.15f))))
        return QString();
    const int decimals = tick % solidEvery == 0 ? scale.fourthDecimals : scale.otherDecimals;
    return QString::number(double(tick) * scale.step * 100.0, 'f', decimals);
}

QString SplChartWidget::binLabelText(float value, int decimals)
{
    // Decimals appear only when the value rounded to tenths is not whole: with one decimal 85.5
    // stays "85.5", while 85.0 becomes "85".
    if (decimals > 0 && int(std::roundf(value * 10.0f)) % 10 != 0)
        return QString::number(double(value), 'f', decimals);
    return QString::number(std::lround(value));
}

QString SplChartWidget::titleText(int type, float frequency)
{
    // The three broadband types have no frequency to name.
    if (type == 3)
        return QStringLiteral("SPL Distribution -- Broadband");
    if (type == 4)
        return QStringLiteral("SPL Distribution -- Broadband SPL A");
    if (type == 5)
        return QStringLiteral("SPL Distribution -- Broadband SPL C");
    return QStringLiteral("SPL Distribution -- %1, %2").arg(bandTypeName(type), formatFrequency(frequency));
}

// Returns what was drawn: NoData, BarChart or LineChart. A request for bars or a line is obeyed;
// otherwise bars are used if the widest label fits under one bar, and a line if not.
int SplChartWidget::drawChart(QPainter* painter, const QSize& size, int requested, int dpi, bool remember)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillRect(QRect(QPoint(0, 0), size), Qt::white);
    const int screen = screenDpi();
    QFont font = painter->font();
    // Scales the text for another resolution: 9 points at 192 dpi on a 96 dpi screen become 18. A
    // dpi of 0 or less keeps the size.
    font.setPointSize(int(std::round(font.pointSizeF() * double(dpi > 0 ? dpi : screen) / double(screen))));
    painter->setFont(font);

    QRect area(QPoint(0, 0), size);
    // Title first, then statistics: each shrinks area, and the layout below uses what remains.
    drawTitle(painter, area);
    drawStatistics(painter, area);

    const SplHistogram* display = shownDisplay();
    int maxCount = 0;
    int total = 0;
    if (display) {
        maxCount = display->bins.empty() ? 0 : *std::max_element(display->bins.begin(), display->bins.end());
        total = display->total();
    }
    // The fullest bin's share of all samples, 30 of 200 giving 0.15. An empty histogram gives 0
    // rather than a division by zero.
    const float top = total > 0 ? float(maxCount) / float(total) : 0.0f;
    Layout layout;
    layout.area = area;
    layout.screenDpi = screen;
    layOut(painter, layout, top);
    if (total == 0) {
        drawNoData(painter, size);
        // Leaves before plotRect and maxFraction are set, so these keep the values of the last
        // remembered drawing.
        return NoData;
    }

    const QFontMetrics metrics(painter->font());
    const int bars = std::max(1, display->binCount());
    const int barWidth = int(float(layout.plot.width()) / float(bars));
    bool fits = false;
    int kind = LineChart;
    if (requested != LineChart) {
        fits = maxBinLabelWidth(metrics) <= barWidth;
        if (requested == BarChart || fits)
            kind = BarChart;
    }

    float fraction = top;
    if (kind == BarChart) {
        painter->setPen(Qt::black);
        painter->drawText(QRect(area.left(), layout.bandTop, layout.axisWidth, layout.bandHeight),
                          Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("SPL (dB) "));
        drawPercentAxis(painter, layout, top);
        drawBarChart(painter, layout, fits);
    } else {
        const SplHistogram* fine = shownFine();
        // Needs a fine histogram with at least one bin.
        const int maxFine = *std::max_element(fine->bins.begin(), fine->bins.end());
        const int totalFine = fine->total();
        const float plotHeight = float(layout.plot.height());
        // Raises the axis top so that the peak ends topGap below the plot's upper edge: a peak of
        // 0.04 with 400 pixels and a gap of 20 gives 0.04 * 400 / 380, about 0.042.
        fraction = totalFine > 0 ? float(maxFine) / float(totalFine) * (plotHeight / (plotHeight - float(layout.topGap)))
                                 : 0.0f;
        // Laid out again because the axis width is chosen by the top fraction, which has just
        // changed.
        layOut(painter, layout, fraction);
        painter->setPen(Qt::black);
        const int zeroWidth = metrics.horizontalAdvance(QLatin1Char('0'));
        painter->drawText(QRect(area.left(), layout.bandTop, layout.plot.left() - zeroWidth - area.left(),
                                layout.bandHeight),
                          Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("SPL "));
        drawPercentAxis(painter, layout, fraction);
        drawLineChart(painter, layout);
    }

    // The frame comes last, over bars and grid, and leaves the upper side open. It is 2 pixels
    // wide at 96 dpi and grows with the screen's resolution.
    QPen frame(Qt::black);
    frame.setWidthF(2.0 * screen / 96.0);
    painter->setPen(frame);
    const QRect& p = layout.plot;
    painter->drawLine(p.topLeft(), p.bottomLeft());
    painter->drawLine(p.topRight(), p.bottomRight());
    painter->drawLine(p.bottomLeft(), p.bottomRight());
    // Without remember the drawing leaves the members alone.
    if (remember) {
        plotRect = p;
        maxFraction = fraction;
    }
    return kind;
}

void SplChartWidget::layOut(QPainter* painter, Layout& layout, float top) const
{
    const QFontMetrics metrics(painter->font());
    const QRect& area = layout.area;
    // Gaps are measured as widths of characters, so they grow with the font.
    layout.tickLen = metrics.horizontalAdvance(QLatin1Char(','));
    layout.bandHeight = int(std::ceil(1.4 * metrics.height()));
    layout.padRight = metrics.horizontalAdvance(QLatin1Char('0'));
    layout.topGap = int(0.05 * (area.bottom() - area.top() - layout.bandHeight + 1));
    layout.axisWidth = metrics.horizontalAdvance(top < 0.25f ? QStringLiteral("02.875 000.") : QStringLiteral("0100.0 000."));
    // QRect's right and bottom are the last pixels inside, hence the + 1. An area from 0 to 399
    // with a band of 30 gives a plot 370 high, and the band starts at 370.
    layout.plot = QRect(area.left() + layout.axisWidth, area.top(),
                        area.right() - area.left() - layout.axisWidth - layout.padRight + 1,
                        area.bottom() - area.top() - layout.bandHeight + 1);
    layout.labelColumn = QRect(area.left(), area.top(), layout.axisWidth, layout.plot.height());
    layout.bandTop = area.bottom() - layout.bandHeight + 1;
}

void SplChartWidget::drawNoData(QPainter* painter, const QSize& size) const
{
    // Samples in the fine histogram with none in the displayed one mean that the chosen range
    // misses them, so the message suggests changing it.
    const SplHistogram* fine = shownFine();
    const QString message = fine && fine->total() > 0
                                ? QStringLiteral("No data.\nTry expanding or changing the SPL range.")
                                : QStringLiteral("No data available.\nSPL Model must be generated\n"
                                                 "(Enable Calculations in Free or Top view).");
    const QRect rect(QPoint(0, 0), size);
    const QStringList lines = message.split(QLatin1Char('\n'));
    QFont font = painter->font();
    int points = 14;
    // Tries 14 down to 10 points and takes the first size at which each line fits the width and
    // all together fit the height. 9 is used untested when none does.
    for (; points > 9; --points) {
        font.setPointSize(points);
        const QFontMetrics metrics(font);
        int height = 0;
        bool fits = true;
        for (const QString& line : lines) {
            const QRect box = metrics.boundingRect(line);
            fits = fits && box.width() <= rect.width();
            height += metrics.height();
        }
        if (fits && height <= rect.height())
            break;
    }
    font.setPointSize(points);
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->drawText(rect, Qt::AlignCenter, message);
}

// Shared by drawTitle and minimumSizeHint so that the reserved and the drawn height agree. The
// font must be sized in points, since pointSizeF is -1 for one sized in pixels.
int SplChartWidget::titleHeight(const QFont& font)
{
    QFont title = font;
    title.setPointSizeF(font.pointSizeF() * 1.5);
    return int(std::ceil(1.8 * QFontMetrics(title).height()));
}

QSize SplChartWidget::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    const int statistics = metrics.horizontalAdvance(QStringLiteral("Num Samples  =  220.123 dB "));
    const int axis = metrics.horizontalAdvance(QStringLiteral("0100.0 000."));
    // Mirrors drawStatistics: the first baseline lies one text height down and 18 lines need 17
    // steps. With a text height of 16 a step is 19 and the steps take 323 pixels.
    const int lines = statisticsLines - 1;
    return QSize(statistics + 3 * axis, titleHeight(font()) + metrics.height() + lines * int(1.2 * metrics.height()) +
                                            metrics.descent() + 1);
}

void SplChartWidget::drawTitle(QPainter* painter, QRect& area) const
{
    const QFont base = painter->font();
    QFont title = base;
    title.setPointSizeF(base.pointSizeF() * 1.5);
    const int height = titleHeight(base);
    const SplHistogram* fine = shownFine();
    // Without a histogram the title falls back to type 3, whose text ignores the frequency.
    const QString text = titleText(fine ? fine->bandType : 3, fine ? fine->frequency : 1000.0f);
    painter->setFont(title);
    painter->setPen(Qt::black);
    painter->drawText(QRect(area.left(), area.top(), area.width(), height), Qt::AlignCenter, text);
    // The later steps measure with the painter's font, so the normal one has to be back.
    painter->setFont(base);
    area.setTop(area.top() + height);
}

void SplChartWidget::drawStatistics(QPainter* painter, QRect& area) const
{
    const QFontMetrics metrics(painter->font());
    const int w1 = metrics.horizontalAdvance(QStringLiteral("Num Samples "));
    const int w2 = metrics.horizontalAdvance(QStringLiteral(" = "));
    const int w3 = metrics.horizontalAdvance(QStringLiteral(" 220.123 dB "));
    // The column is cut off even when there are no samples to describe, so the plot keeps its
    // place once numbers appear.
    area.setRight(area.right() - (w1 + w2 + w3));
    if (count <= 0)
        return;
    const int x0 = area.right();
    const int step = int(1.2 * metrics.height());
    int y = area.top() + metrics.height();
    const auto db = [](float value) { return QStringLiteral("%1 dB").arg(double(value), 0, 'f', 1); };
    // Half the width of a range: 80 to 90 dB reads "+/- 5.0 dB".
    const auto spread = [](float value) { return QStringLiteral("+/- %1 dB").arg(double(value), 0, 'f', 1); };
    const auto share = [](float percent, QChar side, float level) {
        return QStringLiteral("  %1% %2 %3 dB")
            .arg(double(percent), 0, 'f', 1)
            .arg(side)
            .arg(double(level), 0, 'f', 1);
    };
    struct Line
    {
        QString label;
        QString value;
        // False for blank lines and for those whose label is the whole text; they still take up a
        // step.
        bool equals;
    };
    const Line lines[statisticsLines] = {
        {QStringLiteral("Average"), db(mean), true},
        {QStringLiteral("Std Dev"), db(deviation), true},
        {QString(), QString(), false},
        {QStringLiteral("Min SPL"), db(minSample), true},
        {QStringLiteral("Max SPL"), db(maxSample), true},
        {QString(), QString(), false},
        {QStringLiteral("90 % of SPL"), spread((high90 - low90) / 2.0f), true},
        {QStringLiteral("  Low 90%"), db(low90), true},
        {QStringLiteral("  High 90%"), db(high90), true},
        {QString(), QString(), false},
        {QStringLiteral("100% of SPL"), spread((maxSample - minSample) / 2.0f), true},
        {share(percentBelow, QLatin1Char('<'), low90), QString(), false},
        {share(percentAbove, QLatin1Char('>'), high90), QString(), false},
        {QString(), QString(), false},
        {QStringLiteral("Interpolation"), interpolationName(), true},
        {QStringLiteral("Sampling:"), QString(), false},
        {QStringLiteral("  Spacing"), formatLength(fromDisplayLength(sampleSpacing), 1), true},
        {QStringLiteral("  Count"), QString::number(count), true},
    };
    painter->setPen(Qt::black);
    for (const Line& line : lines) {
        painter->drawText(x0, y, line.label);
        if (line.equals) {
            painter->drawText(x0 + w1, y, QStringLiteral(" = "));
            painter->drawText(x0 + w1 + w2, y, line.value);
        }
        y += step;
    }
}

void SplChartWidget::drawPercentAxis(QPainter* painter, const Layout& layout, float top) const
{
    const QFontMetrics metrics(painter->font());
    const QRect& p = layout.plot;
    const QString caption = QStringLiteral("Percent (%)");
    painter->setPen(Qt::black);
    painter->save();
    painter->translate(metrics.height(), layout.labelColumn.center().y());
    painter->rotate(-90.0);
    // After the turn x runs upwards, so starting at minus half the text's width centres the
    // caption on the label column's height.
    painter->drawText(-metrics.horizontalAdvance(caption) / 2, 0, caption);
    painter->restore();
    // The caption is drawn even for an empty chart; the ticks below divide by top.
    if (top == 0.0f)
        return;

    const int labelRight = layout.labelColumn.right() - 2 * layout.tickLen;
    const int halfCap = metrics.capHeight() / 2;
    const auto label = [&](const QString& text, int y) {
        painter->setPen(Qt::black);
        // Right-aligned, with the baseline half a capital's height lower so that the digits are
        // centred on the tick.
        painter->drawText(labelRight - metrics.horizontalAdvance(text), y + halfCap, text);
    };
    painter->setPen(Qt::black);
    painter->drawLine(p.left() - layout.tickLen, p.bottom(), p.left(), p.bottom());
    label(QStringLiteral("0"), p.bottom());

    // A top of 0.2 has a step of 0.01, so 400 pixels give a tick every 20.
    const double pixelStep = double(p.height()) * percentAxisStep(top) / double(top);
    // A plot without height gives a step of 0, with which the loop below would never end.
    if (!(pixelStep > 0.0))
        return;
    float y = float(p.bottom());
    for (int i = 1; double(i) * pixelStep <= double(p.height()); ++i) {
        y -= float(pixelStep);
        const int row = int(y);
        // Each tick gets a mark at the axis but only even ones a grid line, solid at every fourth
        // and dashed between.
        if (i % 2 == 0) {
            QPen grid(Qt::gray);
            grid.setStyle(i % solidEvery == 0 ? Qt::SolidLine : Qt::DashLine);
            painter->setPen(grid);
            painter->drawLine(p.left(), row, p.right(), row);
        }
        painter->setPen(Qt::black);
        painter->drawLine(p.left() - layout.tickLen, row, p.left(), row);
        const QString text = percentTickLabel(top, i);
        if (!text.isEmpty())
            label(text, row);
    }
}

void SplChartWidget::drawBarChart(QPainter* painter, const Layout& layout, bool fits) const
{
    const SplHistogram& display = *shownDisplay();
    const QRect& p = layout.plot;
    const int bars = std::max(1, display.binCount());
    // The same formula as in drawChart, whose fits was decided with it. The fraction is dropped,
    // so 60 bars in 500 pixels are 8 wide and fill 480.
    const int barWidth = int(float(p.width()) / float(bars));
    // drawChart returns early for an empty histogram, so the divisor below is not 0.
    const int maxCount = *std::max_element(display.bins.begin(), display.bins.end());
    painter->setPen(Qt::black);
    for (int k = 0; k < display.binCount(); ++k) {
        const float value = display.binValue(k);
        const int h = int(float(display.bins[size_t(k)]) / float(maxCount) * 0.95f * float(p.height()));
        const QRect bar(p.left() + k * barWidth, p.bottom() - h, barWidth, h);
        painter->setBrush(splValueColor(value, colourMin, colourMax));
        painter->drawRect(bar);
        if (fits)
            painter->drawText(QRect(bar.left(), layout.bandTop, barWidth, layout.bandHeight), Qt::AlignCenter,
                              binLabelText(value, labelDecimals));
    }
    painter->setBrush(Qt::NoBrush);
    if (fits)
        return;
    const float first = display.binValue(0);
    const float last = display.binValue(display.binCount() - 1);
    // When the bin labels do not fit, only the mean is written, placed in proportion between the
    // first and last bin values: 85 between 70 and 100 lands halfway along 480 pixels of bars, at
    // 240.
    const int x = int(std::roundf(float(bars * barWidth) * (mean - first) / (last - first) + float(p.left())));
    const QString text = binLabelText(mean, labelDecimals);
    const int width = int(1.2 * QFontMetrics(painter->font()).horizontalAdvance(text));
    painter->drawText(QRect(x - width / 2, layout.bandTop, width, layout.bandHeight), Qt::AlignCenter, text);
}

int SplChartWidget::maxBinLabelWidth(const QFontMetrics& metrics) const
{
    const SplHistogram* display = shownDisplay();
    // With no occupied bin the width is 0, which fits any bar.
    if (!display || display->firstOccupied() < 0)
        return 0;
    int widest = 0;
    for (int k = display->firstOccupied(); k <= display->lastOccupied(); ++k)
        widest = std::max(widest,
                          metrics.horizontalAdvance(QString::number(double(display->binValue(k)), 'f', labelDecimals)));
    return widest;
}

} // namespace zok
