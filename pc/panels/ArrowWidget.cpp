/*
 * Draws one right-pointing arrow at half the widget's height, plus optional lines from the shaft's
 * level to the top and bottom edges.
 */
#include "panels/ArrowWidget.h"

#include <QPainter>
#include <QPainterPath>

namespace zok::processor_ui {

namespace {

// Pixels from the right edge.
constexpr int bracketInset = 24;
constexpr int headBase = 9;
constexpr int headTip = 5;
constexpr int headHalfHeight = 4;
// Where a shaft without a bracket starts.
constexpr int shaftStart = 5;

} // namespace

int ArrowWidget::bracketColumn(int width)
{
    return width - 1 - bracketInset;
}

void ArrowWidget::paintEvent(QPaintEvent*)
{
    const int w = width() - 1;
    const int h = height();
    const int m = h / 2;
    const int column = bracketColumn(width());

    // With lineUp the shaft starts at the bracket, otherwise near the left edge, even when
    // lineDown is set. At width 100 the bracket is at 75 and the tip at 94.
    QPainterPath path(QPointF(lineUp ? column : shaftStart, m));
    path.lineTo(w - headBase, m);
    path.lineTo(w - headBase, m - headHalfHeight);
    path.lineTo(w - headTip, m);
    path.lineTo(w - headBase, m + headHalfHeight);
    path.lineTo(w - headBase, m);

    QPainter painter(this);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    if (lineUp)
        painter.drawLine(column, m, column, 0);
    if (lineDown)
        painter.drawLine(column, m, column, h);
}

} // namespace zok::processor_ui
