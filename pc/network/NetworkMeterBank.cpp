/*
 * Lays meters out in a row and, in a grouped bank, keeps each routed output inside the box of its
 * input. meterList finds a meter whether or not a group holds it, while the positions in a grouped
 * row come from groupList. Input meters go in first through addMeter, since each founds the group
 * that addGroupedMeter and moveMeterToGroup look up by index. After a change inside a group,
 * slotChildResized places the groups again and emits sigResized when the total width differs.
 */
#include "network/NetworkMeterBank.h"

#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterColours.h"
#include "network/NetworkMeterGroup.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace zok {

namespace {

// The kind is tested as well as the index because the founding input can share its index with an
// output. On false, found is left untouched.
bool holdsOutput(const NetworkMeterGroup* group, int channelIndex, NetworkLabelledMeter** found)
{
    for (NetworkLabelledMeter* meter : group->meters()) {
        const AudioChannelInfo channel = meter->bar()->channel();
        if (channel.kind() == AudioChannelInfo::Output && channel.index() == channelIndex) {
            *found = meter;
            return true;
        }
    }
    return false;
}

} // namespace

NetworkMeterBank::NetworkMeterBank(double y, double height, bool grouped, QGraphicsItem* parent)
    : NetworkChildItem(parent), box(0, y, 0, height), grouped(grouped)
{
}

void NetworkMeterBank::setWidth(double width)
{
    prepareGeometryChange();
    box.setWidth(width);
    update();
}

void NetworkMeterBank::addMeter(NetworkLabelledMeter* meter)
{
    if (!grouped) {
        meter->bar()->setInactive(offline);
        meter->setParentItem(this);
        meter->setPos(box.width(), box.y());
        meterList.push_back(meter);
        setWidth(box.width() + meter->boundingRect().width());
        return;
    }
    const AudioChannelInfo channel = meter->bar()->channel();
    if (channel.kind() != AudioChannelInfo::Input)
        return;
    // The group takes the meter's size plus its edge: a meter 40 wide gives a box of 43 and, with
    // the margin of boundingRect, a step of 45 to the next group.
    auto* group = new NetworkMeterGroup(channel, meter->boundingRect(), this);
    group->addMeter(meter);
    connect(group, &NetworkMeterGroup::sigResized, this, &NetworkMeterBank::slotChildResized);
    group->setPos(box.width(), box.y());
    groupList.push_back(group);
    meterList.push_back(meter);
    setWidth(box.width() + group->boundingRect().width());
}

void NetworkMeterBank::addWidth(int width)
{
    setWidth(box.width() + width);
}

void NetworkMeterBank::setOffline(bool on)
{
    offline = on;
    for (NetworkLabelledMeter* meter : meterList)
        meter->bar()->setInactive(on);
}

NetworkLabelledMeter* NetworkMeterBank::findMeter(AudioChannelInfo channel) const
{
    for (NetworkLabelledMeter* meter : meterList) {
        const AudioChannelInfo own = meter->bar()->channel();
        if (own.kind() == channel.kind() && own.index() == channel.index())
            return meter;
    }
    return nullptr;
}

NetworkMeterGroup* NetworkMeterBank::groupOf(int groupKey) const
{
    for (NetworkMeterGroup* group : groupList)
        if (group->key().index() == groupKey)
            return group;
    return nullptr;
}

// Without a matching group the meter becomes a hidden child of the bank, still in meterList, so
// moveMeterToGroup can find it later.
void NetworkMeterBank::addGroupedMeter(NetworkLabelledMeter* meter, int groupKey)
{
    meter->bar()->setInactive(offline);
    meterList.push_back(meter);
    if (NetworkMeterGroup* group = groupOf(groupKey)) {
        group->addMeter(meter);
    } else {
        meter->setParentItem(this);
        meter->setVisible(false);
    }
    slotChildResized();
}

// Gives group and meter when a group holds the output, null and the meter when it stands in none,
// and null for both when the bank has no such output.
NetworkMeterGroup* NetworkMeterBank::groupHolding(int channelIndex, NetworkLabelledMeter** meter) const
{
    for (NetworkMeterGroup* group : groupList)
        if (holdsOutput(group, channelIndex, meter))
            return group;
    *meter = findMeter(AudioChannelInfo::output(channelIndex));
    return nullptr;
}

