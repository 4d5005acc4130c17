#pragma once

#include "core/BaseNode.h"
#include "devices/dante/DanteNeighbor.h"
#include "service/services/ReplyMsgUserData.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

class DanteThreadItem;
class QIODevice;
class QUdpSocket;

namespace zok {

class DanteDevice;
class DanteDeviceRebootGuard;
class DanteMeterListener;

// The product-specific behaviour of one Dante device: how it is spoken to,
// what it can do, how its firmware is upgraded. Its parent is the owning
// DanteDevice. The base gives neutral answers; product classes override.
class DanteDeviceSpecifics : public node::BaseNode
{
public:
    enum UpgradeStatus : quint16 { UpgradeNone = 0, UpgradeDone = 2, UpgradeFailed = 3, UpgradeInProgress = 4 };

    DanteDeviceSpecifics() = default;
    DanteDeviceSpecifics(const DanteDeviceSpecifics& other);
    ~DanteDeviceSpecifics() override;

    std::string typeName() const override;

    // The owning record; null while detached. Read on the GUI thread, which
    // alone attaches and detaches; worker threads go through withDevice.
    DanteDevice* device() const;
    // Runs the use with the owning record (null once detached) while the
    // record cannot let go of these specifics, so a worker thread never
    // reaches a record the GUI thread is deleting. The use must not wait.
    template <typename Use>
    auto withDevice(Use use) const
    {
        QMutexLocker lock(&ownerMutex);
        return use(device());
    }
    void setParent(node::BaseNode* parent) override;
    // The owning record let go of these specifics; they may live on while a
    // worker operation still holds them. Families wake the workers waiting
    // for the device's replies, which will not come.
    virtual void deviceGone();

    virtual void destroy();
    virtual DanteDeviceSpecifics* clone() const = 0;
    virtual void loadParameterDefinitions() = 0;
    virtual QString productName() const = 0;
    virtual void querySoftwareInfo();
    virtual int inputSource() = 0;
    // The input source type, waiting for the device's answer on the worker; -1
    // when the read fails or the worker is cancelled.
    virtual int readInputType(DanteThreadItem* worker);
    virtual bool supportsInputType(int type) = 0;
    virtual void handleDeviceControlReply(const quint8* bytes, int length);
    virtual void handleVendorMessage(const quint8* bytes, int length) = 0;
    virtual bool subscribeMeters(DanteMeterListener* listener, bool on);
    virtual void subscribeParameterList(bool on);
    virtual bool supportsMetering() = 0;
    virtual bool providesMeters();
    virtual void clearNeighbours();
    virtual void transmitNeighbourInfo(int positionMask, bool waitForAnswer);
    virtual bool readNeighbours(QMap<int, DanteNeighbor>& neighbours, DanteThreadItem* worker);
    virtual bool isSubwoofer();
    virtual bool firmwarePackageMatches(const QString& packagePath) = 0;
    virtual int upgradeFirmware(const QString& filePath, DanteThreadItem* worker) = 0;
    virtual bool awaitControlReply(DanteThreadItem* worker, quint16 code, int timeoutMs) = 0;
    virtual bool setDeviceTime(int year, int month, int day, int hour, int minute, int second);
    virtual void pollStatus();
    virtual int governorSilentCount();
    virtual int syncState(const QSet<QString>& ids);
    virtual void requestDiagnostics();
    virtual bool hasFaultChannels();
    virtual QSet<int> faultChannels();
    virtual bool canIdentify();
    // Switching on asks the device to show itself.
    virtual void identify(bool on);
    virtual QString dumpText();

    // While the device restarts under its family's care and may come back
    // under another Dante name, which the manager then records.
    virtual bool waitingForDevice() const;
    // The Dante name a reboot request for the device goes to.
    virtual QString rebootName(const QString& deviceName) const;
    // A family that speaks to its devices over a direct link of its own
    // rather than ConMon takes their outgoing bytes here. Asked while the
    // manager holds its device table; the call returned posts the bytes to
    // the family's connection manager once the table is let go. Empty for
    // devices spoken to over ConMon.
    virtual std::function<void()> directLinkPost(const QString& deviceName, const quint8* bytes, int length) const;

    // The manager's writes of the last Dante module upgrade report, and of
    // the name under which a restarted device came back.
    void setDeviceName(const QString& name) { restartName = name; }

    // --- The Dante module's firmware upload: the module fetches the image
    // by TFTP from a server of the PC's own on two UDP ports.
    // True when the module reported the upgrade done (or, for Ultimo
    // modules, went silent after the transfer). The image is opened here and
    // closed at the end; the name goes out as Latin-1.
    bool uploadDanteFirmware(QIODevice* image, const QString& fileName, DanteThreadItem* worker,
                             quint64 manufacturerOverride, quint64 modelOverride, bool restart,
                             DanteDeviceRebootGuard& guard);
    // With a guard that allows the restart.
    bool uploadDanteFirmwareFile(QIODevice* image, const QString& fileName, DanteThreadItem* worker,
                                 quint64 manufacturerOverride, quint64 modelOverride, bool restart);
    // Asks the module to restart, up to four times, waiting for the device of
    // the restart name to disappear when asked to.
    void rebootAndWait(DanteThreadItem* worker, DanteDeviceRebootGuard& guard, bool waitForDisappearance);

    // The waits of an upload; tests shorten them.
    struct ModuleUploadTiming
    {
        int acceptWaitMs = 1000;
        int acceptRetryMs = 1000;
        int readRequestPassMs = 30000;
        int readRequestPollMs = 20;
        int readRequestPolls = 20;
        int readRequestPasses = 30;
        int ackPolls = 1000;
        int blockSends = 25;
        int statusWaitMs = 5000;
        int statusPauseMs = 2000;
        int rebootPauseMs = 1000;
        int goneChecks = 20;
        int goneCheckMs = 1000;
    };
    ModuleUploadTiming moduleUploadTiming;

private:
    bool serveImage(DanteThreadItem* worker, QUdpSocket& requestSocket, QUdpSocket& transferSocket,
                    const QByteArray& content, const QByteArray& name, quint32 deviceAddress, bool ultimo);
    bool followModuleStatus(DanteThreadItem* worker, const QString& deviceName, bool ultimo);

public:
    // Written by the manager on the GUI thread from the module's status
    // reports, read and cleared by the upload on its worker.
    std::atomic<quint16> upgradeStatus{UpgradeNone};
    std::atomic<quint16> upgradeError{0};
    std::atomic<float> upgradeProgress{0.0f};
    QString restartName;

private:
    mutable QMutex ownerMutex;
};

// Called around the reboot requests of a module firmware upload; a restart
// after an upload happens only while enabled.
class DanteDeviceRebootGuard
{
public:
    virtual ~DanteDeviceRebootGuard() = default;
    virtual void beforeReboot() {}
    virtual void afterReboot() {}

    bool enabled = true;
};

} // namespace zok
