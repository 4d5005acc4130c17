/*
 * Repaints the SPL chart and turns the mouse position back into chart values. A paint event runs
 * drawChart with remember set, which leaves the plot area and the axis top for mouseMoveEvent to
 * read. The histograms are public pointers written from outside, and either one stands in for the
 * other when it is null.
 */
#include "results/SplChartWidget.h"
#include "results/SplHistogram.h"

#include "gui/Theme.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace zok {

// These corners make an empty rectangle, so mouseMoveEvent returns early until a drawing has
// stored a real plot area.
SplChartWidget::SplChartWidget(QWidget* parent) : QWidget(parent), plotRect(QPoint(0, 0), QPoint(-1, -1)) {}

int SplChartWidget::screenDpi() const
{
    return logicalDpiY();
}

void SplChartWidget::setMouseLabel(QLabel* label)
{
    mouseLabel_ = label;
    // Without tracking, Qt delivers move events only while a mouse button is held.
    setMouseTracking(label != nullptr);
}

const SplHistogram* SplChartWidget::shownDisplay() const
{
    return displayHistogram ? displayHistogram : fineHistogram;
}

const SplHistogram* SplChartWidget::shownFine() const
{
    return fineHistogram ? fineHistogram : displayHistogram;
}

void SplChartWidget::setSmoothing(int level)
{
    if (level == smoothing)
        return;
    smoothing = level;
    update();
}

void SplChartWidget::onExportChart()
{
    exportChart();
}

void SplChartWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int kind = drawChart(&painter, size(), requestedType, -1, true);
    // The signal fires only when the kind changes; -1 for no data leaves drawnType at the last
    // real kind.
    if (kind >= 0 && kind != drawnType) {
        drawnType = kind;
        emit chartTypeChanged(kind);
    }
}

void SplChartWidget::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* exportAction = menu.addAction(QIcon(theme::imagePath(QStringLiteral("export"))),
                                           QStringLiteral("Export Chart ..."));
    connect(exportAction, &QAction::triggered, this, &SplChartWidget::onExportChart);
    menu.exec(mapToGlobal(event->pos()));
}

void SplChartWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (plotRect.isEmpty() || !plotRect.contains(event->pos()) || !mouseLabel_)
        return;
    // With 80 to 100 dB across 200 pixels, a pointer 50 pixels from the left reads 80 + 20 * 50 /
    // 200 = 85 dB.
    const float spl =
        minSample + (maxSample - minSample) * float(event->pos().x() - plotRect.left()) / float(plotRect.width());
    // Pixel rows grow downwards, hence the 1 minus: a quarter of the way down an axis that tops at
    // 0.2 gives 0.75 * 0.2 = 0.15, or 15 percent.
    const float share = std::clamp(
        (1.0f - float(event->pos().y() - plotRect.top()) / float(plotRect.height())) * maxFraction, 0.0f, 1.0f);
    const QLocale locale = QLocale::system();
    mouseLabel_->setText(QStringLiteral("Mouse At: %1 at %2")
                             .arg(locale.toString(double(share) * 100.0, 'f', 1) + QLatin1Char('%'),
                                  locale.toString(double(spl), 'f', 1) + QStringLiteral(" dB")));
}

} // namespace zok
