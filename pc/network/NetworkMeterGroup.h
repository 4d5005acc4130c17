#pragma once

#include "devices/processor/services/AudioChannelInfo.h"
#include "network/NetworkChildItem.h"

#include <QObject>

#include <vector>

namespace zok {

class NetworkLabelledMeter;

// The box of one zone input's meter followed by the output meters routed from it,
// kept in channel order (kind, then index). Its width follows the visible meters.
class NetworkMeterGroup : public QObject, public NetworkChildItem, public BoundsUpdater
{
    Q_OBJECT

public:
    // The rectangle is the founding meter's; the group adds its right edge.
    NetworkMeterGroup(AudioChannelInfo key, const QRectF& meterRect, QGraphicsItem* parent = nullptr);

    AudioChannelInfo key() const { return groupKey; }
    const QRectF& rect() const { return box; }
    const std::vector<NetworkLabelledMeter*>& meters() const { return members; }
    void addMeter(NetworkLabelledMeter* meter);
    // Takes the meter out without laying the others out again.
    bool takeMeter(NetworkLabelledMeter* meter);
    // Places the visible meters side by side; whether the width changed.
    bool relayout();

    void updateBounds() override { relayout(); }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The room right of the meters, where the group draws its edge.
    static constexpr double edgeWidth = 3.0;

public slots:
    void slotChildResized();

signals:
    void sigResized();

private:
    AudioChannelInfo groupKey;
    QRectF box;
    std::vector<NetworkLabelledMeter*> members;
};

} // namespace zok
