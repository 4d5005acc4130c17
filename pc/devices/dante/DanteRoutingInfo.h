#pragma once

#include "core/BaseNode.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <utility>
#include <vector>

namespace zok {

// One transmit flow of a device as the routing worker reads it from the kit.
class DanteRoutingTxFlow : public node::BaseNode
{
public:
    DanteRoutingTxFlow() = default;
    DanteRoutingTxFlow(const DanteRoutingTxFlow& other);
    ~DanteRoutingTxFlow() override;

    quint32 id = 0;
    bool multicast = false;
    // The remaining figures of the kit's flow query, in its order.
    std::array<quint32, 4> values = {};
    // The flow's name, then the kit's second flow text.
    std::array<QString, 2> texts;
    // The transmit channel id of each slot.
    std::vector<quint32> slotChannels;
    std::vector<std::pair<quint32, quint32>> destinations;

    bool equals(const DanteRoutingTxFlow& other) const;
    std::string typeName() const override;
};

// A device's routing figures and its transmit flows.
class DanteRoutingInfo : public node::BaseNode
{
public:
    DanteRoutingInfo() = default;
    DanteRoutingInfo(const DanteRoutingInfo& other);
    ~DanteRoutingInfo() override;

    quint32 protocolVersion = 0;
    quint32 rxLatency = 0;
    quint32 rxLatencyMax = 0;
    // Filled by the routing worker from its kit query; not shown in dumps.
    quint32 fourthValue = 0;
    quint32 rxFramesPerPacket = 0;
    quint32 rxFramesPerPacketMin = 0;
    quint32 txLatency = 0;
    quint32 txLatencyMin = 0;
    quint32 txFramesPerPacket = 0;
    // Filled by the routing worker from its kit query; not shown in dumps.
    quint32 tenthValue = 0;
    std::vector<DanteRoutingTxFlow> flows;
    quint32 statusFlags = 0;

    bool equals(const DanteRoutingInfo& other) const;
    // Field by field, each changed figure announcing a change of this record;
    // a changed flow list is taken whole with one announcement.
    bool assignFrom(const DanteRoutingInfo& other);
    QString dumpText() const;

    std::string typeName() const override;
    void copyFrom(const node::BaseNode& other) override;
};

} // namespace zok
