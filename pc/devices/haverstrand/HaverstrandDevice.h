#pragma once

#include "core/BaseNode.h"
#include "devices/haverstrand/HaverstrandDeviceConnection.h"
#include "devices/haverstrand/HaverstrandTrackedMessage.h"
#include "devices/processor/SynchroMessageBox.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <string>

namespace zok {

class HaverstrandMessageCollector;

// One Haverstrand amplifier found by discovery: what it announced, its line-protocol
// connection, the system values collected once after discovery, and whether it still
// answers discovery. Owned by the device manager; lives on the GUI thread. As the
// lock of the push and pull question it offers the login row the windows make.
class HaverstrandDevice : public QObject, public node::BaseNode, public SynchroDeviceLock
{
    Q_OBJECT

public:
    // After a disconnect, a new connection waits this long, so the amplifier can let go
    // of the old session; a connect asked for meanwhile follows shortly after it.
    static constexpr int connectHoldOffMs = 2048;
    static constexpr int heldConnectDelayMs = 100;
    // A device not seen by discovery for longer is unresponsive.
    static constexpr int unresponsiveAfterMs = 10000;
    static constexpr const char* systemQueries = "GET SYSTEM.DANTE.*\nGET SYSTEM.DEVICE.*\nGET SYSTEM.SECURITY.*\n"
                                                 "GET SYSTEM.STATUS.*\nGET SETUP.LAN.*\nGET SETUP.WIFI.*\n";
    static constexpr const char* passwordPrefix = "SYSTEM.SECURITY.PASSWORD_";
    static constexpr const char* passwordEnableName = "SYSTEM.SECURITY.PASSWORD_ENABLE";
    static constexpr const char* passwordHashName = "SYSTEM.SECURITY.PASSWORD_HASH";
    static constexpr const char* danteMacName = "SYSTEM.DANTE.MAC";

    // Makes the login row of a device, owned by the parent; the windows' layer
    // installs it at start-up, as the devices cannot reach it.
    using PasswordWidgetFactory = std::function<QWidget*(HaverstrandDevice* device, QWidget* parent)>;
    static void setPasswordWidgetFactory(PasswordWidgetFactory factory);

    // The TXT keys of the announcement give the fields; the port is the line protocol's.
    HaverstrandDevice(const QHostAddress& address, quint16 port, const QMap<QString, QString>& info);
    ~HaverstrandDevice() override;

    std::string typeName() const override { return "HaverstrandDevice"; }

    QString displayName() const;
    QString model() const { return model_; }
    bool isConnected() const;
    bool isResponsive() const { return responsive_; }
    QVariant stateValue(const QString& name) const;
    // Replaces a value collected before; a password value is announced either way.
    void setStateValue(const QString& name, const QVariant& value);
    bool isPasswordEnabled() const;
    void setPasswordEnabled(bool enable);
    // The hash comes from the password widgets; the device only keeps and forwards it.
    void setPasswordHash(const QByteArray& hash);
    // Protection is on and the hash this program holds for the amplifier is not its own.
    bool isPasswordLocked() const override;
    // Null while no factory is installed.
    QWidget* createPasswordWidget(QWidget* parent) override;
    void markSeen();
    void updateResponsive();
    // Opens a connection only to read the system values, then closes it; deviceReady
    // follows.
    void collectSystemInfo();
    bool isCollecting() const { return collector_ != nullptr; }

    const QHostAddress& address() const { return address_; }
    quint16 port() const { return port_; }
    QString firmwareVersion() const { return firmwareVersion_; }
    QString serial() const { return serial_; }
    quint32 softwareId() const { return softwareId_; }
    quint32 vendorId() const { return vendorId_; }
    QString vendor() const { return vendor_; }
    quint32 modelId() const { return modelId_; }
    QString manufacturer() const { return manufacturer_; }
    QString deviceType() const { return deviceType_; }
    QString deviceClass() const { return deviceClass_; }
    QString deviceName() const { return deviceName_; }
    QString apiVersion() const { return apiVersion_; }
    const QMap<QString, QVariant>& systemValues() const { return systemValues_; }
    QDateTime lastSeen() const { return lastSeen_; }
    QString danteMac() const { return danteMac_; }
    HaverstrandDeviceConnection& connection() { return connection_; }

signals:
    void rxMsg(zok::HaverstrandTrackedMessage msg);
    void rxFile(int file_id, bool success, QByteArray data);
    void connectionStateChanged(QAbstractSocket::SocketState state);
    // The amplifier was told to restart; safe to emit from any thread.
    void sigUnresponsiveAsyc();
    void deviceReady();

public slots:
    void onConnectionStateChanged(QAbstractSocket::SocketState state);
    void netConnect();
    void netDisconnect();

private slots:
    void setUnresponsive();
    void finishDiscovery();
    void onConnectTimerTimeout();
    // The amplifier announces a new password setting on its own.
    void takePasswordValues(const zok::HaverstrandTrackedMessage& message);

private:
    void parseDeviceInfo(const QMap<QString, QString>& info);
    void attachConnection();
    void detachConnection();
    void releaseCollector();

    QHostAddress address_;
    quint16 port_;
    QString firmwareVersion_;
    QString serial_;
    quint32 softwareId_ = 0;
    quint32 vendorId_ = 0;
    QString vendor_;
    quint32 modelId_ = 0;
    QString model_;
    QString manufacturer_;
    QString deviceType_;
    QString deviceClass_;
    QString deviceName_;
    QString apiVersion_;
    HaverstrandMessageCollector* collector_ = nullptr;
    QMap<QString, QVariant> systemValues_;
    HaverstrandDeviceConnection connection_;
    QDateTime lastSeen_;
    bool responsive_ = true;
    QTimer connectTimer_;
    bool pendingConnect_ = false;
    QString danteMac_;
};

} // namespace zok
