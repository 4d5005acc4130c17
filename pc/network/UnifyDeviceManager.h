#pragma once

#include "devices/dante/DanteManagerListener.h"
#include "devices/quembra/QuembraManagerListener.h"
#include "devices/tarix/TarixManagerListener.h"

#include <QObject>

#include <set>
#include <vector>

namespace zok {

class DanteDevice;
class QuembraDevice;
class TarixDevice;
class UnifyProcessorComms;

// Decides which live devices take part in unifying and hands each of them once to
// the dialog that owns it: the Tovra family's Dante modules and, in internal mode,
// the KVQ7126's; every Tarix processor; in internal mode the KVQ7126 amplifiers
// with a valid Dante record. Lives exactly as long as its dialog.
class UnifyDeviceManager : public QObject,
                           public DanteManagerListener,
                           public TarixManagerListener,
                           public QuembraManagerListener
{
    Q_OBJECT

public:
    explicit UnifyDeviceManager(UnifyProcessorComms* dialog);
    ~UnifyDeviceManager() override;

    // Registers with the managers and replays the devices they hold already.
    void start();

    // Whether the Dante device is a Dante interface to unify with.
    static bool isDanteCandidate(const DanteDevice* device);

    void danteStopped() override;
    void danteStarted() override {}
    void deviceAdded(DanteDevice* device) override;
    void deviceRemoved(DanteDevice* device) override;
    void deviceChanged(DanteDevice* device) override;

    void stopped() override;
    void started() override;
    void deviceAdded(TarixDevice* device) override;
    void deviceRemoved(TarixDevice* device) override;
    void deviceChanged(TarixDevice* device) override;

    void devicesRemoved() override;
    void devicesReset() override;
    void deviceAdded(QuembraDevice* device) override;
    void deviceRemoved(QuembraDevice* device) override;
    void deviceChanged(QuembraDevice* device) override;

private:
    UnifyProcessorComms* dialog;
    std::set<DanteDevice*> danteDevices;
    std::set<TarixDevice*> tarixDevices;
    std::vector<QuembraDevice*> quembraDevices;
};

} // namespace zok
