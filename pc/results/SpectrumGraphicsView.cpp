/*
 * Shows the scene's unit square stretched over the viewport and keeps the visible part in one
 * rectangle, zoomRect_, which zooming and dragging change and fitZoomRect turns into the view's
 * transform. The title and axis labels are not scene items: paintOverlay draws them in pixels
 * after the scene, both on screen and in the copied picture. The readout goes to a label of the
 * owner when that is a FreqRespWindow, and a change of the workspace settings refreshes the title.
 */
#include "results/SpectrumGraphicsView.h"

#include "results/FreqRespWindow.h"
#include "results/SpectrumAnalyzer.h"
#include "results/SpectrumCsv.h"
#include "results/SpectrumGraphicsScene.h"
#include "results/SpectrumPlotScale.h"

#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "gui/FileDialogs.h"
#include "gui/Theme.h"
#include "win/ShellExecute.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStandardPaths>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double zoomStep = 1.15;
constexpr double titleWidthFactor = 1.4;
constexpr double overlayMargin = 2.0;
// levelLabelTexts counts in this step and paintOverlay works each label's level back from its
// index with it, so both have to use the same one.
constexpr int levelLabelStep = 10;
constexpr int highestLevelLabel = 160;
const char* const modeMaxSplKey = "modeMaxSPL";

// The locale sets the decimal sign, so 85 reads "85.0 dB" or "85,0 dB".
QString levelText(double level)
{
    return QLocale::system().toString(level, 'f', 1) + QStringLiteral(" dB");
}

} // namespace

SpectrumGraphicsView::SpectrumGraphicsView(SpectrumGraphicsScene* scene, QWidget* owner)
    : QGraphicsView(scene, owner)
    , plotRect_(0.0, 0.0, 1.0, 1.0)
    , zoomRect_(plotRect_)
    , owner_(owner)
{
    setSceneRect(plotRect_);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fitZoomRect();
    setBackgroundBrush(Qt::black);
    setRenderHint(QPainter::Antialiasing, true);
    WorkspaceSettings::instance()->addChangeListener(this);
    readModeTitle();
    // Without tracking, moves arrive only while a button is held and the readout would stand
    // still.
    setMouseTracking(true);
    // The view filters its own events so that eventFilter sees the mouse leave and can empty the
    // readout.
    installEventFilter(this);
}

SpectrumGraphicsView::~SpectrumGraphicsView()
{
    // The settings keep a plain pointer to this listener, so it has to be taken off before the
    // view goes; no settings object means nothing to undo.
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
}

void SpectrumGraphicsView::readModeTitle()
{
    modeTitle_ = WorkspaceSettings::instance()->value(QLatin1String(modeMaxSplKey)).toBool() ? tr("Max SPL")
                                                                                              : tr("Flat SPL");
    // The title is painted on the viewport rather than held by an item, so nothing else would ask
    // for a repaint.
    viewport()->update();
}

void SpectrumGraphicsView::changeListenerCallback(juce::ChangeBroadcaster*)
{
    readModeTitle();
}

void SpectrumGraphicsView::fitZoomRect()
{
    fitInView(zoomRect_, Qt::IgnoreAspectRatio);
}

void SpectrumGraphicsView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // A transform fits one viewport size only, so each resize has to fit the same zoomRect_ again.
    fitZoomRect();
}

// Zooms the level axis by one step and keeps the level at the position where it is. From the full
// range, zooming in leaves 1 / 1.15 = 0.87 of the height, about 148 of 170 dB. With the mouse at
// the top edge the scaled view starts at 0.065, the shift is -0.065, and the result runs from 0 to
// 0.87.
void SpectrumGraphicsView::zoomAt(const QPoint& position, bool in)
{
    // Taken before scaling; the difference to the same pixel afterwards is how far the scale moved
    // the point.
    const QPointF before = mapToScene(position);
    const double factor = in ? zoomStep : 1.0 / zoomStep;
    scale(1.0, factor);
    const QPointF shift = before - mapToScene(position);
    // Cut to the plot before the shift: zooming out never shows more than its
    // full level range.
    zoomRect_ = mapToScene(rect()).boundingRect().intersected(sceneRect());
    zoomRect_.translate(shift);
    fitZoomRect();
}

void SpectrumGraphicsView::zoomIn()
{
    zoomAt(mapFromScene(sceneRect().center()), true);
}

void SpectrumGraphicsView::zoomOut()
{
    zoomAt(mapFromScene(sceneRect().center()), false);
}

void SpectrumGraphicsView::wheelEvent(QWheelEvent* event)
{
    // Only the sign of the wheel's delta counts: one event is one step, however far the wheel
    // turned.
    zoomAt(event->position().toPoint(), event->angleDelta().y() > 0);
}

void SpectrumGraphicsView::mousePressEvent(QMouseEvent* event)
{
    dragPosition_ = event->pos();
    setCursor(Qt::ClosedHandCursor);
}

void SpectrumGraphicsView::mouseReleaseEvent(QMouseEvent*)
{
    setCursor(Qt::ArrowCursor);
    // A null point means that no drag is under way; mouseMoveEvent tests for it.
    dragPosition_ = QPoint();
}

