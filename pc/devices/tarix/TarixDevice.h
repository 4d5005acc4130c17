#pragma once

#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/TarixDeviceT.h"
#include "devices/tarix/TarixMeterSource.h"
#include "devices/tarix/services/TovraParameterXML.h"

#include <QList>
#include <QMutex>
#include <QSet>

#include <atomic>

#include <map>
#include <optional>
#include <vector>

namespace zok {

class TarixDeviceFtpManager;
class TarixOneShotParameter;

// The online device of an amplifier or processor reached over the Tarix protocol.
// It wraps one endpoint (owned by discovery), answers identity and state from it,
// turns parameter ids into Tarix addresses with the product's parameter table,
// hands received values to the listeners that asked for them, writes one value to
// a device that is not connected by connecting for the exchange, and relays the
// endpoint's link states as its own signals and node notices. It feeds its meters
// from the levels and limiters the device pushes, summarises its traffic in the
// network log, and uploads firmware by FTP. Owned by the Tarix manager; lives on
// the GUI thread.
class TarixDevice : public OnlineDevice
{
    Q_OBJECT

public:
    explicit TarixDevice(TarixDeviceT* endpoint);
    ~TarixDevice() override;

    // Null once the endpoint is gone.
    TarixDeviceT* endpoint() const { return link; }

    using OnlineDevice::setParameter;

    bool hasMacAddress() const override;
    QString macAddress() const override;
    QString displayName() const override;
    QString deviceName() const override;
    void setDeviceName(const QString& name) override;
    QString modelName() const override;
    QString deviceLabel() const override;
    QString family() const override;
    quint64 reservedId() const override;
    quint16 modelNumber() const override;
    quint16 firmwareVersion() const override;
    // 0 when the device tells none.
    quint16 hardwareLevel() const;
    QString danteId() const override;
    bool isConnected() const override;
    bool isDisconnecting() const override;
    bool isOnline() const override;
    // Models 3547 and 3549 from firmware 1444 exactly or 1638 on, 3550 from 1463
    // exactly or 1545 on.
    bool isFirmwareSupported() const override;
    void setParameterBlocked(int id, bool blocked) override;
    void subscribeToMeters(bool on, OnlineMeterListener* listener) override;
    void connectDevice() override;
    void disconnectDevice() override;
    void forgetListener(OnlineDeviceListener* listener) override;
    void requestParameter(int id, OnlineDeviceListener* listener) override;
    bool subscribeParameter(OnlineDeviceListener* listener, int id) override;
    void unsubscribeParameter(int id, OnlineDeviceListener* listener) override;
    void removeParameterListener(OnlineDeviceListener* listener) override;
    // A second exchange while one waits for a disconnected device is refused: its
    // listener hears requestTimedOut at once.
    void setParameterOneShot(int id, const QVariant& value, OnlineDeviceListener* listener) override;
    // Values of the data type kHz are given in Hz.
    void setParameter(int id, const QVariant& value) override;
    // Only while the device is online, and only a package that fits its model.
    bool isPackageUsable(const QString& path) const override;

    // The results of an upgrade besides the package readers' codes.
    enum UpgradeResult : int { UpgradeCancelled = 1, UpgradeTimedOut = 2, UpgradeFailed = 6 };
    // Called on the firmware worker's thread, which runs the transfer and which the
    // settle wait after it blocks; the outcome comes as firmwareUpgradeFinished.
    void firmwareUpgrade(const QString& path) override;
    // Each running transfer reports UpgradeTimedOut when asTimeout, else UpgradeCancelled.
    void cancelFirmwareUpgrade(bool asTimeout) override;
    // The processor build the package carries for this device; 0 when none.
    int packageProcessorBuild(const QString& path) const;
    // One FTP upload to the device's location (empty: "/firmware.dfw"). A location
    // that is not a plain absolute path ends the upgrade with MalformedPackage, a
    // device without a known address with UpgradeFailed.
    void uploadFirmwareFile(const QByteArray& data, const QString& location);

    // Copies the base's state and takes over the other's endpoint and parameter table.
    virtual void copyFromTarix(const TarixDevice& other);
    virtual bool isSameEndpoint(const TarixDevice* other) const;
    // The name the device gave in its discovery reply.
    virtual QString discoveryName() const;

signals:
    void goChange(zok::TarixDevice* device);
    void goConnecting(zok::TarixDevice* device);
    void goConnected(zok::TarixDevice* device);
    void goDisconnecting(zok::TarixDevice* device);
    void goDisconnected(zok::TarixDevice* device);

private slots:
    void deviceDestroyed();
    void deviceGoConnecting(zok::TarixDeviceT* device);
    void deviceGoConnected(zok::TarixDeviceT* device);
    void deviceGoDisconnecting(zok::TarixDeviceT* device);
    void deviceGoDisconnected(zok::TarixDeviceT* device);
    void deviceChanged(zok::TarixDeviceT* device);
    void rxMessage(zok::tarix::MethodCode::ty code, TarixObjRef reference, uint16_t methodIndex, zok::TaVal value);
    void rxNetMessage(char code);
    void oneShotTimedout();
    void handleMessageSent();
    void fwFileFtpTransferComplete(int result);
    void fwFileTransferProgress(float fraction);

protected:
    // The traffic summaries.
    void timerEvent(QTimerEvent* event) override;

private:
    // The messages of one direction since the last summary, and its two timers.
    struct Traffic
    {
        int count = 0;
        int shortTimer = 0;
        int longTimer = 0;
    };

    struct ListenerEntry
    {
        OnlineDeviceListener* listener = nullptr;
        bool oneShot = false;
    };
    struct Address
    {
        int object = 0;
        int methodIndex = 0;
        int dataType = 0;
    };

    const TovraParameterXML* parameterTable();
    bool addressOf(int id, Address& address);
    // Adds the entry or makes a one-shot entry permanent; whether anything changed.
    bool addListenerEntry(int id, OnlineDeviceListener* listener, bool oneShot);
    bool hasListenerEntry(int id, const OnlineDeviceListener* listener) const;
    void removeListenerEntries(int id, const OnlineDeviceListener* listener);
    void deliverValue(int id, const QVariant& value);
    void announce(void (TarixDevice::*signal)(TarixDevice*));
    void stopUpdateTimer();
    // Which parameters feed the meters, from the product definition.
    void buildMeterSources();
    // The first subscription's requests to the device.
    void startMeterUpdates();
    // Stores a value that feeds a meter; false for any other message.
    bool feedMeter(int object, int methodIndex, const TaVal& value);
    void countTraffic(Traffic& traffic);
    void finishFirmwareUpgrade(int result);
    // A copy of the transfer list; emptied when taken.
    QList<TarixDeviceFtpManager*> runningTransfers(bool take);
    // Marks every running transfer as timed out, aborts it and lets it go.
    void abortTransfers();

    TarixDeviceT* link = nullptr;
    // A copy of the product's table, whose tables it shares; kept once found.
    std::optional<TovraParameterXML> table;
    std::map<int, std::vector<ListenerEntry>> parameterListeners;
    QSet<int> blockedIds;
    TarixOneShotParameter* oneShot = nullptr;
    bool disconnecting = false;
    // In the order of the meter values.
    QVector<TarixMeterSource> meterSources;
    Traffic sentTraffic;
    Traffic receivedTraffic;
    // Filled on the firmware worker's thread, emptied on the device's.
    QMutex transferLock;
    QList<TarixDeviceFtpManager*> transfers;
    std::atomic<int> expectedTransfers{0};
    std::atomic<int> completedTransfers{0};
};

} // namespace zok
