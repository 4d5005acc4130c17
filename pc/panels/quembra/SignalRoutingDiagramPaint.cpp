/*
 * Draws the diagram from the rectangles, lines and arrowheads that adjust stored and the flags and
 * texts that refresh set. paintEvent changes no state of the diagram, so a change becomes visible
 * through adjust and its update(). Drawing order matters: frame first, then lines, then filled
 * boxes with their texts, and arrowheads on top. Box colours derive from the red component of the
 * window's background and so follow a light or dark palette.
 */
#include "panels/quembra/SignalRoutingDiagram.h"

#include "core/WorkspaceSettings.h"
#include "panels/quembra/SRItems.h"

#include <QPainter>

#include <algorithm>

namespace zok::processor_ui {

namespace {

constexpr int paintDarkGroundLimit = 160;
constexpr double paintLargeActiveWidth = 5.0;
constexpr double paintCompactActiveWidth = 2.0;
constexpr double paintLargeNormalWidth = 3.0;
constexpr int paintCompactNormalWidth = 1;
constexpr qreal paintFrameRadius = 10.0;
constexpr int paintScaleFontPoints = 10;
constexpr double paintScaleTop = 1.1;
constexpr int paintScaleHeight = 99;
// Box tints, applied to the ground's red component.
constexpr double paintTintLow = 0.933333;
constexpr double paintTintHigh = 1.041667;
constexpr double paintTintFaint = 0.8;
constexpr double paintTintPriority = 0.841667;

// A ground red above 244 would push the brighter tints past 255.
int paintComponent(int c, double factor)
{
    return std::min(255, int(c * factor));
}

QColor paintTint(int c, double red, double green, double blue)
{
    // All three components come from one value, so the ground counts as grey. With c = 240 the
    // factors 1.041667, 0.8 and 1.0 give (250, 192, 240).
    return QColor(paintComponent(c, red), paintComponent(c, green), paintComponent(c, blue));
}

} // namespace

void SignalRoutingDiagram::paintBlockLines(QPainter& painter, const DiagramBlock& block, const QPen& activePen,
                                           const QPen& normalPen)
{
    if (!block.shown())
        return;
    const QPen initial = painter.pen();
    // With the meters off, active and inactive blocks share the painter's own pen and look alike.
    if (metersActive)
        painter.setPen(block.active ? activePen : normalPen);
    for (const std::unique_ptr<DiagramLine>& line : block.lines) {
        if (line->dashed) {
            // Copying the current pen keeps its colour and width. It is put back after the line,
            // so that a solid line following in the same block is not dashed.
            QPen dashed = painter.pen();
            const QPen kept = dashed;
            dashed.setStyle(Qt::DashLine);
            painter.setPen(dashed);
            painter.drawLine(line->x1, line->y1, line->x2, line->y2);
            painter.setPen(kept);
        } else {
            painter.drawLine(line->x1, line->y1, line->x2, line->y2);
        }
    }
    painter.setPen(initial);
}

void SignalRoutingDiagram::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ground = palette().color(backgroundRole());
    const int c = ground.red();
    // A red component of 159 still counts as dark and gets the brighter red; 160 gets the darker
    // one.
    const QColor activeColour = c < paintDarkGroundLimit ? QColor(218, 66, 66) : QColor(160, 48, 48);
    const QPen activePen(activeColour, int(dpiScale(large ? paintLargeActiveWidth : paintCompactActiveWidth)),
                         Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen normalPen(palette().color(QPalette::Disabled, QPalette::WindowText),
                         large ? int(dpiScale(paintLargeNormalWidth)) : paintCompactNormalWidth);

    if (large) {
        painter.setBrush(ground);
        painter.drawRoundedRect(frame, paintFrameRadius, paintFrameRadius);
        // The frame's fill must not carry over to shapes drawn later.
        painter.setBrush(Qt::NoBrush);
        if (metersActive) {
            const QFont kept = painter.font();
            QFont small = kept;
            small.setPointSize(paintScaleFontPoints);
            painter.setFont(small);
            // Just under the title: a bottom edge at 40 puts the text at 44.
            const int top = int(mainTitle->geometry().bottom() * paintScaleTop);
            painter.drawText(QRect(QPoint(0, top), QPoint(width() - 1, top + paintScaleHeight)),
                             Qt::AlignHCenter | Qt::AlignTop, tr("Meter Scale: 0/-60 dBFS"));
            painter.setFont(kept);
        }
    }

    if (dspHeading) {
        // Heading and name share one rectangle, at its top and its bottom; adjust made it tall and
        // wide enough for both.
        painter.drawText(dspBlock.rect, Qt::AlignHCenter | Qt::AlignTop, tr("DSP"));
        painter.drawText(dspBlock.rect, Qt::AlignHCenter | Qt::AlignBottom, dspBlock.label);
    } else {
        painter.drawText(dspBlock.rect, Qt::AlignCenter, dspBlock.label);
    }

    // The DSP block is left out because adjust gives it no lines; the one leading to it belongs to
    // the mode block.
    for (const DiagramBlock* block : {&modeBlock, &mainBlock, &backupBlock, &auxBlock})
        paintBlockLines(painter, *block, activePen, normalPen);

    const QColor defaultBox = paintTint(c, paintTintLow, paintTintLow, 1.0);
    QColor box = defaultBox;
    // The mode box's tint tells the routed signal. On a ground of 240 a signal type of 0 gives
    // yellow (250, 250, 192), another type pink, and priority green (202, 250, 202).
    if (routedSignal == RoutedGenerator) {
        box = signalType ? paintTint(c, paintTintHigh, paintTintFaint, 1.0)
                         : paintTint(c, paintTintHigh, paintTintHigh, paintTintFaint);
    } else if (routedSignal == RoutedPriority) {
        box = paintTint(c, paintTintPriority, paintTintHigh, paintTintPriority);
        painter.drawText(mainBlock.rect, Qt::AlignCenter, priorityText);
    } else if (mainBlock.shown()) {
        painter.drawText(mainBlock.rect, Qt::AlignCenter, mainBlock.label);
    }

    if (modeBlock.shown()) {
        painter.setBrush(box);
        painter.drawRect(modeBlock.rect);
        painter.drawText(modeBlock.rect, Qt::AlignCenter, modeBlock.label);
    }
    if (backupBlock.shown())
        painter.drawText(backupBlock.rect, Qt::AlignCenter, backupBlock.label);
    if (auxBlock.shown()) {
        // For the generator the aux text is just a caption above the mode box and gets no box of
        // its own.
        if (routedSignal != RoutedGenerator) {
            painter.setBrush(defaultBox);
            painter.drawRect(auxBlock.rect);
        }
        painter.drawText(auxBlock.rect, Qt::AlignCenter, auxBlock.label);
    }

    // Without a pen the heads keep the exact size of arrowHead; an outline would push the tips
    // past the box edges.
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(foregroundRole()));
    for (const QPolygonF& arrow : arrows)
        painter.drawPolygon(arrow);
}

} // namespace zok::processor_ui
