#pragma once

#include "conmon/ConMonClient.h"
#include "devices/dante/DanteManager.h"
#include "platform/dante/DanteKit.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace zok {

class DanteDevice;

// The manager worker's routing: one routing device per live device, at
// most one kit request of each in flight, the queued subscription and
// multicast-flow tasks, and a type-2 message for every change of a routing
// device. Everything here runs on the ConMon thread.
namespace danterouting {

// What a routing status message asks to be read again: the channel
// numbers its bitmap names (type 257 transmit, 258 receive) and the
// components, one bit each.
struct RoutingNotice
{
    quint16 type = 0;
    std::vector<quint32> channels;
    quint32 components = 0;
};

// Reads an Audinate status body; a bitmap is read only as far as the body
// holds it.
RoutingNotice parseRoutingNotice(const quint8* body, int size);

// The type-2 change flags for the kit's change bits.
quint32 routingChangeFlags(quint32 kitChanges);

void routingTick(CmcContext* context, dr_devices* routing);
void closeRoutingDevices(CmcContext* context, dr_devices* routing);
void routingDeviceChanged(dr_device* device, uint32_t changes);
void requestCompleted(dr_device* device, dr_request_id request, aud_result result);
// Marks stale what the notice names of the device's channels and
// components.
void applyRoutingNotice(dr_device* device, const RoutingNotice& notice);
// Marks stale what the status message of the sender names, when the
// sender is open; channel numbers the device does not have are passed over.
void applyRoutingChangeNotice(DanteManager::PrivateImpl* worker, const QString& sender, const quint8* body,
                              int size);
void fillSnapshotFromRouting(dr_device* device, DanteDevice& snapshot);

} // namespace danterouting
} // namespace zok
