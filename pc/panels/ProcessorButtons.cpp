/*
 * Draws small checkable buttons whose symbols follow the button's size and check state. Resizing
 * and check changes call the virtual updateShape(), which caches geometry in members and schedules
 * a repaint; paintEvent() then lays that geometry over the normal tool button face. Subclasses
 * replace the shape and the painting but inherit the triggers. The mute button opts out of this
 * scheme and takes its whole look from a style sheet.
 */
#include "panels/ProcessorButtons.h"

#include "gui/Theme.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace zok::processor_ui {

namespace {

constexpr int strokeWidth = 2;
constexpr int boldWeight = 75;
constexpr int borderShade = 180;

QPen squarePen(const QColor& colour)
{
    // The square cap extends each stroke by half its width, so a 2-pixel line reaches 1 pixel past
    // both end points.
    return QPen(QBrush(colour), strokeWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

QString rgbaString(const QColor& colour)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

UsefulButton::UsefulButton(int kind)
    : kind(kind)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
}

QColor UsefulButton::symbolColour() const
{
    // Asking for the Active group by name keeps the symbol from changing when its window loses
    // focus.
    return palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
}

std::vector<QLine> UsefulButton::plusMinusLines() const
{
    // At 24 by 24, m is 7, e is 17 and the centre is 11, giving lines from 7 to 17 through 11.
    // Setting the low bit makes the centre odd: a width of 21 has its centre at 10, which becomes
    // 11.
    const int s = std::min(width(), height());
    const int m = int(0.3 * s);
    const int e = s - m;
    const QPoint centre = rect().center();
    const int cx = centre.x() | 1;
    const int cy = centre.y() | 1;
    std::vector<QLine> shape;
    if (!isChecked())
        shape.emplace_back(cx, m, cx, e);
    shape.emplace_back(m, cy, e, cy);
    return shape;
}

void UsefulButton::updateShape()
{
    // Both stores start empty, since addPolygon() would otherwise pile the new arrow on the old
    // one.
    path = QPainterPath();
    lines.clear();
    if (kind == ArrowKind) {
        // At 100 by 100, a is 16 and b is 20: unchecked gives (66,30), (66,70) and the tip
        // (34,50); checked gives (30,34), (70,34) and the tip (50,66).
        const double s = std::min(width(), height());
        const double a = 0.16 * s;
        const double b = 0.2 * s;
        const double x = 0.5 * width();
        const double y = 0.5 * height();
        QPolygonF triangle;
        if (isChecked())
            triangle << QPointF(x - b, y - a) << QPointF(x + b, y - a) << QPointF(x, y + a);
        else
            triangle << QPointF(x + a, y - b) << QPointF(x + a, y + b) << QPointF(x - a, y);
        path.addPolygon(triangle);
        path.closeSubpath();
    } else {
        lines = plusMinusLines();
    }
    update();
}

void UsefulButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (kind == ArrowKind) {
        // The colour is read at paint time, so enabling or disabling needs no new shape.
        painter.fillPath(path, symbolColour());
        return;
    }
    painter.setPen(squarePen(symbolColour()));
    for (const QLine& line : lines)
        painter.drawLine(line);
}

void UsefulButton::resizeEvent(QResizeEvent* event)
{
    QToolButton::resizeEvent(event);
    updateShape();
}

// Qt calls this for setChecked(), but not when that call comes from nextCheckState(), so a click
// needs the other override. In both, the base runs first because the shape reads isChecked().
void UsefulButton::checkStateSet()
{
    QToolButton::checkStateSet();
    updateShape();
}

void UsefulButton::nextCheckState()
{
    QToolButton::nextCheckState();
    updateShape();
}

MinMaxButton::MinMaxButton()
    : UsefulButton(ArrowKind)
{
}

void MinMaxButton::updateShape()
{
    // At 60 by 60, e is 10 and g is 5.5: the checked arms run from (20,24.5) and (40,24.5) to the
    // tip (30,35.5). The arm size depends on the width alone.
    const double x = 0.5 * width();
    const double e = width() / 6.0;
    const double y = 0.5 * height();
    const double g = 0.55 * e;
    if (isChecked()) {
        first = QLineF(x - e, y - g, x, y + g);
        second = QLineF(x + e, y - g, x, y + g);
    } else {
        first = QLineF(x - g, y, x + g, y - e);
        second = QLineF(x - g, y, x + g, y + e);
    }
    update();
}

void MinMaxButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The arms are two separate lines, so the round caps, not the join style, close the tip.
    painter.setPen(QPen(QBrush(symbolColour()), strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    painter.drawLine(first);
    painter.drawLine(second);
}

PolarityButton::PolarityButton(int kind)
    : UsefulButton(kind)
{
}

void PolarityButton::updateShape()
{
    strokes = plusMinusLines();
    update();
}

void PolarityButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(squarePen(symbolColour()));
    for (const QLine& line : strokes)
        painter.drawLine(line);
}

StereoButton::StereoButton(int kind)
    : UsefulButton(kind)
{
}

void StereoButton::updateShape()
{
    const float w = float(width());
    // At 75 by 75, b is 12 and d is 34: the checked rings span 12 to 46 and 29 to 63, overlapping
    // by one radius, 17.
    const float b = 0.16f * w;
    const float d = (w - 2.0f * b) * 2.0f / 3.0f;
    const float r = d / 2.0f;
    const float top = 0.5f * float(height()) - r;
    if (isChecked()) {
        left = QRectF(b, top, d, d);
        right = QRectF(w - b - d, top, d, d);
    } else {
        // The second ring keeps its old rectangle here; painting skips it while unchecked.
        left = QRectF(0.5f * w - r, top, d, d);
    }
    update();
}

void StereoButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(squarePen(symbolColour()));
    painter.drawEllipse(left);
    if (isChecked())
        painter.drawEllipse(right);
}

MuteButton::MuteButton()
    : UsefulButton(MuteKind)
{
    setAutoFillBackground(false);
    applyStyle(font().pointSize() + 2);
}

void MuteButton::applyStyle(int pointSize)
{
    QFont bold = font();
    bold.setWeight(boldWeight);
    bold.setPointSize(pointSize);
    setFont(bold);
    const int side = 2 * QFontMetrics(bold).capHeight();
    setMinimumSize(side, side);
    setText(QStringLiteral("M"));
    const QPalette colours = palette();
    const QColor border = theme::isDark ? colours.color(QPalette::WindowText).lighter(borderShade)
                                        : colours.color(QPalette::WindowText).darker(borderShade);
    const QString face = rgbaString(colours.color(QPalette::Window));
    // Arguments fill the markers by number, not by position in the text. The checked rule comes
    // last, so it also wins on a disabled button.
    setStyleSheet(QStringLiteral("QToolButton{background-color:%1;color:%2;border-radius:4px;border:1px solid %5;}"
                                 "QToolButton:disabled{background-color:%3;color:%4;}"
                                 "QToolButton:checked{background-color:#B00;color:white;}")
                      .arg(face, rgbaString(colours.color(QPalette::Text)), face,
                           rgbaString(colours.color(QPalette::Disabled, QPalette::Window)), rgbaString(border)));
}

void MuteButton::updateShape() {}

void MuteButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
}

void MuteButton::resizeEvent(QResizeEvent* event)
{
    UsefulButton::resizeEvent(event);
    // Only the width is set, from the height, so a further event with the same height changes
    // nothing: 40 by 24 becomes 24 by 24.
    setFixedWidth(event->size().height());
}

} // namespace zok::processor_ui
