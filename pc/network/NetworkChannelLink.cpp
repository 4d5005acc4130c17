/*
 * Paints a translucent red box with an opaque frame and a centred number. The number and opacity
 * setters just store their value and repaint, while a new rectangle must first announce the change
 * of bounds.
 */
#include "network/NetworkChannelLink.h"

#include <QPainter>

namespace zok {

namespace {

constexpr int numberPointSize = 9;
constexpr int smallNumberPointSize = 8;

} // namespace

NetworkChannelLink::NetworkChannelLink(const QRectF& rect, QGraphicsItem* parent)
    : NetworkChildItem(parent), box(rect)
{
}

void NetworkChannelLink::setRect(const QRectF& rect)
{
    prepareGeometryChange();
    box = rect;
}

void NetworkChannelLink::setNumber(int number)
{
    linkNumber = number;
    update();
}

void NetworkChannelLink::setFillOpacity(double opacity)
{
    fill = opacity;
    update();
}

QRectF NetworkChannelLink::boundingRect() const
{
    // The frame's pen straddles the edge of the box, so the bounds reach one pixel further.
    return box.adjusted(-1, -1, 1, 1);
}

void NetworkChannelLink::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setOpacity(fill);
    painter->fillRect(box, Qt::red);
    QFont font = painter->font();
    font.setPointSize(linkNumber < firstSmallNumber ? numberPointSize : smallNumberPointSize);
    painter->setFont(font);
    // The opacity applies to the fill alone; without this, the frame and number would fade with
    // it.
    painter->setOpacity(1.0);
    painter->setPen(Qt::black);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box);
    painter->drawText(box, Qt::AlignCenter, QString::number(linkNumber));
    painter->restore();
}

} // namespace zok
