#include "platform/dante/DanteRoutingInternal.h"

#include <cstring>

namespace {

template <size_t N>
std::string textOf(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

template <typename Record>
Record recordAt(const uint8_t* body, size_t offset)
{
    Record record;
    std::memcpy(&record, body + offset, sizeof record);
    return record;
}

dr_txchannel txChannelOf(const DanteHubTxChannel& entry)
{
    dr_txchannel channel;
    channel.id = entry.id;
    channel.name = textOf(entry.name);
    channel.sampleRate = entry.sampleRate;
    const uint32_t labels = std::min<uint32_t>(entry.labelCount, DANTE_HUB_LABELS_MAX);
    for (uint32_t i = 0; i < labels; ++i)
        channel.labels.push_back(textOf(entry.labels[i]));
    return channel;
}

dr_rxchannel rxChannelOf(const DanteHubRxChannel& entry)
{
    dr_rxchannel channel;
    channel.id = entry.id;
    channel.name = textOf(entry.name);
    channel.sampleRate = entry.sampleRate;
    channel.latency = entry.latency;
    channel.status = entry.status;
    channel.muted = entry.flags[0] == 1;
    channel.selfSubscribed = entry.flags[1] == 1;
    channel.txChannel = textOf(entry.txChannel);
    channel.txDevice = textOf(entry.txDevice);
    return channel;
}

dr_routing_flow flowOf(const DanteHubTxFlow& entry)
{
    dr_routing_flow flow;
    if (entry.slotCount > DR_TXFLOW_SLOTS_MAX || entry.addressCount > DR_TXFLOW_ADDRESSES_MAX)
        return flow;
    flow.readable = true;
    dr_txflow_info& info = flow.info;
    info.id = entry.id;
    info.multicast = entry.multicast == 1;
    std::memcpy(info.name, entry.name, sizeof info.name - 1);
    info.slotCount = entry.slotCount;
    std::memcpy(info.slotChannels, entry.slotChannels, entry.slotCount * sizeof entry.slotChannels[0]);
    info.addressCount = entry.addressCount;
    std::memcpy(info.addresses, entry.addresses, entry.addressCount * sizeof entry.addresses[0]);
    std::memcpy(info.ports, entry.ports, entry.addressCount * sizeof entry.ports[0]);
    return flow;
}

} // namespace

bool dr_routing_data_parse(const uint8_t* body, size_t size, dr_routing_data* data)
{
    DanteHubRoutingData head;
    if (!body || size < sizeof head)
        return false;
    std::memcpy(&head, body, sizeof head);
    if (head.txCount > DANTE_HUB_TX_CHANNELS_MAX || head.rxCount > DANTE_HUB_RX_CHANNELS_MAX ||
        head.flowCount > DANTE_HUB_FLOWS_MAX)
        return false;
    const size_t expected = sizeof head + head.txCount * sizeof(DanteHubTxChannel) +
                            head.rxCount * sizeof(DanteHubRxChannel) + head.flowCount * sizeof(DanteHubTxFlow);
    if (size != expected)
        return false;

    dr_routing_data taken;
    taken.properties = dr_device_properties{head.protocol,  head.rxLatency,    head.rxLatencyMax,
                                            head.rxFramesPerPacket, head.txLatency, head.txLatencyMin,
                                            head.txFramesPerPacket, head.status};
    size_t offset = sizeof head;
    for (uint32_t i = 0; i < head.txCount; ++i, offset += sizeof(DanteHubTxChannel))
        taken.txChannels.push_back(txChannelOf(recordAt<DanteHubTxChannel>(body, offset)));
    for (uint32_t i = 0; i < head.rxCount; ++i, offset += sizeof(DanteHubRxChannel))
        taken.rxChannels.push_back(rxChannelOf(recordAt<DanteHubRxChannel>(body, offset)));
    for (uint32_t i = 0; i < head.flowCount; ++i, offset += sizeof(DanteHubTxFlow))
        taken.flows.push_back(flowOf(recordAt<DanteHubTxFlow>(body, offset)));
    *data = std::move(taken);
    return true;
}