void SpectrumGraphicsView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragPosition_.isNull()) {
        // Measured from the last move, not from the press, since zoomRect_ already holds the
        // earlier part of the drag.
        const QPointF shift = mapToScene(dragPosition_) - mapToScene(event->pos());
        dragPosition_ = event->pos();
        zoomRect_.translate(shift);
        fitZoomRect();
    }
    auto* window = qobject_cast<FreqRespWindow*>(owner_);
    if (!window || !window->frequencyLabel())
        return;
    // Read after the pan, so the values belong to the picture as now shown. The scale functions do
    // not clamp, hence the floor at 0 dB. Halfway down the full plot reads 85 dB, and halfway
    // across reads about 636 Hz because the axis is logarithmic.
    const double level = std::max(0.0, spectrumplot::levelAt(mapToScene(QPoint(0, event->pos().y())).y()));
    const double frequency =
        std::max(0.0, spectrumplot::frequencyAt(mapToScene(QPoint(event->pos().x(), 0)).x()));
    window->frequencyLabel()->setText(formatFrequency(float(frequency)) + QStringLiteral("   ")
                                      + levelText(level));
}

bool SpectrumGraphicsView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::Leave)
        if (auto* window = qobject_cast<FreqRespWindow*>(owner_); window && window->frequencyLabel())
            window->frequencyLabel()->clear();
    return QGraphicsView::eventFilter(watched, event);
}

void SpectrumGraphicsView::scrollContentsBy(int dx, int dy)
{
    // The overlay stays put while the scene scrolls; moving the painted pixels would drag the
    // labels along, so the whole viewport is drawn again.
    viewport()->update();
    QGraphicsView::scrollContentsBy(dx, dy);
}

void SpectrumGraphicsView::paintEvent(QPaintEvent* event)
{
    // The scene's painting has to be finished first: the overlay goes on top of it and needs its
    // own painter on the viewport.
    QGraphicsView::paintEvent(event);
    QPainter painter(viewport());
    paintOverlay(painter, viewport()->width(), viewport()->height());
}

void SpectrumGraphicsView::paintOverlay(QPainter& painter, int width, int height) const
{
    painter.setPen(Qt::white);
    const QFontMetrics metrics(painter.font());
    const int margin = int(dpiScale(overlayMargin));

    QRect title = metrics.tightBoundingRect(modeTitle_);
    // The title starts 1.4 of its widths from the right edge, so one 50 pixels wide leaves 20 free
    // beside it.
    title.moveTopLeft(QPoint(width - int(title.width() * titleWidthFactor), margin));
    painter.drawText(title, Qt::AlignCenter, modeTitle_);

    // Labels run left to right; one that would run into the last one drawn is left out.
    int lastRight = std::numeric_limits<int>::min();
    // Tries 1, 2, 5, 10, 20 and so on. Values under 18 Hz map to the left of the full plot and are
    // not pulled in; 20 Hz lies at 0.015 of the width, where the clamp moves its label inside.
    for (double decade = 1.0; decade < spectrumplot::highestFrequency; decade *= 10.0) {
        for (double multiple : {1.0, 2.0, 5.0}) {
            const double frequency = decade * multiple;
            if (frequency >= spectrumplot::highestFrequency)
                continue;
            const QString text = formatFrequency(float(frequency));
            QRect label = metrics.boundingRect(text);
            const int x = mapFromScene(QPointF(spectrumplot::xOf(float(frequency)), 0.0)).x();
            int left = x - label.width() / 2;
            // A line at the plot's edge keeps its whole label inside the plot.
            if (x >= 0 && x <= width)
                left = std::clamp(left, 0, std::max(0, width - label.width()));
            if (left < lastRight + margin)
                continue;
            label.moveTopLeft(QPoint(left, height - label.height() - margin));
            painter.drawText(label, Qt::AlignCenter, text);
            lastRight = label.right();
        }
    }

    const QStringList levelLabels = levelLabelTexts();
    for (int i = 0; i < levelLabels.size(); ++i) {
        const int level = levelLabelStep * (i + 1);
        const QString& text = levelLabels[i];
        QRect label = metrics.boundingRect(text);
        const QPoint anchor = mapFromScene(QPointF(0.0, spectrumplot::yOf(level)));
        // The label stands just above its level line, starting at the plot's left edge.
        label.moveTopLeft(QPoint(anchor.x(), anchor.y() - label.height() - margin));
        painter.drawText(label, Qt::AlignCenter, text);
    }
}

QStringList SpectrumGraphicsView::levelLabelTexts()
{
    QStringList texts;
    for (int level = levelLabelStep; level <= highestLevelLabel; level += levelLabelStep)
        texts << levelText(level);
    return texts;
}

void SpectrumGraphicsView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(QIcon(theme::imagePath(QStringLiteral("screenShot"))), tr("Copy image to clipboard"));
    QAction* csv = menu.addAction(QIcon(theme::imagePath(QStringLiteral("export"))), tr("Export to CSV"));
    // Null when the menu is dismissed, which matches neither action.
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == copy)
        copyImageToClipboard();
    else if (chosen == csv)
        exportToCsv();
}

void SpectrumGraphicsView::copyImageToClipboard()
{
    QPixmap picture(width(), height());
    QPainter painter(&picture);
    render(&painter, QRectF(picture.rect()), rect(), Qt::KeepAspectRatio);
    // render draws the scene but does not go through paintEvent, so the overlay has to be added
    // here.
    paintOverlay(painter, picture.width(), picture.height());
    // The pixmap must not have an active painter when it is handed to the clipboard.
    painter.end();
    QApplication::clipboard()->setPixmap(picture);
}

void SpectrumGraphicsView::exportToCsv()
{
    FreqResponseMap responses;
    if (auto* window = qobject_cast<FreqRespWindow*>(owner_); window && window->analyzer())
        responses = window->analyzer()->responses();
    // Built before the dialog opens, so the file holds the curves of the moment the command was
    // chosen. Without an analyzer the map stays empty.
    const QString text = spectrumCsv(responses);
    const QString path =
        zok::getSaveFileName(this, tr("Save to CSV"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                             tr("CSV Files (*.csv)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(text.toUtf8());
    // Closing writes out what is buffered before another program opens the file.
    file.close();
    win::shellOpen(path);
}
