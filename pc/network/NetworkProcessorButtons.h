#pragma once

#include <QFont>
#include <QGraphicsItem>
#include <QPixmap>

namespace zok {

// The Quembra amplifier's power state beside the title: a green disc while on, a
// red one while off, nothing but the image while the amplifier is not connected. It
// only shows the state.
class ProcessorPowerButton : public QGraphicsItem
{
public:
    // The images are scaled to the size of the rectangle.
    ProcessorPowerButton(const QPixmap& off, const QPixmap& on, const QRectF& rect, QGraphicsItem* parent);

    int paramId = 0;
    void setConnected(bool connected) { isConnected = connected; }
    bool connected() const { return isConnected; }
    void setOn(bool on) { isOn = on; }
    bool on() const { return isOn; }
    // The disc's colour, invalid while nothing is drawn behind the image.
    QColor discColour() const;
    const QRectF& rect() const { return box; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QPixmap offImage;
    QPixmap onImage;
    QRectF box;
    bool isConnected = false;
    bool isOn = false;
};

// The "Edit" button at the item's top right; a left click opens the processor's
// control window through the item.
class ProcessorEditButton : public QGraphicsItem
{
public:
    // The text is drawn in the font given, which the rectangle was measured for.
    ProcessorEditButton(const QRectF& rect, const QFont& font, QGraphicsItem* parent);

    void setEnabledFlag(bool on) { enabled = on; }
    bool isEnabledFlag() const { return enabled; }
    const QRectF& rect() const { return box; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QRectF box;
    QFont font;
    bool enabled = true;
};

} // namespace zok
