/*
 * Keeps a sorted row of meters in a box as wide as the visible ones plus the edge. addMeter and
 * slotChildResized run relayout and emit sigResized when the width changed. takeMeter and a direct
 * relayout emit nothing, so their caller must lay out what surrounds the group.
 */
#include "network/NetworkMeterGroup.h"

#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterColours.h"

#include <QPainter>

#include <algorithm>

namespace zok {

namespace {

constexpr double edgePenWidth = 3.0;

bool comesAfter(const NetworkLabelledMeter* meter, AudioChannelInfo channel)
{
    const AudioChannelInfo other = meter->bar()->channel();
    return other.kind() > channel.kind() || (other.kind() == channel.kind() && other.index() > channel.index());
}

} // namespace

NetworkMeterGroup::NetworkMeterGroup(AudioChannelInfo key, const QRectF& meterRect, QGraphicsItem* parent)
    : NetworkChildItem(parent), groupKey(key), box(meterRect.adjusted(0, 0, edgeWidth, 0))
{
}

void NetworkMeterGroup::addMeter(NetworkLabelledMeter* meter)
{
    meter->setParentItem(this);
    const AudioChannelInfo channel = meter->bar()->channel();
    // Finds the first member that sorts later, so output 3 lands between 2 and 5; an equal channel
    // goes behind the one already there.
    const auto place = std::find_if(members.begin(), members.end(),
                                    [channel](const NetworkLabelledMeter* other) { return comesAfter(other, channel); });
    members.insert(place, meter);
    connect(meter, &NetworkLabelledMeter::sigResized, this, &NetworkMeterGroup::slotChildResized);
    if (relayout())
        emit sigResized();
}

bool NetworkMeterGroup::takeMeter(NetworkLabelledMeter* meter)
{
    const auto found = std::find(members.begin(), members.end(), meter);
    if (found == members.end())
        return false;
    members.erase(found);
    // Without this the meter's later resizes would still lay out the group it has left. It stays a
    // child item until the caller gives it another parent.
    disconnect(meter, nullptr, this, nullptr);
    return true;
}

bool NetworkMeterGroup::relayout()
{
    double x = 0;
    for (NetworkLabelledMeter* meter : members) {
        // isVisibleTo ignores a hidden group or bank, so the width is right before they are shown.
        // Meters 40 and 30 wide stand at 0 and 40 in a box of 73; with the second hidden it is 43.
        if (!meter->isVisibleTo(this))
            continue;
        meter->setPos(x, 0);
        x += meter->boundingRect().width();
    }
    const double width = x + edgeWidth;
    const bool changed = width != box.width();
    if (changed) {
        prepareGeometryChange();
        box.setWidth(width);
    }
    update();
    return changed;
}

void NetworkMeterGroup::slotChildResized()
{
    if (relayout())
        emit sigResized();
}

QRectF NetworkMeterGroup::boundingRect() const
{
    return box.adjusted(-1, -1, 1, 1);
}

void NetworkMeterGroup::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const NetworkMeterColours& colours = networkMeterColours();
    // The pen, 3 wide and centred here, reaches half a unit past the box, inside the margin of
    // boundingRect.
    const double edge = box.x() + box.width() - 1;
    painter->setPen(QPen(colours.inactiveScaleText, edgePenWidth));
    painter->drawLine(QPointF(edge, box.top()), QPointF(edge, box.bottom()));
    if (members.empty())
        return;
    // Between the zone input and the outputs it feeds.
    const double split = members.front()->boundingRect().width();
    painter->setPen(QPen(colours.inactiveBackground, 1));
    painter->drawLine(QPointF(split, box.top()), QPointF(split, box.bottom()));
}

} // namespace zok
