#pragma once

#include "core/VersionNumber.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "devices/quembra/QuembraSystemInfo.h"
#include "devices/quembra/vospa/VospaConnection.h"
#include "devices/quembra/vospa/VospaDeviceInitInfo.h"
#include "devices/quembra/vospa/VospaRequestRegistry.h"
#include "devices/quembra/vospa/VospaTokenCounter.h"
#include "devices/quembra/vospa/VospaUID.h"
#include "devices/tarix/KVQFirmwareSupport.h"
#include "model/ModelNode.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace zok {

class QuembraDataMap;
class QuembraDevice;
class QuembraParameterDefinitionFile;
class VospaPayloadListener;

// Carries a device-init file into an amplifier: the program installs one, which
// runs each transfer on a thread of its own.
class QuembraDeviceInitSender
{
public:
    virtual ~QuembraDeviceInitSender() = default;
    virtual void startTransfer(QuembraDevice& device, const QString& resource, const QByteArray& file) = 0;
};

// One Vospa amplifier found on the network, and the one place through which the
// program talks to it: its identity from the discovery record, the handshake that
// fetches its system records, observations, payload writes, commands, the
// device-init file, and every message its connection receives (checksum, echoed
// acknowledgement, delivery through the request registry). GUI thread only. The
// connection belongs to discovery and may go at any time, so the device holds it
// weakly and does nothing without it.
class QuembraDevice : public QObject, public ModelNode, public KVQFirmwareSupport, public ParamChangeListener
{
    Q_OBJECT

public:
    enum Command { FactoryReset = 1, Reboot = 2, PowerOn = 3, Standby = 4 };
    // The modes of observe and subscribe: register, deregister; any other is a
    // one-shot read.
    enum ObserveMode { OneShot = 0, Register = 1, Deregister = 2 };

    static constexpr const char* errorsPath = "status/ampli/errors";
    static constexpr const char* powerCommandPath = "ampli/pwron_cmd";
    static constexpr const char* deviceInitPath = "system/dev_init";
    static constexpr const char* productModelName = "KVQ7126";
    // A pending command goes out on the next Connected; the link ends this much later.
    static constexpr int commandDisconnectDelayMs = 1000;
    // The partner's amplifiers older than this report the main maker's library.
    static constexpr int partnerMakerMajor = 23;
    static constexpr int partnerMakerMinor = 11;
    static constexpr int partnerMakerPatch = 30;

    explicit QuembraDevice(VospaConnection* connection);
    ~QuembraDevice() override;

    std::string typeName() const override { return "QuembraDevice"; }

    // The one sender of device-init files, not owned; null for none.
    static void setDeviceInitSender(QuembraDeviceInitSender* sender);
    static QuembraDeviceInitSender* deviceInitSender();

    VospaConnection* connection() const { return connection_.data(); }
    const vospa::UID& uid() const { return uid_; }
    const QString& deviceName() const { return deviceName_; }
    const QHostAddress& address() const { return address_; }
    quint8 makerCode() const { return makerCode_; }
    bool isAmplifier() const { return amplifier_; }
    quint8 modelId() const { return modelId_; }
    quint64 productCode() const { return productCode_; }
    quint8 apiLevel() const { return apiLevel_; }
    quint8 auxByte1() const { return auxByte1_; }
    quint8 auxByte2() const { return auxByte2_; }

    // "VT 9000: Stage left"; the name alone without a model text.
    QString displayName() const;
    bool isOffline() const;
    bool isStale() const;
    bool isConnected() const;
    VospaConnection::State connectionState() const;
    bool isHandshaking() const { return handshaking_; }

    int firmwareFeatureLevel() const;
    // Empty (all parts 0) when unknown.
    VersionNumber libraryVersion() const;
    QString versionText() const;
    // The Dante module's MAC address as text; empty without a Dante record.
    QString danteDeviceName() const;
    // Null when the library has no definition of the product or it has no file.
    std::shared_ptr<const QuembraParameterDefinitionFile> definitionFile() const;
    // Only records that passed their checksum and their size fill fields.
    DeviceInitInfo deviceInitInfo() const;

