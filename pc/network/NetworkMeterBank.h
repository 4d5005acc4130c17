#pragma once

#include "devices/processor/services/AudioChannelInfo.h"
#include "network/NetworkChildItem.h"
#include "network/NetworkLabelledMeter.h"
#include "panels/services/AudioMeterBankI.h"

#include <QObject>

#include <vector>

namespace zok {

class NetworkMeterGroup;

// The row of a processor item's input and output meters, side by side; grouped, the
// row holds one box per zone input with the outputs routed from it. While offline
// every meter shows the inactive colours.
class NetworkMeterBank : public QObject, public NetworkChildItem, public BoundsUpdater, public AudioMeterBankI
{
    Q_OBJECT

public:
    NetworkMeterBank(double y, double height, bool grouped, QGraphicsItem* parent = nullptr);

    // A grouped bank takes only input meters here, each founding its group.
    void addMeter(NetworkLabelledMeter* meter);
    // Leaves a gap before the next meter.
    void addWidth(int width);
    void setOffline(bool offline);
    bool isOffline() const { return offline; }
    bool isGrouped() const { return grouped; }
    const QRectF& rect() const { return box; }
    // Kind and index must both match.
    NetworkLabelledMeter* findMeter(AudioChannelInfo channel) const;
    // A grouped bank's output meter, into the group of the zone of that index; with
    // no such group it joins none and stays hidden.
    void addGroupedMeter(NetworkLabelledMeter* meter, int groupKey);
    // Moves the output meter of that index from the group holding it, or from none,
    // into the group of that key; nothing when there is no such group.
    void moveMeterToGroup(int channelIndex, int groupKey);
    // Takes the output meter of that index out of its group: it joins none and hides.
    void ungroupMeter(int channelIndex);
    // The group of the zone of that index; null without one.
    NetworkMeterGroup* groupOf(int groupKey) const;
    const std::vector<NetworkLabelledMeter*>& meters() const { return meterList; }
    // By position in the bank; null out of range.
    NetworkLabelledMeter* meterAt(int position) const;
    const std::vector<NetworkMeterGroup*>& groups() const { return groupList; }
    // The Quembra output mode the bank follows; -1 for none.
    int routingParameterId = -1;
    // Ignores an index out of range and an empty slot.
    static void setReductionAt(const std::vector<NetworkLabelledMeter*>& meters, double value, int index);

    NetworkLabelledMeter* meterAt(int index) override;
    void selectScale(const QString& unit) override;
    AudioLabelledMeterI* meterForChannel(uint32_t channelKey) override;
    void bridge(uint32_t inputKey, int span) override;

    void updateBounds() override { slotChildResized(); }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

public slots:
    // Closes up the groups around hidden meters; sigResized when the width changed.
    void slotChildResized();

signals:
    void sigResized();

private:
    void setWidth(double width);
    // The group holding the output meter of that index, which it also finds when it
    // stands in none; null then.
    NetworkMeterGroup* groupHolding(int channelIndex, NetworkLabelledMeter** meter) const;

    // The width is also where the next meter or group goes.
    QRectF box;
    std::vector<NetworkLabelledMeter*> meterList;
    bool offline = true;
    bool grouped;
    std::vector<NetworkMeterGroup*> groupList;
};

} // namespace zok
