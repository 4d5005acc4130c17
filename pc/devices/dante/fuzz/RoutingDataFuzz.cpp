// What a device's routing reaches the PC as: the routing data the kit
// reads from the network (channels, subscriptions and flows), then a
// routing status message applied to the device that data describes, and
// the snapshot the worker takes of it. The first two bytes give the length
// of the routing data, big-endian; the status body follows it.

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteRoutingWorker.h"
#include "platform/dante/DanteRoutingInternal.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t dataSize = std::min<size_t>(size - 2, size_t(data[0]) << 8 | data[1]);
    const uint8_t* routingBytes = data + 2;
    const uint8_t* noticeBytes = routingBytes + dataSize;
    const int noticeSize = int(size - 2 - dataSize);

    dr_routing_data routing;
    dr_devices devices;
    dr_device device;
    device.devices = &devices;
    device.name = "Fuzzed";
    device.state = DR_DEVICE_STATE_ACTIVE;
    if (dr_routing_data_parse(routingBytes, dataSize, &routing)) {
        device.properties = routing.properties;
        device.txChannels = routing.txChannels;
        device.rxChannels = routing.rxChannels;
        for (dr_rxchannel& channel : device.rxChannels)
            channel.device = &device;
        device.flows = routing.flows;
    }
    zok::danterouting::applyRoutingNotice(&device, zok::danterouting::parseRoutingNotice(noticeBytes, noticeSize));
    zok::DanteDevice snapshot{QString(), QString(), QString()};
    zok::danterouting::fillSnapshotFromRouting(&device, snapshot);
    return 0;
}