    // The records stay the system information's; each is null when absent or of
    // another class.
    SystemFirmwareRev* firmwareRevision() const;
    SystemDeviceId* deviceId() const;
    // The IPv4 address of the "system/network" record, first octet most
    // significant; 0 without one.
    quint32 networkAddress() const;

    QuembraSystemInfo& systemInfo() { return systemInfo_; }
    const QuembraSystemInfo& systemInfo() const { return systemInfo_; }
    VospaRequestRegistry& registry() { return registry_; }

    // The firmware worker's lock observation; 0 for none.
    quint32 firmwareToken() const { return firmwareToken_; }
    void setFirmwareToken(quint32 token) { firmwareToken_ = token; }
    // For the workers, which draw their transfer tokens from it on their threads.
    // Null without a connection.
    std::shared_ptr<VospaTokenCounter> transferTokens() const;

    // Through the group's path in the definition file; false without one.
    bool subscribe(int groupId, VospaPayloadListener* listener, int mode);
    void unsubscribe(int groupId, VospaPayloadListener* listener);
    // False without a connection.
    bool observe(const QString& path, int groupId, VospaPayloadListener* listener, int mode);
    // Sends nothing and answers false without a connection, with token 0 or while
    // the connection is not Connected.
    bool sendGet(VospaConnection* connection, quint32 token, const QString& path, int mode);
    void setPayload(const QString& path, const QByteArray& payload, int payloadId);
    void sendCommand(Command command, const QVariant& value);
    // Nothing unless the information is complete.
    void sendDeviceInit(const DeviceInitInfo& info);

    // Not owned; its device-name parameter names the device from then on.
    void setDataMap(QuembraDataMap* map);
    QuembraDataMap* dataMap() const { return dataMap_; }
    void addPayloadListener(VospaPayloadListener* listener);
    void removePayloadListener(VospaPayloadListener* listener);

    bool isPackageUsable(const QString& path) const override;
    void valueChanged(int parameterId, const QVariant& value) override;

signals:
    void connectionChanged(zok::VospaConnection::State state);
    void handshakeCompleted();
    void firmwareUpgradeStarted();
    void firmwareUpgradeFinished(int result);
    void firmwareMessageTx(int value);
    void messageReceived(QByteArray message);
    void deviceInitTransferStarted();
    void deviceInitTransferFinished(int result);
    void doNotDisturb(int quietMs);

public slots:
    void netConnect();
    void netDisconnect();
    void netConnect(bool on);
    void netHandshake();
    void onConnectionChanged(zok::VospaConnection::State state);
    void onConnectionDataChanged();
    void onMessageReceived(QByteArray message);
    void onHandshakeCompleted();
    void sendMessage(QByteArray message);
    void firmwareMessageRx(int value);

private:
    void unwireHandshake();
    void acknowledge(const QByteArray& message);
    void takeDeviceName(const QString& name);
    bool isPartnerLibraryOfMainMaker() const;

    QPointer<VospaConnection> connection_;
    vospa::UID uid_;
    QString deviceName_;
    QHostAddress address_;
    quint8 makerCode_ = 0;
    bool amplifier_ = false;
    quint8 modelId_ = 0;
    quint64 productCode_ = 0;
    quint8 apiLevel_ = 0;
    quint8 auxByte1_ = 0;
    quint8 auxByte2_ = 0;
    QuembraSystemInfo systemInfo_;
    bool handshaking_ = false;
    quint32 firmwareToken_ = 0;
    int pendingQuietMs_ = 0;
    QByteArray pendingMessage_ = QByteArray(4, '\0');
    quint32 pendingPowerToken_ = 0;
    QString pendingPowerPath_;
    int deviceNameParameterId_ = -1;
    QuembraDataMap* dataMap_ = nullptr;
    VospaRequestRegistry registry_;
    std::vector<VospaPayloadListener*> payloadListeners_;
};

} // namespace zok
