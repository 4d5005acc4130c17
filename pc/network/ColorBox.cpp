#include "network/ColorBox.h"

#include "network/NetworkMeterColours.h"

#include <QPainter>

namespace zok {

namespace {

constexpr int stripePitch = 8;
constexpr int stripeWidth = 4;
constexpr int stripeLean = 3;
constexpr int stripeContrast = 64;

} // namespace

ColorBox::ColorBox(QGraphicsItem* parent) : QGraphicsItem(parent) {}

void ColorBox::setRect(const QRectF& rect)
{
    prepareGeometryChange();
    box = rect;
}

void ColorBox::setColour(const QColor& colour)
{
    fill = colour;
    update();
}

void ColorBox::setStripeCount(int count)
{
    stripes = count;
    update();
}

QRectF ColorBox::boundingRect() const
{
    return box;
}

void ColorBox::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->fillRect(box, fill);
    if (stripes > 0) {
        painter->save();
        const double left = box.x() + (box.width() - (stripePitch * stripes - stripeWidth)) / 2;
        painter->setClipRect(box);
        // A grey that stands out from the colour by its brightness.
        int grey = (11 * fill.red() + 16 * fill.green() + 5 * fill.blue()) / 32;
        grey += grey < 128 ? stripeContrast : -stripeContrast;
        painter->setPen(QPen(QColor(grey, grey, grey), stripeWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        for (int k = 0; k < stripes; ++k)
            painter->drawLine(QPointF(left + stripePitch * k - stripeLean, box.top()),
                              QPointF(left + stripePitch * k + stripeLean, box.bottom()));
        painter->restore();
    }
    // A line along the top, from the first column to the last.
    painter->fillRect(QRectF(box.x(), box.top(), box.width(), 1), networkMeterColours().inactiveBackground);
}

} // namespace zok
