#include "devices/dante/DanteRoutingWorker.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteRoutingInfo.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/DanteTxChannel.h"

#include <memory>

namespace zok {
namespace danterouting {

namespace {

void takeTxChannels(dr_device* device, DanteDevice& snapshot)
{
    std::vector<std::unique_ptr<DanteTxChannel>> owned;
    std::vector<DanteTxChannel*> channels;
    const uint16_t count = dr_device_txchannel_count(device);
    for (uint16_t index = 0; index < count; ++index) {
        dr_txchannel* source = dr_device_txchannel_at(device, index);
        owned.push_back(std::make_unique<DanteTxChannel>());
        DanteTxChannel* channel = owned.back().get();
        channel->id = dr_txchannel_get_id(source);
        channel->name = QString::fromUtf8(dr_txchannel_get_name(source));
        channel->sampleRate = dr_txchannel_get_sample_rate(source);
        uint32_t muted = 0, enabled = 0, stale = 0;
        dr_txchannel_get_flags(source, &muted, &enabled, &stale);
        channel->muted = muted == 1;
        channel->enabled = enabled == 1;
        channel->stale = stale == 1;
        const uint16_t labels = dr_txchannel_label_count(source);
        for (uint16_t label = 0; label < labels; ++label)
            channel->appendLabel(new DanteLabel(QString::fromUtf8(dr_txchannel_label_at(source, label))));
        channels.push_back(channel);
    }
    snapshot.setTxChannels(channels);
}

void takeRxChannels(dr_device* device, DanteDevice& snapshot)
{
    if (dr_device_get_state(device) != DR_DEVICE_STATE_ACTIVE)
        return;
    std::vector<std::unique_ptr<DanteRxChannel>> owned;
    std::vector<DanteRxChannel*> channels;
    const uint16_t count = dr_device_rxchannel_count(device);
    for (uint16_t index = 0; index < count; ++index) {
        dr_rxchannel* source = dr_device_rxchannel_at(device, index);
        owned.push_back(std::make_unique<DanteRxChannel>());
        DanteRxChannel* channel = owned.back().get();
        channel->id = dr_rxchannel_get_id(source);
        channel->name = QString::fromUtf8(dr_rxchannel_get_name(source));
        channel->sampleRate = dr_rxchannel_get_sample_rate(source);
        channel->subscribedChannel = QString::fromUtf8(dr_rxchannel_get_subscribed_channel(source));
        channel->subscribedDevice = QString::fromUtf8(dr_rxchannel_get_subscribed_device(source));
        channel->subscriptionLatency = dr_rxchannel_get_latency(source);
        channel->subscriptionStatus = dr_rxchannel_get_status(source);
        uint32_t muted = 0, selfSubscribed = 0, stale = 0;
        dr_rxchannel_get_flags(source, &muted, &selfSubscribed, &stale);
        channel->muted = muted == 1;
        channel->selfSubscribed = selfSubscribed == 1;
        channel->stale = stale == 1;
        channels.push_back(channel);
    }
    snapshot.setRxChannels(channels);
}

void takeRoutingInfo(dr_device* device, DanteDevice& snapshot)
{
    DanteRoutingInfo info;
    dr_device_properties properties{};
    if (dr_device_get_properties(device, &properties) == AUD_RESULT_OK) {
        info.protocolVersion = properties.protocol;
        info.rxLatency = properties.rxLatency;
        info.rxLatencyMax = properties.rxLatencyMax;
        info.rxFramesPerPacket = properties.rxFramesPerPacket;
        info.txLatency = properties.txLatency;
        info.txLatencyMin = properties.txLatencyMin;
        info.txFramesPerPacket = properties.txFramesPerPacket;
        info.statusFlags = properties.status;
    }
    const uint16_t count = dr_device_txflow_count(device);
    for (uint16_t index = 0; index < count; ++index) {
        dr_txflow_info read{};
        if (dr_device_txflow_read(device, index, &read) != AUD_RESULT_OK)
            break;
        DanteRoutingTxFlow flow;
        flow.id = read.id;
        flow.multicast = read.multicast;
        flow.texts[0] = QString::fromUtf8(read.name, int(qstrnlen(read.name, sizeof read.name)));
        flow.slotChannels.assign(read.slotChannels, read.slotChannels + read.slotCount);
        for (uint32_t address = 0; address < read.addressCount; ++address)
            flow.destinations.emplace_back(read.addresses[address], read.ports[address]);
        info.flows.push_back(flow);
    }
    snapshot.setRoutingInfo(info);
}

} // namespace

void fillSnapshotFromRouting(dr_device* device, DanteDevice& snapshot)
{
    snapshot.setName(QString::fromUtf8(dr_device_get_name(device)));
    takeTxChannels(device, snapshot);
    takeRxChannels(device, snapshot);
    takeRoutingInfo(device, snapshot);
}

} // namespace danterouting
} // namespace zok
