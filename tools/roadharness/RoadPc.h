#pragma once

#include <QSharedPointer>
#include <QString>

namespace zok {

class DanteDeviceSpecificsLosk;
class DanteManager;

namespace road {

// The name the road's loudspeaker has on the network.
const char loudspeakerName[] = "Loudspeaker-1";

// The PC program on the road's hub: the manager connected under the PC
// name, the device found with its specifics.
class RoadPc
{
public:
    // The hub as "address:port".
    RoadPc(const QString& pcName, const QString& hub);
    ~RoadPc();
    RoadPc(const RoadPc&) = delete;
    RoadPc& operator=(const RoadPc&) = delete;

    // Waits, serving the event loop, until the loudspeaker is listed with
    // Losk specifics whose dictionary is loaded; null when it was not listed
    // with Losk specifics in time. The specifics are held, so the workers
    // given them outlive the device's record.
    QSharedPointer<DanteDeviceSpecificsLosk> waitForLoudspeaker(int timeoutMs);

    DanteManager* manager = nullptr;
};

} // namespace road
} // namespace zok
