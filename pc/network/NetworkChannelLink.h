#pragma once

#include "network/NetworkChildItem.h"

#include <QObject>

namespace zok {

// The small numbered box over a meter that shows the equalizer link group of its
// channel. Made and numbered by the labelled meter that shows it.
class NetworkChannelLink : public QObject, public NetworkChildItem, public BoundsUpdater
{
    Q_OBJECT

public:
    // Numbers from 10 on take a smaller font.
    static constexpr int firstSmallNumber = 10;

    NetworkChannelLink(const QRectF& rect, QGraphicsItem* parent = nullptr);

    void setRect(const QRectF& rect);
    const QRectF& rect() const { return box; }
    void setNumber(int number);
    int number() const { return linkNumber; }
    void setFillOpacity(double opacity);
    double fillOpacity() const { return fill; }

    void updateBounds() override {}
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QRectF box;
    int linkNumber = 1;
    double fill = 0.2;
};

} // namespace zok
