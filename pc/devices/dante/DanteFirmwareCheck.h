#pragma once

#include "core/BaseNode.h"

#include <QMutex>
#include <QObject>

#include <vector>

namespace zok {

class DanteDevice;

// Raises one signal the first time a device fails the check while the PC
// is connected.
class DanteFirmwareChecker : public QObject
{
    Q_OBJECT

signals:
    void deviceFirmwareOutOfDate();
};

// The minimum Dante module firmware of some governor-based loudspeakers,
// checked once a device's versions and specifics are known. Devices added
// before their versions wait on the watch list, heard as node listener.
class DanteManfVersionsChecking : public node::BaseNode::Listener, public DanteFirmwareChecker
{
public:
    ~DanteManfVersionsChecking() override;

    // True when the device may keep its Dante firmware.
    static bool passes(const DanteDevice& device);

    // A device the manager added (unless the check is done).
    void deviceAdded(DanteDevice* device);
    void nodeChanged(const node::BaseNode::Notice& notice) override;

    bool isDone() const { return done != 0; }
    // The network-disconnect action arms the check again.
    void rearm() { done = 0; }

private:
    void stopWatching(DanteDevice* device);
    void emitOnce();

    std::vector<DanteDevice*> watchList;
    QMutex emitMutex;
    QMutex listMutex;
    quint8 done = 0;
};

} // namespace zok