void NetworkMeterBank::moveMeterToGroup(int channelIndex, int groupKey)
{
    NetworkMeterGroup* target = groupOf(groupKey);
    NetworkLabelledMeter* meter = nullptr;
    NetworkMeterGroup* source = groupHolding(channelIndex, &meter);
    if (!target || !meter || source == target)
        return;
    // takeMeter leaves a gap, which relayout closes; its result can be ignored because
    // slotChildResized below measures the groups again.
    if (source) {
        source->takeMeter(meter);
        source->relayout();
    } else {
        // It stood in no group, hidden for that alone; a bridged one stays as it is.
        meter->setVisible(true);
    }
    target->addMeter(meter);
    slotChildResized();
}

void NetworkMeterBank::ungroupMeter(int channelIndex)
{
    NetworkLabelledMeter* meter = nullptr;
    NetworkMeterGroup* source = groupHolding(channelIndex, &meter);
    if (!source)
        return;
    source->takeMeter(meter);
    source->relayout();
    // The meter leaves the group's item tree, then hides, as it has no place in the row; meterList
    // keeps it for a later move.
    meter->setParentItem(this);
    meter->setVisible(false);
    slotChildResized();
}

void NetworkMeterBank::setReductionAt(const std::vector<NetworkLabelledMeter*>& meters, double value, int index)
{
    if (index < 0 || index >= int(meters.size()) || !meters[std::size_t(index)])
        return;
    meters[std::size_t(index)]->setReduction(value);
}

// relayout returns whether the width changed and emits nothing, so the groups' sigResized does not
// call back in here. Groups 45 and 85 wide land at 0 and 45, making the bank 130 wide.
void NetworkMeterBank::slotChildResized()
{
    double x = 0;
    for (NetworkMeterGroup* group : groupList) {
        if (!group->isVisibleTo(this))
            continue;
        group->setPos(x, box.y());
        group->relayout();
        x += group->boundingRect().width();
    }
    // The groups are already placed by now, so a move that leaves the total unchanged still shows,
    // only without a signal.
    if (x == box.width())
        return;
    setWidth(x);
    emit sigResized();
}

NetworkLabelledMeter* NetworkMeterBank::meterAt(int position) const
{
    if (position < 0 || position >= int(meterList.size()))
        return nullptr;
    return meterList[std::size_t(position)];
}

NetworkLabelledMeter* NetworkMeterBank::meterAt(int index)
{
    // as_const picks the const overload; without it this method would call itself without end.
    return std::as_const(*this).meterAt(index);
}

void NetworkMeterBank::selectScale(const QString& unit)
{
    for (NetworkLabelledMeter* meter : meterList)
        meter->selectSettingsByUnit(unit);
}

AudioLabelledMeterI* NetworkMeterBank::meterForChannel(uint32_t channelKey)
{
    AudioChannelInfo channel;
    channel.bits = channelKey;
    return findMeter(channel);
}

void NetworkMeterBank::bridge(uint32_t inputKey, int span)
{
    AudioChannelInfo channel;
    channel.bits = inputKey;
    if (channel.kind() != AudioChannelInfo::Input)
        return;
    if (NetworkLabelledMeter* meter = findMeter(channel))
        meter->setBridgeMode(span);
}

QRectF NetworkMeterBank::boundingRect() const
{
    return box.adjusted(-1, -1, 1, 1);
}

void NetworkMeterBank::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (meterList.size() < 2)
        return;
    painter->setPen(QPen(networkMeterColours().inactiveScaleText, 1));
    const int top = int(box.y());
    const int bottom = int(box.y() + box.height() - 1);
    // A line marks each later meter's left edge, and a second one the right end of its neighbour
    // when addWidth left a gap: a meter 40 wide at 0, then a gap of 10, gives lines at 50 and 40.
    // Groups draw their own edges.
    if (groupList.empty()) {
        for (std::size_t i = 1; i < meterList.size(); ++i) {
            const NetworkLabelledMeter* before = meterList[i - 1];
            const int left = int(meterList[i]->x());
            painter->drawLine(left, top, left, bottom);
            const int end = int(before->x() + before->boundingRect().width());
            if (left > end)
                painter->drawLine(end, top, end, bottom);
        }
    }
    painter->drawLine(int(box.x() + 1), top, int(box.x() + box.width() - 1), top);
}

} // namespace zok
