/*
 * Paints the widget from back to front: the checkerboard over its whole area, the image scaled
 * into viewRect_, the zoom rectangle while one is dragged, then the ruler and the marker. It only
 * reads the state that the other methods set. Without an image it stops after the checkerboard.
 */
#include "designview/DrawingViewer.h"

#include <QPainter>

namespace zok {

namespace {

constexpr int checkerSquare = 41;
// Half the side of the cross and of the innermost square of a point symbol.
constexpr int symbolReach = 10;
// The symbol's frames: this many squares, each one pixel further out.
constexpr int symbolFrames = 3;

} // namespace

void DrawingViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int y = 0; y < height(); y += checkerSquare) {
        // The rows alternate because the square size is odd: y runs 0, 41, 82, so its parity
        // changes from row to row. An even size would start every row with the same colour and
        // give stripes.
        int colour = y % 2 == 0 ? 1 : 0;
        for (int x = 0; x < width(); x += checkerSquare) {
            painter.fillRect(x, y, checkerSquare, checkerSquare, backgroundColour(colour));
            colour = 1 - colour;
        }
    }
    if (image_.isNull())
        return;
    painter.drawImage(viewRect_, image_);
    if (dragMode_ == DragZoomRect) {
        painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
        painter.drawRect(zoomRect_.toRect());
    }
    if (showRuler_) {
        painter.setPen(Qt::red);
        const QPointF start = paintPointSymbol(painter, rulerStart_);
        const QPointF end = paintPointSymbol(painter, rulerEnd_);
        painter.setPen(QPen(Qt::red, 1, Qt::DotLine));
        painter.drawLine(start, end);
    }
    if (showReposition_) {
        painter.setPen(Qt::blue);
        paintPointSymbol(painter, marker_);
    }
}

QPointF DrawingViewer::paintPointSymbol(QPainter& painter, const QPointF& imagePoint) const
{
    const QPointF q = toWidget(imagePoint);
    const int x = int(q.x());
    const int y = int(q.y());
    const qreal dx = q.x() - viewRect_.x();
    const qreal dy = q.y() - viewRect_.y();
    if (dx + symbolReach < 0 || dx - symbolReach > viewRect_.width() || dy + symbolReach < 0
        || dy - symbolReach > viewRect_.height())
        return q;
    painter.save();
    painter.drawLine(x - symbolReach, y - symbolReach, x + symbolReach, y + symbolReach);
    painter.drawLine(x - symbolReach, y + symbolReach, x + symbolReach, y - symbolReach);
    QPen frame = painter.pen();
    frame.setWidth(1);
    painter.setPen(frame);
    // These squares have sides of 20, 22 and 24, and the half transparent black one after them has
    // 26. save and restore leave the caller's pen as it was.
    for (int k = 0; k < symbolFrames; ++k)
        painter.drawRect(x - symbolReach - k, y - symbolReach - k, 2 * (symbolReach + k), 2 * (symbolReach + k));
    painter.setPen(QColor(0, 0, 0, 127));
    const int outer = symbolReach + symbolFrames;
    painter.drawRect(x - outer, y - outer, 2 * outer, 2 * outer);
    painter.restore();
    return q;
}

} // namespace zok
