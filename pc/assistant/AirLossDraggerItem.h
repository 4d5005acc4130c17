#pragma once

#include <QColor>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QObject>

namespace zok {

// One vertical marker of the air-loss plot: a line that is dragged sideways only,
// within an interval the plot moves as the other marker moves, with a round handle
// that the plot raises to the target line. Index 0 is the front marker, 1 the rear.
// The handle is a scene item of its own, so the marker must go before its scene.
class AirLossDraggerItem : public QObject, public QGraphicsLineItem
{
    Q_OBJECT

public:
    enum Index { FrontIndex = 0, RearIndex = 1 };

    explicit AirLossDraggerItem(int index, QGraphicsItem* parent = nullptr);
    ~AirLossDraggerItem() override;

    QGraphicsEllipseItem* handle() { return &handle_; }
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    bool together() const { return together_; }
    void setTogether(bool together) { together_ = together; }
    double minimumX() const { return minX_; }
    double maximumX() const { return maxX_; }
    void setMinimumX(double x) { minX_ = x; }
    void setMaximumX(double x) { maxX_ = x; }
    double clampedX(double x) const;

    QColor highlightColour() const { return highlight_; }
    QColor lineColour() const { return lineColour_; }
    QColor handleFillColour() const { return handleFill_; }
    void setColours(const QColor& highlight, const QColor& line, const QColor& handleFill);
    // The line in the line colour and the handle at rest, as when the pointer is away.
    void showAtRest();

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void selected(int index);
    void posChanged(double x);
    void posChanged(zok::AirLossDraggerItem* dragger, double x);
    void released();
    void swapDraggerOrder();

public slots:
    void setSelect(bool select);
    void setXPosition(double x);
    void setYPosition(double y);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    QGraphicsEllipseItem handle_;
    int index_ = FrontIndex;
    bool together_ = false;
    double maxX_ = 10.0;
    double minX_ = 0.0;
    QColor highlight_;
    QColor lineColour_;
    QColor handleFill_;
};

} // namespace zok
