#pragma once

#include <QColor>
#include <QGraphicsPolygonItem>
#include <QObject>
#include <QString>

class QGraphicsEllipseItem;

namespace zok {

class DraggerInfo;

// The handle of a parametric or shelf band: dragged in frequency and gain, turned
// by the wheel for Q. A moved handle asks for the values of its position and then
// sits where the model's clamped values put it.
class DraggerGraphicsItem : public QObject, public QGraphicsPolygonItem
{
    Q_OBJECT

public:
    enum Shape
    {
        Diamond = 0,
        // Points towards higher frequencies.
        LowShelfArrow = 1,
        HighShelfArrow = 2
    };

    DraggerGraphicsItem(DraggerInfo* info, int index, Shape shape, QColor colour);

    int index() const { return index_; }
    Shape handleShape() const { return shape_; }
    QColor colour() const { return colour_; }
    bool isDraggerEnabled() const { return enabled_; }
    float qFactor() const { return q_; }
    void setQLimits(float minimum, float maximum);
    float qMinimum() const { return qMinimum_; }
    float qMaximum() const { return qMaximum_; }
    void setLabel(const QString& text);
    bool isMarkerShown() const;
    void setMarkerShown(bool shown);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void selected(int index);
    void gainChanged(int index, float gain);
    void freqChanged(int index, float freq);
    void qFactorChanged(int index, float q);
    void draggerEnabled(int, bool);

public slots:
    // Selects or deselects with the signals blocked.
    void setSelect(bool select);
    void setEnabled(bool enable);
    void setMuted(bool mute);
    void setXPosition(float x);
    void setYPosition(float y);
    void setQFactor(float q);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    bool hasGain() const;
    // Moves without asking the model.
    void place(const QPointF& position);
    void applyColours();

    DraggerInfo* const info_;
    const int index_;
    const Shape shape_;
    QColor colour_;
    float q_ = 2.0f;
    float qMinimum_ = 0.0f;
    float qMaximum_ = 0.0f;
    bool enabled_ = true;
    bool placing_ = false;
    QString label_;
    QGraphicsEllipseItem* marker_;
};

} // namespace zok
