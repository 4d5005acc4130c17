#pragma once

#include "network/NetworkChildItem.h"

#include <QPixmap>
#include <QObject>

namespace zok {

// The small mute button of meters, arrays and array groups. A plain left press asks
// for the other state through muteClicked; the receiver decides and calls setMute.
// Dragging on the button moves nothing.
class NetworkMute : public QObject, public NetworkChildItem, public BoundsUpdater
{
    Q_OBJECT

public:
    explicit NetworkMute(const QRectF& rect, QGraphicsItem* parent = nullptr);

    // Scales the images into the rectangle, keeping their shape; the item takes the
    // size of the scaled image.
    void setRect(const QRectF& rect);
    const QRectF& rect() const { return box; }
    bool isMuted() const { return muted; }

    void updateBounds() override {}
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

public slots:
    void setMute(bool mute);

signals:
    void muteClicked(bool muted);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void updateToolTip();

    QRectF box;
    QPixmap offImage;
    QPixmap onImage;
    bool muted = false;
};

} // namespace zok
