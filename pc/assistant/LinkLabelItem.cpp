/*
 * Draws a small square badge with a number in it, measured and painted in the same font; a new
 * number only asks for a repaint.
 */
#include "assistant/LinkLabelItem.h"

#include "core/WorkspaceSettings.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace zok {

namespace {

QFont badgeFont()
{
    QFont font("Serif", 14, QFont::Bold);
    font.setStyleHint(QFont::Serif);
    return font;
}

} // namespace

LinkLabelItem::LinkLabelItem(int count)
    : count_(count)
{
    const QFontMetricsF metrics(badgeFont());
    // Sized for two digits whatever the count, so a new count needs no resizing. An advance of 20
    // and a height of 24 give max(28, 36) - 1 = 35.
    const qreal side = std::max(1.4 * metrics.horizontalAdvance("88"), 1.5 * metrics.height()) - 1.0;
    setRect(0.0, 0.0, side, side);
    setBrush(QColor(200, 200, 200));
    // Keeps the badge the same size on screen at every zoom.
    setFlag(ItemIgnoresTransformations);
    setZValue(10.0);
}

void LinkLabelItem::setCount(int count)
{
    if (count == count_)
        return;
    count_ = count;
    update();
}

void LinkLabelItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setPen(QPen(QColor(250, 164, 156, 200), dpiScaleRounded(2)));
    painter->setBrush(QColor(250, 164, 156, 64));
    painter->drawRect(rect());
    painter->setFont(badgeFont());
    painter->setPen(QColor(196, 196, 196));
    painter->drawText(rect(), Qt::AlignCenter, QString::number(count_));
}

} // namespace zok
