#pragma once

#include <QColor>
#include <QGraphicsItem>

namespace zok {

// The channel colour swatch at the bottom of a meter, striped for the colour indexes
// past the four channel colours.
class ColorBox : public QGraphicsItem
{
public:
    explicit ColorBox(QGraphicsItem* parent = nullptr);

    void setRect(const QRectF& rect);
    const QRectF& rect() const { return box; }
    void setColour(const QColor& colour);
    const QColor& colour() const { return fill; }
    void setStripeCount(int count);
    int stripeCount() const { return stripes; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QRectF box;
    QColor fill;
    int stripes = 0;
};

} // namespace zok
