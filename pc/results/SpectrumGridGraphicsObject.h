#pragma once

#include <QGraphicsObject>
#include <QLineF>
#include <QVector>

// The plot's grid in one item: a line per frequency 20, 30 ... 90 Hz up to 10 and
// 20 kHz, minor level lines every 5 dB and lighter major ones every 10 dB.
class SpectrumGridGraphicsObject : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit SpectrumGridGraphicsObject(QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    QVector<QLineF> frequencyLines;
    QVector<QLineF> minorLevelLines;
    QVector<QLineF> majorLevelLines;
};
