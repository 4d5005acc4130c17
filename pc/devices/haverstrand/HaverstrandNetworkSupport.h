#pragma once

#include "core/BaseNode.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/YubFirmwarePackage.h"

#include <QHostAddress>
#include <QMutex>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QWaitCondition>

#include <atomic>

class DanteThreadItem;

namespace zok {

class DanteDevice;
class DanteDeviceSpecifics;
class HaverstrandDevice;
class ZipArchive;

// One firmware upgrade of a Haverstrand amplifier from a package: the host image over
// HTTP, the wait for the amplifier's restart, then its Dante module's image through
// the Dante layer once the module is back on the PC's Dante network. Made on the
// device's (GUI) thread, where it hears of the device and of the Dante devices;
// upgrade runs on the firmware worker's thread and reports through its item.
class HaverstrandNetworkSupport : public QObject, public DanteManagerListener, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    // The waits, in milliseconds and counts.
    static constexpr int rebootSettleMs = 1000;
    static constexpr int rebootPollMs = 1000;
    static constexpr int rebootPolls = 60;
    static constexpr int rebootResponsivePolls = 5;
    static constexpr int rebootGoneCountdown = 20;
    static constexpr int danteAppearMs = 30000;
    static constexpr int danteLookups = 12;
    static constexpr int danteLookupMs = 5000;
    static constexpr int danteAddressMs = 15000;
    static constexpr int danteAddressChecks = 8;
    static constexpr int danteAddressCheckMs = 3000;
    // A host transfer that moves no byte for this long has failed.
    static constexpr int uploadIdleMs = 30000;

    // Tests shorten them.
    struct Timing
    {
        int rebootSettleMs = HaverstrandNetworkSupport::rebootSettleMs;
        int rebootPollMs = HaverstrandNetworkSupport::rebootPollMs;
        int danteAppearMs = HaverstrandNetworkSupport::danteAppearMs;
        int danteLookupMs = HaverstrandNetworkSupport::danteLookupMs;
        int danteAddressMs = HaverstrandNetworkSupport::danteAddressMs;
        int danteAddressCheckMs = HaverstrandNetworkSupport::danteAddressCheckMs;
        int uploadIdleMs = HaverstrandNetworkSupport::uploadIdleMs;
    };

    enum WaitMode { WaitNone = 0, WaitDanteDevice = 2, WaitDanteAddress = 3 };

    // On the device's thread; the upgrade may outlive the device.
    explicit HaverstrandNetworkSupport(HaverstrandDevice* device);
    ~HaverstrandNetworkSupport() override;

    // The package is an existing ".zokfw" archive whose manifest is the device
    // model's.
    static bool isPackageFor(const QString& path, const HaverstrandDevice* device);

    // Blocks until the upgrade ends and returns its HaverstrandUpgradeResult.
    int upgrade(const QString& path, DanteThreadItem* progress);
    // From any thread: wakes a wait and stops a host transfer.
    void abort();

    Timing timing;

    void danteStopped() override {}
    void danteStarted() override {}
    void deviceAdded(DanteDevice* device) override;
    void deviceRemoved(DanteDevice* device) override;
    void deviceChanged(DanteDevice* device) override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    bool acceptsFlags(int flags) const override;

signals:
    void abortUpgrade();

private:
    // What the upgrade knows of the amplifier's Dante module, kept up to date on the
    // GUI thread from the Dante manager's notices and read under the mutex.
    struct DanteModule
    {
        DanteDevice* record = nullptr;
        QString typeText;
        // Most significant octet first; 0 without one.
        quint32 address = 0;
        QSharedPointer<DanteDeviceSpecifics> specifics;
    };

    bool isAborted() const { return aborted.load(); }
    // False when the time ran out or the upgrade was aborted before it began.
    bool wait(int milliseconds);
    // Sleeps the time, or less when aborted.
    void sleep(int milliseconds);
    void lookUpDanteModule();
    DanteModule danteModule() const;
    bool moduleOnSubnet() const;
    void setWaitMode(WaitMode mode);

    int sendHost(const ZipArchive& archive, const ManifestScope& scope, int steps, DanteThreadItem* progress,
                 bool* sent);
    int postFirmware(const ZipArchive& archive, const QString& entry, qint64 size, DanteThreadItem* progress);
    void awaitReboot(DanteThreadItem* progress);
    int sendDante(const ZipArchive& archive, const ManifestScope& scope, const QString& danteType, float start,
                  float end, DanteThreadItem* progress);

    QPointer<HaverstrandDevice> device;
    // Only compared, never followed, off the device's thread.
    HaverstrandDevice* deviceAddress = nullptr;
    QString danteKey;
    QString model;
    QString displayName;
    QNetworkRequest firmwareRequest;
    std::atomic<bool> deviceGone{false};
    std::atomic<bool> deviceResponsive{true};
    mutable QMutex mutex;
    QWaitCondition condition;
    std::atomic<bool> aborted{false};
    quint32 subnetMask = 0;
    quint32 expectedSubnet = 0;
    WaitMode waitMode = WaitNone;
    DanteModule module;
};

} // namespace zok
