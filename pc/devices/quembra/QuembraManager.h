#pragma once

#include "core/BaseNode.h"
#include "devices/quembra/QuembraFileSenderStarter.h"
#include "devices/quembra/QuembraManagerListener.h"
#include "devices/quembra/vospa/VospaConnection.h"
#include "devices/quembra/vospa/VospaConnectionManager.h"
#include "devices/quembra/vospa/VospaUID.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <map>
#include <memory>
#include <vector>

namespace zok {

class QuembraDevice;
class VospaClock;

// The owner of the Quembra amplifiers, one per process on the GUI thread, with the
// Vospa discovery that finds them. Every newly discovered device id becomes a
// device that runs its handshake; the ones that finish it are announced to the
// listeners. A device whose firmware is upgraded or whose device-init file is
// written leaves service and is forgotten once discovery still sees it a grace
// time after the operation ended; the next sighting then makes a fresh device.
//
// Discovery asks the protocol's multicast group on every interface unless the
// setting "vospa/targets" names unicast targets ("host:port", separated by
// commas); then one loopback socket on "vospa/bindPort" (default the CoAP port)
// asks each of them, and no group is joined.
class QuembraManager : public QObject, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    // How long after a firmware upgrade, and after a device-init transfer, a device
    // id stays taken by the old device object. Protocol time of discovery's clock.
    static constexpr qint64 upgradeGraceMs = 40000;
    static constexpr qint64 deviceInitGraceMs = 8000;
    // The amplifier restarts this much after its device-init file was written.
    static constexpr int deviceInitRebootDelayMs = 3000;

    // Created on first use, under a lock; discovery is configured from the
    // settings then.
    static QuembraManager* instance();
    static QuembraManager* existingInstance();
    // Tests start afresh with it.
    static void deleteInstance();

    // The program uses instance(); tests make their own with their discovery.
    explicit QuembraManager(const VospaDiscoveryConfig& config);
    ~QuembraManager() override;

    VospaConnectionManager& discovery() { return *discovery_; }

    // Each listener once.
    void addListener(QuembraManagerListener* listener);
    void removeListener(QuembraManagerListener* listener);

    // The program's network connect: every listener hears devicesReset().
    void networkStarted();
    // Stops discovery, which closes every connection; every listener hears
    // devicesRemoved() and then deviceRemoved() for each device, which goes away
    // through the event loop.
    void networkDisconnect();

    // The announced devices in id order.
    std::vector<QuembraDevice*> devices();
    // The devices taken out of service by an upgrade or a device-init transfer, in
    // the order they left. GUI thread.
    std::vector<QuembraDevice*> updatingDevices() const;
    // An announced device, or one taken out of service by an upgrade; null for none.
    QuembraDevice* deviceByUid(const QByteArray& uid);
    // From the colon hex text; the null id gives null.
    QuembraDevice* deviceByUid(const QString& uid);
    // Out of the announced devices, else out of the handshaking ones; null when in
    // neither. The caller owns it from then on.
    QuembraDevice* takeDevice(const vospa::UID& uid, bool stopListening);

    void nodeChanged(const node::BaseNode::Notice& notice) override;

public slots:
    void onDeviceDiscoveryAdded(zok::vospa::UID uid, QDateTime tm);
    void onDeviceDiscoveryUpdated(zok::vospa::UID uid, QDateTime tm);
    void onDeviceConnectionChanged(zok::VospaConnection::State state);
    void onDeviceHandshakeCompleted();
    void onFirmwareUpgradeFinished(int result);
    void onFirmwareUpgradeStarted();
    void onDeviceInitTransferFinished(int result);
    void onDeviceInitTransferStarted();

private:
    struct UpgradeEntry
    {
        QuembraDevice* device = nullptr;
        // On discovery's clock; 0 while the operation runs.
        qint64 stamp = 0;
        bool longGrace = true;
    };

    // Each map under its own mutex, never both at once.
    bool isReadyOrPending(const vospa::UID& uid);
    void createDevice(const vospa::UID& uid);
    // True when an upgrade entry holds the id; an entry past its grace time is
    // removed and its device deleted.
    bool checkUpgradeList(const vospa::UID& uid);
    void takeOutOfService(QuembraDevice* device, bool longGrace);
    UpgradeEntry* upgradeEntryOf(const QuembraDevice* device);
    // Ends the device's use of its connection, tells the listeners and deletes it.
    void discard(QuembraDevice* device);
    QuembraDevice* senderDevice() const;
    std::vector<QuembraManagerListener*> listenersCopy() const;
    qint64 now() const;

    std::unique_ptr<VospaConnectionManager> discovery_;
    std::map<vospa::UID, QuembraDevice*> ready_;
    std::vector<QuembraManagerListener*> listeners_;
    QMutex readyMutex_;
    std::map<vospa::UID, QuembraDevice*> pending_;
    QMutex pendingMutex_;
    std::vector<UpgradeEntry> upgrades_;
    // Finished their handshake yet not announced: another maker outside internal mode.
    std::map<vospa::UID, QuembraDevice*> others_;
    const VospaClock* clock_;
    QuembraFileSenderStarter fileSenders_;
};

} // namespace zok
