#include "devices/dante/DanteRoutingInfo.h"

#include "devices/dante/DanteDumpText.h"
#include "devices/dante/DanteRecordFields.h"

namespace zok {

namespace {

bool sameFlows(const std::vector<DanteRoutingTxFlow>& first, const std::vector<DanteRoutingTxFlow>& second)
{
    if (first.size() != second.size())
        return false;
    for (size_t index = 0; index < first.size(); ++index)
        if (!first[index].equals(second[index]))
            return false;
    return true;
}

} // namespace

DanteRoutingTxFlow::DanteRoutingTxFlow(const DanteRoutingTxFlow& other)
    : BaseNode(other)
    , id(other.id)
    , multicast(other.multicast)
    , values(other.values)
    , texts(other.texts)
    , slotChannels(other.slotChannels)
    , destinations(other.destinations)
{
}

DanteRoutingTxFlow::~DanteRoutingTxFlow()
{
    beginDestruction();
    notifyRemoved();
}

bool DanteRoutingTxFlow::equals(const DanteRoutingTxFlow& other) const
{
    return id == other.id && multicast == other.multicast && values == other.values && texts == other.texts
           && slotChannels == other.slotChannels && destinations == other.destinations;
}

std::string DanteRoutingTxFlow::typeName() const
{
    return "DanteRoutingTxFlow";
}

DanteRoutingInfo::DanteRoutingInfo(const DanteRoutingInfo& other)
    : BaseNode(other)
    , protocolVersion(other.protocolVersion)
    , rxLatency(other.rxLatency)
    , rxLatencyMax(other.rxLatencyMax)
    , fourthValue(other.fourthValue)
    , rxFramesPerPacket(other.rxFramesPerPacket)
    , rxFramesPerPacketMin(other.rxFramesPerPacketMin)
    , txLatency(other.txLatency)
    , txLatencyMin(other.txLatencyMin)
    , txFramesPerPacket(other.txFramesPerPacket)
    , tenthValue(other.tenthValue)
    , flows(other.flows)
    , statusFlags(other.statusFlags)
{
}

DanteRoutingInfo::~DanteRoutingInfo()
{
    beginDestruction();
    notifyRemoved();
}

bool DanteRoutingInfo::equals(const DanteRoutingInfo& other) const
{
    return protocolVersion == other.protocolVersion && rxLatency == other.rxLatency
           && rxLatencyMax == other.rxLatencyMax && fourthValue == other.fourthValue
           && rxFramesPerPacket == other.rxFramesPerPacket && rxFramesPerPacketMin == other.rxFramesPerPacketMin
           && txLatency == other.txLatency && txLatencyMin == other.txLatencyMin
           && txFramesPerPacket == other.txFramesPerPacket && tenthValue == other.tenthValue
           && statusFlags == other.statusFlags && sameFlows(flows, other.flows);
}

bool DanteRoutingInfo::assignFrom(const DanteRoutingInfo& other)
{
    bool changed = assignAnnounced(*this, protocolVersion, other.protocolVersion);
    changed |= assignAnnounced(*this, rxLatency, other.rxLatency);
    changed |= assignAnnounced(*this, rxLatencyMax, other.rxLatencyMax);
    changed |= assignAnnounced(*this, fourthValue, other.fourthValue);
    changed |= assignAnnounced(*this, rxFramesPerPacket, other.rxFramesPerPacket);
    changed |= assignAnnounced(*this, rxFramesPerPacketMin, other.rxFramesPerPacketMin);
    changed |= assignAnnounced(*this, txLatency, other.txLatency);
    changed |= assignAnnounced(*this, txLatencyMin, other.txLatencyMin);
    changed |= assignAnnounced(*this, txFramesPerPacket, other.txFramesPerPacket);
    changed |= assignAnnounced(*this, tenthValue, other.tenthValue);
    if (!sameFlows(flows, other.flows)) {
        flows.clear();
        flows.reserve(other.flows.size());
        for (const DanteRoutingTxFlow& flow : other.flows)
            flows.emplace_back(flow);
        notifyChanged(false, true);
        changed = true;
    }
    changed |= assignAnnounced(*this, statusFlags, other.statusFlags);
    return changed;
}

QString DanteRoutingInfo::dumpText() const
{
    return QStringLiteral("DanteRoutingInfo\n proto ver: %1\n rxlat    : %2\n rxlat max: %3\n"
                          " rx fpp   : %4\n rx fppmin: %5\n txlat    : %6\n txlat min: %7\n"
                          " tx fpp   : %8\n stat flgs: %9\n")
        .arg(QString::number(protocolVersion), QString::number(rxLatency), QString::number(rxLatencyMax),
             QString::number(rxFramesPerPacket), QString::number(rxFramesPerPacketMin), QString::number(txLatency),
             QString::number(txLatencyMin), QString::number(txFramesPerPacket), QString::number(statusFlags));
}

std::string DanteRoutingInfo::typeName() const
{
    return "DanteRoutingInfo";
}

void DanteRoutingInfo::copyFrom(const node::BaseNode& other)
{
    BaseNode::copyFrom(other);
    if (const auto* info = dynamic_cast<const DanteRoutingInfo*>(&other))
        assignFrom(*info);
}

} // namespace zok
